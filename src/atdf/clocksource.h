#pragma once

#include "atdf/devicefile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrane::atdf {

// The system clock in Hz that a value of a clock-select field (a field whose name holds
// "CKSEL") gives when the chip makes the clock itself: an RC oscillator, the watchdog or
// ultra-low-power oscillator, or the PLL running from the RC oscillator. Nothing for a clock
// that comes from outside (a crystal, a resonator, an external clock or RC network), for other
// fields, and where neither the caption nor the data sheet gives a frequency.
std::optional<std::uint32_t> internalClock(const std::string& deviceName, const BitField& field,
                                           const FieldValue& value);

// Where the clock a value of a clock-select field selects comes from, when it comes from outside
// the chip: a chip set to one of these stops running, and so stops answering its programmer,
// unless the board has the part.
enum class OutsideClock { None, Crystal, Resonator, Clock, RcNetwork };
OutsideClock outsideClock(const BitField& field, const FieldValue& value);

// What programming a one-bit field divides the system clock by (8 for CKDIV8); 0 for a field
// that divides nothing.
unsigned clockDivisor(const BitField& field);

} // namespace kestrane::atdf
