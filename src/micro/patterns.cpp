#include "micro/patterns.h"

#include <array>
#include <stdexcept>
#include <string>

namespace kestrane {

namespace {

constexpr std::size_t PatternLength = 8;

struct Masks {
    std::int32_t first = 0;  // care mask, or set mask of a click
    std::int32_t second = 0; // zero mask, or keep mask of a click
};

using Pattern = std::array<char, PatternLength>;
constexpr Pattern FreePattern{'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};

// A value's first eight characters; missing positions read as "x", which leaves the bit free.
Pattern eightCharacters(std::string_view value)
{
    Pattern pattern = FreePattern;
    value.copy(pattern.data(), PatternLength);
    return pattern;
}

bool isDemandingOne(char c)
{
    return c == '1' || c == 'H' || c == 'h' || c == 'L' || c == 'l';
}

// Match and exclusion patterns: every letter demands a 1 bit, only "0" demands a 0 bit.
Masks conditionMasks(const Pattern& pattern)
{
    Masks masks;
    for (const char c : pattern) {
        masks.first <<= 1;
        masks.second <<= 1;
        if (c == '0' || isDemandingOne(c))
            masks.first += 1;
        if (c == '0')
            masks.second += 1;
    }
    return masks;
}

void checkIndex(int index)
{
    if (index < 0 || index >= FuseByteCount)
        throw std::out_of_range("Fuse byte index " + std::to_string(index) + " is out of range");
}

} // namespace

void readFusePattern(TFuseRecord& record, int index, std::string_view value)
{
    checkIndex(index);
    // Pieces are not trimmed: a blank after a comma takes the next piece's first bit position.
    std::string_view rest = value;
    bool valueLeft = true;
    for (int k = 0; k < MatchAlternatives; ++k) {
        std::string_view piece;
        if (valueLeft) {
            const std::size_t comma = rest.find(',');
            piece = rest.substr(0, comma);
            if (comma == std::string_view::npos)
                valueLeft = false;
            else
                rest.remove_prefix(comma + 1);
        }
        const Pattern pattern = eightCharacters(piece);
        if (k > 0 && pattern == FreePattern) {
            // A blank alternative repeats the first, so a single pattern stands for all nine.
            record.MatchCare[k][index] = record.MatchCare[0][index];
            record.MatchZero[k][index] = record.MatchZero[0][index];
            continue;
        }
        const Masks masks = conditionMasks(pattern);
        record.MatchCare[k][index] = masks.first;
        record.MatchZero[k][index] = masks.second;
    }
}

void readNotPattern(TFuseRecord& record, int index, std::string_view value)
{
    checkIndex(index);
    const Masks masks = conditionMasks(eightCharacters(value));
    record.ExclCare[index] = masks.first;
    record.ExclZero[index] = masks.second;
}

void readClickPattern(TFuseRecord& record, int index, std::string_view value)
{
    checkIndex(index);
    std::int32_t set = 0;
    std::int32_t keep = 0;
    for (const char c : eightCharacters(value)) {
        set <<= 1;
        keep <<= 1;
        if (c == '1' || c == 'H' || c == 'h')
            set += 1;
        if (c != '0' && c != 'L' && c != 'l')
            keep += 1;
    }
    record.ClickSet[index] = set;
    record.ClickKeep[index] = keep;
}

} // namespace kestrane
