// The errors a user meets, each with its cause and what to do.
#include "actions/toolaction.h"
#include "actions/toolproblems.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the step and hands its outcome back as text for the tests to search. A normal return gives
// "no error", which holds none of the expected phrases, so a missing exception fails the check.
// Only std::runtime_error and types derived from it are caught; anything else leaves the helper
// and fails the test.
std::string failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(ToolProblems, AMissingToolNamesItsPackage)
{
    const std::string message = failureOf([] { kestrane::requireTools({{"kestrane-no-such-gcc", "gcc-avr"}}); });
    EXPECT_NE(message.find("kestrane-no-such-gcc is not installed"), std::string::npos) << message;
    EXPECT_NE(message.find("sudo apt install gcc-avr avr-libc"), std::string::npos) << message;
    // The package name serves the message; a tool that is found raises nothing.
    EXPECT_EQ(failureOf([] { kestrane::requireTools({{"sh", "dash"}}); }), "no error");
}

TEST(ToolProblems, TheTargetDirectoryMustBeThereAndWritable)
{
    QTemporaryDir work;
    const std::string dir = work.path().toStdString() + "/";
    EXPECT_EQ(failureOf([&] { kestrane::requireWorkingDirectory(dir); }), "no error");
    const std::string missing = failureOf([&] { kestrane::requireWorkingDirectory(dir + "gone/"); });
    EXPECT_NE(missing.find("does not exist"), std::string::npos) << missing;
    EXPECT_NE(missing.find("gone"), std::string::npos) << missing;
    EXPECT_NE(failureOf([&] { kestrane::requireWorkingDirectory(""); }).find("no target directory"), std::string::npos);

    QDir(work.path()).mkdir(QStringLiteral("locked"));
    // The owner may list and enter the directory but not write to it. It stays empty, so
    // QTemporaryDir can still remove it: that takes write permission on the parent only.
    QFile::setPermissions(work.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not bind root. The skip leaves the test here, after the checks above have
    // run.
    if (QFileInfo(work.filePath(QStringLiteral("locked"))).isWritable())
        GTEST_SKIP() << "running as root: no directory is read-only";
    const std::string locked = failureOf([&] { kestrane::requireWorkingDirectory(dir + "locked/"); });
    EXPECT_NE(locked.find("is not writable"), std::string::npos) << locked;
}

TEST(ToolProblems, AvrdudeFailuresAreExplained)
{
    const std::vector<std::string> notInSync{"avrdude: stk500_recv(): programmer is not responding",
                                             "avrdude: stk500_getsync() attempt 10 of 10: not in sync: resp=0x00"};
    const struct {
        std::vector<std::string> lines;
        const char* hint;
        // Rows that leave this out pass an empty programmer, which for the same two lines gets the
        // same "board's reset" hint as "arduino" and "wiring".
        std::string programmer = {};
    } cases[] = {
        {{"avrdude: ser_open(): can't open device \"/dev/ttyUSB0\": Permission denied"}, "dialout"},
        {{"avrdude: ser_open(): can't open device \"/dev/ttyUSB9\": No such file or directory"}, "no serial port"},
        {{"avrdude: error: could not find USB device with vid=0x16c0 pid=0x5dc vendor='www.fischl.de'"},
         "no USB programmer"},
        {{"avrdude: usbdev_open(): did not find any USB device \"usb\" (0x03eb:0x2104)"}, "no USB programmer"},
        {notInSync, "board's reset"},
        {notInSync, "board's reset", "arduino"},
        {notInSync, "board's reset", "wiring"},
        // An Arduino as ISP does not answer: no bootloader, no reset of the target involved.
        {notInSync, "The programmer \"stk500v1\" does not answer on \"/dev/ttyACM0\"", "stk500v1"},
        {{"avrdude: stk500v2_ReceiveMessage(): timeout"}, "ArduinoISP sketch", "avrisp2"},
    };
    for (const auto& c : cases) {
        const auto hint = kestrane::explainAvrdudeFailure(c.lines, c.programmer, "/dev/ttyACM0");
        // Stops the test when there is no hint, since the next line dereferences it.
        ASSERT_TRUE(hint) << c.lines.front();
        EXPECT_NE(hint->find(c.hint), std::string::npos) << *hint;
    }
    // A line from make alone, without an avrdude message, gets no hint.
    EXPECT_FALSE(kestrane::explainAvrdudeFailure({"make: *** [makefile:3: program] Error 1"}));
}

// An action that cannot start says why before anything runs.
TEST(ToolProblems, AnActionWithoutTargetOrDirectoryDoesNotStart)
{
    kestrane::ToolAction action({});
    kestrane::ActionRequest request;
    request.directory = "/nonexistent-kestrane-dir/";
    // The directory is missing too, yet the message is about the target: that check comes first.
    const std::string noTarget = failureOf([&] { action.start(request); });
    EXPECT_NE(noTarget.find("no Target"), std::string::npos) << noTarget;
    request.target = "main";
    if (QStandardPaths::findExecutable(QStringLiteral("avr-gcc")).isEmpty())
        GTEST_SKIP() << "avr-gcc is not installed";
    // With the target set, the same request gets as far as the directory check. The exception must
    // leave the action idle, so running() is false afterwards.
    const std::string noDirectory = failureOf([&] { action.start(request); });
    EXPECT_NE(noDirectory.find("does not exist"), std::string::npos) << noDirectory;
    EXPECT_FALSE(action.running());
}

} // namespace
