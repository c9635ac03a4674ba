#pragma once

#include "micro/description.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// What a firmware fills: flash (text + data, the data's start values live there), RAM (data +
// bss + noinit) and EEPROM, in bytes.
struct MemoryUse {
    std::uint64_t flash = 0;
    std::uint64_t ram = 0;
    std::uint64_t eeprom = 0;
};

// From the sections "avr-size -A" lists for an ELF file. Throws std::runtime_error when the
// text lists no .text section (no such output).
MemoryUse memoryUseFromSections(std::string_view avrSizeOutput);

// One memory's use against the processor's size; size unknown for an old description.
struct MemoryFigure {
    std::string memory; // "Flash", "RAM", "EEPROM"
    std::uint64_t used = 0;
    std::optional<std::uint64_t> size;

    std::optional<double> percent() const;
    bool overfull() const { return size && used > *size; }
    // "Flash: 1,234 of 8,192 bytes (15.1%)", or "Flash: 1,234 bytes" with the size unknown.
    std::string text() const;
};

std::vector<MemoryFigure> memoryFigures(const MemoryUse& use, const MemorySizes& sizes);

// "1,234,567"
std::string groupedNumber(std::uint64_t value);

} // namespace kestrane
