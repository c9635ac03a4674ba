// Running a tool: its output in order, its ending, and Cancel reaching everything it started.
#include "actions/toolaction.h"
#include "actions/toolprocess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kestrane::ToolCommand;

ToolCommand shell(const std::string& script, const std::string& directory = ".")
{
    return {"sh", {"-c", script}, directory};
}

TEST(ToolProcess, OutputAndErrorsComeLineByLineInTheOrderWritten)
{
    // The script switches between the two streams, so the expected list fails if lines of one
    // overtake the other. The \r\n after "three" is removed whole, and the last piece is delivered
    // although no line end follows it.
    const auto run = kestrane::runToEnd(
        shell("echo one; echo two >&2; printf 'three\\r\\n'; echo four >&2; printf 'no line end'; exit 3"));
    EXPECT_EQ(run.lines, (std::vector<std::string>{"one", "two", "three", "four", "no line end"}));
    EXPECT_TRUE(run.exit.started);
    EXPECT_FALSE(run.exit.succeeded());
    EXPECT_EQ(run.exit.status, 3);
    EXPECT_FALSE(run.exit.cancelled);
}

TEST(ToolProcess, AProgramThatIsNotThereDoesNotStart)
{
    const auto run = kestrane::runToEnd({"kestrane-no-such-tool", {}, "."});
    EXPECT_FALSE(run.exit.started);
    EXPECT_FALSE(run.exit.succeeded());
    EXPECT_FALSE(run.exit.startError.empty());
}

// A tool gone wrong writes without line ends: memory stays bounded, the text comes in pieces.
TEST(ToolProcess, AnEndlessLineComesInPieces)
{
    // 300000 bytes without a line end, at no more than 65536 a piece, need at least five pieces,
    // since four hold 262144. The sum catches bytes lost or repeated at a cut.
    const auto run = kestrane::runToEnd(shell("head -c 300000 /dev/zero | tr '\\0' x"));
    ASSERT_GE(run.lines.size(), 4u);
    std::size_t total = 0;
    for (const std::string& line : run.lines) {
        EXPECT_LE(line.size(), 64u * 1024u);
        total += line.size();
    }
    EXPECT_EQ(total, 300000u);
}

// Signal 0 is not delivered; kill() only reports whether the process could be signalled. A zombie
// still counts as existing.
bool processExists(const std::string& pid)
{
    return ::kill(std::stoi(pid), 0) == 0;
}

// The shell starts a child of its own that ignores the polite request: cancel() reaches both,
// and within a second.
TEST(ToolProcess, CancelStopsTheWholeProcessGroupWithinASecond)
{
    QTemporaryDir dir;
    const std::string pidFile = dir.filePath("child.pid").toStdString();
    QEventLoop loop;
    kestrane::ToolExit exit;
    bool ended = false;
    std::vector<std::string> lines;
    // The callbacks write to the locals above by reference, so the process is declared after them
    // and destroyed before them.
    kestrane::ToolProcess process(
        {[&](const std::vector<std::string>& got) { lines.insert(lines.end(), got.begin(), got.end()); },
         {},
         [&](const kestrane::ToolExit& got) {
             exit = got;
             ended = true;
             loop.quit();
         }});
    // An ignored signal stays ignored in the sleep that the subshell starts, so TERM ends neither.
    // The pid is written before "started" is printed, so the file is ready once that line arrives,
    // and wait keeps the outer shell alive until the cancel.
    process.start(shell("(trap '' TERM; sleep 60) & echo $! > '" + pidFile + "'; echo started; wait"));
    QDeadlineTimer started(10000);
    while (lines.empty() && !started.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(lines, std::vector<std::string>{"started"});
    std::string childPid;
    std::ifstream(pidFile) >> childPid;
    ASSERT_FALSE(childPid.empty());
    ASSERT_TRUE(processExists(childPid));

    QElapsedTimer clock;
    clock.start();
    process.cancel();
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The end may already have been reported inside cancel(). Its quit() then came before exec()
    // and has no effect, so exec() would sit until the five-second timer and break the one-second
    // limit.
    if (!ended)
        loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(exit.cancelled);
    EXPECT_FALSE(exit.succeeded());
    // The child, killed, may stay a zombie of init's for a moment.
    QDeadlineTimer gone(1000);
    while (processExists(childPid) && !gone.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The first three fields are the pid, the name in brackets and the state. If the process has
    // gone, the file does not open and state stays empty, which the first half of the check
    // covers.
    std::ifstream status("/proc/" + childPid + "/stat");
    std::string pid, name, state;
    status >> pid >> name >> state;
    EXPECT_TRUE(!processExists(childPid) || state == "Z") << "the shell's child still runs";
}

TEST(ToolProcess, CommandLinesAreShownAsTypedInAShell)
{
    EXPECT_EQ(kestrane::commandLineText({"make", {"all"}, "."}), "make all");
    // An apostrophe cannot be escaped inside single quotes, so the quotes are closed, \' is added
    // and they are opened again: it's becomes 'it'\''s'.
    EXPECT_EQ(kestrane::commandLineText({"avrdude", {"-p", "m328p", "-U", "flash:w:a b.hex:i", "it's"}, "."}),
              "avrdude -p m328p -U 'flash:w:a b.hex:i' 'it'\\''s'");
}

// Steps run one after the other and the first that fails ends the action with its status.
TEST(ToolAction, StepsRunInTurnAndStopAtTheFirstFailure)
{
    QEventLoop loop;
    std::vector<std::string> started, lines;
    kestrane::ActionResult result;
    kestrane::ToolAction action(
        {{},
         [&](const std::string& command, const std::string&) { started.push_back(command); },
         [&](const std::vector<std::string>& got) { lines.insert(lines.end(), got.begin(), got.end()); },
         {},
         {},
         [&](const kestrane::ActionResult& got) {
             result = got;
             loop.quit();
         }});
    action.startSteps(
        {{shell("echo first"), false}, {shell("echo second; exit 4"), false}, {shell("echo third"), false}});
    // Still running here, so the final callback has not come yet and its quit() will reach the
    // loop in exec().
    EXPECT_TRUE(action.running());
    loop.exec();
    EXPECT_FALSE(action.running());
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.exitStatus, 4);
    EXPECT_NE(result.error.find("failed with exit status 4"), std::string::npos) << result.error;
}

} // namespace
