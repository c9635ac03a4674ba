/*
 * Holds the constant table of chips the target model can play and looks entries up by name.
 * Callers get a pointer into the table and read sizes, masks and write times from it directly, so
 * supporting another chip means adding an entry here. Fuse settings are described as a byte index
 * plus a mask, which lets the same code test a fuse that sits in different bytes on different
 * chips.
 */
#include "targetchip.h"

#include <algorithm>
#include <cctype>

namespace {

// Short names for the clockOfCksel rows, whose index is the value of the CKSEL field. The
// ATtiny85's factory low fuse 0x62 masked with 0x0F gives 2, the 8,000,000 Hz entry. The ATtiny13A
// lists four clocks only; the other twelve elements become 0, equal to externalClock, but its mask
// 0x03 cannot select them.
constexpr std::int64_t ext = externalClock;
constexpr std::int64_t none = reservedClock;

// The figures of the data sheets' memory, fuse and serial programming tables. The calibration bytes
// are values such chips carry; each chip has its own.
constexpr TargetChip chips[] = {
    {
        .name = "ATtiny13A",
        .signature = {0x1E, 0x90, 0x07},
        .flashBytes = 1024,
        .flashPageBytes = 32,
        .eepromBytes = 64,
        .eepromPageBytes = 4,
        .fuseBits = {0xFF, 0x1F, 0x00},
        .factoryFuses = {0x6A, 0xFF, 0xFF},
        .lockBits = 0x03,
        .calibration = {0x52, 0x3C},
        .calibrationBytes = 2,
        .spien = {LowFuse, 0x80},
        .rstdisbl = {HighFuse, 0x01},
        .dwen = {HighFuse, 0x08},
        .eesave = {LowFuse, 0x40},
        .ckdiv8 = {LowFuse, 0x10},
        .cksel = {LowFuse, 0x03},
        // CKSEL has two bits here: an external clock, the RC oscillator at 4.8 or 9.6 MHz, 128 kHz.
        .clockOfCksel = {ext, 4'800'000, 9'600'000, 128'000},
        .fuseWriteMicros = 4500,
        .flashWriteMicros = 4500,
        .eepromWriteMicros = 4000,
        .chipEraseMicros = 4000,
    },
    {
        .name = "ATtiny85",
        .signature = {0x1E, 0x93, 0x0B},
        .flashBytes = 8192,
        .flashPageBytes = 64,
        .eepromBytes = 512,
        .eepromPageBytes = 4,
        .fuseBits = {0xFF, 0xFF, 0x01},
        .factoryFuses = {0x62, 0xDF, 0xFF},
        .lockBits = 0x03,
        .calibration = {0x8F, 0x61},
        .calibrationBytes = 2,
        .spien = {HighFuse, 0x20},
        .rstdisbl = {HighFuse, 0x80},
        .dwen = {HighFuse, 0x40},
        .eesave = {HighFuse, 0x08},
        .ckdiv8 = {LowFuse, 0x80},
        .cksel = {LowFuse, 0x0F},
        // PLL, 8 MHz RC, the ATtiny15 mode's 6.4 MHz, 128 kHz; then a low-frequency crystal and crystals.
        .clockOfCksel =
            {ext, 16'000'000, 8'000'000, 6'400'000, 128'000, none, ext, none, ext, ext, ext, ext, ext, ext, ext, ext},
        .fuseWriteMicros = 4500,
        .flashWriteMicros = 4500,
        .eepromWriteMicros = 4000,
        .chipEraseMicros = 4500,
    },
    {
        .name = "ATmega328P",
        .signature = {0x1E, 0x95, 0x0F},
        .flashBytes = 32768,
        .flashPageBytes = 128,
        .eepromBytes = 1024,
        .eepromPageBytes = 4,
        .fuseBits = {0xFF, 0xFF, 0x07},
        .factoryFuses = {0x62, 0xD9, 0xFF},
        .lockBits = 0x3F,
        .calibration = {0x9B, 0xFF},
        .calibrationBytes = 1,
        .spien = {HighFuse, 0x20},
        .rstdisbl = {HighFuse, 0x80},
        .dwen = {HighFuse, 0x40},
        .eesave = {HighFuse, 0x08},
        .ckdiv8 = {LowFuse, 0x80},
        .cksel = {LowFuse, 0x0F},
        // 8 MHz RC and 128 kHz; the rest are crystals and resonators.
        .clockOfCksel = {ext, none, 8'000'000, 128'000, ext, ext, ext, ext, ext, ext, ext, ext, ext, ext, ext, ext},
        .fuseWriteMicros = 4500,
        .flashWriteMicros = 2600,
        .eepromWriteMicros = 3600,
        .chipEraseMicros = 10500,
    },
};

// The four-iterator form of std::equal also compares lengths, so "attiny85" matches "ATtiny85"
// while "ATtiny8" does not. The casts to unsigned char are needed because std::tolower is
// undefined for negative values other than EOF.
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// The result points into a table with static storage, so it stays valid for the whole run and the
// caller must not free it. That lets TargetMemories keep a mere reference to its chip.
const TargetChip* findTargetChip(std::string_view name)
{
    for (const TargetChip& chip : chips)
        if (sameName(chip.name, name))
            return &chip;
    return nullptr;
}

std::string targetChipNames()
{
    std::string names;
    // The separator goes before each name but the first, giving "ATtiny13A, ATtiny85, ATmega328P"
    // in table order.
    for (const TargetChip& chip : chips)
        names += (names.empty() ? "" : ", ") + std::string(chip.name);
    return names;
}
