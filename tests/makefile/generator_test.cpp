// The makefile for a window state: the template with its key lines, source lists and avrdude block filled in.
#include "makefile/generator.h"
#include "makefile/template.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrane::generateMakefile;
using kestrane::MakefileSettings;
using Lines = std::vector<std::string>;

// The position of the one line that begins with key.
std::size_t lineOf(const Lines& lines, std::string_view key)
{
    // The value lines.size() means nothing found yet, so a key that begins a second line fails the
    // expectation below. That failure does not end the search: the later position wins and the
    // test goes on.
    std::size_t found = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the start of a line counts. "SRC =" does not find "ASRC = start.s", and
        // "AVRDUDE_FLAGS =" finds neither "AVRDUDE_FLAGS += -V" nor a line that begins with "#".
        if (std::string_view(lines[i]).starts_with(key)) {
            EXPECT_EQ(found, lines.size()) << "\"" << key << "\" begins more than one line";
            found = i;
        }
    }
    // Callers index with the result, so a missing key has to end the test here instead of handing
    // back a position past the end.
    if (found == lines.size())
        throw std::runtime_error("no line begins with \"" + std::string(key) + "\"");
    return found;
}

// The lines from the one beginning with key on, as many as expected has.
Lines linesFrom(const Lines& lines, std::string_view key, std::size_t count)
{
    const std::size_t first = lineOf(lines, key);
    // Near the end of the makefile the result is cut short. The caller's comparison then fails
    // with a readable difference instead of reading past the last line.
    if (first + count > lines.size())
        return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first),
                 lines.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// The shared starting point of most tests, with every switch at its default. The bytes stand in
// another order than in BlockValues: 217 comes out as the high fuse, 228 as the low fuse and 63 as
// the lock byte.
MakefileSettings programmerSettings()
{
    MakefileSettings s;
    s.avrdude.programmer = "stk500";
    s.avrdude.port = "com1";
    s.avrdude.fuses = {217, 228, 63, 255, 255};
    return s;
}

// The texts and bytes that vary between expected blocks. Values are given by position, so the
// order low, high, ext, lock matters to every caller.
struct BlockValues {
    std::string programmer, port;
    int low, high, ext, lock;
};

// The avrdude block with every switch off.
Lines avrdudeBlock(const BlockValues& v)
{
    // Fuse and lock bytes appear in decimal, so 228 gives "lfuse:w:228:m". Blank lines within the
    // block hold one space, unlike the empty strings around the source lists, and the comparisons
    // are exact. The other tests find their places in this list by text, so a reworded line must
    // be changed in them too.
    const auto number = [](int value) { return std::to_string(value); };
    return {
        " ",
        "AVRDUDE_PROGRAMMER = " + v.programmer,
        " ",
        "AVRDUDE_PORT = " + v.port,
        " ",
        v.port.empty() ? "AVRDUDE_FLAGS = -p $(MCU) $(if $(AVRDUDE_PORT),-P $(AVRDUDE_PORT)) -c $(AVRDUDE_PROGRAMMER)"
                       : "AVRDUDE_FLAGS = -p $(MCU) -P $(AVRDUDE_PORT) -c $(AVRDUDE_PROGRAMMER)",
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
        "# The erase cycle counter (\"Enable Cycle Counter\") needs -y, which avrdude 7",
        "# refuses (\"erase cycle counter no longer supported\"): the switch stays a",
        "# comment whether the box is ticked or not.",
        "#AVRDUDE_ERASE_COUNTER = -y",
        " ",
        "# Write the Low fuse",
        "#AVRDUDE_FLAGS += -U lfuse:w:" + number(v.low) + ":m",
        " ",
        "# Write the High fuse",
        "#AVRDUDE_FLAGS += -U hfuse:w:" + number(v.high) + ":m",
        " ",
        "# Write the Extended fuse",
        "#AVRDUDE_FLAGS += -U efuse:w:" + number(v.ext) + ":m",
        " ",
        "# Write the Extended fuse",
        "#AVRDUDE_WRITE_LOCK += -U lock:w:" + number(v.lock) + ":m",
        " ",
    };
}

// The block for programmerSettings().
const Lines& blockAllOff()
{
    // Built on the first call and shared by reference afterwards. Tests that need a variant copy
    // it into a Lines of their own before changing it.
    static const Lines block = avrdudeBlock({"stk500", "com1", 228, 217, 255, 63});
    return block;
}

