// The makefile template the program carries: its form, its key lines and the rules make runs.
#include "makefile/template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using kestrane::makefileTemplate;

// Lines counted from 1, as a reader of the makefile counts them.
const std::string& line(int number)
{
    return makefileTemplate().at(static_cast<std::size_t>(number - 1));
}

TEST(MakefileTemplate, HasItsLinesTabsAndTrailingBlanks)
{
    const std::vector<std::string>& lines = makefileTemplate();
    ASSERT_EQ(lines.size(), 583u);
    EXPECT_EQ(line(582), "");
    EXPECT_EQ(line(583), "");

    int tabLines = 0;
    std::set<int> trailingBlank;
    for (int number = 1; number <= 583; ++number) {
        const std::string& text = line(number);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "line " << number;
        if (text.starts_with('\t')) {
            ++tabLines;
            EXPECT_EQ(text.find('\t', 1), std::string::npos) << "line " << number;
        } else {
            EXPECT_EQ(text.find('\t'), std::string::npos) << "line " << number;
        }
        if (text.ends_with(' '))
            trailingBlank.insert(number);
    }
    EXPECT_EQ(tabLines, 75);
    const std::set<int> expected{35, 52, 53, 102, 119, 203, 214, 226, 262, 294,
                                 323, 342, 345, 381, 408, 413, 421, 519, 526, 548};
    EXPECT_EQ(trailingBlank, expected);
    EXPECT_TRUE(line(413).ends_with("  "));
    EXPECT_FALSE(line(412).ends_with("  "));
}

TEST(MakefileTemplate, EachKeyLineStandsOnceWhereTheGeneratorLooksForIt)
{
    const std::vector<std::pair<int, std::string>> keys{
        {48, "MCU ="}, {73, "FORMAT ="}, {77, "TARGET ="}, {85, "SRC ="}, {99, "ASRC ="}, {105, "OPT ="},
        {119, "EXTRAINCDIRS ="}, {127, "CSTANDARD ="}, {269, "AVRDUDE_FLAGS ="}};
    for (const auto& [number, key] : keys) {
        std::vector<int> found;
        for (int n = 1; n <= 583; ++n)
            if (line(n).starts_with(key))
                found.push_back(n);
        EXPECT_EQ(found, std::vector<int>{number}) << key;
    }
}

