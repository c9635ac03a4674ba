// The simulated in-system programmer (tests/e2e/isp) with the real avrdude and make: what avrdude reads
// is what the target chip holds, and what avrdude or a Kestrane makefile's "program" goal writes
// reaches the chip exactly, byte for byte. A chip that does not answer fails avrdude soon.
#include "isprig.h"

#include "common/files.h"

#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::map<std::string, int>;

// avrdude's memory names for the bytes of a dump.
const std::map<std::string, QString> avrdudeMemory{
    {"low", "lfuse"}, {"high", "hfuse"}, {"ext", "efuse"}, {"lock", "lock"}};

struct Target {
    const char* chip; // the rig's target, as Kestrane's processor list names it
    const char* part; // avrdude's
    QStringList options;
    Bytes bytes; // what the chip holds at the start
};

void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.chip;
}

QStringList rigOptions(const Target& target)
{
    QStringList options = target.options;
    for (const auto& [name, value] : target.bytes)
        options << QString::fromStdString("--" + name) << "0x" + QString::number(value, 16);
    return options;
}

QString hexByte(int value)
{
    return "0x" + QString::number(value, 16).rightJustified(2, '0');
}

// The bytes avrdude wrote into a file in its "h" format: "0xdf", or "0x1e,0x93,0xb".
std::vector<int> avrdudeOutput(const QString& path)
{
    std::vector<int> bytes;
    for (const QString& byte : QString::fromLatin1(readFile(path)).trimmed().split(',')) {
        bool ok = false;
        bytes.push_back(byte.toInt(&ok, 0));
        if (!ok)
            ADD_FAILURE() << path.toStdString() << " holds \"" << byte.toStdString() << "\", no byte";
    }
    return bytes;
}

// Uno-like and breadboard chips, with bytes that differ from the factory's.
const std::vector<Target> readTargets{
    {"ATtiny85", "t85", {}, {{"low", 0xE1}, {"high", 0xD7}, {"ext", 0xFF}, {"lock", 0xFE}}},
    {"ATmega328P", "m328p", {"--crystal", "16000000"}, {{"low", 0xFF}, {"high", 0xDE}, {"ext", 0xFD}, {"lock", 0xCF}}},
    {"ATtiny13A", "t13a", {}, {{"low", 0x7A}, {"high", 0xFB}, {"lock", 0xFF}}},
};

class IspRead : public ::testing::TestWithParam<Target> {};

} // namespace

TEST_P(IspRead, AvrdudeReadsTheSignatureFusesAndLockTheChipHolds)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const Target target = GetParam();
    e2e::IspRig rig(target.chip, rigOptions(target));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();
    ASSERT_EQ(before.chip, target.chip);
    ASSERT_EQ(before.bytes, target.bytes);

    QTemporaryDir work;
    QStringList arguments{"-U", "signature:r:" + work.filePath("signature") + ":h"};
    for (const auto& [name, value] : target.bytes)
        arguments << "-U" << avrdudeMemory.at(name) + ":r:" + work.filePath(QString::fromStdString(name)) + ":h";
    const e2e::Run read = rig.avrdude(target.part, arguments);
    ASSERT_EQ(read.status, 0) << read.err.toStdString() << rig.reports().toStdString();

    std::vector<int> signature;
    for (int i = 0; i < 3; ++i)
        signature.push_back(before.signature.mid(i * 2, 2).toInt(nullptr, 16));
    EXPECT_EQ(avrdudeOutput(work.filePath("signature")), signature);
    for (const auto& [name, value] : target.bytes)
        EXPECT_EQ(avrdudeOutput(work.filePath(QString::fromStdString(name))), std::vector{value}) << name;

    const e2e::ChipMemories after = rig.memories();
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.flash, before.flash);
    EXPECT_EQ(after.eeprom, before.eeprom);
}

INSTANTIATE_TEST_SUITE_P(Targets, IspRead, ::testing::ValuesIn(readTargets),
                         [](const auto& instance) { return std::string(instance.param.chip); });

namespace {

struct FuseWrite {
    Target target;
    std::string byte;
    int value;
};

void PrintTo(const FuseWrite& write, std::ostream* out)
{
    *out << write.target.chip << ' ' << write.byte;
}

const std::vector<FuseWrite> fuseWrites{
    {{"ATtiny85", "t85", {}, {}}, "low", 0xE2},
    {{"ATmega328P", "m328p", {}, {}}, "high", 0xD1},
    {{"ATmega328P", "m328p", {}, {}}, "ext", 0xFD},
    {{"ATtiny13A", "t13a", {}, {}}, "high", 0xF9},
};

class IspFuseWrite : public ::testing::TestWithParam<FuseWrite> {};

} // namespace

