#pragma once

#include <string>

namespace kestrane {

// avrdude's -b and -B switches as the makefile gives them, checked the way avrdude 7 reads them.
// Each throws std::runtime_error naming the field when avrdude would refuse or misread the text.

// "-b 115200": digits, no leading zero (avrdude would read "0115200" as an octal number).
std::string baudSwitch(const std::string& baud);
// "-B 125kHz": a number above 0 (microseconds), or a frequency with the unit Hz, kHz or MHz.
std::string bitClockSwitch(const std::string& bitClock);

} // namespace kestrane
