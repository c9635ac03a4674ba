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

// How long one step (a program starting, a window showing, a tool answering) may take on a machine
// busy with other work; only a step that fails waits this long.
constexpr int Patience = 60000;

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

// A display of our own: Xvfb chooses a free display number itself (-displayfd) and says it once
// it takes connections, so desktops of tests running side by side never race for one; openbox
// manages the windows. -noreset keeps the server from starting over whenever its last client
// leaves, which turns new clients away meanwhile. The waits are long, for a machine busy with
// other work: they cost time only when something is wrong.
class VirtualDesktop {
public:
    bool start()
    {
        // The shell hands Xvfb a file as descriptor 3, where it writes the number.
        const QString numberFile = work_.filePath(QStringLiteral("display"));
        server.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>\"$0\""),
                      numberFile});
        if (!server.waitForStarted(Patience))
            return false;
        const auto announced = [&] { return readFile(numberFile).endsWith('\n'); };
        if (!waitFor([&] { return announced() || server.state() == QProcess::NotRunning; }, Patience) || !announced())
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(readFile(numberFile).trimmed());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        windowManager.setProcessEnvironment(environment);
        windowManager.start("openbox", {});
        if (!windowManager.waitForStarted(Patience))
            return false;
        // A window mapped before openbox manages the screen may never be shown as managed.
        if (!e2e::haveTools({"wmctrl"}))
            return true;
        return waitFor([&] { return e2e::run("wmctrl", {"-m"}, {}, environment, Patience).status == 0; }, Patience);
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

private:
    QTemporaryDir work_;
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
    ASSERT_TRUE(kestrane.waitForStarted(Patience));

    const bool shown =
        waitFor([&] { return e2e::run("wmctrl", {"-l"}, {}, desktop.environment, Patience).out.contains(WindowTitle); },
                Patience);
    ASSERT_TRUE(shown) << "the window did not appear: " << kestrane.readAllStandardError().toStdString();

    const QString screenshot = QStringLiteral(KESTRANE_BINARY_DIR "/kestrane-desktop.png");
    QFile::remove(screenshot);
    e2e::run("import", {"-window", "root", screenshot}, {}, desktop.environment, Patience);
    EXPECT_GT(QFileInfo(screenshot).size(), 1000);

    EXPECT_FALSE(dir.exists("Settings.ini"));
    e2e::run("wmctrl", {"-c", WindowTitle}, {}, desktop.environment, Patience);
    ASSERT_TRUE(kestrane.waitForFinished(Patience)) << "the window did not close";
    EXPECT_EQ(kestrane.exitCode(), 0);

    const QByteArray settings = readFile(dir.filePath("Settings.ini"));
    const QByteArray history = readFile(dir.filePath("History.Lst"));
    // A first start: the Uno's chip, a USBasp on "usb".
    for (const char* line : {"[Settings]",
                             "MicroName=ATmega328P",
                             "Format=0",
                             "Programmer=12",
                             "ProgrammerName=usbasp",
                             "Port=8",
                             "PortName=usb",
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
        return e2e::run("wmctrl", args, {}, desktop.environment, Patience);
    };
    // Waits until the window manager reports the window at the size, as "wmctrl -lG" lists it.
    const auto hasSize = [&](int width, int height) {
        return waitFor(
            [&] {
                for (const QString& line : wmctrl({"-lG"}).out.split('\n')) {
                    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
                    if (line.contains(WindowTitle) && words.size() > 5 && words[4].toInt() == width
                        && words[5].toInt() == height)
                        return true;
                }
                return false;
            },
            Patience);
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
        ASSERT_TRUE(waitFor([&] { return wmctrl({"-l"}).out.contains(WindowTitle); }, Patience))
            << "the window did not appear: " << kestrane.readAllStandardError().toStdString();
        whileShown();
        wmctrl({"-c", WindowTitle});
        ASSERT_TRUE(kestrane.waitForFinished(Patience)) << "the window did not close";
    };

    startAndClose([&] {
        wmctrl({"-r", WindowTitle, "-e", "0,120,90,900,600"});
        EXPECT_TRUE(hasSize(900, 600)) << "the window was not moved";
        QThread::msleep(500); // and the window has taken the move in
    });
    const QByteArray moved = storedPlace();
    EXPECT_TRUE(moved.startsWith("[Window]\n")) << moved.toStdString();
    EXPECT_TRUE(moved.contains("\nWidth=900\nHeight=600\nMaximized=0\n")) << moved.toStdString();

    startAndClose([&] {
        EXPECT_TRUE(hasSize(900, 600)) << "the window did not come back at its size";
        QThread::msleep(500);
    });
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
        return e2e::run(QStringLiteral(KESTRANE_OPEN_ON_DESKTOP), {what}, {}, environment, Patience).status;
    };
    for (const QString& what : {picture, address}) {
        SCOPED_TRACE(what.toStdString());
        EXPECT_EQ(openWithPath(noOpener.path(), what), 1);
        EXPECT_EQ(openWithPath(withOpener.path(), what), 0);
    }
    ASSERT_TRUE(waitFor([&] { return readFile(opened).count('\n') == 2; }, Patience)) << readFile(opened).toStdString();
    EXPECT_EQ(QString::fromUtf8(readFile(opened)), QUrl::fromLocalFile(picture).toString() + '\n' + address + '\n');
}