TEST_P(IspFuseWrite, AvrdudeChangesTheFuseItWritesAndNothingElse)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const FuseWrite write = GetParam();
    e2e::IspRig rig(write.target.chip, rigOptions(write.target));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();
    ASSERT_NE(before.bytes.at(write.byte), write.value);

    const e2e::Run written =
        rig.avrdude(write.target.part, {"-U", avrdudeMemory.at(write.byte) + ":w:" + hexByte(write.value) + ":m"});
    ASSERT_EQ(written.status, 0) << written.err.toStdString() << rig.reports().toStdString();

    const e2e::ChipMemories after = rig.memories();
    Bytes expected = before.bytes;
    expected[write.byte] = write.value;
    EXPECT_EQ(after.bytes, expected);
    EXPECT_EQ(after.flash, before.flash);
    EXPECT_EQ(after.eeprom, before.eeprom);
}

INSTANTIATE_TEST_SUITE_P(Targets, IspFuseWrite, ::testing::ValuesIn(fuseWrites), [](const auto& instance) {
    return std::string(instance.param.target.chip) + "_" + instance.param.byte;
});

namespace {

// A project's settings for the bytes, by the names of a dump: its [Fuses] value key and Write key.
struct ProjectFuse {
    const char* valueKey;
    const char* writeKey;
};
const std::map<std::string, ProjectFuse> projectFuses{{"high", {"0", "Write_High_Fuses"}},
                                                      {"low", {"1", "Write_Low_Fuses"}},
                                                      {"lock", {"2", "Write_Boot_Fuses"}},
                                                      {"ext", {"3", "Write_Extended_Fuses"}}};

struct Programming {
    Target target;
    Bytes project;                // the project's byte values, each unlike the chip's
    std::set<std::string> ticked; // the bytes whose Write box is ticked
};

void PrintTo(const Programming& programming, std::ostream* out)
{
    *out << programming.target.chip;
}

// The blink example as a project for the chip, programmed through the rig with the Write Flash box
// and the given bytes' boxes ticked.
QString writeBlinkProject(const QDir& dir, const Programming& programming, const e2e::IspRig& rig)
{
    const QDir example(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
    dir.mkpath(QStringLiteral("include"));
    for (const char* name : {"main.c", "led.c", "include/led.h"})
        EXPECT_TRUE(QFile::copy(example.filePath(name), dir.filePath(name))) << name;
    const QString project = dir.filePath("blink.Prj");
    kestrane::IniFile ini(project.toStdString());
    ini.writeInteger("Settings", "MicroBox", e2e::processorIndex(programming.target.chip));
    ini.writeString("Settings", "Target", "main");
    ini.writeString("Settings", "TargDir", (dir.path() + '/').toStdString());
    ini.writeString("Settings", "CCode 0", "led");
    ini.writeString("Settings", "IncDir 0", dir.filePath("include").toStdString());
    rig.configureProject(ini);
    ini.writeBool("Prog", "Prog_Flash", true);
    for (const auto& [name, value] : programming.project) {
        ini.writeInteger("Fuses", projectFuses.at(name).valueKey, value);
        ini.writeBool("Fuses", projectFuses.at(name).writeKey, programming.ticked.count(name) > 0);
    }
    ini.updateFile();
    return project;
}

const std::vector<Programming> programmings{
    {{"ATtiny85", "t85", {}, {}},
     {{"low", 0xE2}, {"high", 0xD7}, {"ext", 0xFE}, {"lock", 0xFC}},
     {"low", "high", "lock"}},
    {{"ATmega328P", "m328p", {"--crystal", "16000000"}, {{"low", 0xFF}, {"high", 0xDE}, {"ext", 0xFD}}},
     {{"low", 0xF7}, {"high", 0xD9}, {"ext", 0xFC}, {"lock", 0xCF}},
     {"high", "ext", "lock"}},
};

class IspMakeProgram : public ::testing::TestWithParam<Programming> {};

} // namespace

TEST_P(IspMakeProgram, WritesTheFlashAndExactlyTheTickedBytes)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (!e2e::haveTools({"avr-gcc", "avr-objcopy", "make"}))
        GTEST_SKIP() << "avr-gcc, avr-objcopy or make is not installed (scripts/setup.sh installs them)";
    const Programming programming = GetParam();
    e2e::IspRig rig(programming.target.chip, rigOptions(programming.target));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();