// The avrdude block of a makefile: from the blank line before "AVRDUDE_PROGRAMMER =" on, as many
// lines as the block for programmerSettings() has unless told.
Lines blockOf(const Lines& makefile, std::size_t count = blockAllOff().size())
{
    // The block opens with a blank line that no key can find, so the search goes to the programmer
    // line and steps back one. This needs at least one line before that key.
    const std::size_t first = lineOf(makefile, "AVRDUDE_PROGRAMMER =") - 1;
    // A test that expects extra lines must pass the larger count. With the default, the tail of
    // the block would be cut off by as many lines as were added.
    const std::size_t end = std::min(first + count, makefile.size());
    return Lines(makefile.begin() + static_cast<std::ptrdiff_t>(first),
                 makefile.begin() + static_cast<std::ptrdiff_t>(end));
}

// The position of the line in the block that writes a byte or switch, found by its text.
std::size_t blockLineOf(std::string_view text)
{
    // The whole line must match, "#" included, and the first match wins. Positions refer to the
    // block with all switches off, so they must be used before lines are inserted above them.
    const Lines& block = blockAllOff();
    for (std::size_t i = 0; i < block.size(); ++i)
        if (block[i] == text)
            return i;
    throw std::runtime_error("no block line \"" + std::string(text) + "\"");
}

TEST(MakefileGenerator, NothingSelectedLeavesTheKeysEmptyAndEveryOtherLineAsTheTemplateHasIt)
{
    const Lines& templ = kestrane::makefileTemplate();
    const Lines makefile = generateMakefile(MakefileSettings{});

    // The expectation starts as a copy of the template, so any line the generator changes beyond
    // those replaced below shows up as a difference. The SRC and ASRC lines are not replaced,
    // because empty lists leave them as they are.
    Lines expected = templ;
    for (const auto& [key, line] :
         std::vector<std::pair<std::string_view, std::string>>{{"MCU =", "MCU = no name"},
                                                               {"FORMAT =", "FORMAT = "},
                                                               {"TARGET =", "TARGET = "},
                                                               {"OPT =", "OPT = "},
                                                               {"EXTRAINCDIRS =", "EXTRAINCDIRS = "},
                                                               {"CSTANDARD =", "CSTANDARD = -std="}})
        expected[lineOf(expected, key)] = line;
    // The avrdude block stands in place of the template's "AVRDUDE_FLAGS =".
    const Lines block = avrdudeBlock({"", "", 255, 255, 255, 255});
    // This has to be looked up before the block goes in, as the block brings its own
    // "AVRDUDE_FLAGS =" line. Erasing first and inserting at the same position puts the block
    // exactly where the single line stood.
    const std::size_t flags = lineOf(expected, "AVRDUDE_FLAGS =");
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(flags));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(flags), block.begin(), block.end());
    // The line that says who made the file carries the checksum by which Kestrane knows it.
    const std::size_t marker = lineOf(expected, "# This file is automatically created by Kestrane.");
    // The marker is looked up after the block was inserted, so its position fits the generated
    // makefile. The assertion stops the test before a makefile that is too short is indexed.
    ASSERT_LT(marker, makefile.size());
    EXPECT_TRUE(makefile[marker].starts_with("# This file is automatically created by Kestrane (checksum "))
        << makefile[marker];
    // The checksum is not computed here. The generated line is taken over once its beginning has
    // been checked, so the whole comparison below says nothing about the checksum's value.
    expected[marker] = makefile[marker];
    EXPECT_EQ(makefile, expected);
    // One template line gives way to the block, hence the minus one.
    EXPECT_EQ(makefile.size(), templ.size() + block.size() - 1);
}

