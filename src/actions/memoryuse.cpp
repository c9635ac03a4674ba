/*
 * Adds up the section sizes avr-size lists into flash, RAM and EEPROM use, and words each total
 * against the processor's size. memoryUseFromSections makes the totals, memoryFigures pairs them
 * with the sizes, and MemoryFigure works out the percentage and the text.
 */
#include "actions/memoryuse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kestrane {

MemoryUse memoryUseFromSections(std::string_view avrSizeOutput)
{
    std::map<std::string, std::uint64_t, std::less<>> sections;
    std::istringstream lines{std::string(avrSizeOutput)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, size;
        // Headings and the total do not start with a dot, so only sections pass.
        if (!(words >> name >> size) || !name.starts_with('.'))
            continue;
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
        // The whole word must be a decimal number; otherwise the line is skipped. Sections listed
        // twice are added together.
        if (error == std::errc() && end == size.data() + size.size())
            sections[name] += value;
    }
    if (!sections.contains(".text"))
        throw std::runtime_error("avr-size listed no .text section");
    const auto of = [&](std::string_view name) {
        const auto found = sections.find(name);
        return found == sections.end() ? 0 : found->second;
    };
    // .data counts twice: with .text 1000, .data 20 and .bss 100, flash is 1020 and RAM 120.
    return {of(".text") + of(".data") + of(".bootloader"), of(".data") + of(".bss") + of(".noinit"), of(".eeprom")};
}

std::optional<double> MemoryFigure::percent() const
{
    // A size of zero has no percentage, which also avoids dividing by it.
    if (!size || *size == 0)
        return std::nullopt;
    return 100.0 * static_cast<double>(used) / static_cast<double>(*size);
}

std::string MemoryFigure::text() const
{
    std::string line = memory + ": " + groupedNumber(used);
    if (!size)
        return line + " bytes";
    line += " of " + groupedNumber(*size) + " bytes";
    if (const auto share = percent()) {
        // Rounded to a tenth, except that only a full memory shows 100.0%: a byte short of it is
        // 99.9%, a byte over it 100.1%.
        double tenths = std::round(*share * 10.0);
        // 8,191 of 8,192 is 99.988%, which rounds to 1000 tenths; the limit brings it back to 999.
        if (used < *size)
            tenths = std::min(tenths, 999.0);
        else if (used > *size)
            tenths = std::max(tenths, 1001.0);
        char figure[32];
        std::snprintf(figure, sizeof figure, " (%.1f%%)", tenths / 10.0);
        line += figure;
    }
    return line;
}

std::vector<MemoryFigure> memoryFigures(const MemoryUse& use, const MemorySizes& sizes)
{
    const auto known = [](const std::optional<std::uint32_t>& size) -> std::optional<std::uint64_t> {
        if (!size)
            return std::nullopt;
        return *size;
    };
    return {{"Flash", use.flash, known(sizes.flash)},
            {"RAM", use.ram, known(sizes.ram)},
            {"EEPROM", use.eeprom, known(sizes.eeprom)}};
}

std::string groupedNumber(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // The index is signed because it drops to zero or below: "1234567" gets commas at 4 and then
    // 1, and the next index, -2, ends the loop.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

} // namespace kestrane
