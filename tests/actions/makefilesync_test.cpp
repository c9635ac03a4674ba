// The makefile in the target directory follows the project, but one Kestrane did not write, or
// that someone changed, stays as it is unless the user agrees.
#include "actions/makefilesync.h"
#include "makefile/generator.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using kestrane::MakefileState;

std::vector<std::string> makefileFor(const std::string& target)
{
    kestrane::MakefileSettings settings;
    settings.format = "ihex";
    settings.target = target;
    return kestrane::generateMakefile(settings);
}

class MakefileSync : public ::testing::Test {
protected:
    std::string dir() const { return QDir(work.path()).path().toStdString() + "/"; }
    QString path(const char* name) const { return QDir(work.path()).filePath(QString::fromLatin1(name)); }
    QTemporaryDir work;
};

TEST_F(MakefileSync, OursIsWrittenWhenAbsentAndReplacedWhenStale)
{
    const auto first = makefileFor("main");
    EXPECT_EQ(kestrane::checkMakefile(dir(), first).state, MakefileState::Absent);
    EXPECT_TRUE(kestrane::syncMakefile(dir(), first, false));
    EXPECT_EQ(kestrane::checkMakefile(dir(), first).state, MakefileState::UpToDate);
    EXPECT_FALSE(kestrane::syncMakefile(dir(), first, false));

    const auto second = makefileFor("blink");
    EXPECT_EQ(kestrane::checkMakefile(dir(), second).state, MakefileState::Stale);
    EXPECT_TRUE(kestrane::syncMakefile(dir(), second, false));
    EXPECT_EQ(kestrane::checkMakefile(dir(), second).state, MakefileState::UpToDate);
}

TEST_F(MakefileSync, ForeignAndEditedMakefilesStayByteIdenticalUnlessAllowed)
{
    const auto lines = makefileFor("main");
    const QByteArray foreign = "all:\r\n\techo mine\r\n";
    writeFile(path("makefile"), foreign);
    try {
        kestrane::syncMakefile(dir(), lines, false);
        FAIL() << "a foreign makefile was replaced";
    } catch (const kestrane::MakefileNotOurs& refused) {
        EXPECT_EQ(refused.check().state, MakefileState::Foreign);
        EXPECT_NE(std::string(refused.what()).find(path("makefile").toStdString()), std::string::npos)
            << refused.what();
    }
    EXPECT_EQ(readFile(path("makefile")), foreign);

    kestrane::syncMakefile(dir(), lines, true);
    EXPECT_EQ(kestrane::checkMakefile(dir(), lines).state, MakefileState::UpToDate);

    const QByteArray edited = readFile(path("makefile")) + "CFLAGS += -DDEBUG\n";
    writeFile(path("makefile"), edited);
    EXPECT_EQ(kestrane::checkMakefile(dir(), lines).state, MakefileState::Edited);
    EXPECT_THROW(kestrane::syncMakefile(dir(), lines, false), kestrane::MakefileNotOurs);
    EXPECT_EQ(readFile(path("makefile")), edited);
}

// make reads GNUmakefile before makefile, and Makefile when there is no makefile: ours would not
// be read, or would hide the user's. Neither is touched, even when the user agrees.
TEST_F(MakefileSync, MakefilesUnderOtherNamesAreNeverShadowed)
{
    const auto lines = makefileFor("main");
    for (const char* name : {"GNUmakefile", "Makefile"}) {
        writeFile(path(name), "all:\n");
        const kestrane::MakefileCheck check = kestrane::checkMakefile(dir(), lines);
        EXPECT_EQ(check.state, MakefileState::Foreign) << name;
        EXPECT_EQ(check.path, dir() + name);
        EXPECT_THROW(kestrane::syncMakefile(dir(), lines, true), kestrane::MakefileNotOurs) << name;
        EXPECT_FALSE(QFile::exists(path("makefile"))) << name;
        EXPECT_EQ(readFile(path(name)), "all:\n");
        QFile::remove(path(name));
    }
}

} // namespace
