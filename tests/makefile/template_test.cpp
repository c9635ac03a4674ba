// The makefile template the program carries: its form, its key lines and the rules make runs.
#include "makefile/template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrane::makefileTemplate;
using Lines = std::vector<std::string>;

// Where a run of lines stands in the template from position `from` on; the end when nowhere.
std::size_t find(const Lines& run, std::size_t from)
{
    // The bound at + run.size() keeps std::equal inside the template, as it is given no end for
    // the second range. A start too near the end skips the loop and returns the size, which
    // callers read as "not found".
    const Lines& lines = makefileTemplate();
    for (std::size_t at = from; at + run.size() <= lines.size(); ++at)
        if (std::equal(run.begin(), run.end(), lines.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    return lines.size();
}

// The lines that begin with key.
Lines linesBeginningWith(std::string_view key)
{
    // The key has to stand at the very start of a line, so "SRC =" finds neither "ASRC =" nor
    // "CPPSRC =", and a key quoted inside a comment line is not found either.
    Lines found;
    for (const std::string& line : makefileTemplate())
        if (std::string_view(line).starts_with(key))
            found.push_back(line);
    return found;
}

// make takes a recipe line only from a tab: every indented line starts with exactly one, and no
// line with a blank.
TEST(MakefileTemplate, HasItsLinesTabsAndTrailingBlanks)
{
    const Lines& lines = makefileTemplate();
    // An ASSERT, because the two lines after it index back from the end and need at least two
    // entries.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.end()[-2], "");
    EXPECT_EQ(lines.end()[-1], "");

    // Counted so that the tab checks cannot pass merely because the template has no recipe lines.
    int tabLines = 0;
    Lines trailingBlank;
    for (const std::string& text : lines) {
        // The template holds lines without their ends; those are added when the text is written
        // out. An end kept here would give an extra line or a stray carriage return.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_FALSE(text.starts_with(' ')) << text;
        if (text.starts_with('\t')) {
            ++tabLines;
            // The search starts at position 1, past the leading tab, so any further tab in the
            // line fails.
            EXPECT_EQ(text.find('\t', 1), std::string::npos) << text;
        } else {
            // A line that does not begin with a tab may not hold one anywhere, not even before a
            // comment at its end.
            EXPECT_EQ(text.find('\t'), std::string::npos) << text;
        }
        // Checked for recipe lines as well as for the others, so three compiler calls stand in the
        // list below.
        if (text.ends_with(' '))
            trailingBlank.push_back(text);
    }
    EXPECT_GT(tabLines, 0);
    // The lines that end in a blank, in their order; one of them in two.
    const Lines expected{
        "#     F_CPU becomes a symbol in every source file, holding the processor ",
        "#     clock in Hz, so that the code can work out its timings from it. ",
        "# Optimization level, can be [0, 1, 2, 3, s]. ",
        "EXTRAINCDIRS = ",
        "ASFLAGS = -Wa,-adhlns=$(OBJDIR)/$(basename $<).lst,-gstabs ",
        "PRINTF_LIB = ",
        "SCANF_LIB = ",
        "# Programming hardware: alf avr910 avrisp bascom bsd ",
        "MSG_SIZE_BEFORE = Size before: ",
        "OBJ = $(SRC:%.c=$(OBJDIR)/%.o) $(CPPSRC:%.cpp=$(OBJDIR)/%.o) "
        "$(patsubst %.s,$(OBJDIR)/%.o,$(ASRC:%.S=$(OBJDIR)/%.o)) ",
        "LST = $(SRC:%.c=$(OBJDIR)/%.lst) $(CPPSRC:%.cpp=$(OBJDIR)/%.lst) $(ASRC:%.S=$(OBJDIR)/%.lst) ",
        "# AVR Studio 3.x does not check make's exit code but relies on ",
        "gccversion : ",
        "# Program the device.  ",
        "gdb-config: ",
        "\t$(CC) -c $(ALL_CFLAGS) $< -o $@ ",
        "\t$(CC) -c $(ALL_CPPFLAGS) $< -o $@ ",
        "\t$(CC) -E -mmcu=$(MCU) -I. $(CFLAGS) $< -o $@ ",
    };
    // The whole list is compared, so a trailing blank lost, added or moved to another line fails.
    // An editor that strips blanks at line ends would break this test.
    EXPECT_EQ(trailingBlank, expected);
}

// The generator finds these lines by their key: each begins exactly one line, in this order.
TEST(MakefileTemplate, EachKeyLineStandsOnceWhereTheGeneratorLooksForIt)
{
    // Starts at 0 and is compared with "greater than", so the first key must stand below the
    // template's first line, and each later key below the one before it.
    std::size_t previous = 0;
    for (const char* key : {"MCU =",
                            "FORMAT =",
                            "TARGET =",
                            "SRC =",
                            "ASRC =",
                            "OPT =",
                            "EXTRAINCDIRS =",
                            "CSTANDARD =",
                            "AVRDUDE_FLAGS ="}) {
        const Lines found = linesBeginningWith(key);
        // An ASSERT, since the search that follows takes the found lines as one run. With none it
        // would match at once at position 0, and with two that are not neighbours it would match
        // nowhere.
        ASSERT_EQ(found.size(), 1u) << key;
        const std::size_t at = find(found, 0);
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
}

// Runs of lines quoted exactly, each run standing as one block and the runs in this order; a
// recipe line starts with its tab.
TEST(MakefileTemplate, LinesStandWhereTheyBelong)
{
    // A "#" and 76 dashes, 77 characters in all. The rule stands in the template several times,
    // and each entry of it below stands for a later one.
    const std::string rule76 = "#" + std::string(76, '-');
    // Lines within one run must follow each other directly, while other lines may stand between
    // two runs. When the template changes, a run needs changing only if one of its own lines does,
    // or if a line is put into its middle. Empty strings in a run are blank lines that must be
    // there too: "SRC =" is followed by two.
    const std::vector<Lines> runs{
        {"# Hey Emacs, this is a -*- makefile -*-", rule76},
        {"# Released to the Public Domain"},
        {"# This file is automatically created by Kestrane.",
         std::string("# Obtainable free of charge from ") + kestrane::HomePageAddress},
        {rule76},
        {"# make all = Make software."},
        {rule76},
        {"MCU = atmega8"},
        {"F_CPU = 8000000"},
        {"FORMAT = ihex"},
        {"TARGET = testpp"},
        {"OBJDIR = obj"},
        {"# List C source files here. (C dependencies are automatically generated.)", "SRC =", "", ""},
        {"CPPSRC ="},
        {"# List Assembler source files here."},
        {"ASRC =", "", ""},
        {"OPT = s"},
        {"DEBUG = dwarf-2"},
        {"EXTRAINCDIRS = "},
        {"CSTANDARD = -std=gnu99"},
        {"CDEFS = -DF_CPU=$(F_CPU)UL"},
        {"#---------------- Compiler Options C ----------------"},
        {"CFLAGS = -g$(DEBUG)"},
        {"CFLAGS += -Wa,-adhlns=$(<:%.c=$(OBJDIR)/%.lst)",
         "CFLAGS += $(EXTRAINCDIRS:\"%=-I\"%)",
         "CFLAGS += $(CSTANDARD)"},
        {"CFLAGS += -Wundef"},
        {"#CPPFLAGS += $(CSTANDARD)"},
        {"PRINTF_LIB = "},
        {"SCANF_LIB = "},
        {"MATH_LIB = -lm"},
        {"EXTMEMOPTS ="},
        {"LDFLAGS = -Wl,-Map=$(TARGET).map,--cref"},
        {"#---------------- Programming Options (avrdude) ----------------",
         "",
         "# Programming hardware: alf avr910 avrisp bascom bsd ",
         "# dt006 pavr picoweb pony-stk200 sp12 stk200 stk500",
         "#",
         "# Type: avrdude -c ?",
         "# to get a full listing.",
         "#",
         "",
         "AVRDUDE_FLAGS =",
         "",
         "",
         "#---------------- Debugging Options ----------------"},
        {"#" + std::string(76, '=')},
        {"SHELL = sh", "CC = avr-gcc"},
        {"AVRDUDE = avrdude"},
        {"MSG_SIZE_BEFORE = Size before: "},
        {"MSG_CREATING_LIBRARY = Creating library:"},
        {"GENDEPFLAGS = -MD -MP -MF .dep/$(@F).d"},
        {"ALL_CFLAGS = -mmcu=$(MCU) -I. $(CFLAGS) $(GENDEPFLAGS)"},
        {"ALL_ASFLAGS = -mmcu=$(MCU) -I. -x assembler-with-cpp $(ASFLAGS)"},
        {"all: begin gccversion sizebefore build sizeafter end"},
        {"build: elf hex eep lss sym", "#build: lib"},
        {"elf: $(TARGET).elf"},
        {"sym: $(TARGET).sym", "LIBNAME=lib$(TARGET).a", "lib: $(LIBNAME)"},
        {"begin:", "\t@echo", "\t@echo $(MSG_BEGIN)"},
        {"end:", "\t@echo $(MSG_END)", "\t@echo"},
        {"AVRMEM = $(SIZE) --mcu=$(MCU) -C $(TARGET).elf"},
        {"sizebefore:",
         "\t@if test -f $(TARGET).elf; then echo; echo $(MSG_SIZE_BEFORE); $(ELFSIZE); \\",
         "\t$(AVRMEM) 2>/dev/null; echo; fi"},
        {"sizeafter:"},
        {"gccversion : ", "\t@$(CC) --version"},
        {"# Program the device.  ",
         "program: $(TARGET).hex $(TARGET).eep",
         "\t$(AVRDUDE) $(AVRDUDE_FLAGS) $(AVRDUDE_WRITE_FLASH) $(AVRDUDE_WRITE_EEPROM) $(AVRDUDE_WRITE_LOCK)"},
        {"gdb-config: ", "\t@$(REMOVE) $(GDBINIT_FILE)"},
        {"\t@echo target remote $(DEBUG_HOST):$(DEBUG_PORT)  >> $(GDBINIT_FILE)",
         "\t@echo break main >> $(GDBINIT_FILE)"},
        {"debug: gdb-config $(TARGET).elf"},
        {"coff extcoff:"},
        {"%.hex: %.elf"},
        {"\t$(OBJCOPY) -O $(FORMAT) -R .eeprom $< $@"},
        {"%.eep: %.elf"},
        {"\t--change-section-lma .eeprom=0 -O $(FORMAT) $< $@"},
        {"%.lss: %.elf"},
        {"%.sym: %.elf"},
        {".SECONDARY : $(TARGET).a", ".PRECIOUS : $(OBJ)", "%.a: $(OBJ)"},
        {".SECONDARY : $(TARGET).elf"},
        {"%.elf: $(OBJ)"},
        {"\t$(CC) $(ALL_CFLAGS) $^ --output $@ $(LDFLAGS)"},
        {"$(OBJDIR)/%.o : %.c"},
        {"\t$(CC) -c $(ALL_CFLAGS) $< -o $@ "},
        {"$(OBJDIR)/%.o : %.cpp"},
        {"%.s : %.c"},
        {"%.s : %.cpp"},
        {"$(OBJDIR)/%.o : %.S"},
        {"\t$(CC) -c $(ALL_ASFLAGS) $< -o $@"},
        {"%.i : %.c", "\t$(CC) -E -mmcu=$(MCU) -I. $(CFLAGS) $< -o $@ "},
        {"clean: begin clean_list end"},
        {"clean_list :"},
        {"\t$(REMOVEDIR) .dep"},
        {"$(OBJ) $(TARGET).hex $(TARGET).eep $(TARGET).lss $(TARGET).sym : $(lastword $(MAKEFILE_LIST))"},
        {"$(shell mkdir $(OBJDIR) 2>/dev/null)"},
        {"-include $(shell mkdir .dep 2>/dev/null) $(wildcard .dep/*)"},
        {".PHONY : all begin finish end sizebefore sizeafter gccversion \\",
         "build elf hex eep lss sym coff extcoff \\",
         "clean clean_list program debug gdb-config"},
    };
    // The position where the next search begins, just past the run found last.
    std::size_t from = 0;
    for (const Lines& run : runs) {
        const std::size_t at = find(run, from);
        // Stops at the first run that is missing or out of order, since the later searches start
        // from its position. The message gives only the run's first line, though the line that
        // differs may be any of them.
        ASSERT_LT(at, makefileTemplate().size()) << "not found in order: " << run.front();
        // Steps over the whole run, so two runs never share a line: one of 4 lines found at 20
        // makes the next search start at 24. This also moves a repeated entry such as the 76-dash
        // rule on to its next place.
        from = at + run.size();
    }
}

// Lowercase .s sources get objects and a rule of their own, and their listing goes to the
// object directory instead of over the source.
TEST(MakefileTemplate, AssemblesLowercaseSourcesWithoutTouchingThem)
{
    // For isr.s, $(basename $<) is isr, so with OBJDIR = obj the assembler writes its listing to
    // obj/isr.lst. A listing named after the source by replacing only an uppercase ".S" would
    // leave isr.s as it is, and the assembler would write over it.
    EXPECT_EQ(linesBeginningWith("ASFLAGS ="), Lines{"ASFLAGS = -Wa,-adhlns=$(OBJDIR)/$(basename $<).lst,-gstabs "});
    // ASRC is converted in two steps. The inner one turns boot.S into obj/boot.o and leaves isr.s
    // alone; the outer patsubst then turns isr.s into obj/isr.o and passes the finished object
    // name through. With the inner step alone, isr.s itself would stand among the objects.
    EXPECT_EQ(linesBeginningWith("OBJ ="),
              Lines{"OBJ = $(SRC:%.c=$(OBJDIR)/%.o) $(CPPSRC:%.cpp=$(OBJDIR)/%.o) "
                    "$(patsubst %.s,$(OBJDIR)/%.o,$(ASRC:%.S=$(OBJDIR)/%.o)) "});
    // The recipe follows the semicolon on the rule's own line, so it needs no tab and this single
    // line holds the whole rule. The uppercase rule does not cover these files, because make's
    // patterns tell ".s" from ".S".
    EXPECT_EQ(linesBeginningWith("$(OBJDIR)/%.o : %.s"),
              Lines{"$(OBJDIR)/%.o : %.s ; $(CC) -c $(ALL_ASFLAGS) $< -o $@"});
}

} // namespace