// Every line below is quoted exactly; a recipe line starts with its tab.
TEST(MakefileTemplate, LinesStandWhereTheyBelong)
{
    const std::string rule76 = "#" + std::string(76, '-');
    const std::vector<std::pair<int, std::string>> expected{
        {1, "# Hey Emacs, this is a -*- makefile -*-"}, {2, rule76}, {21, rule76}, {44, rule76},
        {5, "# Released to the Public Domain"},
        {18, "# This file is automatically created by Kestrane."},
        {19, std::string("# Obtainable free of charge from ") + kestrane::HomePageAddress},
        {24, "# make all = Make software."},
        {48, "MCU = atmega8"}, {69, "F_CPU = 8000000"}, {73, "FORMAT = ihex"}, {77, "TARGET = testpp"},
        {81, "OBJDIR = obj"},
        {84, "# List C source files here. (C dependencies are automatically generated.)"},
        {85, "SRC ="}, {86, ""}, {87, ""},
        {89, "CPPSRC ="},
        {92, "# List Assembler source files here."}, {99, "ASRC ="}, {100, ""}, {101, ""},
        {105, "OPT = s"}, {112, "DEBUG = dwarf-2"}, {119, "EXTRAINCDIRS = "}, {127, "CSTANDARD = -std=gnu99"},
        {131, "CDEFS = -DF_CPU=$(F_CPU)UL"},
        {141, "#---------------- Compiler Options C ----------------"},
        {148, "CFLAGS = -g$(DEBUG)"}, {163, "CFLAGS += -Wa,-adhlns=$(<:%.c=$(OBJDIR)/%.lst)"},
        {164, "CFLAGS += $(patsubst %,-I%,$(EXTRAINCDIRS))"}, {165, "CFLAGS += $(CSTANDARD)"},
        {188, "CFLAGS += -Wundef"}, {193, "#CPPFLAGS += $(CSTANDARD)"},
        {214, "PRINTF_LIB = "}, {226, "SCANF_LIB = "}, {231, "MATH_LIB = -lm"}, {245, "EXTMEMOPTS ="},
        {253, "LDFLAGS = -Wl,-Map=$(TARGET).map,--cref"},
        {260, "#---------------- Programming Options (avrdude) ----------------"}, {261, ""},
        {262, "# Programming hardware: alf avr910 avrisp bascom bsd "},
        {263, "# dt006 pavr picoweb pony-stk200 sp12 stk200 stk500"}, {264, "#"},
        {265, "# Type: avrdude -c ?"}, {266, "# to get a full listing."}, {267, "#"}, {268, ""},
        {269, "AVRDUDE_FLAGS ="}, {270, ""}, {271, ""},
        {272, "#---------------- Debugging Options ----------------"},
        {301, "#" + std::string(76, '=')},
        {305, "SHELL = sh"}, {306, "CC = avr-gcc"}, {311, "AVRDUDE = avrdude"}, {315, "WINSHELL = cmd"},
        {323, "MSG_SIZE_BEFORE = Size before: "}, {336, "MSG_CREATING_LIBRARY = Creating library:"},
        {349, "GENDEPFLAGS = -MD -MP -MF .dep/$(@F).d"},
        {354, "ALL_CFLAGS = -mmcu=$(MCU) -I. $(CFLAGS) $(GENDEPFLAGS)"},
        {356, "ALL_ASFLAGS = -mmcu=$(MCU) -I. -x assembler-with-cpp $(ASFLAGS)"},
        {363, "all: begin gccversion sizebefore build sizeafter end"},
        {366, "build: elf hex eep lss sym"}, {367, "#build: lib"}, {370, "elf: $(TARGET).elf"},
        {374, "sym: $(TARGET).sym"}, {375, "LIBNAME=lib$(TARGET).a"}, {376, "lib: $(LIBNAME)"},
        {383, "begin:"}, {384, "\t@echo"}, {385, "\t@echo $(MSG_BEGIN)"},
        {387, "end:"}, {388, "\t@echo $(MSG_END)"}, {389, "\t@echo"},
        {397, "sizebefore:"},
        {398, "\t@if test -f $(TARGET).elf; then echo; echo $(MSG_SIZE_BEFORE); $(ELFSIZE); \\"},
        {399, "\t$(AVRMEM) 2>/dev/null; echo; fi"},
        {401, "sizeafter:"}, {408, "gccversion : "}, {409, "\t@$(CC) --version"},
        {413, "# Program the device.  "},
        {414, "program: $(TARGET).hex $(TARGET).eep"},
        {415, "\t$(AVRDUDE) $(AVRDUDE_FLAGS) $(AVRDUDE_WRITE_FLASH) $(AVRDUDE_WRITE_EEPROM) $(AVRDUDE_WRITE_LOCK)"},
        {421, "gdb-config: "}, {422, "\t@$(REMOVE) $(GDBINIT_FILE)"},
        {428, "ifeq ($(DEBUG_BACKEND),simulavr)"}, {429, "\t@echo load  >> $(GDBINIT_FILE)"}, {430, "endif"},
        {431, "\t@echo break main >> $(GDBINIT_FILE)"},
        {433, "debug: gdb-config $(TARGET).elf"}, {434, "ifeq ($(DEBUG_BACKEND), avarice)"},
        {444, "\t@$(WINSHELL) /c start avr-$(DEBUG_UI) --command=$(GDBINIT_FILE)"},
        {458, "coff: $(TARGET).elf"}, {464, "extcoff: $(TARGET).elf"},
        {472, "%.hex: %.elf"}, {475, "\t$(OBJCOPY) -O $(FORMAT) -R .eeprom $< $@"},
        {477, "%.eep: %.elf"}, {481, "\t--change-section-lma .eeprom=0 -O $(FORMAT) $< $@"},
        {484, "%.lss: %.elf"}, {490, "%.sym: %.elf"},
        {498, ".SECONDARY : $(TARGET).a"}, {499, ".PRECIOUS : $(OBJ)"}, {500, "%.a: $(OBJ)"},
        {507, ".SECONDARY : $(TARGET).elf"}, {509, "%.elf: $(OBJ)"},
        {512, "\t$(CC) $(ALL_CFLAGS) $^ --output $@ $(LDFLAGS)"},
        {516, "$(OBJDIR)/%.o : %.c"}, {519, "\t$(CC) -c $(ALL_CFLAGS) $< -o $@ "},
        {523, "$(OBJDIR)/%.o : %.cpp"}, {530, "%.s : %.c"}, {535, "%.s : %.cpp"},
        {540, "$(OBJDIR)/%.o : %.S"}, {543, "\t$(CC) -c $(ALL_ASFLAGS) $< -o $@"},
        {547, "%.i : %.c"}, {548, "\t$(CC) -E -mmcu=$(MCU) -I. $(CFLAGS) $< -o $@ "},
        {552, "clean: begin clean_list end"}, {554, "clean_list :"}, {567, "\t$(REMOVEDIR) .dep"},
        {571, "$(shell mkdir $(OBJDIR) 2>/dev/null)"},
        {575, "-include $(shell mkdir .dep 2>/dev/null) $(wildcard .dep/*)"},
        {579, ".PHONY : all begin finish end sizebefore sizeafter gccversion \\"},
        {580, "build elf hex eep lss sym coff extcoff \\"},
        {581, "clean clean_list program debug gdb-config"},
    };
    for (const auto& [number, text] : expected)
        EXPECT_EQ(line(number), text) << "line " << number;
}

// Lowercase .s sources get objects and a rule of their own, and their listing goes to the
// object directory instead of over the source.
TEST(MakefileTemplate, AssemblesLowercaseSourcesWithoutTouchingThem)
{
    EXPECT_EQ(line(203), "ASFLAGS = -Wa,-adhlns=$(OBJDIR)/$(basename $<).lst,-gstabs ");
    EXPECT_EQ(line(342), "OBJ = $(SRC:%.c=$(OBJDIR)/%.o) $(CPPSRC:%.cpp=$(OBJDIR)/%.o) "
                         "$(patsubst %.s,$(OBJDIR)/%.o,$(ASRC:%.S=$(OBJDIR)/%.o)) ");
    EXPECT_EQ(line(544), "$(OBJDIR)/%.o : %.s ; $(CC) -c $(ALL_ASFLAGS) $< -o $@");
}

} // namespace
