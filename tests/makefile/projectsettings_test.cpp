// From a project to its makefile: each field of a project changes its own line of the makefile
// and no other.
#include "common/files.h"
#include "ini/messagetext.h"
#include "ini/inifile.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "micro/description.h"
#include "micro/fusepicker.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrane::FuseBoot;
using kestrane::FuseExt;
using kestrane::FuseHigh;
using kestrane::FuseLow;
using kestrane::FuseSpare;
using kestrane::ProcessorDescription;
using kestrane::Project;
using Lines = std::vector<std::string>;

// A description with nothing but its name, enough for tests that look at no clock.
// ClockedProcessor serves those that do.
ProcessorDescription processorNamed(const std::string& microName)
{
    ProcessorDescription processor;
    processor.microName = microName;
    return processor;
}

// A clock field in the low byte's bit 0 and a divider in its bit 7, as the converter writes them.
const ProcessorDescription ClockedProcessor = kestrane::readDescription(
    kestrane::IniFile::fromText("[Micro]\nName=attiny85\n[FuseCount]\nCount=3\n"
                                "[Fuse 0]\nS=Int. RC Osc. 8 MHz\nFuseL=xxxxxxx0\nClock=8000000\n"
                                "[Fuse 1]\nS=Ext. Crystal Osc.\nFuseL=xxxxxxx1\n"
                                "[Fuse 2]\nS=Divide clock by 8\nFuseL=0xxxxxxx\nClockDivide=8\n"));

// Every fuse byte different, so that a byte going out under another's name shows.
Project baseProject()
{
    // The tests below show which byte is which: 217 goes out as hfuse, 98 as lfuse, 60 as lock and
    // 253 as efuse, while 255, the spare byte, reaches no line.
    Project p;
    p.avrdude.fuses = {217, 98, 60, 253, 255};
    return p;
}

// The settings as the window and kestrane-cli make them: the processor loaded with the project's
// bytes, and the disk asked about the main C file.
kestrane::MakefileSettings settingsOf(const Project& project,
                                      const ProcessorDescription& processor = processorNamed("atmega8"))
{
    // A new picker for each call, so that no processor or bytes are carried over from an earlier
    // project.
    kestrane::FusePicker picker;
    picker.load(processor);
    picker.setBytes(project.avrdude.fuses);
    return kestrane::makefileSettings(project, picker, kestrane::mainCFileExists(project));
}

// The whole path from project to text: a picker is loaded, the settings are made from it, and the
// generator turns them into lines. Any error thrown on the way reaches the test.
Lines makefileOf(const Project& project, const ProcessorDescription& processor = processorNamed("atmega8"))
{
    return kestrane::generateMakefile(settingsOf(project, processor));
}

// The lines of changed that differ from base: line by line when both are as long, else the run
// from the first to the last line that differs (the lines put in).
Lines changedLinesOf(const Lines& base, const Lines& changed)
{
    // With equal lengths, lines pair up by position, so changes far apart are all found and the
    // unchanged lines between them are left out. A new clock and a new low fuse byte thus come
    // back as two lines.
    if (base.size() == changed.size()) {
        Lines lines;
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i] != changed[i])
                lines.push_back(changed[i]);
        return lines;
    }
    // The number of lines that both texts share at their start; it stops at the end of the shorter
    // one.
    std::size_t front = 0;
    while (front < base.size() && front < changed.size() && base[front] == changed[front])
        ++front;
    // The number of lines shared at the end, counted only in what the front has left over. For
    // base {a, b} and changed {a, b, b} the front is 2, so back stays 0 and the result is {b}.
    // Without that limit the last b would be counted twice and the added line would vanish from
    // the result.
    std::size_t back = 0;
    while (back < base.size() - front && back < changed.size() - front
           && base[base.size() - 1 - back] == changed[changed.size() - 1 - back])
        ++back;
    return Lines(changed.begin() + static_cast<std::ptrdiff_t>(front),
                 changed.end() - static_cast<std::ptrdiff_t>(back));
}

