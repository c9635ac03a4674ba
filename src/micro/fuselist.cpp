#include "micro/fuselist.h"

#include <algorithm>

namespace kestrane {

namespace {

constexpr std::size_t LineWidth = 68;

// Bits that are 1 in zero must be 0, the other bits of care must be 1, the rest are free.
bool fits(std::int32_t care, std::int32_t zero, std::uint8_t value)
{
    const std::int32_t c = care & 0xFF;
    const std::int32_t z = zero & 0xFF;
    return (c & (z ^ value)) == (c | z);
}

} // namespace

bool isOptionShown(const TFuseRecord& record, const FuseBytes& fuses)
{
    for (int j = 0; j < FuseByteCount; ++j) {
        bool matched = false;
        for (int k = 0; k < MatchAlternatives && !matched; ++k)
            matched = fits(record.MatchCare[k][j], record.MatchZero[k][j], fuses[j]);
        if (!matched)
            return false;
        if ((record.ExclCare[j] & 0xFF) != 0 && fits(record.ExclCare[j], record.ExclZero[j], fuses[j]))
            return false;
    }
    return true;
}

FuseList buildFuseList(const FuseStream& options, const FuseBytes& fuses)
{
    FuseList list;
    for (std::size_t r = 0; r < options.size(); ++r) {
        const TFuseRecord& record = options[r];
        if (!isOptionShown(record, fuses))
            continue;
        const std::string_view text = record.Description;
        const std::size_t length = text.size();
        // Cut exactly at the width, without regard to words; even an empty text takes one line.
        std::size_t next = 0;
        const char* prefix = " ";
        do {
            const std::size_t chunk = std::min(length - next, LineWidth);
            list.lines.push_back(prefix + std::string(text.substr(next, chunk)));
            list.lineMap.push_back(static_cast<int>(r));
            next += chunk;
            prefix = "   ";
        } while (next < length);
    }
    return list;
}

bool showsChosenValue(std::string_view optionText)
{
    for (const std::string_view marker : {"(*)", "[on]", "[off]"})
        if (optionText.starts_with(marker))
            return true;
    return false;
}

std::vector<int> chosenValueLines(const std::vector<int>& lineMap, const FuseStream& options)
{
    std::vector<int> lines;
    for (std::size_t i = 0; i < lineMap.size(); ++i) {
        const int record = lineMap[i];
        const bool firstOfOption = i == 0 || lineMap[i - 1] != record;
        if (firstOfOption && showsChosenValue(options.at(static_cast<std::size_t>(record)).Description))
            lines.push_back(static_cast<int>(i));
    }
    return lines;
}

void applyClick(const TFuseRecord& record, FuseBytes& fuses)
{
    for (int j = 0; j < FuseByteCount; ++j)
        fuses[j] = static_cast<std::uint8_t>((fuses[j] | (record.ClickSet[j] & 0xFF)) & record.ClickKeep[j] & 0xFF);
}

std::string byteToBin(std::uint8_t value)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (value >> bit) & 1 ? '1' : '0';
    return bits;
}

} // namespace kestrane
