#pragma once

#include "micro/fuserecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// Whether an option is in effect for the given fuse bytes (match and exclusion tests).
bool isOptionShown(const TFuseRecord& record, const FuseBytes& fuses);

// The list of options in effect: its lines, and for every line the record it belongs to.
struct FuseList {
    std::vector<std::string> lines;
    std::vector<int> lineMap; // lineMap[i] = record number of line i; same size as lines
};

// Texts are cut into lines of at most 68 characters, the first prefixed " ", the rest "   ".
FuseList buildFuseList(const FuseStream& options, const FuseBytes& fuses);

// Whether an option's text shows the value its field holds now: "(*) " before an enumerated
// field's current value, "[on]" or "[off]" before a one-bit field, as descriptions mark them.
bool showsChosenValue(std::string_view optionText);
// The first line of every listed option that shows a chosen value, in list order: the places a
// user jumps between to see each field's setting.
std::vector<int> chosenValueLines(const std::vector<int>& lineMap, const FuseStream& options);

// Applies an option's click patterns: byte j becomes (old | set) & keep, which sets byte 4 to 0.
void applyClick(const TFuseRecord& record, FuseBytes& fuses);

// Eight characters "0"/"1", bit 7 first.
std::string byteToBin(std::uint8_t value);

} // namespace kestrane
