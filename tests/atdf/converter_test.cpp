// The converter from device files to descriptions: whole outputs for the fixtures, what the
// descriptions do in the fuse list, and the errors for files it cannot use.
#include "atdf/converter.h"
#include "atdf/devicefile.h"
#include "descriptionchecks.h"
#include "micro/clock.h"
#include "micro/description.h"
#include "micro/fuselist.h"
#include "common/smallfilesystem.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>
#include <string>

using namespace kestrane;

namespace {

const std::string Data = KESTRANE_TEST_DATA;

std::string converted(const std::string& fixture, const QTemporaryDir& dir)
{
    return atdftest::readWholeFile(atdf::convertDeviceFile(Data + "/" + fixture, dir.path().toStdString()));
}

TEST(Converter, FixturesGiveTheCommittedDescriptions)
{
    // Every kind of field: one-bit, enumerated (with unlisted values, a shared caption and a
    // mask with a gap), multi-bit without values, a lock byte, the warnings, and the clock keys.
    QTemporaryDir dir;
    for (const char* name : {"ATfixture1", "ATfixture2", "ATfixture3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(converted(std::string(name) + ".atdf", dir),
                  atdftest::readWholeFile(Data + "/expected/" + name + ".Dat"));
    }
}

std::vector<std::string> listed(const ProcessorDescription& d, const FuseBytes& bytes)
{
    return buildFuseList(d.options, bytes).lines;
}

TEST(Converter, FixtureDescriptionShowsOneLinePerValueAtTheFactoryBytes)
{
    const std::string path = Data + "/expected/ATfixture1.Dat";
    const ProcessorDescription d = loadDescriptionFile(path);
    const FuseBytes factory = atdftest::factoryBytes(path);
    EXPECT_EQ(factory, (FuseBytes{0xD9, 0x6A, 0xFF, 0xFF, 255}));
    EXPECT_EQ(d.microName, "atfixture1");
    EXPECT_EQ(d.version, "ATfixture1.atdf, kestrane-atdf 4");
    // The flash's boot sections lie inside it; RAM outside the chip is the board's.
    EXPECT_EQ(d.memory.flash, 8192u);
    EXPECT_EQ(d.memory.ram, 512u);
    EXPECT_EQ(d.memory.eeprom, 256u);
    EXPECT_EQ(d.signature, (kestrane::ChipSignature{0x1E, 0x93, 0x0B}));

    const std::vector<std::string> expected = {
        " --- Low fuse byte ---",
        " [on]  CKDIV8: Divide clock by 8 internally",
        " ( ) SUT: Start-up time 6 CK + 0 ms",
        " ( ) SUT: Start-up time 6 CK + 4.1 ms",
        " (*) SUT: Start-up time 6 CK + 65 ms",
        " [on]  CKSEL bit 1: Clock Select",
        " [off] CKSEL bit 0: Clock Select",
        " [on]  BODEN: Brown-out detection enabled; a caption long enough to  ",
        "       need a second line in the list",
        " --- High fuse byte ---",
        " [off] RSTDISBL: Reset Disabled (Enable PB5 as i/o pin)              ",
        "       (!) disables ISP: only high-voltage programming can undo it",
        " [off] DWEN: Debug Wire enable                                       ",
        "       (!) disables ISP: only debugWIRE or HV programming can undo it",
        " [on]  SPIEN: Serial program downloading (SPI) enabled               ",
        "       (!) disables ISP: only high-voltage programming can undo it",
        " [off] EESAVE: Preserve EEPROM through the Chip Erase cycle",
        " ( ) BOOTSZ: Boot Flash size=256 words start address=$3F00",
        " ( ) BOOTSZ: Boot Flash size=512 words start address=$3E00",
        " ( ) BOOTSZ: Boot Flash size=1024 words start address=$3C00",
        " (*) BOOTSZ: Boot Flash size=2048 words start address=$3800",
        " [off] BOOTRST: Boot Reset vector Enabled",
        " --- Extended fuse byte ---",
        " (*) TESTSEL: Test mode off",
        " ( ) TESTSEL: Test mode A (value 8)",
        " ( ) TESTSEL: Test mode A (value 1)",
        " ( ) BODLEVEL: Brown-out detection at VCC=4.3 V",
        " ( ) BODLEVEL: Brown-out detection at VCC=2.7 V",
        " (*) BODLEVEL: value 3, not listed by the vendor",
        " --- Lock byte (shown as Boot Fuses) ---",
        " ( ) LB: Further programming and verification disabled               ",
        "     (!) locks memory: only a chip erase can undo it",
        " ( ) LB: Further programming disabled                                ",
        "     (!) locks memory: only a chip erase can undo it",
        " (*) LB: No memory lock features enabled",
        " ( ) BLB0: LPM and SPM prohibited in Application Section             ",
        "     (!) locks memory: only a chip erase can undo it",
        " ( ) BLB0: LPM prohibited in Application Section                     ",
        "     (!) locks memory: only a chip erase can undo it",
        " ( ) BLB0: SPM prohibited in Application Section                     ",
        "     (!) locks memory: only a chip erase can undo it",
        " (*) BLB0: No lock on SPM and LPM in Application Section",
    };
    EXPECT_EQ(listed(d, factory), expected);
}

TEST(Converter, ClickingAValueLineMakesItCurrentAndTouchesOnlyItsField)
{
    const std::string path = Data + "/expected/ATfixture1.Dat";
    const ProcessorDescription d = loadDescriptionFile(path);
    FuseBytes bytes = atdftest::factoryBytes(path);
    const FuseList list = buildFuseList(d.options, bytes);
    const auto line = std::find(list.lines.begin(), list.lines.end(), " ( ) SUT: Start-up time 6 CK + 4.1 ms");
    ASSERT_NE(line, list.lines.end());
    applyClick(d.options[list.lineMap[line - list.lines.begin()]], bytes);

    EXPECT_EQ(bytes, (FuseBytes{0xD9, 0x5A, 0xFF, 0xFF, 0})); // SUT 10 -> 01, nothing else
    const std::vector<std::string> after = listed(d, bytes);
    EXPECT_EQ(after[2], " ( ) SUT: Start-up time 6 CK + 0 ms");
    EXPECT_EQ(after[3], " (*) SUT: Start-up time 6 CK + 4.1 ms");
    EXPECT_EQ(after[4], " ( ) SUT: Start-up time 6 CK + 65 ms");
    EXPECT_EQ(after.size(), listed(d, atdftest::factoryBytes(path)).size());
}

// A harmful setting warns on its lines whether it is in effect or not, so that looking for "(!)"
// finds it either way; only the line that shows it in effect is marked as the lock-out.
TEST(Converter, HarmfulSettingsWarnOnEveryLineAndMarkTheOneInEffect)
{
    const auto optionAt = [](const ProcessorDescription& d, const FuseBytes& bytes, const std::string& start) {
        const FuseList list = buildFuseList(d.options, bytes);
        for (std::size_t i = 0; i < list.lines.size(); ++i)
            if (list.lines[i].starts_with(" " + start))
                return d.options.at(static_cast<std::size_t>(list.lineMap[i]));
        ADD_FAILURE() << "no line " << start;
        return TFuseRecord{};
    };
    const ProcessorDescription one = loadDescriptionFile(Data + "/expected/ATfixture1.Dat");
    const FuseBytes factory = atdftest::factoryBytes(Data + "/expected/ATfixture1.Dat");
    FuseBytes resetOff = factory;
    resetOff[FuseHigh] &= 0x7F;
    const struct {
        const ProcessorDescription& d;
        FuseBytes bytes;
        const char* line;
        const char* warning; // "" for none
        bool lockout;
    } cases[] = {
        {one, factory, "[off] RSTDISBL", "(!) disables ISP: only high-voltage", false},
        {one, resetOff, "[on]  RSTDISBL", "(!) disables ISP: only high-voltage", true},
        {one, factory, "[on]  SPIEN", "(!) disables ISP: only high-voltage", false},
        {one, factory, "( ) LB: Further programming disabled", "(!) locks memory", false},
        {one, factory, "(*) LB: No memory lock", "", false},
        {one, factory, "(*) BODLEVEL: value 3", "", false},
    };
    for (const auto& c : cases) {
        const TFuseRecord option = optionAt(c.d, c.bytes, c.line);
        const std::size_t warning = option.Description.find("(!) ");
        if (*c.warning == 0)
            EXPECT_EQ(warning, std::string::npos) << option.Description;
        else
            EXPECT_TRUE(warning != std::string::npos && option.Description.substr(warning).starts_with(c.warning))
                << option.Description;
        EXPECT_EQ(option.Lockout, c.lockout) << c.line;
    }

    // Clock sources outside the chip: their "(*)" and "( )" lines alike.
    const ProcessorDescription three = loadDescriptionFile(Data + "/expected/ATfixture3.Dat");
    const FuseBytes external{255, 0x70, 255, 255, 255};
    const TFuseRecord clock = optionAt(three, external, "(*) SUT_CKSEL: Ext. Clock");
    EXPECT_NE(clock.Description.find("(!) needs an external clock, or the chip stops answering"), std::string::npos);
    EXPECT_TRUE(clock.Lockout);
    const TFuseRecord rc = optionAt(three, external, "( ) SUT_CKSEL: Ext. RC Osc.");
    EXPECT_NE(rc.Description.find("(!) needs an external RC network"), std::string::npos);
    EXPECT_FALSE(rc.Lockout);
    EXPECT_EQ(optionAt(three, external, "( ) SUT_CKSEL: Int. RC Osc. 4.8").Description.find("(!)"), std::string::npos);
}

TEST(Converter, FixtureDescriptionsPassTheShippedChecks)
{
    for (const char* name : {"ATfixture1", "ATfixture2", "ATfixture3"}) {
        const std::string path = Data + "/expected/" + name + ".Dat";
        EXPECT_EQ(atdftest::checkDescription(loadDescriptionFile(path), atdftest::factoryBytes(path)),
                  std::vector<std::string>())
            << name;
    }
}

TEST(Converter, ClockSourcesInsideTheChipTellTheClock)
{
    // The low byte: CKDIV8 in bit 4, the clock source in bits 3..0.
    const std::string path = Data + "/expected/ATfixture3.Dat";
    const ProcessorDescription d = loadDescriptionFile(path);
    const std::pair<std::uint8_t, std::optional<std::uint32_t>> cases[] = {
        {0x6A, 1'200'000}, // the factory bytes: 9.6 MHz divided by 8
        {0x7A, 9'600'000},
        {0x71, 4'800'000},
        {0x61, 600'000},
        {0x73, 128'000},
        {0x70, std::nullopt}, // an external clock
        {0x76, std::nullopt}, // an external RC network, though its caption names frequencies
        {0x75, std::nullopt}, // a PLL whose frequency neither caption nor data sheet gives here
        {0x72, std::nullopt}, // a value the vendor does not list
    };
    for (const auto& [low, expected] : cases)
        EXPECT_EQ(selectedClock(d.options, FuseBytes{255, low, 255, 255, 255}), expected) << int(low);
    EXPECT_EQ(atdftest::factoryBytes(path)[FuseLow], 0x6A);
}

TEST(Converter, ChecksCatchAClickThatReachesIntoAnotherField)
{
    // The checks the shipped descriptions pass must be able to fail.
    const std::string path = Data + "/expected/ATfixture1.Dat";
    ProcessorDescription d = loadDescriptionFile(path);
    TFuseRecord& sutZero = d.options.at(4); // "( ) SUT: ... 0 ms"
    ASSERT_EQ(sutZero.Description, "( ) SUT: Start-up time 6 CK + 0 ms");
    sutZero.ClickKeep[FuseLow] &= 0xBF; // also clears bit 6, which no field owns
    const auto problems = atdftest::checkDescription(d, atdftest::factoryBytes(path));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("outside its field"), std::string::npos) << problems[0];
}

// A device file with one part replaced, for the error cases.
std::string deviceXml(const std::string& device, const std::string& lowFields, const std::string& moreRegisters = {},
                      const std::string& valueGroups = {},
                      const std::string& lock = R"(<register name="LOCKBIT" size="1" initval="0xFF">
          <bitfield caption="Memory Lock" mask="0x03" name="LB"/></register>)")
{
    return R"(<?xml version="1.0"?><avr-tools-device-file><devices>)" + device +
           R"(</devices><modules><module name="FUSE"><register-group name="FUSE">
        <register name="LOW" size="1" initval="0xFF">)"
           + lowFields + "</register>" + moreRegisters +
           R"(</register-group>
        <value-group name="ENUM_TWO"><value caption="zero" value="0x00"/><value caption="one" value="0x01"/></value-group>)"
           + valueGroups + R"(</module><module name="LOCKBIT"><register-group name="LOCKBIT">)" + lock
           + "</register-group></module></modules></avr-tools-device-file>";
}

