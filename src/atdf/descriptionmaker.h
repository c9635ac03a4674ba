#pragma once

#include "atdf/devicefile.h"

#include <string>

namespace kestrane::atdf {

// Goes into every description's version text; raise it whenever the output changes.
constexpr int ConverterVersion = 4;

// The texts that warn about a setting which cuts the chip off from serial programming, locks it,
// or stops it without a clock part on the board.
extern const char* const IspNote;
extern const char* const DebugWireNote;
extern const char* const LockNote;
extern const char* const CrystalNote;
extern const char* const ResonatorNote;
extern const char* const ExternalClockNote;
extern const char* const ExternalRcNote;

// "<device name>.Dat"
std::string descriptionFileName(const DeviceFile& device);

// The processor description of the device: version, name, memory sizes and signature, factory bytes and one option per
// line of the fuse list, byte by byte (low, high, extended, lock).
//
// Each byte starts with a header line. A one-bit field gives "[on]  NAME: caption" (shown while
// the bit is 0, programmed; a click sets it to 1) and "[off] NAME: caption" (the other way round);
// a multi-bit field without values gives such a pair per bit ("NAME bit k"). An enumerated field
// gives per value "(*) NAME: caption", shown while the field holds the value, and "( ) NAME:
// caption", shown while it does not, whose click sets the value; values the vendor does not list
// get a "(*)" line only, and values that share a caption get their number added. So every
// field shows exactly one line per value, at a fixed place. The "(*)" line of a clock source
// inside the chip carries its frequency ("Clock", Hz), the "[on]" line of CKDIV8 its divisor
// ("ClockDivide"), so that the options shown tell the system clock.
//
// A harmful setting (ISP off, reset or debugWIRE on, memory locked, a clock from a part outside
// the chip) has its warning "(!) ..." on every line of it, shown or clickable; the line that shows
// it in effect is marked "Lockout=1", which the lock-out guards go by.
std::string makeDescription(const DeviceFile& device);

} // namespace kestrane::atdf