// The values go in as given, except that the C standard gets "-std=" in front: "c99" becomes
// "CSTANDARD = -std=c99".
TEST(MakefileGenerator, FillsTheKeyLinesFromTheSelections)
{
    MakefileSettings s;
    s.microName = "atmega328p";
    s.format = "srec";
    s.target = "blink";
    s.cStandard = "c99";
    s.optimize = "2";
    const Lines makefile = generateMakefile(s);
    EXPECT_EQ(makefile[lineOf(makefile, "MCU =")], "MCU = atmega328p");
    EXPECT_EQ(makefile[lineOf(makefile, "FORMAT =")], "FORMAT = srec");
    EXPECT_EQ(makefile[lineOf(makefile, "TARGET =")], "TARGET = blink");
    EXPECT_EQ(makefile[lineOf(makefile, "OPT =")], "OPT = 2");
    EXPECT_EQ(makefile[lineOf(makefile, "CSTANDARD =")], "CSTANDARD = -std=c99");
}

// One set of lists and the lines expected from them. The source lists take one line per entry, but
// an empty list still keeps its bare key line. The include directories share a single line.
struct ListCase {
    const char* name;
    Lines cFiles, asmFiles, includeDirs;
    Lines srcLines, asrcLines;
    std::string includeLine;
};

TEST(MakefileGenerator, ExpandsTheSourceListsWithTheirSuffixes)
{
    // A name gets ".c" unless it already ends so: "lib.c" stays, while "test." becomes "test..c".
    // Assembler names keep ".s" and ".S" alike, but "data.asm" becomes "data.asm.s". Each
    // directory is quoted and preceded by a space, which gives two spaces after the "=" and keeps
    // "/opt/my lib" in one piece. An empty entry is not dropped: it yields ".c", ".s" or an empty
    // pair of quotes.
    const std::vector<ListCase> cases{
        {"empty lists", {}, {}, {}, {"SRC ="}, {"ASRC ="}, "EXTRAINCDIRS = "},
        {"one of each",
         {"main"},
         {"start"},
         {"/home/ann/include"},
         {"SRC = main.c"},
         {"ASRC = start.s"},
         R"(EXTRAINCDIRS =  "/home/ann/include")"},
        {"three of each",
         {"a", "b", "c"},
         {"start", "Boot.S", "table.s"},
         {"/usr/include/x", "/opt/my lib"},
         {"SRC = a.c", "SRC += b.c", "SRC += c.c"},
         {"ASRC = start.s", "ASRC += Boot.S", "ASRC += table.s"},
         R"(EXTRAINCDIRS =  "/usr/include/x" "/opt/my lib")"},
        {"suffixes kept",
         {"lib.c", "test."},
         {"x.S.s", "data.asm"},
         {},
         {"SRC = lib.c", "SRC += test..c"},
         {"ASRC = x.S.s", "ASRC += data.asm.s"},
         "EXTRAINCDIRS = "},
        {"empty entries", {""}, {""}, {""}, {"SRC = .c"}, {"ASRC = .s"}, R"(EXTRAINCDIRS =  "")"},
    };
    // The size with empty lists, which already counts one line for SRC and one for ASRC.
    const std::size_t templateSize = generateMakefile(programmerSettings()).size();
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakefileSettings s = programmerSettings();
        s.cFiles = c.cFiles;
        s.asmFiles = c.asmFiles;
        s.includeDirs = c.includeDirs;
        const Lines makefile = generateMakefile(s);
        // Only entries after the first add lines. Three C files and three assembler files add 2 +
        // 2 = 4, while directories add none.
        ASSERT_EQ(makefile.size(), templateSize + c.srcLines.size() - 1 + c.asrcLines.size() - 1);

        // Each list in place of its line, followed by the template's two blank lines.
        Lines src = c.srcLines;
        // Including the blank lines in the comparison shows that the list ends where expected,
        // with no further "+=" line after it.
        src.insert(src.end(), {"", ""});
        EXPECT_EQ(linesFrom(makefile, "SRC =", src.size()), src);
        Lines asrc = c.asrcLines;
        asrc.insert(asrc.end(), {"", ""});
        EXPECT_EQ(linesFrom(makefile, "ASRC =", asrc.size()), asrc);
        EXPECT_EQ(makefile[lineOf(makefile, "EXTRAINCDIRS =")], c.includeLine);
        // The lists move the block down without changing it. It is found by its key, so the shift
        // does not matter here.
        EXPECT_EQ(blockOf(makefile), blockAllOff());
    }
}

// Ties a setting to its line in the block. The line is written in its active form, and the test
// puts "#" in front to find the inactive one.
struct Switch {
    const char* name;
    // Returns a reference so that one entry can set the flag in several settings objects. The
    // lambdas below need their explicit bool& return type: without it they would return a copy and
    // not convert to this pointer.
    bool& (*flag)(MakefileSettings&);
    const char* line; // the block's line that the switch makes active
};