// One change to a project and what it does to the makefile. An empty list of lines means that the
// change must leave the makefile as it was, apart from its marker.
struct FieldCase {
    const char* field;
    std::function<void(Project&)> change;
    Lines lines; // the makefile lines that change, as they read afterwards
};

// The same but for the marker, whose checksum changes with any other line.
Lines changedLines(const Lines& base, const Lines& changed)
{
    // Takes the lines by value, so the caller's makefile keeps its marker. The marker has to go
    // from both sides before they are compared, or it would turn up as a changed line in nearly
    // every case.
    const auto unmarked = [](Lines lines) {
        std::erase_if(lines,
                      [](const std::string& line) { return line.starts_with("# This file is automatically created"); });
        return lines;
    };
    return changedLinesOf(unmarked(base), unmarked(changed));
}

TEST(ProjectMakefile, EachFieldChangesItsOwnLine)
{
    // Format, optimize and C standard are positions in a list, not values: optimize 3 gives OPT =
    // 2. A fuse that is not to be written still has its line, commented out with "#". Changing its
    // byte therefore changes only the commented line, and switching its write flag on removes the
    // "#". Baud rate and bit clock have no line in the base makefile, so their cases expect the
    // whole block put in, down to its line of one blank.
    const std::vector<FieldCase> cases{
        {"format", [](Project& p) { p.format = 2; }, {"FORMAT = binary"}},
        {"format, no entry selected", [](Project& p) { p.format = -1; }, {"FORMAT = "}},
        {"optimize", [](Project& p) { p.optimize = 3; }, {"OPT = 2"}},
        {"C standard", [](Project& p) { p.cStandard = 1; }, {"CSTANDARD = -std=c99"}},
        {"programmer", [](Project& p) { p.avrdude.programmer = "sp12"; }, {"AVRDUDE_PROGRAMMER = sp12"}},
        {"programmer the list lacks",
         [](Project& p) { p.avrdude.programmer = "avrftdi"; },
         {"AVRDUDE_PROGRAMMER = avrftdi"}},
        {"port", [](Project& p) { p.avrdude.port = "com2"; }, {"AVRDUDE_PORT = com2"}},
        {"serial port", [](Project& p) { p.avrdude.port = "/dev/ttyACM0"; }, {"AVRDUDE_PORT = /dev/ttyACM0"}},
        {"baud rate",
         [](Project& p) { p.avrdude.baud = "57600"; },
         {"# Speed of the serial line to the programmer or bootloader", "AVRDUDE_FLAGS += -b 57600", " "}},
        {"bit clock",
         [](Project& p) { p.avrdude.bitClock = "1.5"; },
         {"# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz", "AVRDUDE_FLAGS += -B 1.5", " "}},
        {"target", [](Project& p) { p.target = "blink"; }, {"TARGET = blink"}},
        {"target typed with its C suffix", [](Project& p) { p.target = "blink.c"; }, {"TARGET = blink"}},
        {"C files", [](Project& p) { p.cFiles = {"blink"}; }, {"SRC = blink.c"}},
        {"assembler files", [](Project& p) { p.asmFiles = {"isr"}; }, {"ASRC = isr.s"}},
        {"include directories",
         [](Project& p) {
             // The quotes let a path with a blank survive make, which splits at blanks. The
             // template replaces a quote that begins a word by -I and a quote: "/opt/avr becomes
             // -I"/opt/avr, while lib" begins with no quote and stays, so the shell sees one -I
             // option for the whole path.
             p.includeDirs = Lines{"inc", "/opt/avr lib"};
         },
         {R"(EXTRAINCDIRS =  "inc" "/opt/avr lib")"}},
        {"no include directories stored", [](Project& p) { p.includeDirs = std::nullopt; }, {}},
        {"F_CPU typed", [](Project& p) { p.cpuFrequency = "16000000"; }, {"F_CPU = 16000000"}},
        {"write flash", [](Project& p) { p.avrdude.writeFlash = true; }, {"AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex"}},
        {"write EEPROM",
         [](Project& p) { p.avrdude.writeEeprom = true; },
         {"AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep"}},
        {"run after programming",
         [](Project& p) { p.avrdude.runAfterProgramming = true; },
         {"AVRDUDE_FLAGS += -E noreset"}},
        {"cycle counter", [](Project& p) { p.avrdude.enableCycleCounter = true; }, {}},
        {"disable verify", [](Project& p) { p.avrdude.disableAutoVerify = true; }, {"AVRDUDE_FLAGS += -V"}},
        {"verbosity", [](Project& p) { p.avrdude.increaseVerbosity = true; }, {"AVRDUDE_FLAGS += -v -v"}},
        {"write low", [](Project& p) { p.avrdude.writeFuses[FuseLow] = true; }, {"AVRDUDE_FLAGS += -U lfuse:w:98:m"}},
        {"write high",
         [](Project& p) { p.avrdude.writeFuses[FuseHigh] = true; },
         {"AVRDUDE_FLAGS += -U hfuse:w:217:m"}},
        {"write ext", [](Project& p) { p.avrdude.writeFuses[FuseExt] = true; }, {"AVRDUDE_FLAGS += -U efuse:w:253:m"}},
        {"write boot",
         [](Project& p) { p.avrdude.writeFuses[FuseBoot] = true; },
         {"AVRDUDE_WRITE_LOCK += -U lock:w:60:m"}},
        {"low byte", [](Project& p) { p.avrdude.fuses[FuseLow] = 1; }, {"#AVRDUDE_FLAGS += -U lfuse:w:1:m"}},
        {"high byte", [](Project& p) { p.avrdude.fuses[FuseHigh] = 2; }, {"#AVRDUDE_FLAGS += -U hfuse:w:2:m"}},
        {"ext byte", [](Project& p) { p.avrdude.fuses[FuseExt] = 3; }, {"#AVRDUDE_FLAGS += -U efuse:w:3:m"}},
        {"boot byte", [](Project& p) { p.avrdude.fuses[FuseBoot] = 4; }, {"#AVRDUDE_WRITE_LOCK += -U lock:w:4:m"}},
        {"spare byte", [](Project& p) { p.avrdude.fuses[FuseSpare] = 0; }, {}},
        {"target directory", [](Project& p) { p.targetDirectory = "/home/ann/blink/"; }, {}},
        {"processor position", [](Project& p) { p.microBox = 5; }, {}},
        {"processor name", [](Project& p) { p.microName = "ATtiny85"; }, {}},
    };
    // Made once from the unchanged project; every case is compared with this one makefile.
    const Lines base = makefileOf(baseProject());
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case starts from a fresh project, so that a change never shows up in the cases
        // after it.
        Project project = baseProject();
        c.change(project);
        EXPECT_EQ(changedLines(base, makefileOf(project)), c.lines);
    }
}

