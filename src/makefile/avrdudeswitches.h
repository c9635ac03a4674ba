#pragma once

#include "project/avrdudesettings.h"

#include <string>
#include <vector>

namespace kestrane {

// avrdude's -b and -B switches as the makefile gives them, checked the way avrdude 7 reads them.
// Each throws std::runtime_error naming the field when avrdude would refuse or misread the text.

// "-b 115200": digits, no leading zero (avrdude would read "0115200" as an octal number).
std::string baudSwitch(const std::string& baud);
// "-B 125kHz": a number above 0 (microseconds), or a frequency with the unit Hz, kHz or MHz.
std::string bitClockSwitch(const std::string& bitClock);

// avrdude's arguments that reach a chip as the makefile's "program" goal does: the part, the port
// when one is set, the programmer, the baud rate and bit clock when set, and -v -v for "Increace
// Verbosity". Throws as the switches above do.
std::vector<std::string> avrdudeConnectionArguments(const std::string& part, const AvrdudeSettings& avrdude);

} // namespace kestrane