// Each switch activates its own line of the block and nothing else; with all on, every option
// line of the block is active.
TEST(MakefileGenerator, EachSwitchActivatesItsOwnAvrdudeLine)
{
    const std::vector<Switch> switches{
        {"Disable Auto Verify",
         [](MakefileSettings& s) -> bool& { return s.avrdude.disableAutoVerify; },
         "AVRDUDE_FLAGS += -V"},
        {"Write Flash",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeFlash; },
         "AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex"},
        {"Write EEPROM",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeEeprom; },
         "AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep"},
        {"Increase Verbosity",
         [](MakefileSettings& s) -> bool& { return s.avrdude.increaseVerbosity; },
         "AVRDUDE_FLAGS += -v -v"},
        {"Run after programming",
         [](MakefileSettings& s) -> bool& { return s.avrdude.runAfterProgramming; },
         "AVRDUDE_FLAGS += -E noreset"},
        {"Write low fuse",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeFuses[kestrane::FuseLow]; },
         "AVRDUDE_FLAGS += -U lfuse:w:228:m"},
        {"Write high fuse",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeFuses[kestrane::FuseHigh]; },
         "AVRDUDE_FLAGS += -U hfuse:w:217:m"},
        {"Write extended fuse",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeFuses[kestrane::FuseExt]; },
         "AVRDUDE_FLAGS += -U efuse:w:255:m"},
        {"Write lock byte",
         [](MakefileSettings& s) -> bool& { return s.avrdude.writeFuses[kestrane::FuseBoot]; },
         "AVRDUDE_WRITE_LOCK += -U lock:w:63:m"},
    };
    // Checks the starting point first, since the loop's expectations are all built from the block
    // with every switch off.
    EXPECT_EQ(blockOf(generateMakefile(programmerSettings())), blockAllOff());

    // These two collect the switches over the whole loop, while each pass also tests its own
    // switch on fresh settings. This covers the switches both singly and together.
    MakefileSettings allOn = programmerSettings();
    Lines allOnBlock = blockAllOff();
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.name);
        MakefileSettings s = programmerSettings();
        sw.flag(s) = true;
        sw.flag(allOn) = true;
        // The position stays valid for both blocks, because a switch replaces a line in place and
        // never adds or removes one.
        const std::size_t at = blockLineOf(std::string("#") + sw.line);
        Lines expected = blockAllOff();
        expected[at] = sw.line;
        allOnBlock[at] = sw.line;
        EXPECT_EQ(blockOf(generateMakefile(s)), expected);
    }
    EXPECT_EQ(blockOf(generateMakefile(allOn)), allOnBlock);
}

// avrdude 7 stops at -y, so the ticked box changes nothing.
TEST(MakefileGenerator, TheCycleCounterStaysAComment)
{
    MakefileSettings s = programmerSettings();
    s.avrdude.enableCycleCounter = true;
    EXPECT_EQ(blockOf(generateMakefile(s)), blockAllOff());
}

// The lines a baud rate and a bit clock add, after the line that names part, port and programmer.
TEST(MakefileGenerator, BaudRateAndBitClockGoNextToTheOtherSwitches)
{
    // Each option that is set adds a comment, its flag line and a blank line, and an empty text
    // adds nothing. With both set the baud rate comes first, six lines in all.
    const struct {
        const char* baud;
        const char* bitClock;
        Lines added;
    } cases[] = {
        {"", "", {}},
        {"115200",
         "",
         {"# Speed of the serial line to the programmer or bootloader", "AVRDUDE_FLAGS += -b 115200", " "}},
        {"",
         "125kHz",
         {"# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz", "AVRDUDE_FLAGS += -B 125kHz", " "}},
        {"19200",
         "10",
         {"# Speed of the serial line to the programmer or bootloader",
          "AVRDUDE_FLAGS += -b 19200",
          " ",
          "# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz",
          "AVRDUDE_FLAGS += -B 10",
          " "}},
    };
    // Two past the flags line skips that line and the blank line after it. The flags line is at
    // position 5 of the block, so the additions begin at 7, just before the note on verification.
    const std::size_t at = blockLineOf("AVRDUDE_FLAGS = -p $(MCU) -P $(AVRDUDE_PORT) -c $(AVRDUDE_PROGRAMMER)") + 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.baud) + "/" + c.bitClock);
        MakefileSettings s = programmerSettings();
        s.avrdude.baud = c.baud;
        s.avrdude.bitClock = c.bitClock;
        Lines expected = blockAllOff();
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), c.added.begin(), c.added.end());
        // The count is that of the longer expectation, so the lines pushed down by the insertion
        // are compared as well.
        EXPECT_EQ(blockOf(generateMakefile(s), expected.size()), expected);
    }
}