// Counterpart to the "processor name" case above: a name stored in the project changes nothing,
// while the name in the loaded description changes the MCU line and no other.
TEST(ProjectMakefile, ProcessorNameComesFromTheDescription)
{
    const Lines base = makefileOf(baseProject());
    EXPECT_EQ(changedLines(base, makefileOf(baseProject(), processorNamed("attiny85"))), Lines{"MCU = attiny85"});
}

// A makefile without the processor's name builds for no processor: none is made.
TEST(ProjectMakefile, NoMakefileForADescriptionWithoutAName)
{
    // A description never filled in and one whose name was set to an empty text are to fail alike.
    for (const ProcessorDescription& nameless : {ProcessorDescription{}, processorNamed("")}) {
        try {
            // Only the exception matters here, so the result is dropped. Getting past this call
            // means that a makefile was made, which is the failure.
            makefileOf(baseProject(), nameless);
            ADD_FAILURE() << "a makefile for \"" << nameless.microName << "\"";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "The makefile needs the processor's name for MCU, and the loaded processor "
                         "description gives none ([Micro] Name).");
        }
    }
}

// Low byte 0x62 is the ATtiny85's factory value: the 8 MHz oscillator divided by 8.
TEST(ProjectMakefile, CpuFrequencyFromTheFusesUnlessTyped)
{
    // An empty typed text stands for a project in which no frequency was entered; only then do the
    // fuses decide.
    struct Case {
        std::uint8_t low;
        const char* typed;
        std::uint32_t expected;
    };
    // In 0x62 bit 0 is clear, which picks the 8 MHz oscillator, and bit 7 is clear, which divides
    // by 8: 1000000. In 0xE2 bit 7 is set, so the 8000000 stays undivided. In 0x63 bit 0 is set
    // and picks the crystal, whose entry gives no clock. The result is then 8000000 although bit 7
    // is clear, so the divider is not applied to the template's value.
    const Case cases[] = {
        {0x62, "", 1'000'000},
        {0xE2, "", 8'000'000},
        {0x63, "", 8'000'000}, // an external crystal: the template's value
        {0x62, "16000000", 16'000'000},
        {0x63, "20000000", 20'000'000},
    };
    for (const Case& c : cases) {
        Project project;
        project.avrdude.fuses[FuseLow] = c.low;
        project.cpuFrequency = c.typed;
        EXPECT_EQ(settingsOf(project, ClockedProcessor).cpuFrequency, c.expected) << int(c.low) << " " << c.typed;
    }
    // One changed byte reaches two lines: the clock worked out from it, and the commented fuse
    // line, where 0x62 reads 98. Both makefiles are equally long, so the comparison returns just
    // these two.
    Project project;
    project.avrdude.fuses[FuseLow] = 0x62;
    EXPECT_EQ(changedLines(makefileOf(Project{}, ClockedProcessor), makefileOf(project, ClockedProcessor)),
              (Lines{"F_CPU = 1000000", "#AVRDUDE_FLAGS += -U lfuse:w:98:m"}));
}

