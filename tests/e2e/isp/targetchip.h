#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What the in-system programmer's target model knows of one kind of chip: the figures its data
// sheet gives for serial programming.
enum TargetFuse { LowFuse = 0, HighFuse = 1, ExtendedFuse = 2 };
constexpr int TargetFuseCount = 3;
using TargetFuses = std::array<std::uint8_t, TargetFuseCount>;

// One bit or field of the fuse bytes.
struct FuseField {
    TargetFuse byte;
    std::uint8_t mask;
};

// The system clock each CKSEL value selects: an internal oscillator's frequency in Hz, or one of these.
constexpr std::int64_t externalClock = 0; // a crystal, resonator or clock on the chip's pins
constexpr std::int64_t reservedClock = -1;

struct TargetChip {
    std::string_view name; // as the data sheet writes it; the command line takes it in any case
    std::array<std::uint8_t, 3> signature;
    std::uint32_t flashBytes;
    std::uint32_t flashPageBytes;
    std::uint32_t eepromBytes;
    std::uint32_t eepromPageBytes;
    TargetFuses fuseBits;     // the bits each fuse byte has; 0 for a byte the chip lacks
    TargetFuses factoryFuses; // with the bits a byte lacks read as 1
    std::uint8_t lockBits;    // the bits the lock byte has; LB1 is bit 0, LB2 bit 1
    std::array<std::uint8_t, 2> calibration;
    int calibrationBytes;
    FuseField spien;
    FuseField rstdisbl;
    FuseField dwen;
    FuseField eesave;
    FuseField ckdiv8;
    FuseField cksel;
    std::array<std::int64_t, 16> clockOfCksel;
    // The wait before the next instruction (tWD), in microseconds.
    std::uint32_t fuseWriteMicros;
    std::uint32_t flashWriteMicros;
    std::uint32_t eepromWriteMicros;
    std::uint32_t chipEraseMicros;

    bool hasFuse(TargetFuse byte) const { return fuseBits[byte] != 0; }
    // A field's bits are programmed when they read 0.
    bool programmed(const TargetFuses& fuses, FuseField field) const { return (fuses[field.byte] & field.mask) == 0; }
};

// Null when no chip has that name.
const TargetChip* findTargetChip(std::string_view name);

// The names findTargetChip() knows, for messages.
std::string targetChipNames();
