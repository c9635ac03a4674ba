// The window draws its own pictures: nothing it shows at start-up reads the desktop's icon theme,
// whose index alone costs more than the first frame has to spare. A fixture of its own, so that
// its process has read no theme before.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// Icon themes in a directory of their own, as the desktop's, watched for any file opened there.
class WatchedIconThemes {
public:
    WatchedIconThemes()
        : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const char* theme : {"watched", "other", "hicolor"}) {
            const QString dir = themes_.path() + '/' + theme;
            QDir().mkpath(dir + "/16x16/places");
            writeFile(dir + "/index.theme",
                      "[Icon Theme]\nName=" + QByteArray(theme)
                          + "\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
            writeFile(dir + "/16x16/places/folder.png", QByteArray());
            inotify_add_watch(watch_, dir.toLocal8Bit().constData(), IN_OPEN);
        }
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName(QStringLiteral("watched"));
    }
    ~WatchedIconThemes() { close(watch_); }
    WatchedIconThemes(const WatchedIconThemes&) = delete;
    WatchedIconThemes& operator=(const WatchedIconThemes&) = delete;

    // Whether a file of the themes was opened since the last call.
    bool opened() const
    {
        std::array<char, 4096> events{};
        bool any = false;
        while (read(watch_, events.data(), events.size()) > 0)
            any = true;
        return any;
    }

private:
    QTemporaryDir themes_;
    int watch_;
};

TEST(IconTheme, NeitherStartUpNorThePagesReadTheIconTheme)
{
    const WatchedIconThemes themes;
    ProgramDir program;
    program.write("alpha.dat", "[Version]\nx=alpha 1.0\n[Micro]\nName=alpha\n[FuseCount]\nCount=0\n");
    ScriptedUi ui;
    // A first start, which makes every page at once; the Programmer page shown too.
    const auto window = program.openWindow(ui);
    control<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(themes.opened()) << "the window read the icon theme";

    // The watch sees a theme being read.
    QIcon::setThemeName(QStringLiteral("other"));
    QIcon::fromTheme(QStringLiteral("folder"));
    EXPECT_TRUE(themes.opened());
}

} // namespace
