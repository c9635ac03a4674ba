// From a project to its makefile: each field of a project changes its own line of the makefile
// and no other.
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kestrane::FuseBoot;
using kestrane::FuseExt;
using kestrane::FuseHigh;
using kestrane::FuseLow;
using kestrane::FuseSpare;
using kestrane::Project;
using Lines = std::vector<std::string>;

// Every fuse byte different, so that a byte going out under another's name shows.
Project baseProject()
{
    Project p;
    p.fuses = {217, 98, 60, 253, 255};
    return p;
}

Lines makefileOf(const Project& project, const std::string& microName = "atmega8",
                 const Lines& includeDirs = {})
{
    return kestrane::generateMakefile(kestrane::makefileSettings(project, microName, includeDirs));
}

// The lines of changed from the first to the last that differ from base: one changed line, or
// the lines put in.
Lines changedLines(const Lines& base, const Lines& changed)
{
    std::size_t front = 0;
    while (front < base.size() && front < changed.size() && base[front] == changed[front])
        ++front;
    std::size_t back = 0;
    while (back < base.size() - front && back < changed.size() - front
           && base[base.size() - 1 - back] == changed[changed.size() - 1 - back])
        ++back;
    return Lines(changed.begin() + static_cast<std::ptrdiff_t>(front),
                 changed.end() - static_cast<std::ptrdiff_t>(back));
}

struct FieldCase {
    const char* field;
    std::function<void(Project&)> change;
    Lines lines;   // the makefile lines that change, as they read afterwards
};

TEST(ProjectMakefile, EachFieldChangesItsOwnLine)
{
    const std::vector<FieldCase> cases{
        {"format", [](Project& p) { p.format = 2; }, {"FORMAT = binary"}},
        {"format, no entry selected", [](Project& p) { p.format = -1; }, {"FORMAT = "}},
        {"optimize", [](Project& p) { p.optimize = 3; }, {"OPT = 2"}},
        {"C standard", [](Project& p) { p.cStandard = 1; }, {"CSTANDARD = -std=c99"}},
        {"programmer", [](Project& p) { p.programmer = 9; }, {"AVRDUDE_PROGRAMMER = sp12"}},
        {"programmer appended", [](Project& p) { p.programmer = 12; }, {"AVRDUDE_PROGRAMMER = usbasp"}},
        {"programmer name", [](Project& p) { p.programmerName = "usbtiny"; }, {"AVRDUDE_PROGRAMMER = usbtiny"}},
        {"programmer name the list lacks", [](Project& p) { p.programmerName = "avrftdi"; },
         {"AVRDUDE_PROGRAMMER = avrftdi"}},
        {"port", [](Project& p) { p.port = 5; }, {"AVRDUDE_PORT = com2"}},
        {"port appended", [](Project& p) { p.port = 8; }, {"AVRDUDE_PORT = usb"}},
        {"port name", [](Project& p) { p.portName = "/dev/ttyACM0"; }, {"AVRDUDE_PORT = /dev/ttyACM0"}},
        {"baud rate", [](Project& p) { p.baud = "57600"; },
         {"# Speed of the serial line to the programmer or bootloader", "AVRDUDE_FLAGS += -b 57600", " "}},
        {"bit clock", [](Project& p) { p.bitClock = "1.5"; },
         {"# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz", "AVRDUDE_FLAGS += -B 1.5", " "}},
        {"target", [](Project& p) { p.target = "blink"; }, {"TARGET = blink"}},
        {"C files", [](Project& p) { p.cFiles = {"blink"}; }, {"SRC = blink.c"}},
        {"assembler files", [](Project& p) { p.asmFiles = {"isr"}; }, {"ASRC = isr.s"}},
        {"write flash", [](Project& p) { p.writeFlash = true; }, {"AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex"}},
        {"write EEPROM", [](Project& p) { p.writeEeprom = true; }, {"AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep"}},
        {"run after programming", [](Project& p) { p.runAfterProgramming = true; }, {"AVRDUDE_FLAGS += -E noreset"}},
        {"cycle counter", [](Project& p) { p.enableCycleCounter = true; }, {}},
        {"disable verify", [](Project& p) { p.disableAutoVerify = true; }, {"AVRDUDE_FLAGS += -V"}},
        {"verbosity", [](Project& p) { p.increaseVerbosity = true; }, {"AVRDUDE_FLAGS += -v -v"}},
        {"write low", [](Project& p) { p.writeFuses[FuseLow] = true; }, {"AVRDUDE_FLAGS += -U lfuse:w:98:m"}},
        {"write high", [](Project& p) { p.writeFuses[FuseHigh] = true; }, {"AVRDUDE_FLAGS += -U hfuse:w:217:m"}},
        {"write ext", [](Project& p) { p.writeFuses[FuseExt] = true; }, {"AVRDUDE_FLAGS += -U efuse:w:253:m"}},
        {"write boot", [](Project& p) { p.writeFuses[FuseBoot] = true; }, {"AVRDUDE_WRITE_LOCK += -U lock:w:60:m"}},
        {"low byte", [](Project& p) { p.fuses[FuseLow] = 1; }, {"#AVRDUDE_FLAGS += -U lfuse:w:1:m"}},
        {"high byte", [](Project& p) { p.fuses[FuseHigh] = 2; }, {"#AVRDUDE_FLAGS += -U hfuse:w:2:m"}},
        {"ext byte", [](Project& p) { p.fuses[FuseExt] = 3; }, {"#AVRDUDE_FLAGS += -U efuse:w:3:m"}},
        {"boot byte", [](Project& p) { p.fuses[FuseBoot] = 4; }, {"#AVRDUDE_WRITE_LOCK += -U lock:w:4:m"}},
        {"spare byte", [](Project& p) { p.fuses[FuseSpare] = 0; }, {}},
        {"target directory", [](Project& p) { p.targetDirectory = "/home/ann/blink/"; }, {}},
        {"processor position", [](Project& p) { p.microBox = 5; }, {}},
    };
    const Lines base = makefileOf(baseProject());
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        Project project = baseProject();
        c.change(project);
        EXPECT_EQ(changedLines(base, makefileOf(project)), c.lines);
    }
}

TEST(ProjectMakefile, ProcessorNameAndIncludeDirectoriesComeBesideTheProject)
{
    const Lines base = makefileOf(baseProject());
    EXPECT_EQ(changedLines(base, makefileOf(baseProject(), "attiny85")), Lines{"MCU = attiny85"});
    EXPECT_EQ(changedLines(base, makefileOf(baseProject(), "atmega8", {"inc", "/opt/avr lib"})),
              Lines{R"(EXTRAINCDIRS =  "inc" "/opt/avr lib")"});
}

// Positions are applied as the window's lists apply them.
TEST(ProjectMakefile, StoredPositionsThatNameNoEntry)
{
    Project project = baseProject();
    project.format = 3;
    project.optimize = -7;
    project.programmer = 33;
    project.port = -1;
    const kestrane::MakefileSettings settings = kestrane::makefileSettings(project, "m", {});
    EXPECT_EQ(settings.format, "ihex");
    EXPECT_EQ(settings.optimize, "s");
    EXPECT_EQ(settings.programmer, "alf");
    EXPECT_EQ(settings.port, "");
}

} // namespace
