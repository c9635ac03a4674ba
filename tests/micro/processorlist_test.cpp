// Finding the description files in a directory.
#include "micro/processorlist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kestrane;

namespace {

void touch(const QTemporaryDir& dir, const char* name)
{
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
}

std::vector<std::string> fileNames(const std::vector<DescriptionFile>& files)
{
    std::vector<std::string> names;
    for (const DescriptionFile& file : files)
        names.push_back(file.fileName);
    return names;
}

} // namespace

TEST(ProcessorList, DatFilesInAnyCaseSortedWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"ATmega8.DAT", "at90s2313.dat", "ATtiny13.Dat", ".hidden.dat", "notes.txt", "a.da"})
        touch(dir, name);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));

    const std::vector<DescriptionFile> files = listDescriptionFiles(dir.path().toStdString() + "/");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].processor, "at90s2313");
    EXPECT_EQ(files[0].fileName, "at90s2313.dat");
    EXPECT_EQ(files[1].processor, "ATmega8");
    EXPECT_EQ(files[1].fileName, "ATmega8.DAT");
    EXPECT_EQ(files[2].processor, "ATtiny13");
    EXPECT_EQ(files[2].fileName, "ATtiny13.Dat");

    EXPECT_TRUE(listDescriptionFiles(dir.path().toStdString() + "/missing/").empty());
    EXPECT_TRUE(listDescriptionFiles("").empty());
}

// The directory tells the kind of most entries; links and special files are looked at further:
// a link to a description counts, a dangling link, a link to a directory and a FIFO do not.
TEST(ProcessorList, OnlyRegularFilesAlsoThroughLinks)
{
    QTemporaryDir dir;
    touch(dir, "real.dat");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(dir.filePath("real.dat"), dir.filePath("linked.Dat")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling.dat")));
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("folderlink.dat")));
    ASSERT_EQ(mkfifo(dir.filePath("pipe.dat").toLocal8Bit().constData(), 0600), 0);

    EXPECT_EQ(fileNames(listDescriptionFiles(dir.path().toStdString() + "/")),
              (std::vector<std::string>{"linked.Dat", "real.dat"}));
    EXPECT_EQ(listDescriptionFiles(dir.path().toStdString()).size(), 2u); // without the separator too
}

// Names equal but for letter case stand in byte order, so the order never depends on the
// directory's; letters beyond ASCII fold too.
TEST(ProcessorList, NamesEqualButForCaseInByteOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"b.dat", "B.DAT", "a.dat", "\xc3\xa4z.dat", "\xc3\x84y.dat", "z.dat"})
        touch(dir, name);
    EXPECT_EQ(fileNames(listDescriptionFiles(dir.path().toStdString() + "/")),
              (std::vector<std::string>{"a.dat", "B.DAT", "b.dat", "z.dat", "\xc3\x84y.dat", "\xc3\xa4z.dat"}));
}

// Names that differ only past their first 8 or 16 bytes, or where one begins another.
TEST(ProcessorList, LongNamesSortedByEveryByte)
{
    const std::vector<std::string> sorted{"ATmega2564RFR2.Dat",
                                          "atmega2564rfr2.dat",
                                          "ATmega2564RFR2_01.dat",
                                          "ATmega2564RFR2_02.dat",
                                          "ATmega8.dat",
                                          "atmega8515.dat",
                                          "ATmega8535.DAT",
                                          "ATmega88.dat",
                                          "ATmega88PA.dat",
                                          "ATmega8A.dat"};
    QTemporaryDir dir;
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        touch(dir, name->c_str());
    EXPECT_EQ(fileNames(listDescriptionFiles(dir.path().toStdString())), sorted);
}