const std::string Device = R"(<device name="ATtest" architecture="AVR8"/>)";
const std::string OneField = R"(<bitfield caption="Clock" mask="0x0F" name="CKSEL"/>)";

std::string parseError(const std::string& xml)
{
    QByteArray bytes = QByteArray::fromStdString(xml);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        atdf::parseDeviceFile(buffer, "dir/ATtest.atdf");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(DeviceFile, TheTestDeviceIsAccepted)
{
    EXPECT_EQ(parseError(deviceXml(Device, OneField)), "no error");
}

TEST(DeviceFile, UnusableFilesGiveAnErrorNamingTheFile)
{
    struct Case {
        std::string xml;
        std::string message;
    };
    const Case cases[] = {
        {"<avr-tools-device-file><devices>", "not well-formed XML"},
        {"<?xml version=\"1.0\"?><svg/>", "not an AVR device file (its root element is <svg>)"},
        {deviceXml("", OneField), "the file describes no device"},
        {deviceXml(Device + Device, OneField), "more than one device"},
        {deviceXml(R"(<device name="../ATtest" architecture="AVR8"/>)", OneField), "not a plain name"},
        {deviceXml(R"(<device name="ATxmega" architecture="AVR8_XMEGA"/>)", OneField),
         "ATxmega is not a classic AVR (architecture \"AVR8_XMEGA\")"},
        {deviceXml(Device, OneField, R"(<register name="FUSEBYTE0" size="1" initval="0xFF"/>)"),
         "fuse register FUSEBYTE0 is not LOW, HIGH or EXTENDED"},
        {deviceXml(Device, OneField, R"(<register name="LOW" size="1" initval="0xFF"/>)"),
         "fuse register LOW appears twice"},
        {deviceXml(Device, OneField, {}, {}, ""), "ATtest has no single LOCKBIT register"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x100" name="X"/>)"), "not within one byte"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x0G" name="X"/>)"), "mask \"0x0G\" is not a number"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x03" name="X Y"/>)"), "not a plain name"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x03" name="X" values="ENUM_NONE"/>)"),
         "names the value group ENUM_NONE, which the file does not have"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x80" name="X" values="ENUM_TWO"/>
                              <bitfield caption="" mask="0x40" name="Y" values="ENUM_FOUR"/>)"),
         "names the value group ENUM_FOUR"},
        {deviceXml(Device, R"(<bitfield caption="" mask="0x06" name="X"/><bitfield caption="" mask="0x0C" name="Y"/>)"),
         "bit field LOW.Y shares bits with another field"},
    };
    for (const Case& c : cases) {
        const std::string message = parseError(c.xml);
        EXPECT_EQ(message.rfind("dir/ATtest.atdf: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << message;
    }
}

TEST(DeviceFile, ValuesMustFitTheirFieldAndBeListedOnce)
{
    const auto withValues = [](const std::string& values) {
        return deviceXml(Device,
                         R"(<bitfield caption="" mask="0x0C" name="X" values="ENUM_X"/>)",
                         {},
                         R"(<value-group name="ENUM_X">)" + values + "</value-group>");
    };
    // A value counts from the field's lowest bit: 3 fits mask 0x0C, 4 does not.
    EXPECT_EQ(parseError(withValues(R"(<value caption="a" value="0x03"/>)")), "no error");
    EXPECT_NE(
        parseError(withValues(R"(<value caption="a" value="0x04"/>)")).find("value 0x04 does not fit its mask 0x0C"),
        std::string::npos);
    EXPECT_NE(parseError(withValues(R"(<value caption="a" value="1"/><value caption="b" value="0x01"/>)"))
                  .find("lists the value 0x01 twice"),
              std::string::npos);
    EXPECT_NE(parseError(withValues(R"(<value caption="a" value="one"/>)")).find("value \"one\" is not a number"),
              std::string::npos);
}

TEST(DeviceFile, MissingOrUnreadableFileIsNamed)
{
    try {
        atdf::readDeviceFile(Data + "/no such file.atdf");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(Data + "/no such file.atdf: cannot be read"), std::string::npos)
            << e.what();
    }
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess tool;
    tool.start(QString(KESTRANE_BINARY_DIR) + "/kestrane-atdf", args);
    tool.waitForFinished(30000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardOutput().toStdString(),
            tool.readAllStandardError().toStdString()};
}

