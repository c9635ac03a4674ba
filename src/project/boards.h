#pragma once

#include "micro/fusebytes.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrane {

class IniFile;

// The file of board presets: the one the program ships beside its descriptions, and one of the
// same name in the user's configuration directory that adds boards or replaces shipped ones.
inline constexpr std::string_view BoardsFileName = "Boards.ini";

// How a board reaches avrdude: what the project's port becomes when the board is applied.
enum class BoardPort {
    Unstated, // the board leaves the port as it is
    Usb,      // "usb", which avrdude takes for any USB programmer
    Serial,   // a serial device; Board::port is the one it usually appears as
};

// One preset: what a person would otherwise have to know about a board to set a project up for
// it. A preset states some of these and leaves the rest (an "Arduino as ISP" programs any chip).
struct Board {
    std::string name;
    std::string processor;    // as the processor list names it, e.g. "ATmega328P"; empty: any
    std::string cpuFrequency; // F_CPU in Hz; empty: the clock the fuses select
    std::string programmer;   // avrdude's id; empty: any
    std::string baud;         // avrdude -b; empty: avrdude's default
    std::string bitClock;     // avrdude -B; empty: avrdude's default
    BoardPort portKind = BoardPort::Unstated;
    std::string port; // with BoardPort::Serial: the usual device, e.g. "/dev/ttyACM0"
    // The fuse bytes as the board's maker leaves them (255 for a byte the board does not state,
    // as for a byte the processor lacks); nullopt when the board states none.
    std::optional<FuseBytes> fuses;

    std::string file; // the file the board was read from
    bool fromUser = false;
};

// The boards of the files read so far, and what was wrong in them.
struct BoardList {
    std::vector<Board> boards;
    // One message a problem, naming the file and the line: "<file> line 7: ...". A board with a
    // problem is left out; the other boards of its file are read.
    std::vector<std::string> problems;
};

// Adds the boards of one file, in the file's order. A board whose name the list holds already
// (letter case ignored) takes that board's place. file names the file in messages.
void readBoards(const IniFile& ini, bool fromUser, BoardList& list);

// The shipped file, then the user's. The user's file may be missing; a missing shipped file, or
// a file that cannot be read, is a problem of the list, never an exception.
BoardList loadBoards(const std::string& shippedFile, const std::string& userFile);

} // namespace kestrane
