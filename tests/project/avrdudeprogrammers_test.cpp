// What the installed avrdude says about programmer ids: its list read from `avrdude -c ?`.
#include "project/avrdudeprogrammers.h"
#include "project/programmers.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using kestrane::AvrdudeProgrammers;
using Status = AvrdudeProgrammers::Status;

std::string captured()
{
    return readFile(QStringLiteral(KESTRANE_TEST_DATA "/avrdude-7.1-programmers.txt")).toStdString();
}

TEST(AvrdudeProgrammerList, ReadsEveryIdOfTheCapturedList)
{
    const auto ids = kestrane::parseAvrdudeProgrammerList(captured());
    EXPECT_EQ(ids.size(), 126u);
    for (const char* id : {"2232hio", "usbasp", "usbasp-clone", "arduino", "linuxspi", "xplainedmini_updi"})
        EXPECT_TRUE(ids.contains(id)) << id;
    for (const char* id : {"stk200", "sp12", "Valid", "="})
        EXPECT_FALSE(ids.contains(id)) << id;
}

TEST(AvrdudeProgrammerList, OnlyTheLinesOfTheList)
{
    const struct {
        const char* name;
        std::string text;
        std::set<std::string, std::less<>> ids;
    } cases[] = {
        {"CRLF line ends",
         "\r\nValid programmers are:\r\n  usbasp   = USBasp\r\n  arduino  = Arduino\r\n",
         {"usbasp", "arduino"}},
        {"no heading", "  usbasp   = USBasp\n", {}},
        {"an error instead", "avrdude: error at /etc/avrdude.conf:12: syntax error\n", {}},
        {"lines that are not entries",
         "Valid programmers are:\nusbasp = flush left\n  two words = x\n  dragon_isp = ok\n",
         {"dragon_isp"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrane::parseAvrdudeProgrammerList(c.text), c.ids) << c.name;
}

TEST(AvrdudeProgrammers, UnknownOnlyWhenAvrdudeListedItsProgrammers)
{
    AvrdudeProgrammers answer;
    answer.ids = {"usbasp"};
    for (const Status status : {Status::NotInstalled, Status::Failed}) {
        answer.status = status;
        EXPECT_FALSE(answer.unknown("stk200"));
    }
    answer.status = Status::Listed;
    EXPECT_TRUE(answer.unknown("stk200"));
    EXPECT_FALSE(answer.unknown("usbasp"));
}

// Stand-ins for avrdude that misbehave: scripts in a directory of their own.
class FakeAvrdude : public ::testing::Test {
protected:
    std::string script(const char* name, const QByteArray& body)
    {
        const QString path = dir.path() + '/' + name;
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path.toStdString();
    }

    QTemporaryDir dir;
};

TEST_F(FakeAvrdude, FailuresGiveNoListAndSayWhy)
{
    const struct {
        const char* name;
        std::string program;
        Status status;
        const char* problem;
    } cases[] = {
        {"none on the PATH", "", Status::NotInstalled, ""},
        {"cannot start", (dir.path() + "/missing").toStdString(), Status::Failed, "avrdude could not be started"},
        {"no list",
         script("garbage", "echo 'avrdude: unknown option -- c' >&2\nexit 1\n"),
         Status::Failed,
         "avrdude -c ? printed no list of programmers"},
        {"crashes", script("crash", "kill -SEGV $$\n"), Status::Failed, "avrdude -c ? printed no list of programmers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AvrdudeProgrammers answer = kestrane::askAvrdudeProgrammers(c.program, std::chrono::seconds(10));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.ids.empty());
        EXPECT_EQ(answer.problem.rfind(c.problem, 0), 0u) << answer.problem;
    }
}

TEST_F(FakeAvrdude, OneThatHangsIsEndedAtTheTimeLimit)
{
    QElapsedTimer timer;
    timer.start();
    const AvrdudeProgrammers answer =
        kestrane::askAvrdudeProgrammers(script("hang", "exec sleep 60\n"), std::chrono::milliseconds(300));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(answer.status, Status::Failed);
    EXPECT_EQ(answer.problem, "avrdude -c ? did not answer within 300 ms");
}

TEST(InstalledAvrdude, KnowsEveryAppendedProgrammer)
{
    const std::string avrdude = kestrane::findAvrdude();
    if (avrdude.empty())
        GTEST_SKIP() << "avrdude is not installed (scripts/setup.sh installs it)";
    const AvrdudeProgrammers answer = kestrane::askAvrdudeProgrammers(avrdude, kestrane::AvrdudeTimeLimit);
    ASSERT_EQ(answer.status, Status::Listed) << answer.problem;
    for (std::size_t i = 12; i < kestrane::Programmers.size(); ++i)
        EXPECT_FALSE(answer.unknown(kestrane::Programmers[i].id)) << kestrane::Programmers[i].id;
}

} // namespace
