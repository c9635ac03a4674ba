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
    std::string_view projectKey; // [Fuses] key of the value in a project file
    std::string_view writeKey;   // [Fuses] key of its "Write" tick in a project file
    std::string_view cliName;    // kestrane-cli option and output name
};

// Row i describes byte i.
inline constexpr std::array<FuseByte, NamedFuseByteCount> FuseByteTable{{
    {FuseHigh, 'H', "hfuse", "High Fuses", "0", "Write_High_Fuses", "high"},
    {FuseLow, 'L', "lfuse", "Low Fuses", "1", "Write_Low_Fuses", "low"},
    {FuseBoot, 'B', "lock", "Boot Fuses", "2", "Write_Boot_Fuses", "lock"},
    {FuseExt, 'E', "efuse", "Ext. Fuses", "3", "Write_Extended_Fuses", "ext"},
}};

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
// Top to bottom on the window's Programmer page.
inline constexpr FuseByteOrder WindowFuseOrder{FuseHigh, FuseLow, FuseExt, FuseBoot};
// The avrdude lines of a makefile: the lock byte last, after the fuses it may protect.
inline constexpr FuseByteOrder MakefileFuseOrder{FuseLow, FuseHigh, FuseExt, FuseBoot};
// kestrane-cli's options and output.
inline constexpr FuseByteOrder CliFuseOrder{FuseHigh, FuseLow, FuseExt, FuseBoot};

// Whether avrdude writes each named byte, indexed by FuseByteIndex.
using FuseWriteFlags = std::array<bool, NamedFuseByteCount>;

// A stored number as a fuse byte: its low eight bits, so 300 gives 44 and -1 gives 255.
constexpr std::uint8_t lowEightBits(int value)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace kestrane
