#include "project/appfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(AppFiles, DirectoryAndNameParts)
{
    EXPECT_EQ(kestrane::directoryPart("/opt/tools/kestrane"), "/opt/tools/");
    EXPECT_EQ(kestrane::namePart("/opt/tools/kestrane"), "kestrane");
    EXPECT_EQ(kestrane::directoryPart("kestrane"), "");
    EXPECT_EQ(kestrane::directoryPart("/"), "/");
}

TEST(AppFiles, WithTrailingSeparator)
{
    EXPECT_EQ(kestrane::withTrailingSeparator("/opt/tools"), "/opt/tools/");
    EXPECT_EQ(kestrane::withTrailingSeparator("/opt/tools/"), "/opt/tools/");
    EXPECT_EQ(kestrane::withTrailingSeparator("/"), "/");
    EXPECT_EQ(kestrane::withTrailingSeparator("tools"), "tools/");
}

TEST(AppFiles, StateBesideAWritableProgram)
{
    QTemporaryDir dir;
    const auto files = kestrane::AppFiles::forProgram((dir.path() + "/kestrane").toStdString());
    EXPECT_EQ(files.appDir, (dir.path() + "/").toStdString());
    EXPECT_EQ(files.settingsFile(), (dir.path() + "/Settings.ini").toStdString());
    EXPECT_EQ(files.historyFile(), (dir.path() + "/History.Lst").toStdString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // the probe is gone
}

// A program directory we cannot write to (here: one that does not exist, as even root cannot
// create files there) keeps its state in the user's configuration directory.
TEST(AppFiles, StateInTheConfigurationDirectoryOtherwise)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto files = kestrane::AppFiles::forProgram("/no/such/program/dir/kestrane");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);

    EXPECT_EQ(files.appDir, "/no/such/program/dir/");
    EXPECT_EQ(files.stateDir, (config.path() + "/kestrane/").toStdString());
    EXPECT_TRUE(QDir(config.path() + "/kestrane").exists());
}

} // namespace

namespace {

// XDG_CONFIG_HOME for the life of the object.
class ConfigHome {
public:
    explicit ConfigHome(const QString& path)
        : saved_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    ~ConfigHome()
    {
        if (saved_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved_);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    QByteArray saved_;
};

// An installed program keeps its state in the user's configuration directory even where it could
// write beside itself, as root can in /usr/lib/kestrane: nothing of it lands there.
TEST(AppFiles, InstalledProgramKeepsNoStateBesideItself)
{
    QTemporaryDir prefix; // writable, as /usr is for root
    QTemporaryDir config;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("usr/lib/kestrane"));
    const ConfigHome home(config.path());
    const auto files = kestrane::AppFiles::forProgram((prefix.path() + "/usr/lib/kestrane/kestrane").toStdString());
    EXPECT_EQ(files.appDir, (prefix.path() + "/usr/lib/kestrane/").toStdString());
    EXPECT_EQ(files.stateDir, (config.path() + "/kestrane/").toStdString());
    EXPECT_EQ(files.shippedBoardsFile(), files.appDir + "Boards.ini");
    EXPECT_EQ(files.userBoardsFile(), (config.path() + "/kestrane/Boards.ini").toStdString());
    EXPECT_TRUE(QDir(prefix.path() + "/usr/lib/kestrane").entryList(QDir::Files | QDir::Hidden).isEmpty());

    const struct {
        const char* dir;
        bool installed;
    } cases[] = {
        {"/usr/lib/kestrane/", true},
        {"/usr/local/lib/kestrane/", true},
        {"/opt/kestrane/", true},
        {"/usr/", true},
        {"/home/me/apps/lib/kestrane/", true}, // cmake --install --prefix ~/apps
        {"/home/me/kestrane/build/", false},   // a build tree
        {"/home/me/kestrane-portable/", false},
        {"/usr2/kestrane/", false},
        {"/home/me/lib/kestrane-old/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrane::isInstalledProgramDirectory(c.dir), c.installed) << c.dir;
}

} // namespace
