// Reading and writing the chip: avrdude's command lines, the files it reads into, what its failures
// mean, and the runner's time limit and Cancel, with a stand-in avrdude on the PATH.
#include "actions/chipaction.h"
#include "actions/chipcommands.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace kestrane {
namespace {

ChipTarget tiny85()
{
    ChipTarget target;
    target.processor = "ATtiny85";
    target.part = "attiny85";
    target.signature = ChipSignature{0x1E, 0x93, 0x0B};
    target.bytes = {FuseHigh, FuseLow, FuseExt, FuseBoot};
    target.avrdude.programmer = "usbasp";
    target.descriptionDir = KESTRANE_SOURCE_DIR "/descriptions/";
    return target;
}

using Arguments = std::vector<std::string>;

TEST(ChipCommands, ReadEveryByteIntoFilesWithTheProjectsConnection)
{
    ChipTarget target = tiny85();
    target.avrdude.port = "/dev/ttyACM0";
    target.avrdude.baud = "19200";
    target.avrdude.bitClock = "32";
    const ToolCommand read = chipReadCommand(target, "/tmp/x/");
    EXPECT_EQ(read.program, "avrdude");
    EXPECT_EQ(read.directory, "/tmp/x/");
    EXPECT_EQ(read.arguments,
              (Arguments{"-p",
                         "attiny85",
                         "-P",
                         "/dev/ttyACM0",
                         "-c",
                         "usbasp",
                         "-b",
                         "19200",
                         "-B",
                         "32",
                         "-F",
                         "-U",
                         "signature:r:signature:h",
                         "-U",
                         "hfuse:r:hfuse:h",
                         "-U",
                         "lfuse:r:lfuse:h",
                         "-U",
                         "efuse:r:efuse:h",
                         "-U",
                         "lock:r:lock:h"}));
}

TEST(ChipCommands, WriteTheTickedBytesVerifiedTheLockByteLast)
{
    ChipTarget target = tiny85();
    FuseBytes values{0xD7, 0xE2, 0xFC, 0xFE, 0};
    const ToolCommand write = chipWriteCommand(target, values, {true, true, true, false});
    EXPECT_EQ(
        write.arguments,
        (Arguments{
            "-p", "attiny85", "-c", "usbasp", "-U", "lfuse:w:0xE2:m", "-U", "hfuse:w:0xD7:m", "-U", "lock:w:0xFC:m"}));

    target.bytes = {FuseHigh, FuseLow, FuseBoot};
    target.processor = "ATtiny13A";
    EXPECT_THROW(
        {
            try {
                chipWriteCommand(target, values, {false, false, false, true});
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(),
                             "The ATtiny13A has no extended fuse: untick its Write box (Ext. Fuses) "
                             "on the Programmer page.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(chipWriteCommand(target, values, {}), std::runtime_error);
}

TEST(ChipCommands, ProgrammersThatCannotAreRefused)
{
    for (const char* programmer : {"", "arduino", "avr109", "butterfly", "wiring", "urclock"}) {
        AvrdudeSettings avrdude;
        avrdude.programmer = programmer;
        EXPECT_THROW(requireChipProgrammer(avrdude), std::runtime_error) << programmer;
    }
    AvrdudeSettings isp;
    isp.programmer = "stk500v1";
    EXPECT_NO_THROW(requireChipProgrammer(isp));
}

TEST(ChipCommands, AvrdudesHexFilesReadAsBytes)
{
    EXPECT_EQ(parseAvrdudeHex("0x1e,0x93,0xb\n"), (std::vector<std::uint8_t>{0x1E, 0x93, 0x0B}));
    EXPECT_EQ(parseAvrdudeHex("0xdf"), std::vector<std::uint8_t>{0xDF});
    EXPECT_EQ(parseAvrdudeHex("0x0\r\n"), std::vector<std::uint8_t>{0});
    for (const char* text : {"", "\n", "0x100", "0xzz", "-1", "0x1e;0x93", "df"})
        EXPECT_THROW(parseAvrdudeHex(text), std::runtime_error) << text;
}

TEST(ChipCommands, NothingAnsweringSuggestsASlowerBitClockThanTheOneSet)
{
    EXPECT_TRUE(nothingAnswered({0, 0, 0}));
    EXPECT_TRUE(nothingAnswered({0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(nothingAnswered({0x1E, 0x93, 0x0B}));
    const struct {
        const char* set;
        const char* tried;
    } cases[] = {
        {"", "try 32 (avrdude -B 32)"}, {"125kHz", "try 32 "}, {"4", "try 32 "}, {"20", "try 80 "}, {"1.5", "try 32 "}};
    for (const auto& c : cases) {
        const std::string message = nothingAnsweredMessage({0, 0, 0}, c.set);
        EXPECT_NE(message.find("Nothing answered: the chip's signature reads 0x000000"), std::string::npos);
        EXPECT_NE(message.find(c.tried), std::string::npos) << c.set << ": " << message;
    }
}

TEST(ChipCommands, FailuresAreToldWithTheirCause)
{
    ChipTarget target = tiny85();
    target.avrdude.programmer = "stk500v1";
    target.avrdude.port = "/dev/ttyUSB0";
    const struct {
        std::vector<std::string> lines;
        const char* told;
    } cases[] = {
        {{"avrdude: Can't find programmer id \"usbsap\""}, "avrdude does not know the programmer"},
        {{"avrdude: ser_open(): can't open device \"/dev/ttyUSB0\": Permission denied"}, "dialout"},
        {{"avrdude: stk500_recv(): programmer is not responding"}, "does not answer on \"/dev/ttyUSB0\""},
        {{"avrdude: error: program enable: target doesn't answer. 1"}, "Nothing answered"},
        {{"avrdude: Expected signature for ATtiny85 is 1E 93 0B"}, "is not the ATtiny85's"},
        {{"avrdude: Device signature = 0xffffff"}, "reads 0xffffff"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> told = explainChipFailure(c.lines, target);
        ASSERT_TRUE(told) << c.lines.front();
        EXPECT_NE(told->find(c.told), std::string::npos) << *told;
    }
    EXPECT_FALSE(explainChipFailure({"avrdude: something else"}, target));
}

TEST(ChipCommands, AMismatchNamesTheProcessorsWithTheSignature)
{
    EXPECT_EQ(signatureMismatchMessage(tiny85(), {0x1E, 0x90, 0x07}, {"ATtiny13", "ATtiny13A"}),
              "The chip is an ATtiny13 or ATtiny13A: its signature 0x1e9007 is not the ATtiny85's (0x1e930b). "
              "Select the ATtiny13 as the processor, or wire the ATtiny85 to the programmer.");
    EXPECT_NE(signatureMismatchMessage(tiny85(), {0x1E, 0x99, 0x99}, {}).find("no processor description has it"),
              std::string::npos);
}

// A stand-in avrdude on the PATH. Reads write the signature and bytes given; a write of any byte
// "verifies" as the bytes given too, so what differs from the written is what the chip did not
// keep. "sleep" runs until stopped.
class FakeAvrdude {
public:
    explicit FakeAvrdude(const std::string& behaviour)
        : savedPath_(qgetenv("PATH"))
    {
        QByteArray script = "#!/bin/sh\n"
                            "echo \"avrdude $*\" > \""
                            + dir_.filePath("calls").toUtf8() + "\"\n";
        script += QByteArray::fromStdString(behaviour);
        const QString avrdude = dir_.filePath("avrdude");
        QFile file(avrdude);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + savedPath_);
    }
    ~FakeAvrdude() { qputenv("PATH", savedPath_); }
    FakeAvrdude(const FakeAvrdude&) = delete;
    FakeAvrdude& operator=(const FakeAvrdude&) = delete;

    bool ran() const { return QFile::exists(dir_.filePath("calls")); }

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};

// Answers each "-U memory:r:file:h" with the byte the shell variable of that memory holds.
const std::string readsBytes = "for a; do case \"$a\" in\n"
                               "  signature:r:*) echo 0x1e,0x93,0xb > signature;;\n"
                               "  hfuse:r:*) echo $hfuse > hfuse;; lfuse:r:*) echo $lfuse > lfuse;;\n"
                               "  efuse:r:*) echo $efuse > efuse;; lock:r:*) echo $lock > lock;;\n"
                               "  *:w:*) echo 'avrdude: verification error, first mismatch at byte 0x0000'; exit 1;;\n"
                               "esac; done\n";

ChipResult runToEnd(const std::function<void(ChipAction&)>& start,
                    std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    QEventLoop loop;
    ChipResult result;
    bool ended = false;
    ChipAction action({{}, {}, {}, [&](const ChipResult& r) {
                           result = r;
                           ended = true;
                           loop.quit();
                       }});
    action.setTimeLimit(limit);
    start(action);
    if (!ended)
        loop.exec();
    return result;
}

TEST(ChipAction, ReadsTheFilesAvrdudeWrote)
{
    const FakeAvrdude avrdude("hfuse=0xdf lfuse=0x62 efuse=0xff lock=0x3f\n" + readsBytes);
    const ChipResult result = runToEnd([](ChipAction& action) { action.startRead(tiny85()); });
    ASSERT_TRUE(result.succeeded) << result.error;
    ASSERT_TRUE(result.reading);
    EXPECT_EQ(result.reading->signature, (ChipSignature{0x1E, 0x93, 0x0B}));
    EXPECT_EQ(result.reading->bytes[FuseHigh], 0xDF);
    EXPECT_EQ(result.reading->bytes[FuseLow], 0x62);
    EXPECT_EQ(result.reading->bytes[FuseExt], 0xFF);
    EXPECT_EQ(result.reading->bytes[FuseBoot], 0x3F);
}

TEST(ChipAction, AVerifyFailureTellsWhatWasWrittenAndWhatReadsBack)
{
    const FakeAvrdude avrdude("hfuse=0xdf lfuse=0x62 efuse=0xff lock=0xff\n" + readsBytes);
    const ChipResult result = runToEnd([](ChipAction& action) {
        action.startWrite(tiny85(), FuseBytes{0x5F, 0x62, 0xFF, 0xFF, 0}, {true, true, false, false});
    });
    EXPECT_FALSE(result.succeeded);
    EXPECT_NE(result.error.find("the high fuse was written 0x5F and reads back 0xDF"), std::string::npos)
        << result.error;
    EXPECT_EQ(result.error.find("low fuse"), std::string::npos) << result.error;
    ASSERT_TRUE(result.reading);
    EXPECT_EQ(result.reading->bytes[FuseHigh], 0xDF);
}

TEST(ChipAction, BootloadersAndAMissingAvrdudeRunNothing)
{
    const FakeAvrdude avrdude("exit 0\n");
    ChipAction action({});
    ChipTarget target = tiny85();
    target.avrdude.programmer = "arduino";
    EXPECT_THROW(action.startRead(target), std::runtime_error);
    EXPECT_FALSE(avrdude.ran());

    const QByteArray path = qgetenv("PATH");
    const QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    try {
        action.startRead(tiny85());
        ADD_FAILURE() << "no avrdude, and no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("sudo apt install avrdude"), std::string::npos) << error.what();
    }
    qputenv("PATH", path);
    EXPECT_FALSE(action.running());
}

TEST(ChipAction, AnAvrdudeThatHangsIsStoppedByTheTimeLimitOrCancel)
{
    const FakeAvrdude avrdude("exec sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    const ChipResult timedOut =
        runToEnd([](ChipAction& action) { action.startRead(tiny85()); }, std::chrono::milliseconds(500));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(timedOut.succeeded);
    EXPECT_FALSE(timedOut.cancelled);
    EXPECT_NE(timedOut.error.find("avrdude did not finish within 1 second and was stopped"), std::string::npos)
        << timedOut.error;

    clock.restart();
    const ChipResult cancelled = runToEnd([](ChipAction& action) {
        action.startRead(tiny85());
        QTimer::singleShot(300, [&action] { action.cancel(); });
    });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(cancelled.cancelled);
}

} // namespace
} // namespace kestrane
