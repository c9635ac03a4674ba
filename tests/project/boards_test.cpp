// The board presets: the shipped file checked against the boards' own data, the user's file,
// its mistakes, and what applying a board does to a project.
#include "common/files.h"
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/description.h"
#include "project/applyboard.h"
#include "project/boards.h"
#include "project/programmers.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <map>

using namespace kestrane;

namespace {

const std::string ShippedBoards = std::string(KESTRANE_SOURCE_DIR) + "/boards/Boards.ini";
const std::string Descriptions = std::string(KESTRANE_SOURCE_DIR) + "/descriptions/";
// Arduino's own data for its AVR boards, from Debian's arduino-core-avr.
const std::string ArduinoAvr = "/usr/share/arduino/hardware/arduino/avr/";

const Board& boardNamed(const BoardList& list, const std::string& name)
{
    for (const Board& board : list.boards)
        if (board.name == name)
            return board;
    throw std::runtime_error("no board " + name);
}

// key=value lines, as Arduino's boards.txt and programmers.txt hold them.
std::map<std::string, std::string> arduinoProperties(const std::string& file)
{
    std::map<std::string, std::string> properties;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (!line.starts_with('#') && equals != std::string::npos)
            properties[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return properties;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(ShippedBoards, ReadWithoutAProblemInTheirOrder)
{
    const BoardList list = loadBoards(ShippedBoards, "");
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    std::vector<std::string> names;
    for (const Board& board : list.boards) {
        names.push_back(board.name);
        EXPECT_FALSE(board.fromUser);
        EXPECT_EQ(board.file, ShippedBoards);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Arduino Uno",
                                        "Arduino Nano",
                                        "Arduino Nano (old bootloader)",
                                        "Arduino Pro Mini 5 V, 16 MHz",
                                        "Arduino Pro Mini 3.3 V, 8 MHz",
                                        "Arduino Mega 2560",
                                        "ATtiny85 on a USBasp",
                                        "ATtiny13A on a USBasp",
                                        "Arduino as ISP"}));
}

// Each Arduino board as Arduino's boards.txt sets it up: processor, clock, upload protocol and
// speed, and the fuse and lock bytes its bootloader is burnt with.
TEST(ShippedBoards, ArduinoBoardsAsArduinoSetsThemUp)
{
    if (!QFileInfo::exists(QString::fromStdString(ArduinoAvr + "boards.txt")))
        GTEST_SKIP() << "arduino-core-avr is not installed (scripts/setup.sh installs it)";
    const auto boardsTxt = arduinoProperties(ArduinoAvr + "boards.txt");
    const BoardList list = loadBoards(ShippedBoards, "");
    const struct {
        const char* board;
        const char* id;   // in boards.txt
        const char* menu; // the processor menu's entry, where the board has one
    } cases[] = {
        {"Arduino Uno", "uno", ""},
        {"Arduino Nano", "nano", "atmega328"},
        {"Arduino Nano (old bootloader)", "nano", "atmega328old"},
        {"Arduino Pro Mini 5 V, 16 MHz", "pro", "16MHzatmega328"},
        {"Arduino Pro Mini 3.3 V, 8 MHz", "pro", "8MHzatmega328"},
        {"Arduino Mega 2560", "mega", "atmega2560"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const Board& board = boardNamed(list, c.board);
        // A menu entry's value wins over the board's own.
        const auto value = [&](const std::string& key) {
            const std::string id(c.id);
            const auto menu = boardsTxt.find(id + ".menu.cpu." + c.menu + "." + key);
            if (*c.menu && menu != boardsTxt.end())
                return menu->second;
            const auto own = boardsTxt.find(id + "." + key);
            return own == boardsTxt.end() ? std::string("<none>") : own->second;
        };
        const auto byte = [&](const std::string& key) { return std::stoi(value(key), nullptr, 16); };
        EXPECT_EQ(lowerCase(board.processor), value("build.mcu"));
        EXPECT_EQ(board.cpuFrequency + "L", value("build.f_cpu"));
        EXPECT_EQ(board.programmer, value("upload.protocol"));
        EXPECT_EQ(board.baud, value("upload.speed"));
        ASSERT_TRUE(board.fuses);
        EXPECT_EQ((*board.fuses)[FuseLow], byte("bootloader.low_fuses"));
        EXPECT_EQ((*board.fuses)[FuseHigh], byte("bootloader.high_fuses"));
        EXPECT_EQ((*board.fuses)[FuseExt], byte("bootloader.extended_fuses"));
        EXPECT_EQ((*board.fuses)[FuseBoot], byte("bootloader.lock_bits"));
    }

    const auto programmersTxt = arduinoProperties(ArduinoAvr + "programmers.txt");
    const Board& isp = boardNamed(list, "Arduino as ISP");
    EXPECT_EQ(isp.programmer, programmersTxt.at("arduinoasisp.protocol"));
    EXPECT_EQ(isp.baud, programmersTxt.at("arduinoasisp.speed"));
    EXPECT_TRUE(isp.processor.empty());
    EXPECT_FALSE(isp.fuses);
}

// Every processor a board names has a shipped description, every programmer is in the list, and
// a bare chip comes with its factory bytes and the clock they select.
TEST(ShippedBoards, ProcessorsProgrammersAndFactoryChips)
{
    const BoardList list = loadBoards(ShippedBoards, "");
    for (const Board& board : list.boards) {
        SCOPED_TRACE(board.name);
        EXPECT_NE(findProgrammer(board.programmer), nullptr) << board.programmer;
        if (board.processor.empty())
            continue;
        EXPECT_TRUE(QFileInfo(QString::fromStdString(Descriptions + board.processor + ".Dat")).isFile());
        ASSERT_TRUE(board.fuses);
        const ProcessorDescription description = loadDescriptionFile(Descriptions + board.processor + ".Dat");
        const std::optional<std::uint32_t> clock = selectedClock(description.options, *board.fuses);
        if (board.programmer == "usbasp") {
            EXPECT_EQ(board.portKind, BoardPort::Usb);
            ASSERT_TRUE(description.factory);
            EXPECT_EQ(*board.fuses, *description.factory);
            ASSERT_TRUE(clock);
            EXPECT_EQ(board.cpuFrequency, std::to_string(*clock));
        } else {
            // A crystal: the fuses fix no frequency, so the board's F_CPU is all the makefile has.
            EXPECT_EQ(board.portKind, BoardPort::Serial);
            EXPECT_FALSE(clock) << *clock;
        }
    }
    EXPECT_EQ(boardNamed(list, "ATtiny85 on a USBasp").cpuFrequency, "1000000");
    EXPECT_EQ(boardNamed(list, "ATtiny13A on a USBasp").cpuFrequency, "1200000");
}

// The user's file adds boards and replaces a shipped one of the same name in its place; a
// mistake names the file and the line and leaves out that board only.
TEST(UserBoards, AddReplaceAndReportMistakesByLine)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("Boards.ini");
    writeFile(user,
              "; my boards\n"                 // 1
              "[My ATmega8]\n"                // 2
              "Processor=ATmega8\n"           // 3
              "F_CPU=7372800\n"               // 4
              "Programmer=usbtiny\n"          // 5
              "lfuse=0xE4\n"                  // 6
              "#hfuse=0xD9\n"                 // 7: put out of use
              "\n"                            // 8
              "[arduino uno]\n"               // 9: replaces the shipped one
              "Processor=ATmega328P\n"        // 10
              "F_CPU=16000000\n"              // 11
              "Programmer=urclock\n"          // 12
              "Port=/dev/ttyUSB1\n"           // 13
              "[Typo]\n"                      // 14
              "Programer=usbasp\n"            // 15
              "[Slow]\n"                      // 16
              "Processor=ATtiny85\n"          // 17
              "F_CPU=1 MHz\n"                 // 18
              "lfuse=0x162\n"                 // 19
              "[No chip]\n"                   // 20
              "Programmer=usbasp\n"           // 21
              "efuse=0xFF\n"                  // 22
              "[Nothing]\n"                   // 23
              "Processor=\n"                  // 24
              "Programmer usbasp\n"           // 25
              "[Dangerous]\n"                 // 26
              "Programmer=-C/tmp/evil.conf\n" // 27
              "Port=$(shell rm -rf ~)\n");    // 28
    const BoardList list = loadBoards(ShippedBoards, user.toStdString());

    const std::string file = QDir::toNativeSeparators(user).toStdString();
    const std::vector<std::string> expected{
        file + " line 25: this line is neither Key=value, a [board name] nor a comment (; or #)",
        file
            + " line 15: unknown key Programer (a board takes Processor, F_CPU, Programmer, Baud, BitClock, Port, "
              "hfuse, lfuse, lock, efuse)",
        file + " line 18: F_CPU \"1 MHz\" is not a clock in Hz (digits, such as 16000000)",
        file + " line 19: lfuse \"0x162\" is not a byte (0 to 255, or 0x00 to 0xFF)",
        file + " line 20: board \"No chip\" gives fuse bytes but no Processor they belong to",
        file
            + " line 23: board \"Nothing\" states nothing (a board takes Processor, F_CPU, Programmer, Baud, "
              "BitClock, Port, hfuse, lfuse, lock, efuse)",
        file + " line 27: Programmer \"-C/tmp/evil.conf\" is not an avrdude programmer id (such as usbasp)",
        file + " line 28: Port \"$(shell rm -rf ~)\" is neither usb nor a serial device (such as /dev/ttyACM0)",
    };
    EXPECT_EQ(list.problems, expected);

    std::vector<std::string> names;
    for (const Board& board : list.boards)
        names.push_back(board.name + (board.fromUser ? " (user)" : ""));
    EXPECT_EQ(names.front(), "arduino uno (user)"); // in the shipped board's place
    EXPECT_EQ(names.back(), "My ATmega8 (user)");
    EXPECT_EQ(names.size(), 10u);

    const Board& mine = boardNamed(list, "My ATmega8");
    EXPECT_EQ(mine.file, user.toStdString());
    EXPECT_EQ(mine.cpuFrequency, "7372800");
    EXPECT_EQ(mine.fuses, (FuseBytes{255, 0xE4, 255, 255, 255}));
    const Board& uno = boardNamed(list, "arduino uno");
    EXPECT_EQ(uno.programmer, "urclock");
    EXPECT_EQ(uno.port, "/dev/ttyUSB1");
    EXPECT_FALSE(uno.fuses);
}

// Files that cannot be read as board files are problems of the list, never a failure of it.
TEST(UserBoards, FilesThatCannotBeReadLeaveTheOthers)
{
    QTemporaryDir dir;
    const std::string shippedCount = std::to_string(loadBoards(ShippedBoards, "").boards.size());

    const BoardList missingUser = loadBoards(ShippedBoards, dir.filePath("Boards.ini").toStdString());
    EXPECT_TRUE(missingUser.problems.empty());
    EXPECT_EQ(std::to_string(missingUser.boards.size()), shippedCount);

    // A directory where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Boards.ini"));
    const BoardList unreadable = loadBoards(ShippedBoards, dir.filePath("Boards.ini").toStdString());
    ASSERT_EQ(unreadable.problems.size(), 1u);
    EXPECT_NE(unreadable.problems[0].find(dir.filePath("Boards.ini").toStdString()), std::string::npos);
    EXPECT_EQ(std::to_string(unreadable.boards.size()), shippedCount);

    const BoardList noShipped = loadBoards(dir.filePath("none.ini").toStdString(), "");
    ASSERT_EQ(noShipped.problems.size(), 1u);
    EXPECT_NE(noShipped.problems[0].find("none.ini are missing"), std::string::npos) << noShipped.problems[0];

    // Thousands of mistakes: a few are listed, the rest counted.
    std::string many = "[Many]\n";
    for (int i = 0; i < 5000; ++i)
        many += "Key" + std::to_string(i) + "=1\n";
    const QString manyFile = dir.filePath("many.ini");
    writeBytes(manyFile, many);
    const BoardList flooded = loadBoards(ShippedBoards, manyFile.toStdString());
    ASSERT_EQ(flooded.problems.size(), 21u);
    EXPECT_EQ(flooded.problems.back(), QDir::toNativeSeparators(manyFile).toStdString() + ": 4980 more problems");
}

TEST(ApplyBoard, SetsWhatTheBoardStatesAndNothingElse)
{
    const BoardList list = loadBoards(ShippedBoards, "");
    const std::vector<std::string> processors{"AT90CAN128", "ATmega2560", "ATmega328P", "ATtiny13A", "ATtiny85"};

    Project project;
    project.cFiles = {"main"};
    project.avrdude.writeFlash = true;
    project.avrdude.writeFuses = {true, true, true, true};
    project.avrdude.bitClock = "10";
    applyBoard(project, boardNamed(list, "Arduino Uno"), processors);
    EXPECT_EQ(project.microName, "ATmega328P");
    EXPECT_EQ(project.microBox, 2);
    EXPECT_EQ(project.cpuFrequency, "16000000");
    EXPECT_EQ(project.avrdude.programmer, "arduino");
    EXPECT_EQ(project.avrdude.baud, "115200");
    EXPECT_EQ(project.avrdude.bitClock, ""); // the USBasp's slow clock goes with it
    EXPECT_EQ(project.avrdude.port, "/dev/ttyACM0");
    EXPECT_EQ(project.avrdude.fuses, (FuseBytes{0xDE, 0xFF, 0x0F, 0xFD, 255}));
    EXPECT_EQ(project.avrdude.writeFuses, (FuseWriteFlags{false, false, false, false}));
    EXPECT_EQ(project.cFiles, std::vector<std::string>{"main"});
    EXPECT_TRUE(project.avrdude.writeFlash);

    // The serial device the user chose wins; else one the project names already stays.
    applyBoard(project, boardNamed(list, "Arduino Nano"), processors, "/dev/ttyUSB3");
    EXPECT_EQ(project.avrdude.port, "/dev/ttyUSB3");
    applyBoard(project, boardNamed(list, "Arduino Mega 2560"), processors);
    EXPECT_EQ(project.avrdude.port, "/dev/ttyUSB3");
    EXPECT_EQ(project.microName, "ATmega2560");

    // A USB programmer on "usb", the bare chip at the clock of its factory fuses.
    applyBoard(project, boardNamed(list, "ATtiny13A on a USBasp"), processors);
    EXPECT_EQ(project.avrdude.port, "usb");
    EXPECT_EQ(project.avrdude.baud, "");
    EXPECT_EQ(project.avrdude.fuses, (FuseBytes{0xFF, 0x6A, 0xFF, 255, 255}));

    // The Arduino as ISP programs the chip the project names, on a serial port.
    Project before = project;
    applyBoard(project, boardNamed(list, "Arduino as ISP"), processors);
    EXPECT_EQ(project.avrdude.programmer, "stk500v1");
    EXPECT_EQ(project.avrdude.baud, "19200");
    EXPECT_EQ(project.avrdude.port, "/dev/ttyACM0");
    before.avrdude.programmer = project.avrdude.programmer;
    before.avrdude.baud = project.avrdude.baud;
    before.avrdude.port = project.avrdude.port;
    EXPECT_EQ(project, before);
}

TEST(ApplyBoard, ProcessorNamedInAnyLetterCaseOrMissing)
{
    Board board;
    board.name = "Lower";
    board.processor = "attiny85";
    board.fuses = FuseBytes{255, 0x62, 255, 255, 255};
    Project project;
    applyBoard(project, board, {"ATmega328P", "ATtiny85"});
    EXPECT_EQ(project.microName, "ATtiny85");
    EXPECT_EQ(project.microBox, 1);

    board.processor = "ATmega4809";
    const Project before = project;
    try {
        applyBoard(project, board, {"ATmega328P", "ATtiny85"});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "The board \"Lower\" needs the processor ATmega4809, which has no description in the "
                     "processor list.");
    }
    EXPECT_EQ(project, before);
}
