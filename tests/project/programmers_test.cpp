// The programmer list, and a project's programmer and port by name and by position.
#include "ini/inifile.h"
#include "project/programmers.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>
#include <string>
#include <vector>

namespace {

using kestrane::Programmers;
using kestrane::Project;

// Collects the ids at positions first up to, but not including, end. The caller must keep end
// within the size of Programmers, as nothing here checks it.
std::vector<std::string> idsFrom(std::size_t first, std::size_t end)
{
    std::vector<std::string> ids;
    for (std::size_t i = first; i < end; ++i)
        ids.emplace_back(Programmers[i].id);
    return ids;
}

// Stored projects rely on these positions: an entry never moves.
TEST(Programmers, EveryEntryKeepsItsPosition)
{
    EXPECT_EQ(idsFrom(0, 12),
              (std::vector<std::string>{"alf",
                                        "avr910",
                                        "avrisp",
                                        "bascom",
                                        "bsd",
                                        "dt006",
                                        "pavr",
                                        "picoweb",
                                        "pony",
                                        "sp12",
                                        "stk200",
                                        "stk500"}));
    // Running to Programmers.size() makes an added entry fail here until it is listed too. These
    // are positions 12 to 32; a new one belongs at the end, since anywhere earlier it would shift
    // the entries after it.
    EXPECT_EQ(idsFrom(12, Programmers.size()),
              (std::vector<std::string>{
                  "usbasp",     "usbasp-clone", "usbtiny",     "avrisp2",  "stk500v2", "stk500v1",     "arduino",
                  "arduinoisp", "avr109",       "butterfly",   "wiring",   "urclock",  "atmelice_isp", "dragon_isp",
                  "jtag3isp",   "pickit2",      "pickit4_isp", "snap_isp", "ft232r",   "buspirate",    "linuxspi"}));
    // insert reports false for an id already in the set. A repeated id would make looking up a
    // position by name ambiguous.
    std::set<std::string_view> unique;
    for (const kestrane::Programmer& programmer : Programmers)
        EXPECT_TRUE(unique.insert(programmer.id).second) << programmer.id << " twice";
    EXPECT_EQ(kestrane::programmerPosition("usbasp"), 12);
    EXPECT_EQ(kestrane::programmerPosition("USBASP"), -1) << "ids are compared exactly";
    EXPECT_EQ(kestrane::programmerEntry(Programmers[12]), "usbasp \u2014 USBasp, USB");
}

TEST(Programmers, KindsAndPictures)
{
    // Filled in table order, so the comparison after the loop checks the order of the bootloaders
    // as well as which entries count as such.
    std::vector<std::string> bootloaders;
    for (const kestrane::Programmer& programmer : Programmers) {
        SCOPED_TRACE(std::string(programmer.id));
        if (kestrane::isBootloader(programmer.id))
            bootloaders.emplace_back(programmer.id);
        // The picture's length is passed along because its characters need not end in a null. The
        // path starts at the source tree, so the test does not depend on the directory it is run
        // from.
        EXPECT_TRUE(QFile::exists(QStringLiteral(KESTRANE_SOURCE_DIR "/resources/")
                                  + QString::fromLatin1(programmer.picture.data(), programmer.picture.size())));
    }
    EXPECT_EQ(bootloaders, (std::vector<std::string>{"arduino", "avr109", "butterfly", "wiring", "urclock"}));
    EXPECT_EQ(kestrane::diagramPicture("sp12"), "SP12.gif");
    EXPECT_EQ(kestrane::diagramPicture("usbasp"), kestrane::IspPicture);
    EXPECT_EQ(kestrane::diagramPicture("arduino"), kestrane::BootloaderPicture);
    // stk200 is in the table and still has no diagram, the same answer as for an empty or unknown
    // id.
    for (const char* none : {"stk200", "", "no-such-programmer"})
        EXPECT_EQ(kestrane::diagramPicture(none), kestrane::NoPicture) << none;
}

// One stored file and what reading it must give; the test puts the section header in front of the
// keys.
struct StoredCase {
    const char* file;       // the [Settings] keys
    const char* programmer; // what the project names
    const char* port;
};

TEST(ProgrammerChoice, ANameWinsOverThePosition)
{
    // A stored name that is not empty wins, even one the table lacks, such as avrftdi. Otherwise
    // the position decides: 11 is stk500 and port 4 is com1, -1 selects nothing, and a position
    // past the end gives the first entry. The row with 33 relies on the table ending at 32, so it
    // has to change when an entry is added.
    const StoredCase cases[] = {
        {"", "alf", "lpt1"},                           // a file without the keys
        {"Programmer=11\nPort=4\n", "stk500", "com1"}, // written before the names
        {"Programmer=9\nPort=5\n", "sp12", "com2"},
        {"Programmer=12\nPort=8\n", "usbasp", "usb"},
        {"Programmer=33\nPort=9\n", "alf", "lpt1"}, // no such entry: the first, as a list applies it
        {"Programmer=-1\nPort=-1\n", "", ""},
        {"Programmer=11\nProgrammerName=arduino\nPort=4\nPortName=/dev/ttyACM0\n", "arduino", "/dev/ttyACM0"},
        {"Programmer=-1\nProgrammerName=avrftdi\nPort=-1\nPortName=usb:0001\n", "avrftdi", "usb:0001"},
        {"Programmer=11\nProgrammerName=\nPort=4\nPortName=\n", "stk500", "com1"},
        {"ProgrammerName=usbtiny\nPortName=usb\n", "usbtiny", "usb"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Project project =
            kestrane::readProject(kestrane::IniFile::fromText(std::string("[Settings]\n") + c.file));
        EXPECT_EQ(project.avrdude.programmer, c.programmer);
        EXPECT_EQ(project.avrdude.port, c.port);
    }
}

// Both are written: the name, and for old readers the entry's position, or -1 (nothing
// selected) for what their lists lack.
TEST(ProgrammerChoice, NamingStoresTheNameAndThePositionOldReadersUse)
{
    // A pointer to member picks the field under test, so one loop covers both the programmer and
    // the port.
    const struct {
        std::string kestrane::AvrdudeSettings::*choice;
        const char* positionKey;
        const char* nameKey;
        const char* name;
        int position;
    } cases[] = {
        {&kestrane::AvrdudeSettings::programmer, "Programmer", "ProgrammerName", "stk500", 11},
        {&kestrane::AvrdudeSettings::programmer, "Programmer", "ProgrammerName", "usbasp", 12},
        {&kestrane::AvrdudeSettings::programmer, "Programmer", "ProgrammerName", "linuxspi", 32},
        {&kestrane::AvrdudeSettings::programmer, "Programmer", "ProgrammerName", "avrftdi", -1},
        {&kestrane::AvrdudeSettings::programmer, "Programmer", "ProgrammerName", "", -1},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "lpt1", 0},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "com4", 7},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "usb", 8},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "/dev/ttyUSB0", -1},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "COM1", -1},
        {&kestrane::AvrdudeSettings::port, "Port", "PortName", "", -1},
    };
    // Positions come from an exact comparison, so "COM1" is stored as -1 although com1 has a
    // position. The name is kept as typed in either case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        // The dot binds tighter than the pointer-to-member operator, so this reads as
        // (project.avrdude).*(c.choice).
        project.avrdude.*c.choice = c.name;
        kestrane::IniFile ini = kestrane::IniFile::fromText("");
        kestrane::writeProject(ini, project);
        // The fallbacks "?" and 99 match no expected value, so a key that was never written cannot
        // pass for an empty name or for -1.
        EXPECT_EQ(ini.readString("Settings", c.nameKey, "?"), c.name);
        EXPECT_EQ(ini.readInteger("Settings", c.positionKey, 99), c.position);
        // For the empty name this depends on the -1 beside it: reading falls back to the position
        // when the name is empty, and any valid position would bring back an entry nobody chose.
        EXPECT_EQ(kestrane::readProject(ini).avrdude.*c.choice, c.name);
    }
}

} // namespace
