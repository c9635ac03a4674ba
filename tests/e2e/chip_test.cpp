// kestrane-cli chip read and chip write on the simulated in-system programmer (tests/e2e/isp) with
// the real avrdude: what is read is what the chip holds, a write changes exactly the ticked bytes,
// a lock-out is refused unless confirmed, and a chip that does not answer is told as such.
#include "isprig.h"

#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>

namespace {

using Bytes = std::map<std::string, int>;

// A project's [Fuses] value key and Write key, by the names of a dump.
const std::map<std::string, std::pair<const char*, const char*>> fuseKeys{{"high", {"0", "Write_High_Fuses"}},
                                                                          {"low", {"1", "Write_Low_Fuses"}},
                                                                          {"lock", {"2", "Write_Boot_Fuses"}},
                                                                          {"ext", {"3", "Write_Extended_Fuses"}}};

QStringList rigOptions(const Bytes& bytes, QStringList options = {})
{
    for (const auto& [name, value] : bytes)
        options << QString::fromStdString("--" + name) << "0x" + QString::number(value, 16);
    return options;
}

// A project for the processor, programming through the rig, with these bytes, the ticked ones
// to be written.
QString writeProject(const QTemporaryDir& work, const QString& processor, const e2e::IspRig& rig,
                     const Bytes& bytes = {}, const std::set<std::string>& ticked = {})
{
    const QString path = work.filePath("chip.Prj");
    kestrane::IniFile ini(path.toStdString());
    ini.writeInteger("Settings", "MicroBox", e2e::processorIndex(processor));
    ini.writeString("Settings", "MicroName", processor.toStdString());
    ini.writeString("Settings", "TargDir", (work.path() + '/').toStdString());
    rig.configureProject(ini);
    for (const auto& [name, value] : bytes) {
        ini.writeInteger("Fuses", fuseKeys.at(name).first, value);
        ini.writeBool("Fuses", fuseKeys.at(name).second, ticked.count(name) > 0);
    }
    ini.updateFile();
    return path;
}

e2e::Run cli(const QStringList& arguments)
{
    // kestrane-cli ends avrdude by its own time limit; this one only keeps a broken test from hanging.
    return e2e::run(e2e::binary("kestrane-cli"), arguments, {}, QProcessEnvironment::systemEnvironment(), 300000);
}

#define SKIP_WITHOUT_RIG()                                                                                             \
    if (const QString missing = e2e::IspRig::missing(); !missing.isEmpty())                                            \
    GTEST_SKIP() << missing.toStdString()

struct Chip {
    const char* processor;
    Bytes bytes;
    QStringList options;
};

void PrintTo(const Chip& chip, std::ostream* out)
{
    *out << chip.processor;
}

const std::vector<Chip> chips{
    {"ATtiny85", {{"low", 0xE1}, {"high", 0xD7}, {"ext", 0xFE}, {"lock", 0xFE}}, {}},
    {"ATmega328P", {{"low", 0xFF}, {"high", 0xDE}, {"ext", 0xFD}, {"lock", 0xCF}}, {"--crystal", "16000000"}},
};

class ChipRead : public ::testing::TestWithParam<Chip> {};

} // namespace

TEST_P(ChipRead, GivesTheSignatureAndBytesTheChipHolds)
{
    SKIP_WITHOUT_RIG();
    const Chip chip = GetParam();
    e2e::IspRig rig(chip.processor, rigOptions(chip.bytes, chip.options));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();
    QTemporaryDir work;
    const QString project = writeProject(work, chip.processor, rig);

    const e2e::Run read = cli({"chip", "read", project, "--json"});
    ASSERT_EQ(read.status, 0) << read.err.toStdString() << rig.reports().toStdString();
    const QJsonObject object = QJsonDocument::fromJson(read.out.toUtf8()).object();
    EXPECT_EQ(object.keys(), (QStringList{"fuses", "signature"})) << read.out.toStdString();
    EXPECT_EQ(object["signature"].toString(), before.signature);
    Bytes fuses;
    const QJsonObject fuseObject = object["fuses"].toObject();
    for (const QString& name : fuseObject.keys()) {
        EXPECT_TRUE(fuseObject[name].isDouble()) << name.toStdString();
        fuses[name.toStdString()] = fuseObject[name].toInt();
    }
    EXPECT_EQ(fuses, before.bytes);

    const e2e::ChipMemories after = rig.memories();
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.flash, before.flash);
}

INSTANTIATE_TEST_SUITE_P(Chips, ChipRead, ::testing::ValuesIn(chips),
                         [](const auto& instance) { return std::string(instance.param.processor); });

TEST(ChipRead, ABytePerLineWithoutJsonAndNoExtendedFuseForAnATtiny13A)
{
    SKIP_WITHOUT_RIG();
    e2e::IspRig rig("ATtiny13A", rigOptions({{"low", 0x7A}, {"high", 0xFB}}));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    QTemporaryDir work;
    const e2e::Run read = cli({"chip", "read", writeProject(work, "ATtiny13A", rig)});
    ASSERT_EQ(read.status, 0) << read.err.toStdString() << rig.reports().toStdString();
    EXPECT_TRUE(read.out.contains("signature 1e9007 ATtiny13A\n")) << read.out.toStdString();
    EXPECT_TRUE(read.out.contains("high 251 0xFB 11111011\nlow 122 0x7A 01111010\nlock 255 0xFF 11111111\n"))
        << read.out.toStdString();
    EXPECT_FALSE(read.out.contains("\next ")) << read.out.toStdString();
}

