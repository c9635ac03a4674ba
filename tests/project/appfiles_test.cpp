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