// The blink for an ATtiny85 built in the real program on a real display by its key: Ctrl+B writes
// the makefile beside the sources and runs make there.
TEST(Desktop, BuildsTheBlinkByItsKey)
{
    if (!e2e::haveTools({"Xvfb", "openbox", "wmctrl", "xdotool", "avr-gcc", "make", "avr-size"}))
        GTEST_SKIP() << "Xvfb, openbox, wmctrl, xdotool or the AVR tool chain is missing (scripts/setup.sh "
                        "installs them)";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "no X server could be started";
    QTemporaryDir programDir;
    const QDir dir = programCopy(programDir);
    const int attiny85 = e2e::processorIndex(QStringLiteral("ATtiny85"));
    ASSERT_GE(attiny85, 0);

    QTemporaryDir work;
    const QDir project(work.path());
    const QDir blink(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
    project.mkpath(QStringLiteral("include"));
    for (const char* name : {"main.c", "led.c", "include/led.h"})
        ASSERT_TRUE(QFile::copy(blink.filePath(name), project.filePath(name))) << name;
    // The last session's state: the blink project, as the window stores it on closing.
    writeFile(dir.filePath("Settings.ini"),
              QStringLiteral("[Settings]\nMicroBox=%1\nMicroName=ATtiny85\nTarget=main\nTargDir=%2/\nCCode 0=led\n"
                             "IncDir 0=include\n[Fuses]\n0=223\n1=98\n2=255\n3=255\n")
                  .arg(attiny85)
                  .arg(work.path())
                  .toUtf8());

    QProcess kestrane;
    kestrane.setProcessEnvironment(desktop.environment);
    kestrane.start(dir.filePath("kestrane"), {});
    ASSERT_TRUE(kestrane.waitForStarted(Patience));
    const bool shown =
        waitFor([&] { return e2e::run("wmctrl", {"-l"}, {}, desktop.environment, Patience).out.contains(WindowTitle); },
                Patience);
    ASSERT_TRUE(shown) << "the window did not appear: " << kestrane.readAllStandardError().toStdString();

    const e2e::Run key =
        e2e::run("xdotool",
                 {"search", "--name", WindowTitle, "windowactivate", "--sync", "key", "--clearmodifiers", "ctrl+b"},
                 {},
                 desktop.environment,
                 Patience);
    EXPECT_EQ(key.status, 0) << key.err.toStdString();
    const bool built = waitFor([&] { return project.exists("main.hex"); }, Patience);
    EXPECT_TRUE(built) << "no firmware was built: " << kestrane.readAllStandardError().toStdString();
    EXPECT_TRUE(readFile(project.filePath("makefile")).contains("# This file is automatically created by Kestrane"));
    EXPECT_TRUE(readFile(project.filePath("makefile")).contains("MCU = attiny85"));

    // Wait for avr-size after make: the window then closes without asking.
    QThread::msleep(1000);
    e2e::run("wmctrl", {"-c", WindowTitle}, {}, desktop.environment, Patience);
    if (!kestrane.waitForFinished(Patience)) {
        kestrane.kill();
        kestrane.waitForFinished();
    }
}