TEST(ChipRead, AChipOfAnotherProcessorIsNamed)
{
    SKIP_WITHOUT_RIG();
    e2e::IspRig rig("ATmega328P", {"--crystal", "16000000"});
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    QTemporaryDir work;
    const e2e::Run read = cli({"chip", "read", writeProject(work, "ATtiny85", rig)});
    EXPECT_EQ(read.status, 1);
    EXPECT_TRUE(read.err.contains("The chip is an ATmega328P: its signature 0x1e950f is not the ATtiny85's"))
        << read.err.toStdString();
}

TEST(ChipRead, NoChipOnTheWiresIsToldWithWhatToTry)
{
    SKIP_WITHOUT_RIG();
    e2e::IspRig rig("none", {"--idle-miso", "0x00"});
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    QTemporaryDir work;
    const e2e::Run read = cli({"chip", "read", writeProject(work, "ATtiny85", rig)});
    EXPECT_EQ(read.status, 1);
    EXPECT_TRUE(read.err.contains("Nothing answered: the chip's signature reads 0x000000")) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("wiring")) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("avrdude -B 32")) << read.err.toStdString();
}
namespace {

struct Writing {
    Chip chip;
    Bytes project;                // each unlike the chip's
    std::set<std::string> ticked; // the bytes whose Write box is ticked
};

void PrintTo(const Writing& writing, std::ostream* out)
{
    *out << writing.chip.processor;
}

class ChipWrite : public ::testing::TestWithParam<Writing> {};

// No lock bits set: a chip keeps its fuses as they are while they are.
const std::vector<Writing> writings{
    {{"ATtiny85", {{"low", 0xE1}, {"high", 0xD7}, {"ext", 0xFE}, {"lock", 0xFF}}, {}},
     {{"low", 0xE2}, {"high", 0xD5}, {"ext", 0xFF}, {"lock", 0xFF}},
     {"low", "high"}},
    {chips[1], {{"low", 0xF7}, {"high", 0xD9}, {"ext", 0xFC}, {"lock", 0xFF}}, {"ext", "high"}},
};

} // namespace

TEST_P(ChipWrite, ChangesExactlyTheTickedBytesAndShowsTheReadBack)
{
    SKIP_WITHOUT_RIG();
    const Writing writing = GetParam();
    e2e::IspRig rig(writing.chip.processor, rigOptions(writing.chip.bytes, writing.chip.options));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();
    QTemporaryDir work;
    const QString project = writeProject(work, writing.chip.processor, rig, writing.project, writing.ticked);

    const e2e::Run write = cli({"chip", "write", project});
    ASSERT_EQ(write.status, 0) << write.out.toStdString() << write.err.toStdString() << rig.reports().toStdString();

    Bytes expected = before.bytes;
    for (const std::string& name : writing.ticked) {
        expected[name] = writing.project.at(name);
        const QString hex = [](int value) {
            return "0x" + QString::number(value, 16).toUpper().rightJustified(2, '0');
        }(writing.project.at(name));
        EXPECT_TRUE(write.out.contains(QString::fromStdString(name) + ' ')) << write.out.toStdString();
        EXPECT_TRUE(write.out.contains(hex)) << write.out.toStdString();
    }
    const e2e::ChipMemories after = rig.memories();
    EXPECT_EQ(after.bytes, expected);
    EXPECT_EQ(after.flash, before.flash);
    EXPECT_EQ(after.eeprom, before.eeprom);
}

INSTANTIATE_TEST_SUITE_P(Chips, ChipWrite, ::testing::ValuesIn(writings),
                         [](const auto& instance) { return std::string(instance.param.chip.processor); });

TEST(ChipWrite, FusesTheLockBitsKeepAreToldAsWrittenAgainstReadBack)
{
    SKIP_WITHOUT_RIG();
    e2e::IspRig rig("ATtiny85", rigOptions({{"low", 0xE1}, {"lock", 0xFE}}));
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    QTemporaryDir work;
    const QString project = writeProject(work, "ATtiny85", rig, {{"low", 0xE2}}, {"low"});

    const e2e::Run write = cli({"chip", "write", project});
    EXPECT_EQ(write.status, 1);
    EXPECT_TRUE(write.err.contains("the low fuse was written 0xE2 and reads back 0xE1")) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains("lock bits")) << write.err.toStdString();
    EXPECT_TRUE(write.out.contains("read back:\nsignature 1e930b ATtiny85\n")) << write.out.toStdString();
    EXPECT_EQ(rig.memories().bytes.at("low"), 0xE1);
}

TEST(ChipWrite, ALockOutIsRefusedUnlessConfirmedAndTheChipStaysAsItWas)
{
    SKIP_WITHOUT_RIG();
    e2e::IspRig rig("ATtiny85");
    ASSERT_FALSE(rig.port().isEmpty()) << rig.reports().toStdString();
    const e2e::ChipMemories before = rig.memories();
    QTemporaryDir work;
    // RSTDISBL programmed, and lock bits set.
    const QString project = writeProject(work, "ATtiny85", rig, {{"high", 0x5F}, {"lock", 0xFC}}, {"high", "lock"});

    const e2e::Run refused = cli({"chip", "write", project});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("RSTDISBL")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--yes-lockout")) << refused.err.toStdString();
    EXPECT_EQ(rig.memories().bytes, before.bytes);

    // Lock bits only: confirmed, they are written, and the fuses can still be read.
    const QString lockOnly = writeProject(work, "ATtiny85", rig, {{"high", 0x5F}, {"lock", 0xFC}}, {"lock"});
    const e2e::Run confirmed = cli({"chip", "write", lockOnly, "--yes-lockout"});
    ASSERT_EQ(confirmed.status, 0) << confirmed.err.toStdString() << rig.reports().toStdString();
    Bytes expected = before.bytes;
    expected["lock"] = 0xFC;
    EXPECT_EQ(rig.memories().bytes, expected);
}
