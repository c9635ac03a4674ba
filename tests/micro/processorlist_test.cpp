// Finding the description files in a directory.
#include "micro/processorlist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrane;

TEST(ProcessorList, DatFilesInAnyCaseSortedWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"ATmega8.DAT", "at90s2313.dat", "ATtiny13.Dat", ".hidden.dat", "notes.txt", "a.da"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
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
