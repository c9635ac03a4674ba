#pragma once

#include <array>
#include <string_view>

namespace kestrane {

// The fixed entries of the window's drop-down lists. Projects store positions in these lists,
// so their order is part of the project file format and must never change.
inline constexpr std::array<std::string_view, 5> OptimizeChoices{"s", "0", "1", "2", "3"};
inline constexpr std::array<std::string_view, 4> CStandardChoices{"gnu99", "c99", "gnu89", "c89"};
inline constexpr std::array<std::string_view, 3> FormatChoices{"ihex", "srec", "binary"};
// The ports offered always; "usb" is what avrdude calls any USB programmer. The programmer list
// is in project/programmers.h.
inline constexpr std::array<std::string_view, 9> PortChoices{
    "lpt1", "lpt2", "lpt3", "lpt4", "com1", "com2", "com3", "com4", "usb"};

// A stored position as a list applies it: -1 selects nothing; a position that names no entry
// selects the first, as a missing key does.
constexpr int appliedPosition(int stored, int count)
{
    if (stored == -1)
        return -1;
    return stored >= 0 && stored < count ? stored : 0;
}

// The entry at a position, or the empty text when the position names none (nothing selected).
template <std::size_t N>
constexpr std::string_view choiceAt(const std::array<std::string_view, N>& choices, int position)
{
    return position >= 0 && static_cast<std::size_t>(position) < N ? choices[position] : std::string_view{};
}

} // namespace kestrane
