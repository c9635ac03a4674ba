#pragma once

#include "micro/fusebytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrane {

constexpr int MatchAlternatives = 9;

// One fuse option of a processor description. Masks use their low 8 bits only.
struct TFuseRecord {
    std::string Description; // at most 255 characters
    std::int32_t MatchCare[MatchAlternatives][FuseByteCount] = {};
    std::int32_t MatchZero[MatchAlternatives][FuseByteCount] = {};
    std::int32_t ExclCare[FuseByteCount] = {};
    std::int32_t ExclZero[FuseByteCount] = {};
    std::int32_t ClickSet[FuseByteCount] = {};
    std::int32_t ClickKeep[FuseByteCount] = {};
    std::uint32_t Clock = 0;       // Hz of the system clock this option selects; 0: none
    std::uint32_t ClockDivide = 0; // what this option divides the system clock by; 0: nothing
    // The setting this option shows, once on the chip, can cut the user off from it (key "Lockout");
    // its text then carries the warning "(!) ..." that says what is lost.
    bool Lockout = false;
};

// The options of the loaded description, record n being section "Fuse n".
using FuseStream = std::vector<TFuseRecord>;

} // namespace kestrane
