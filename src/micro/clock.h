#pragma once

#include "micro/fuserecord.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrane {

// The system clock in Hz that the fuse bytes select, as the description tells it: the "Clock"
// of the options in effect, divided by the "ClockDivide" of those in effect. Unknown when no
// option in effect names a clock (an external crystal or clock), when two of them disagree, or
// when the division leaves less than 1 Hz.
std::optional<std::uint32_t> selectedClock(const FuseStream& options, const FuseBytes& fuses);

// The value of a "Clock" or "ClockDivide" key: a decimal number from 1 to 4294967295; anything
// else, an empty value included, gives 0 (none).
std::uint32_t readClockValue(std::string_view value);

} // namespace kestrane
