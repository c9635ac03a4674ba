// Project, Settings.ini and History.Lst when the disk is full or a file cannot be read: an error
// that says why, and the old file byte for byte.
#include "common/files.h"

#include "ini/inierror.h"
#include "ini/systemcalls.h"
#include "project/history.h"
#include "project/project.h"
#include "common/smallfilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <string>

namespace {

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kestrane::IniError& error) {
        return error.what();
    }
    return "<no error>";
}

kestrane::Project projectWithManySources()
{
    kestrane::Project project;
    for (int i = 0; i < 300; ++i)
        project.cFiles.push_back("/home/me/firmware/src/module" + std::to_string(i) + ".c");
    return project;
}

TEST(StateFilesOnAFullDisk, EverySaveSaysSoAndKeepsTheOldFile)
{
    testsupport::SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string project = "[Settings]\nMicroBox=2\nTarget=blink\n";
    const std::string history = "[Past Projects]\n0=/p/a.Prj\n1=\n2=\n3=\n4=\n5=\n";
    for (const char* name : {"blink.Prj", "Settings.ini"})
        writeBytes(disk.path(name), project);
    writeBytes(disk.path("History.Lst"), history);
    ASSERT_TRUE(disk.fill(4096));

    const std::string full = ": No space left on device";
    for (const char* name : {"blink.Prj", "Settings.ini"}) {
        const std::string path = disk.path(name).toStdString();
        EXPECT_EQ(errorOf([&] { kestrane::saveProjectFile(path, projectWithManySources()); }),
                  "Unable to write to " + path + full);
        EXPECT_EQ(readBytes(disk.path(name)), project);
    }
    const std::string historyPath = disk.path("History.Lst").toStdString();
    const std::string longPath = "/home/me/" + std::string(1000, 'd') + "/project.Prj";
    const kestrane::PastProjectList entries{longPath, longPath, longPath, longPath, longPath, longPath};
    EXPECT_EQ(errorOf([&] { kestrane::saveHistoryFile(historyPath, entries); }),
              "Unable to write to " + historyPath + full);
    EXPECT_EQ(readBytes(disk.path("History.Lst")), history);
    // With no room even for its lock file, the close still says what is wrong.
    for (const off_t room : {4096, 0}) {
        ASSERT_TRUE(disk.fill(room));
        EXPECT_EQ(errorOf([&] {
                      kestrane::mergeHistoryFile(historyPath, {longPath + "1", longPath + "2"});
                  }),
                  "Unable to write to " + historyPath + full);
    }
    EXPECT_EQ(readBytes(disk.path("History.Lst")), history);

    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "blink.Prj", "History.Lst", "Settings.ini"}));
}

// A project or Settings.ini that is there but cannot be read is not taken for an empty one: the
// load fails with the reason, and a save over it writes nothing.
TEST(ProjectFile, AnUnreadableFileIsAnErrorAndStaysAsItWas)
{
    QTemporaryDir dir;
    const std::string kept = "[Settings]\nMicroBox=3\nTarget=mine\n";
    for (const char* name : {"blink.Prj", "Settings.ini", "History.Lst"}) {
        const QString path = dir.filePath(name);
        writeBytes(path, kept);
        const auto failingRead = [&](const std::function<void()>& action) {
            kestrane::FailingSystemCalls failing(kestrane::SystemCall::Read, 1, EIO);
            const kestrane::ScopedSystemCalls scope(failing);
            return errorOf(action);
        };
        const std::string expected = "Cannot read " + path.toStdString() + ": Input/output error";
        EXPECT_EQ(failingRead([&] { kestrane::loadProjectFile(path.toStdString()); }), expected);
        EXPECT_EQ(failingRead([&] { kestrane::saveProjectFile(path.toStdString(), kestrane::Project{}); }), expected);
        EXPECT_EQ(failingRead([&] { kestrane::loadHistoryFile(path.toStdString()); }), expected);
        EXPECT_EQ(failingRead([&] { kestrane::mergeHistoryFile(path.toStdString(), {"/a.Prj"}); }), expected);
        EXPECT_EQ(readBytes(path), kept);
    }
}

} // namespace