TEST(ConverterTool, WritesWhatItCanAndFailsNamingTheMalformedFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("made/here"); // made when missing
    const ToolRun run = runTool(
        {out, QString::fromStdString(Data + "/Malformed.atdf"), QString::fromStdString(Data + "/ATfixture2.atdf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("kestrane-atdf: " + Data + "/Malformed.atdf: not well-formed XML"), std::string::npos)
        << run.err;
    EXPECT_EQ(atdftest::readWholeFile(out.toStdString() + "/ATfixture2.Dat"),
              atdftest::readWholeFile(Data + "/expected/ATfixture2.Dat"));
    EXPECT_EQ(run.out, out.toStdString() + "/ATfixture2.Dat\n");
}

TEST(ConverterTool, UsageAndUnwritableDirectory)
{
    const ToolRun usage = runTool({"only-a-directory"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: kestrane-atdf OUT_DIR FILE.atdf..."), std::string::npos);

    QTemporaryDir dir;
    const QString blocker = dir.filePath("file");
    QFile(blocker).open(QIODevice::WriteOnly);
    const ToolRun blocked = runTool({blocker, QString::fromStdString(Data + "/ATfixture2.atdf")});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("Unable to write to " + blocker.toStdString() + "/ATfixture2.Dat"), std::string::npos)
        << blocked.err;
}

// A description that does not fit on the disk fails naming it, and the one there stays whole.
TEST(ConverterTool, FullDiskKeepsTheOldDescription)
{
    testsupport::SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString old = disk.path("ATfixture2.Dat");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Micro]\nName=old\n");
    }
    ASSERT_TRUE(disk.fill());
    const ToolRun run = runTool({disk.path(), QString::fromStdString(Data + "/ATfixture2.atdf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kestrane-atdf: Unable to write to " + old.toStdString() + ": No space left on device\n");
    EXPECT_EQ(atdftest::readWholeFile(old.toStdString()), "[Micro]\nName=old\n");
}

} // namespace