// Only a number of Hz reaches the F_CPU line: a project file edited by hand can hold anything.
TEST(ProjectMakefile, TypedCpuFrequencyThatIsNoNumberIsRefused)
{
    // The first two lie just outside the accepted range of 1 to 100000000. The 23 digits overflow
    // even a 64-bit number and must not wrap round to a value in range. Signs, blanks and units
    // are refused rather than skipped. The last two would be read by make as a function call and
    // as a rule of their own if they reached the makefile.
    for (const char* typed : {"0",
                              "100000001",
                              "8MHz",
                              "-8000000",
                              "+8000000",
                              " 8000000",
                              "8000000 ",
                              "99999999999999999999999",
                              "$(shell rm -rf ~)",
                              "8000000\nall:"}) {
        Project project;
        project.cpuFrequency = typed;
        try {
            settingsOf(project, ClockedProcessor);
            ADD_FAILURE() << "accepted: " << typed;
        } catch (const std::runtime_error& error) {
            // The message must begin with F_CPU and the quoted value, so that the user sees which
            // entry is meant. The rest may differ with the reason and is not compared.
            EXPECT_TRUE(std::string(error.what()).starts_with("F_CPU " + kestrane::quotedValue(typed) + " "))
                << error.what();
        }
    }
    // Both ends of the range are themselves accepted. Leading zeros do not make a number octal:
    // 0016000000 is sixteen million.
    for (const auto& [typed, hz] :
         {std::pair{"1", 1u}, std::pair{"100000000", 100'000'000u}, std::pair{"0016000000", 16'000'000u}}) {
        Project project;
        project.cpuFrequency = typed;
        EXPECT_EQ(settingsOf(project, ClockedProcessor).cpuFrequency, hz) << typed;
    }
}

