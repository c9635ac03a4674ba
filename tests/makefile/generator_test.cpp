// The makefile for a window state: the template with its key lines, source lists and avrdude block filled in.
#include "makefile/generator.h"
#include "makefile/template.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrane::MakefileSettings;
using kestrane::generateMakefile;
using Lines = std::vector<std::string>;

// Template positions, counted from 0 as the generator counts them.
constexpr std::size_t SrcLine = 84;
constexpr std::size_t AsrcLine = 98;
constexpr std::size_t AvrdudeLine = 268;
constexpr std::size_t BlockSize = 42;

MakefileSettings programmerSettings()
{
    MakefileSettings s;
    s.programmer = "stk500";
    s.port = "com1";
    s.fuses = {217, 228, 63, 255, 255};
    return s;
}

// The avrdude block for programmerSettings() with every switch off.
const Lines& blockAllOff()
{
    static const Lines block{
        " ",
        "AVRDUDE_PROGRAMMER = stk500",
        " ",
        "AVRDUDE_PORT = com1",
        " ",
        "AVRDUDE_FLAGS = -p $(MCU) -P $(AVRDUDE_PORT) -c $(AVRDUDE_PROGRAMMER)",
        " ",
        "# Uncomment the following if you do /not/ wish a verification to be",
        "# performed after programming the device.",
        "#AVRDUDE_FLAGS += -V",
        " ",
        "# Writing the flash data",
        "#AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex",
        " ",
        "# Writing the eeprom data",
        "#AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep",
        " ",
        "# Increase verbosity level.  Please use this when submitting bug",
        "# reports about avrdude. See <https://github.com/avrdudes/avrdude>",
        "# to submit bug reports.",
        "#AVRDUDE_FLAGS += -v -v",
        " ",
        "# Run processor after programming",
        "#AVRDUDE_FLAGS += -E noreset",
        " ",
        "# Uncomment the following if you want avrdudes erase cycle counter.",
        "# Note that this counter needs to be initialized first using -Yn,",
        "# see avrdude manual.",
        "#AVRDUDE_ERASE_COUNTER = -y",
        " ",
        "# Write the Low fuse",
        "#AVRDUDE_FLAGS += -U lfuse:w:228:m",
        " ",
        "# Write the High fuse",
        "#AVRDUDE_FLAGS += -U hfuse:w:217:m",
        " ",
        "# Write the Extended fuse",
        "#AVRDUDE_FLAGS += -U efuse:w:255:m",
        " ",
        "# Write the Extended fuse",
        "#AVRDUDE_WRITE_LOCK += -U lock:w:63:m",
        " ",
    };
    return block;
}

Lines blockOf(const Lines& makefile, std::size_t shift = 0)
{
    const auto first = makefile.begin() + static_cast<std::ptrdiff_t>(AvrdudeLine + shift);
    return Lines(first, first + static_cast<std::ptrdiff_t>(BlockSize));
}

TEST(MakefileGenerator, NothingSelectedLeavesTheKeysEmptyAndEveryOtherLineAsTheTemplateHasIt)
{
    const Lines& templ = kestrane::makefileTemplate();
    const Lines makefile = generateMakefile(MakefileSettings{});
    ASSERT_EQ(makefile.size(), 583u + 41u);

    Lines expected = templ;
    expected[47] = "MCU = no name";
    expected[72] = "FORMAT = ";
    expected[76] = "TARGET = ";
    expected[104] = "OPT = ";
    expected[118] = "EXTRAINCDIRS = ";
    expected[126] = "CSTANDARD = -std=";
    expected.erase(expected.begin() + AvrdudeLine);
    const Lines block = blockOf(makefile);
    expected.insert(expected.begin() + AvrdudeLine, block.begin(), block.end());
    EXPECT_EQ(makefile, expected);

    EXPECT_EQ(makefile[SrcLine], "SRC =");
    EXPECT_EQ(makefile[AsrcLine], "ASRC =");
    EXPECT_EQ(block[1], "AVRDUDE_PROGRAMMER = ");
    EXPECT_EQ(block[3], "AVRDUDE_PORT = ");
    EXPECT_EQ(block[31], "#AVRDUDE_FLAGS += -U lfuse:w:255:m");
    EXPECT_EQ(makefile[AvrdudeLine + BlockSize], "");
    EXPECT_EQ(makefile[AvrdudeLine + BlockSize + 2], "#---------------- Debugging Options ----------------");
}

TEST(MakefileGenerator, FillsTheKeyLinesFromTheSelections)
{
    MakefileSettings s;
    s.microName = "atmega328p";
    s.format = "srec";
    s.target = "blink";
    s.cStandard = "c99";
    s.optimize = "2";
    const Lines makefile = generateMakefile(s);
    EXPECT_EQ(makefile[47], "MCU = atmega328p");
    EXPECT_EQ(makefile[72], "FORMAT = srec");
    EXPECT_EQ(makefile[76], "TARGET = blink");
    EXPECT_EQ(makefile[104], "OPT = 2");
    EXPECT_EQ(makefile[126], "CSTANDARD = -std=c99");
}

struct ListCase {
    const char* name;
    Lines cFiles, asmFiles, includeDirs;
    Lines srcLines, asrcLines;
    std::string includeLine;
};

