#pragma once

#include <string>
#include <vector>

namespace kestrane {

struct Board;
struct Project;

// Sets up the project for the board, changing only what the board states:
// - a processor: the processor (by name, as the list spells it), F_CPU (the board's, or empty to
//   follow the fuses) and the fuse bytes (the board's, or 255 each), with every fuse Write box
//   unticked, so that nothing reaches the chip's fuses until the user asks for it;
// - a programmer: the programmer (by name), the baud rate and the bit clock (the board's, or
//   avrdude's defaults);
// - a USB port: "usb"; a serial port: serialPort when given (the device the user chose), else the
//   project's port when it is a serial device already, else the board's usual device.
// processors: the processor list's names in order. Throws std::runtime_error, changing nothing,
// when the list lacks the board's processor.
void applyBoard(Project& project, const Board& board, const std::vector<std::string>& processors,
                const std::string& serialPort = {});

} // namespace kestrane
