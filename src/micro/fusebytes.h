#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrane {

// Fuse byte indices: 0 high, 1 low, 2 boot (written by avrdude as the lock byte), 3 extended,
// 4 a spare byte that no description addresses.
enum FuseByteIndex { FuseHigh = 0, FuseLow = 1, FuseBoot = 2, FuseExt = 3, FuseSpare = 4 };
constexpr int FuseByteCount = 5;

using FuseBytes = std::array<std::uint8_t, FuseByteCount>;

// The bytes that descriptions address, the window shows and avrdude writes. Every place that
// names one of them (description keys, window rows, project keys, makefile lines, kestrane-cli)
// goes through its row here.
constexpr int NamedFuseByteCount = 4;

struct FuseByte {
    FuseByteIndex index;
    char letter;                 // description keys "FuseH", "NFuseH", "ClickFuseH" and [Factory] "FuseH"
    std::string_view memory;     // avrdude's memory name, as in "-U hfuse:w:217:m"
    std::string_view caption;    // the row caption on the window's Programmer page
    std::string_view display;    // the row's designer names: this, then with "Hex" and "Bin" after it
    std::string_view writeTick;  // the designer name of the row's "Write" tick
    std::string_view projectKey; // [Fuses] key of the value in a project file
    std::string_view writeKey;   // [Fuses] key of its "Write" tick in a project file
    std::string_view cliName;    // kestrane-cli option and output name
    // The makefile's comment above the byte's avrdude line, and the variable the line adds to: the
    // lock byte has a variable of its own, which the "program" rule puts last. The template has
    // always named the lock byte's line as the extended fuse's.
    std::string_view makefileComment;
    std::string_view makefileVariable;
};

// Row i describes byte i.
// clang-format off
inline constexpr std::array<FuseByte, NamedFuseByteCount> FuseByteTable{{
    {FuseHigh, 'H', "hfuse", "High Fuses", "HighFuse", "WrHFuse", "0", "Write_High_Fuses", "high",
     "# Write the High fuse", "AVRDUDE_FLAGS"},
    {FuseLow, 'L', "lfuse", "Low Fuses", "LowFuse", "WrLFuse", "1", "Write_Low_Fuses", "low",
     "# Write the Low fuse", "AVRDUDE_FLAGS"},
    {FuseBoot, 'B', "lock", "Boot Fuses", "BootFuse", "WrBFuse", "2", "Write_Boot_Fuses", "lock",
     "# Write the Extended fuse", "AVRDUDE_WRITE_LOCK"},
    {FuseExt, 'E', "efuse", "Ext. Fuses", "ExtFuse", "WrEFuse", "3", "Write_Extended_Fuses", "ext",
     "# Write the Extended fuse", "AVRDUDE_FLAGS"},
}};
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < FuseByteTable.size(); ++i)
            if (FuseByteTable[i].index != static_cast<FuseByteIndex>(i))
                return false;
        return true;
    }(),
    "row i of the fuse byte table describes byte i");

constexpr const FuseByte& fuseByte(FuseByteIndex index)
{
    return FuseByteTable[static_cast<std::size_t>(index)];
}

using FuseByteOrder = std::array<FuseByteIndex, NamedFuseByteCount>;
// The order people read the bytes in: top to bottom on the window's Programmer page, and
// kestrane-cli's options and output.
inline constexpr FuseByteOrder ShownFuseOrder{FuseHigh, FuseLow, FuseExt, FuseBoot};
// The avrdude lines of a makefile: the lock byte last, after the fuses it may protect.
inline constexpr FuseByteOrder MakefileFuseOrder{FuseLow, FuseHigh, FuseExt, FuseBoot};

// Whether avrdude writes each named byte, indexed by FuseByteIndex.
using FuseWriteFlags = std::array<bool, NamedFuseByteCount>;

// A stored number as a fuse byte: its low eight bits, so 300 gives 44 and -1 gives 255.
constexpr std::uint8_t lowEightBits(int value)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace kestrane