    QTemporaryDir work;
    const QDir dir(work.path());
    const QString project = writeBlinkProject(dir, programming, rig);
    // The bytes are written as they are, lock bits included.
    const e2e::Run makefile =
        e2e::run(e2e::binary("kestrane-cli"), {"makefile", project, "-o", dir.filePath("makefile"), "--yes-lockout"});
    ASSERT_EQ(makefile.status, 0) << makefile.err.toStdString();
    const e2e::Run build = e2e::run("make", {"all"}, work.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    const e2e::Run image = e2e::run("avr-objcopy", {"-I", "ihex", "-O", "binary", "main.hex", "main.bin"}, work.path());
    ASSERT_EQ(image.status, 0) << image.err.toStdString();
    const QByteArray firmware = readFile(dir.filePath("main.bin"));
    ASSERT_FALSE(firmware.isEmpty());

    const e2e::Run program = e2e::run("timeout",
                                      {"-k", "5", "300", "make", "program"},
                                      work.path(),
                                      QProcessEnvironment::systemEnvironment(),
                                      330000);
    const std::string programText = (program.out + program.err).toStdString();
    ASSERT_EQ(program.status, 0) << programText << rig.reports().toStdString();
    EXPECT_TRUE(program.out.contains(" -P " + rig.port() + " -c stk500v1 -b 19200")) << programText;

    const e2e::ChipMemories after = rig.memories();
    EXPECT_EQ(after.flash.left(firmware.size()), firmware);
    EXPECT_EQ(after.flash.mid(firmware.size()), QByteArray(after.flash.size() - firmware.size(), '\xFF'));
    Bytes expected = before.bytes;
    for (const std::string& name : programming.ticked)
        expected[name] = programming.project.at(name);
    EXPECT_EQ(after.bytes, expected);
    EXPECT_EQ(after.eeprom, before.eeprom);
}

INSTANTIATE_TEST_SUITE_P(Targets, IspMakeProgram, ::testing::ValuesIn(programmings),
                         [](const auto& instance) { return std::string(instance.param.target.chip); });

namespace {

struct OpenWires {
    const char* part;
    const char* idleMiso;  // what MISO reads with nothing on it
    const char* signature; // what avrdude then reads as the signature
};

void PrintTo(const OpenWires& wires, std::ostream* out)
{
    *out << wires.part << " MISO " << wires.idleMiso;
}

class IspNoTarget : public ::testing::TestWithParam<OpenWires> {};

} // namespace

TEST_P(IspNoTarget, AvrdudeFailsSoonWhenNoChipAnswers)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const OpenWires wires = GetParam();
    e2e::IspRig rig("none", {"--idle-miso", wires.idleMiso});
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();

    QTemporaryDir work;
    const e2e::Run read = rig.avrdude(wires.part, {"-U", "hfuse:r:" + work.filePath("high") + ":h"});
    // avrdude's own failure, not `timeout` ending it (124, or 137 after the kill).
    EXPECT_EQ(read.status, 1) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("device signature = ") + wires.signature)) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("Invalid device signature"))) << read.err.toStdString();
    EXPECT_FALSE(QFile::exists(work.filePath("high")));
}

INSTANTIATE_TEST_SUITE_P(Parts, IspNoTarget,
                         ::testing::Values(OpenWires{"t85", "0x00", "0x000000"},
                                           OpenWires{"m328p", "0xFF", "0xffffff"}),
                         [](const auto& instance) { return std::string(instance.param.part); });

namespace {

// A byte written in one avrdude session, and what the next session finds.
struct LockOut {
    const char* name;
    QStringList options; // the rig's
    std::string byte;
    int value;
    bool answersAfter;
    int readAfter; // when it answers
};

void PrintTo(const LockOut& lockOut, std::ostream* out)
{
    *out << lockOut.name;
}

const std::vector<LockOut> lockOuts{
    {"ResetDisabled", {}, "high", 0x5F, false, 0},
    {"DebugWireEnabled", {}, "high", 0x9F, false, 0},
    {"SerialProgrammingOutOfReach", {}, "high", 0xFF, true, 0xDF},
    {"ExternalClockMissing", {}, "low", 0xE0, false, 0},
    {"ExternalClockThere", {"--crystal", "8000000"}, "low", 0xE0, true, 0xE0},
    {"ClockSlowerThanTheProgrammer", {}, "low", 0xE4, false, 0},
    {"FusesLockedByTheLockBits", {"--lock", "0xFE"}, "low", 0xE2, true, 0x62},
};

class IspLockOut : public ::testing::TestWithParam<LockOut> {};

} // namespace

// The rig's chip keeps the rules that make such writes dangerous: what a later test guards against
// would really lock it out.
TEST_P(IspLockOut, TheChipKeepsTheRulesOfItsFuses)
{
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const LockOut lockOut = GetParam();
    e2e::IspRig rig("ATtiny85", lockOut.options);
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();

    // Written or refused, avrdude's own read-back decides its status; the next session tells.
    rig.avrdude("t85", {"-U", avrdudeMemory.at(lockOut.byte) + ":w:" + hexByte(lockOut.value) + ":m"});
    QTemporaryDir work;
    const QString file = work.filePath("byte");
    const e2e::Run read = rig.avrdude("t85", {"-U", avrdudeMemory.at(lockOut.byte) + ":r:" + file + ":h"});
    if (lockOut.answersAfter) {
        ASSERT_EQ(read.status, 0) << read.err.toStdString() << rig.reports().toStdString();
        EXPECT_EQ(avrdudeOutput(file), std::vector{lockOut.readAfter});
    } else {
        EXPECT_EQ(read.status, 1) << read.err.toStdString() << rig.reports().toStdString();
        EXPECT_TRUE(read.err.contains("device signature = 0x000000")) << read.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fuses, IspLockOut, ::testing::ValuesIn(lockOuts),
                         [](const auto& instance) { return std::string(instance.param.name); });