TEST(MakefileGenerator, ExpandsTheSourceListsWithTheirSuffixes)
{
    const std::vector<ListCase> cases{
        {"empty lists", {}, {}, {}, {"SRC ="}, {"ASRC ="}, "EXTRAINCDIRS = "},
        {"one of each", {"main"}, {"start"}, {"/home/ann/include"},
         {"SRC = main.c"}, {"ASRC = start.s"}, R"(EXTRAINCDIRS =  "/home/ann/include")"},
        {"three of each", {"a", "b", "c"}, {"start", "Boot.S", "table.s"}, {"/usr/include/x", "/opt/my lib"},
         {"SRC = a.c", "SRC += b.c", "SRC += c.c"}, {"ASRC = start.s", "ASRC += Boot.S", "ASRC += table.s"},
         R"(EXTRAINCDIRS =  "/usr/include/x" "/opt/my lib")"},
        {"suffixes kept", {"lib.c", "test."}, {"x.S.s", "data.asm"}, {},
         {"SRC = lib.c", "SRC += test..c"}, {"ASRC = x.S.s", "ASRC += data.asm.s"}, "EXTRAINCDIRS = "},
        {"empty entries", {""}, {""}, {""}, {"SRC = .c"}, {"ASRC = .s"}, R"(EXTRAINCDIRS =  "")"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakefileSettings s = programmerSettings();
        s.cFiles = c.cFiles;
        s.asmFiles = c.asmFiles;
        s.includeDirs = c.includeDirs;
        const Lines makefile = generateMakefile(s);
        const std::size_t cExtra = c.srcLines.size() - 1;
        const std::size_t asmExtra = c.asrcLines.size() - 1;
        ASSERT_EQ(makefile.size(), 583u + 41u + cExtra + asmExtra);

        const Lines src(makefile.begin() + SrcLine, makefile.begin() + SrcLine + c.srcLines.size());
        EXPECT_EQ(src, c.srcLines);
        EXPECT_EQ(makefile[SrcLine + c.srcLines.size()], "");
        EXPECT_EQ(makefile[SrcLine + c.srcLines.size() + 1], "");
        const std::size_t asrcAt = AsrcLine + cExtra;
        const Lines asrc(makefile.begin() + asrcAt, makefile.begin() + asrcAt + c.asrcLines.size());
        EXPECT_EQ(asrc, c.asrcLines);
        EXPECT_EQ(makefile[asrcAt + c.asrcLines.size()], "");
        EXPECT_EQ(makefile[118 + cExtra + asmExtra], c.includeLine);
        EXPECT_EQ(blockOf(makefile, cExtra + asmExtra), blockAllOff());
    }
}

struct Switch {
    const char* name;
    bool& (*flag)(MakefileSettings&);
    std::size_t blockLine;   // counted from 0 in the avrdude block
};

// Each switch activates its own line of the block and nothing else; with all on, every option
// line of the block is active.
TEST(MakefileGenerator, EachSwitchActivatesItsOwnAvrdudeLine)
{
    const std::vector<Switch> switches{
        {"Disable Auto Verify", [](MakefileSettings& s) -> bool& { return s.disableAutoVerify; }, 9},
        {"Write Flash", [](MakefileSettings& s) -> bool& { return s.writeFlash; }, 12},
        {"Write EEPROM", [](MakefileSettings& s) -> bool& { return s.writeEeprom; }, 15},
        {"Increase Verbosity", [](MakefileSettings& s) -> bool& { return s.increaseVerbosity; }, 20},
        {"Run after programming", [](MakefileSettings& s) -> bool& { return s.runAfterProgramming; }, 23},
        {"Enable Cycle Counter", [](MakefileSettings& s) -> bool& { return s.enableCycleCounter; }, 28},
        {"Write low fuse", [](MakefileSettings& s) -> bool& { return s.writeFuses[kestrane::FuseLow]; }, 31},
        {"Write high fuse", [](MakefileSettings& s) -> bool& { return s.writeFuses[kestrane::FuseHigh]; }, 34},
        {"Write extended fuse", [](MakefileSettings& s) -> bool& { return s.writeFuses[kestrane::FuseExt]; }, 37},
        {"Write lock byte", [](MakefileSettings& s) -> bool& { return s.writeFuses[kestrane::FuseBoot]; }, 40},
    };
    EXPECT_EQ(blockOf(generateMakefile(programmerSettings())), blockAllOff());

    MakefileSettings allOn = programmerSettings();
    Lines allOnBlock = blockAllOff();
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.name);
        MakefileSettings s = programmerSettings();
        sw.flag(s) = true;
        sw.flag(allOn) = true;
        Lines expected = blockAllOff();
        ASSERT_TRUE(expected[sw.blockLine].starts_with("#AVRDUDE_"));
        expected[sw.blockLine].erase(0, 1);
        allOnBlock[sw.blockLine].erase(0, 1);
        EXPECT_EQ(blockOf(generateMakefile(s)), expected);
    }
    EXPECT_EQ(blockOf(generateMakefile(allOn)), allOnBlock);
    EXPECT_EQ(allOnBlock[9], "AVRDUDE_FLAGS += -V");
    EXPECT_EQ(allOnBlock[40], "AVRDUDE_WRITE_LOCK += -U lock:w:63:m");
}

TEST(MakefileGenerator, RefusesTextsThatWouldBreakAMakefileLine)
{
    const std::vector<std::pair<const char*, void (*)(MakefileSettings&)>> cases{
        {"C file", [](MakefileSettings& s) { s.cFiles = {"main", "evil\n\trm -rf ~"}; }},
        {"assembler file", [](MakefileSettings& s) { s.asmFiles = {"start\r"}; }},
        {"include directory", [](MakefileSettings& s) { s.includeDirs = {"/a\xE2\x80\xA9" "b"}; }},
        {"target", [](MakefileSettings& s) { s.target = "main\nall:"; }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        MakefileSettings s = programmerSettings();
        spoil(s);
        try {
            generateMakefile(s);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("line break"), std::string::npos) << error.what();
        }
    }
}

} // namespace
