// Writing a makefile to disk: the bytes written and the files that cannot be written.
#include "common/files.h"
#include "makefile/generator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrane::saveMakefile;

#ifdef _WIN32
// A QByteArray rather than a plain literal, so that the expected contents below can be joined with
// "+" and compared byte for byte.
const QByteArray LineEnd = "\r\n";
#else
const QByteArray LineEnd = "\n";
#endif

// Success gives a text too, so a save that wrongly works fails the comparison with "no error" in
// its output.
std::string errorOf(const QString& path, const std::vector<std::string>& lines)
{
    try {
        saveMakefile(path.toStdString(), lines);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty directory of
// its own, removed when the test ends.
class SaveMakefile : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(SaveMakefile, WritesEachLineWithTheLineEndAndKeepsTabsAndBlanks)
{
    const QString path = pathOf(QStringLiteral("makefile"));
    // The empty line and the line of one blank must stay distinct, and the two UTF-8 bytes of the
    // last letter go out unchanged.
    saveMakefile(path.toStdString(), {"all: x ", "\t@echo  done", "", " ", "caf\xC3\xA9"});
    EXPECT_EQ(readFile(path),
              "all: x " + LineEnd + "\t@echo  done" + LineEnd + LineEnd + " " + LineEnd + "caf\xC3\xA9" + LineEnd);
}

TEST_F(SaveMakefile, NoLinesGiveAnEmptyFileAndAnExistingFileIsReplacedWhole)
{
    const QString path = pathOf(QStringLiteral("makefile"));
    // Longer than the new text, so anything left of the old file would show.
    writeFile(path, "an older and much longer makefile\n\n\n");
    saveMakefile(path.toStdString(), {"a"});
    EXPECT_EQ(readFile(path), "a" + LineEnd);
    saveMakefile(path.toStdString(), {});
    // Tells an emptied file from a deleted one.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readFile(path), QByteArray());
}

TEST_F(SaveMakefile, AFileThatCannotBeCreatedIsReportedByItsPath)
{
    // The parent directory is missing, and saving does not create it.
    const QString missingDir = pathOf(QStringLiteral("no such dir/makefile"));
    EXPECT_EQ(errorOf(missingDir, {"a"}),
              "Cannot create file " + QDir::toNativeSeparators(missingDir).toStdString()
                  + ": No such file or directory");

    const QString directory = pathOf(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(directory));
    EXPECT_EQ(errorOf(directory, {"a"}),
              "Cannot create file " + QDir::toNativeSeparators(directory).toStdString() + ": it is a directory");
    EXPECT_TRUE(QFileInfo(directory).isDir());
}

TEST_F(SaveMakefile, AReadOnlyFileIsRefusedAndKept)
{
    const QString path = pathOf(QStringLiteral("makefile"));
    writeFile(path, "kept\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(errorOf(path, {"new"}),
              "Cannot create file " + QDir::toNativeSeparators(path).toStdString() + ": the file is read-only");
    // Windows does not delete a read-only file, so the permission is given back before the
    // directory is cleaned up.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readFile(path), "kept\n");
    // The refused save must leave no second file beside the makefile.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("makefile")});
}

} // namespace
