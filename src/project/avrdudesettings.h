#pragma once

#include "micro/fusebytes.h"

#include <string>

namespace kestrane {

// What avrdude is told: the part of a project that the makefile's "program" goal passes on as it
// stands. A project holds one (project/project.h) and so does what a makefile is made from
// (makefile/generator.h).
struct AvrdudeSettings {
    std::string programmer; // avrdude's id; empty: none
    std::string port;       // as avrdude takes it ("usb", "/dev/ttyACM0", "com1"); empty: its default
    std::string baud;       // -b: digits; empty for avrdude's default
    std::string bitClock;   // -B: e.g. "10", "1.5" or "125kHz"; empty for the default
    bool writeFlash = false;
    bool writeEeprom = false;
    bool runAfterProgramming = false;
    bool enableCycleCounter = false;
    bool disableAutoVerify = false;
    bool increaseVerbosity = false;
    FuseWriteFlags writeFuses{}; // indexed by FuseByteIndex
    FuseBytes fuses{255, 255, 255, 255, 255};

    bool operator==(const AvrdudeSettings&) const = default;
};

} // namespace kestrane