// Target holds the main file's name less ".c", or an output's name; the file on disk in TargDir
// tells which.
TEST(ProjectMakefile, TheMainCFileIsCompiledWhenTheListLacksIt)
{
    // The directory is deleted when this object goes out of scope, so it has to live until the
    // last makefile of the test is made.
    QTemporaryDir dir;
    writeFile(dir.filePath("main.c"), "int main(void) { return 0; }\n");
    Project project;
    // QTemporaryDir gives its path without a separator at the end, so one is added here, as in the
    // other target directories of these tests.
    project.targetDirectory = dir.path().toStdString() + "/";
    project.target = "main";
    project.cFiles = {"led"};

    // Only lines that begin with SRC count, so the ASRC and CPPSRC lines are passed over.
    const auto sources = [](const Project& p) {
        Lines lines;
        for (const std::string& line : makefileOf(p))
            if (line.starts_with("SRC =") || line.starts_with("SRC +="))
                lines.push_back(line);
        return lines;
    };
    // The main file comes first and takes the "SRC =" line; the listed file follows with "+=".
    EXPECT_EQ(sources(project), (Lines{"SRC = main.c", "SRC += led.c"}));

    // When the list already names the main file, with or without its ".c", the disk must make no
    // difference. The same project is therefore made once where main.c exists and once where it
    // does not; a file added a second time would make the two differ.
    for (const Lines& listed : {Lines{"led", "main"}, Lines{"main.c", "led"}}) {
        Project holdsIt = project;
        holdsIt.cFiles = listed;
        Project elsewhere = holdsIt;
        elsewhere.targetDirectory = "/no/such/dir/";
        EXPECT_EQ(makefileOf(holdsIt), makefileOf(elsewhere)) << listed[0];
    }

    // An output's name must not bring in a source. "main.cc" shows that a similar name is not
    // enough when only main.c is there, and an empty target names no file at all.
    for (const char* output : {"blink", "", "main.cc"}) { // no such file in TargDir
        Project named = project;
        named.target = output;
        Project elsewhere = named;
        elsewhere.targetDirectory = "/no/such/dir/";
        EXPECT_EQ(makefileOf(named), makefileOf(elsewhere)) << output;
    }
    // With no target directory main.c is not added, and the listed file is the only source.
    Project noDirectory = project;
    noDirectory.targetDirectory = "";
    EXPECT_EQ(sources(noDirectory), Lines{"SRC = led.c"});

    // Typed with its ".c", Target names the same file.
    for (const Lines& listed : {Lines{"led"}, Lines{"led", "main"}}) {
        Project typed = project;
        // The first list lacks the main file, so it has to be added; the second names it, so it
        // must not be added again. Either way both spellings of the target have to agree.
        typed.cFiles = listed;
        typed.target = "main.c";
        Project chosen = typed;
        chosen.target = "main";
        EXPECT_EQ(makefileOf(typed), makefileOf(chosen)) << listed.size();
    }
}

// Positions are applied as the window's lists apply them.
TEST(ProjectMakefile, StoredPositionsThatNameNoEntry)
{
    // Format 3 and programmer 33 come out as ihex and alf, optimize -7 as s, and port -1 as an
    // empty text. Compare the table above, where format -1 leaves FORMAT empty: a position below
    // the list and one beyond it need not end alike.
    const Project project = kestrane::readProject(
        kestrane::IniFile::fromText("[Settings]\nFormat=3\nOptimize=-7\nProgrammer=33\nPort=-1\n"));
    const kestrane::MakefileSettings settings = settingsOf(project, processorNamed("m"));
    EXPECT_EQ(settings.format, "ihex");
    EXPECT_EQ(settings.optimize, "s");
    EXPECT_EQ(settings.avrdude.programmer, "alf");
    EXPECT_EQ(settings.avrdude.port, "");
}

// What the disk says about the main C file is asked once, before the settings are made.
TEST(ProjectMakefile, OnlyTheCallerAsksTheDiskAboutTheMainFile)
{
    Project project;
    project.target = "main";
    project.targetDirectory = "/no/such/dir/";
    project.cFiles = {"led"};
    kestrane::FusePicker picker;
    // No fuse bytes are set, since only the list of C files is looked at below.
    picker.load(processorNamed("m"));
    EXPECT_FALSE(kestrane::mainCFileExists(project));
    // The directory does not exist, yet passing true puts main.c in front of the list. That proves
    // the settings follow the argument and do not look at the disk again.
    EXPECT_EQ(kestrane::makefileSettings(project, picker, true).cFiles, (Lines{"main.c", "led"}));
    EXPECT_EQ(kestrane::makefileSettings(project, picker, false).cFiles, Lines{"led"});
}

} // namespace
