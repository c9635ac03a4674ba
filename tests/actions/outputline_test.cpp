// What the panel learns from a line of the tools' output.
#include "actions/memoryuse.h"
#include "actions/outputline.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using kestrane::Severity;

TEST(OutputLine, DiagnosticsGiveFileLineAndSeverity)
{
    const struct {
        const char* line;
        const char* file;
        int lineNumber;
        int column;
        Severity severity;
    } found[] = {
        {"main.c:12:5: error: expected ';' before '}' token", "main.c", 12, 5, Severity::Error},
        {"led.c:3:17: fatal error: led.h: No such file or directory", "led.c", 3, 17, Severity::Error},
        {"src/x.c:7:1: warning: return type defaults to 'int'", "src/x.c", 7, 1, Severity::Warning},
        {"/home/a b/main.c:40: undefined reference to `missing'", "/home/a b/main.c", 40, 0, Severity::Error},
        {"C:/avr/main.c:2:3: error: x", "C:/avr/main.c", 2, 3, Severity::Error},
        {"Toggle.S:9: Error: constant value required", "Toggle.S", 9, 0, Severity::Error},
    };
    for (const auto& c : found) {
        const auto diagnostic = kestrane::parseDiagnostic(c.line);
        ASSERT_TRUE(diagnostic) << c.line;
        EXPECT_EQ(diagnostic->file, c.file) << c.line;
        EXPECT_EQ(diagnostic->line, c.lineNumber) << c.line;
        EXPECT_EQ(diagnostic->column, c.column) << c.line;
        EXPECT_EQ(diagnostic->severity, c.severity) << c.line;
    }
    for (const char* line : {"make: *** [makefile:412: obj/main.o] Error 1",
                             "main.c:12:5: note: in expansion",
                             "main.c: In function 'main':",
                             "In file included from main.c:3:0:",
                             "Compiling C: main.c",
                             "main.c:0: error: nothing",
                             ""})
        EXPECT_FALSE(kestrane::parseDiagnostic(line)) << line;
}

TEST(OutputLine, AvrdudeProgressCountsItsMarks)
{
    EXPECT_EQ(kestrane::avrdudeProgress("Writing | ")->percent, 0);
    EXPECT_EQ(kestrane::avrdudeProgress("Writing | #############")->percent, 26);
    const auto done =
        kestrane::avrdudeProgress("Reading | ################################################## | 100% 0.21s");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->stage, "Reading");
    EXPECT_EQ(done->percent, 100);
    EXPECT_FALSE(kestrane::avrdudeProgress("avrdude: writing flash (86 bytes):"));
}

// "avr-size -A" of a firmware with data, bss, noinit and EEPROM contents.
const char* const SizeListing = "main.elf  :\n"
                                "section                    size      addr\n"
                                ".data                         6   8388704\n"
                                ".text                       310         0\n"
                                ".bss                         12   8388710\n"
                                ".noinit                       2   8388722\n"
                                ".eeprom                       4   8454144\n"
                                ".comment                     17         0\n"
                                ".debug_info                1056         0\n"
                                "Total                      1407\n";

TEST(MemoryUse, FlashRamAndEepromFromTheSections)
{
    const kestrane::MemoryUse use = kestrane::memoryUseFromSections(SizeListing);
    EXPECT_EQ(use.flash, 316u);
    EXPECT_EQ(use.ram, 20u);
    EXPECT_EQ(use.eeprom, 4u);
    EXPECT_THROW(kestrane::memoryUseFromSections("avr-size: 'main.elf': No such file\n"), std::runtime_error);
}

TEST(MemoryUse, LinesShowBytesOfSizeAndShare)
{
    const struct {
        kestrane::MemoryFigure figure;
        const char* text;
        bool overfull;
    } cases[] = {
        {{"Flash", 1234, 8192}, "Flash: 1,234 of 8,192 bytes (15.1%)", false},
        {{"RAM", 0, 512}, "RAM: 0 of 512 bytes (0.0%)", false},
        {{"Flash", 8192, 8192}, "Flash: 8,192 of 8,192 bytes (100.0%)", false},
        {{"Flash", 8193, 8192}, "Flash: 8,193 of 8,192 bytes (100.1%)", true},
        {{"Flash", 8191, 8192}, "Flash: 8,191 of 8,192 bytes (99.9%)", false},
        {{"Flash", 9000, 8192}, "Flash: 9,000 of 8,192 bytes (109.9%)", true},
        {{"Flash", 262144, 262144}, "Flash: 262,144 of 262,144 bytes (100.0%)", false},
        {{"EEPROM", 1234567, std::nullopt}, "EEPROM: 1,234,567 bytes", false},
        {{"EEPROM", 3, 0}, "EEPROM: 3 of 0 bytes", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.figure.text(), c.text);
        EXPECT_EQ(c.figure.overfull(), c.overfull) << c.text;
    }
    // An old description gives no sizes: the bytes used alone.
    const auto figures = kestrane::memoryFigures({100, 10, 0}, {});
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].text(), "Flash: 100 bytes");
    EXPECT_EQ(figures[1].text(), "RAM: 10 bytes");
    EXPECT_EQ(figures[2].text(), "EEPROM: 0 bytes");
}

} // namespace
