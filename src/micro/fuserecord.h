#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrane {

// Fuse byte indices: 0 high, 1 low, 2 boot (written by avrdude as the lock byte), 3 extended,
// 4 a spare byte that no description addresses.
enum FuseByteIndex { FuseHigh = 0, FuseLow = 1, FuseBoot = 2, FuseExt = 3, FuseSpare = 4 };
constexpr int FuseByteCount = 5;
constexpr int MatchAlternatives = 9;

using FuseBytes = std::array<std::uint8_t, FuseByteCount>;

// One fuse option of a processor description. Masks use their low 8 bits only.
struct TFuseRecord {
    std::string Description;   // at most 255 characters
    std::int32_t DescLength = 0;
    std::int32_t MatchCare[MatchAlternatives][FuseByteCount] = {};
    std::int32_t MatchZero[MatchAlternatives][FuseByteCount] = {};
    std::int32_t ExclCare[FuseByteCount] = {};
    std::int32_t ExclZero[FuseByteCount] = {};
    std::int32_t ClickSet[FuseByteCount] = {};
    std::int32_t ClickKeep[FuseByteCount] = {};
    std::uint32_t Clock = 0;         // Hz of the system clock this option selects; 0: none
    std::uint32_t ClockDivide = 0;   // what this option divides the system clock by; 0: nothing
};

// The options of the loaded description, record n being section "Fuse n".
using FuseStream = std::vector<TFuseRecord>;

} // namespace kestrane
