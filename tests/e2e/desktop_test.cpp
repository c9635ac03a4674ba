// The program in a real X server: started, shown, closed as a user closes it, and its state kept.
#include "e2ehelpers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>

namespace {

const QString WindowTitle = QStringLiteral("Kestrane 2008.05.05");

// Waits until check() holds or the time runs out.
template <class Check>
bool waitFor(Check check, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!check()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A display of our own: Xvfb on a free display number, with openbox managing windows.
class VirtualDesktop {
public:
    bool start()
    {
        for (int number = 91; number < 140; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            display = QStringLiteral(":%1").arg(number);
            server.start("Xvfb", {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (server.waitForStarted(5000)
                && waitFor([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 10000))
                break;
            server.kill();
            server.waitForFinished();
            display.clear();
        }
        if (display.isEmpty())
            return false;
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        windowManager.setProcessEnvironment(environment);
        windowManager.start("openbox", {});
        if (!windowManager.waitForStarted(5000))
            return false;
        // A window mapped before openbox manages the screen may never be shown as managed.
        if (!e2e::haveTools({"wmctrl"}))
            return true;
        return waitFor([&] { return e2e::run("wmctrl", {"-m"}, {}, environment, 5000).status == 0; }, 10000);
    }

    ~VirtualDesktop()
    {
        for (QProcess* process : {&windowManager, &server}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    QString display;
    QProcessEnvironment environment;
    QProcess server;
    QProcess windowManager;
};

// The program with the files it keeps beside itself, in a directory of its own where it keeps
// its state too.
QDir programCopy(const QTemporaryDir& programDir)
{
    e2e::copyProgramFiles(programDir.path(), true);
    const QDir dir(programDir.path());
    QFile::setPermissions(dir.filePath("kestrane"), QFile::permissions(dir.filePath("kestrane")) | QFile::ExeOwner);
    return dir;
}

} // namespace

TEST(Desktop, StartsShowsAndKeepsItsStateWhenClosed)
{
    if (!e2e::haveTools({"Xvfb", "openbox", "wmctrl", "import"}))
        GTEST_SKIP() << "Xvfb, openbox, wmctrl or ImageMagick is missing (scripts/setup.sh installs them)";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "no X server could be started";

    QTemporaryDir programDir;
    const QDir dir = programCopy(programDir);
    ASSERT_TRUE(dir.exists("kestrane"));

    QProcess kestrane;
    kestrane.setProcessEnvironment(desktop.environment);
    kestrane.setWorkingDirectory(QDir::tempPath()); // not its own directory
    kestrane.start(dir.filePath("kestrane"), {});
    ASSERT_TRUE(kestrane.waitForStarted(5000));

    const bool shown = waitFor(
        [&] { return e2e::run("wmctrl", {"-l"}, {}, desktop.environment, 5000).out.contains(WindowTitle); }, 30000);
    ASSERT_TRUE(shown) << "the window did not appear: " << kestrane.readAllStandardError().toStdString();

    const QString screenshot = QStringLiteral(KESTRANE_BINARY_DIR "/kestrane-desktop.png");
    QFile::remove(screenshot);
    e2e::run("import", {"-window", "root", screenshot}, {}, desktop.environment, 30000);
    EXPECT_GT(QFileInfo(screenshot).size(), 1000);

    EXPECT_FALSE(dir.exists("Settings.ini"));
    e2e::run("wmctrl", {"-c", WindowTitle}, {}, desktop.environment, 5000);
    ASSERT_TRUE(kestrane.waitForFinished(20000)) << "the window did not close";
    EXPECT_EQ(kestrane.exitCode(), 0);

    const QByteArray settings = readFile(dir.filePath("Settings.ini"));
    const QByteArray history = readFile(dir.filePath("History.Lst"));
    for (const char* line : {"[Settings]",
                             "MicroBox=0",
                             "Format=0",
                             "Programmer=0",
                             "Port=0",
                             "[Prog]",
                             "Prog_Flash=0",
                             "[Fuses]",
                             "Write_Low_Fuses=0",
                             "0=255",
                             "4=255"})
        EXPECT_TRUE(settings.contains(line)) << line << "\n" << settings.toStdString();
    EXPECT_TRUE(history.contains("[Past Projects]"));
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_TRUE(history.contains(QStringLiteral("%1=").arg(slot).toUtf8())) << history.toStdString();
    // History.Lst is written before Settings.ini.
    EXPECT_LE(QFileInfo(dir.filePath("History.Lst")).lastModified(),
              QFileInfo(dir.filePath("Settings.ini")).lastModified());
}

// Installed as a package installs it, the program keeps its state in the user's configuration
// directory, even where it could write beside itself (run as root from /usr/lib/kestrane): nothing
// is left there that the package did not bring.
TEST(Desktop, InstalledProgramLeavesItsDirectoryAsInstalled)
{
    if (!e2e::haveTools({"Xvfb", "openbox", "wmctrl"}))
        GTEST_SKIP() << "Xvfb, openbox or wmctrl is missing (scripts/setup.sh installs them)";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "no X server could be started";

    QTemporaryDir prefix; // writable, as /usr is for root
    QTemporaryDir config;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("usr/lib/kestrane"));
    const QDir installed(prefix.filePath("usr/lib/kestrane"));
    e2e::copyProgramFiles(installed.path(), true);
    QFile::setPermissions(installed.filePath("kestrane"),
                          QFile::permissions(installed.filePath("kestrane")) | QFile::ExeOwner);
    const QStringList shipped = installed.entryList(QDir::Files | QDir::Hidden);

    QProcessEnvironment environment = desktop.environment;
    environment.insert("XDG_CONFIG_HOME", config.path());
    QProcess kestrane;
    kestrane.setProcessEnvironment(environment);
    kestrane.setWorkingDirectory(QDir::tempPath());
    kestrane.start(installed.filePath("kestrane"), {});
    ASSERT_TRUE(kestrane.waitForStarted(5000));
    ASSERT_TRUE(waitFor(
        [&] { return e2e::run("wmctrl", {"-l"}, {}, desktop.environment, 5000).out.contains(WindowTitle); }, 30000))
        << "the window did not appear: " << kestrane.readAllStandardError().toStdString();
    e2e::run("wmctrl", {"-c", WindowTitle}, {}, desktop.environment, 5000);
    ASSERT_TRUE(kestrane.waitForFinished(20000)) << "the window did not close";
    EXPECT_EQ(kestrane.exitCode(), 0);

    EXPECT_EQ(installed.entryList(QDir::Files | QDir::Hidden), shipped);
    EXPECT_TRUE(QFileInfo::exists(config.filePath("kestrane/Settings.ini")));
    EXPECT_TRUE(QFileInfo::exists(config.filePath("kestrane/History.Lst")));
}

// Under a real window manager the window comes back where it was closed, and a start and close
// without moving it leave the stored place as it was: no drift by the frame's size.
TEST(Desktop, ComesBackWhereItWasClosed)
{
    if (!e2e::haveTools({"Xvfb", "openbox", "wmctrl"}))
        GTEST_SKIP() << "Xvfb, openbox or wmctrl is missing (scripts/setup.sh installs them)";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "no X server could be started";
    QTemporaryDir programDir;
    const QDir dir = programCopy(programDir);
    const auto wmctrl = [&](const QStringList& args) {
        return e2e::run("wmctrl", args, {}, desktop.environment, 5000);
    };
    const auto storedPlace = [&] {
        const QByteArray settings = readFile(dir.filePath("Settings.ini"));
        return settings.mid(settings.indexOf("[Window]"));
    };
    // Starts the program, lets `whileShown` act on its window and closes it.
    const auto startAndClose = [&](const std::function<void()>& whileShown) {
        QProcess kestrane;
        kestrane.setProcessEnvironment(desktop.environment);
        kestrane.start(dir.filePath("kestrane"), {});
        ASSERT_TRUE(waitFor([&] { return wmctrl({"-l"}).out.contains(WindowTitle); }, 30000))
            << "the window did not appear: " << kestrane.readAllStandardError().toStdString();
        whileShown();
        wmctrl({"-c", WindowTitle});
        ASSERT_TRUE(kestrane.waitForFinished(20000)) << "the window did not close";
    };

    startAndClose([&] {
        wmctrl({"-r", WindowTitle, "-e", "0,120,90,900,600"});
        QThread::msleep(500);
    });
    const QByteArray moved = storedPlace();
    EXPECT_TRUE(moved.startsWith("[Window]\n")) << moved.toStdString();
    EXPECT_TRUE(moved.contains("\nWidth=900\nHeight=600\nMaximized=0\n")) << moved.toStdString();

    startAndClose([] { QThread::msleep(500); });
    EXPECT_EQ(storedPlace(), moved);
}

// The window's "Diagram" and web link hand their file or address to the desktop as this program does.
// On a real display Qt passes it to xdg-open; where there is none (Debian without xdg-utils) the
// desktop says it could not, which the window then reports.
TEST(Desktop, OpeningReportsWhetherThereIsAProgramToOpenWith)
{
    if (!e2e::haveTools({"Xvfb", "openbox"}))
        GTEST_SKIP() << "Xvfb or openbox is missing (scripts/setup.sh installs them)";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "no X server could be started";

    QTemporaryDir noOpener;
    QTemporaryDir withOpener;
    const QString opened = withOpener.filePath(QStringLiteral("opened.txt"));
    const QString xdgOpen = withOpener.filePath(QStringLiteral("xdg-open"));
    writeFile(xdgOpen, "#!/bin/sh\necho \"$1\" >> \"" + QFile::encodeName(opened) + "\"\n");
    QFile::setPermissions(xdgOpen, QFile::permissions(xdgOpen) | QFile::ExeOwner);

    const QString picture = QStringLiteral("/opt/kestrane/SP12.gif");
    const QString address = QStringLiteral("https://kestrane.example.org/");
    const auto openWithPath = [&](const QString& path, const QString& what) {
        QProcessEnvironment environment = desktop.environment;
        environment.insert(QStringLiteral("PATH"), path);
        for (const char* name : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
            environment.remove(QString::fromLatin1(name));
        return e2e::run(QStringLiteral(KESTRANE_OPEN_ON_DESKTOP), {what}, {}, environment, 30000).status;
    };
    for (const QString& what : {picture, address}) {
        SCOPED_TRACE(what.toStdString());
        EXPECT_EQ(openWithPath(noOpener.path(), what), 1);
        EXPECT_EQ(openWithPath(withOpener.path(), what), 0);
    }
    ASSERT_TRUE(waitFor([&] { return readFile(opened).count('\n') == 2; }, 10000)) << readFile(opened).toStdString();
    EXPECT_EQ(QString::fromUtf8(readFile(opened)), QUrl::fromLocalFile(picture).toString() + '\n' + address + '\n');
}