// What avrdude 7 would refuse, or read otherwise than meant, is refused naming the field.
TEST(MakefileGenerator, RefusesBaudRatesAndBitClocksAvrdudeWouldNotTake)
{
    // As the cases show, a baud rate is one to nine digits without a leading zero: 999999999
    // passes and 1000000000 does not. A bit clock is a number above zero that may begin or end
    // with its point, optionally followed directly by a unit such as hz, kHz or MHz. Signs,
    // exponents, inner blanks, "us" and "KHz" are refused. Each refused case fills just one of the
    // two texts, which the message check below relies on.
    const struct {
        const char* baud;
        const char* bitClock;
        const char* field; // empty: accepted
    } cases[] = {
        {"9600", "1.5", ""},
        {"1000000", ".5", ""},
        {"57600", "5.", ""},
        {"1", "2hz", ""},
        {"", "1MHz", ""},
        {"", "1mhz", ""},
        {"", "0.01", ""},
        {"999999999", "125kHz", ""},
        {"0115200", "", "Baud rate"}, // avrdude reads a leading zero as octal: 39552
        {"0", "", "Baud rate"},
        {"115200x", "", "Baud rate"},
        {"-9600", "", "Baud rate"},
        {"1 200", "", "Baud rate"},
        {"1000000000", "", "Baud rate"},
        {"0x100", "", "Baud rate"},
        {"", "0", "Bit clock"},
        {"", "0.0", "Bit clock"},
        {"", "10us", "Bit clock"},
        {"", "125KHz", "Bit clock"},
        {"", "abc", "Bit clock"},
        {"", "1e3", "Bit clock"},
        {"", "-1", "Bit clock"},
        {"", "kHz", "Bit clock"},
        {"", ".", "Bit clock"},
        {"", "1.5 kHz", "Bit clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.baud) + "/" + c.bitClock);
        MakefileSettings s = programmerSettings();
        s.avrdude.baud = c.baud;
        s.avrdude.bitClock = c.bitClock;
        if (*c.field == '\0') {
            EXPECT_NO_THROW(generateMakefile(s));
            continue;
        }
        // Only std::runtime_error counts as a refusal. Another exception type leaves this block
        // and fails the test.
        try {
            generateMakefile(s);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with the field and the quoted value, as in: Bit clock
            // "10us". The value is whichever text is not empty.
            EXPECT_EQ(message.rfind(std::string(c.field) + " \"" + (*c.baud ? c.baud : c.bitClock) + "\"", 0), 0u)
                << message;
        }
    }
}

// A bootloader cannot write fuses or lock bits: whatever the boxes say, every fuse line stays a
// comment, under a note that says why.
TEST(MakefileGenerator, BootloaderProgrammersWriteNoFuses)
{
    for (const char* programmer : {"arduino", "avr109", "butterfly", "wiring", "urclock"}) {
        SCOPED_TRACE(programmer);
        MakefileSettings s = programmerSettings();
        s.avrdude.programmer = programmer;
        // All four boxes are ticked, so the commented lines in the expectation can come only from
        // the choice of programmer.
        s.avrdude.writeFuses = {true, true, true, true};
        Lines expected = avrdudeBlock({programmer, "com1", 228, 217, 255, 63});
        // Another programmer name changes the text of the block but not its layout, so a position
        // found in the stk500 block fits here too. The note goes in above the first of the fuse
        // lines.
        const std::size_t note = blockLineOf("# Write the Low fuse");
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(note),
                        {"# " + std::string(programmer)
                             + " uploads through a bootloader, which cannot write fuses "
                               "or lock",
                         "# bits: the lines below stay comments whatever the Write boxes say.",
                         " "});
        EXPECT_EQ(blockOf(generateMakefile(s), expected.size()), expected);
    }
    // An ISP programmer, or a name the list lacks, writes what the boxes say.
    for (const char* programmer : {"usbasp", "my-own-bootloader"}) {
        MakefileSettings s = programmerSettings();
        s.avrdude.programmer = programmer;
        s.avrdude.writeFuses[kestrane::FuseLow] = true;
        // lineOf throws when nothing matches, so not throwing means that the active line is there.
        // The commented form begins with "#" and would not be found.
        EXPECT_NO_THROW(lineOf(generateMakefile(s), "AVRDUDE_FLAGS += -U lfuse:w:228:m")) << programmer;
    }
}

TEST(MakefileGenerator, RefusesTextsThatWouldBreakAMakefileLine)
{
    // Each case spoils one field of otherwise good settings, so a refusal can come only from that
    // field.
    const std::vector<std::pair<const char*, void (*)(MakefileSettings&)>> cases{
        {"C file",
         [](MakefileSettings& s) {
             // The bad name is the second entry, so checking only the first would not pass. In a
             // makefile its newline and tab would begin a recipe line of their own.
             s.cFiles = {"main", "evil\n\trm -rf ~"};
         }},
        {"assembler file", [](MakefileSettings& s) { s.asmFiles = {"start\r"}; }},
        {"include directory",
         [](MakefileSettings& s) {
             // The bytes are U+2029, the paragraph separator, in UTF-8, which is refused like a
             // newline. The literal is split because a hex escape takes in all hex digits that
             // follow, and the "b" would become part of it.
             s.includeDirs = {"/a\xE2\x80\xA9"
                              "b"};
         }},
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
            // Only the reason is checked here, not which field the message names.
            EXPECT_NE(std::string(error.what()).find("line break"), std::string::npos) << error.what();
        }
    }
}

// A makefile with every setting used, compared whole with the one checked in. After a deliberate
// change to the template or the generator, run this test with KESTRANE_UPDATE_GOLDEN=1 to write the
// new expected file, and review its diff.
TEST(MakefileGenerator, EverySettingGivesTheExpectedFile)
{
    // The programmer stays stk500, which is no bootloader programmer, so the ticked fuse boxes
    // lead to active lines. The cycle counter is ticked too, but its line remains a comment.
    MakefileSettings s = programmerSettings();
    s.microName = "atmega328p";
    s.format = "ihex";
    s.target = "blink";
    s.cStandard = "gnu99";
    s.optimize = "s";
    s.includeDirs = {"include", "/opt/avr lib"};
    // Both lists mix a name that needs its suffix with one that has it, and the directories
    // include one with a blank, so the file shows both forms of each rule.
    s.cFiles = {"blink", "uart.c"};
    s.asmFiles = {"isr", "Vectors.S"};
    s.avrdude.disableAutoVerify = s.avrdude.writeFlash = s.avrdude.writeEeprom = s.avrdude.increaseVerbosity = true;
    s.avrdude.runAfterProgramming = s.avrdude.enableCycleCounter = true;
    s.avrdude.baud = "19200";
    s.avrdude.bitClock = "125kHz";
    // Given in hex here but written in decimal: high 217, low 226 and lock 60.
    s.avrdude.fuses = {0xD9, 0xE2, 0x3C, 0xFD, 0};
    s.avrdude.writeFuses = {true, true, true, true};

    // Every line gets a newline, the last one too, so the expected file must end with one.
    QByteArray text;
    for (const std::string& line : generateMakefile(s))
        text += QByteArray::fromStdString(line) + '\n';
    const QString golden = QStringLiteral(KESTRANE_TEST_DATA "/expected/every_setting.mk");
    // Only the presence of the variable counts, so setting it to 0 also rewrites the file. The
    // comparison then reads back what was just written, so a run with the variable set does not
    // test the generator's output.
    if (qEnvironmentVariableIsSet("KESTRANE_UPDATE_GOLDEN"))
        writeFile(golden, text);
    // The checksum line is part of this comparison, so any change that alters the checksum needs a
    // new expected file as well.
    EXPECT_EQ(text.toStdString(), readFile(golden).toStdString());
}

} // namespace
