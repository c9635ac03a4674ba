// The three pattern parsers: masks of match lists, exclusions and clicks.
#include "micro/patterns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kestrane;

namespace {

// Pattern texts are parsed into a fresh record and the resulting masks compared with masks written
// as binary text, which this function turns into numbers. Character 0 of a pattern stands for bit
// 7, so pattern and mask line up column by column. Match lists split at commas into alternatives,
// while exclusions and clicks read just their first eight characters. Each parser fills the masks
// of one byte and leaves the others at zero.
int bits(const char* text)
{
    return std::stoi(text, nullptr, 2);
}

// For matches and exclusions, care marks the bits that are tested and zero those of them that must
// be 0, so zero never has a bit outside care. For clicks, a bit in neither mask is cleared.
struct MaskPair {
    const char* care; // or the set mask of a click
    const char* zero; // or the keep mask of a click
};

// An alternative missing from others is expected to equal alternative 0, so a case lists only the
// pieces that bring masks of their own.
struct MatchCase {
    const char* value;
    MaskPair first;                 // alternative 0
    std::map<int, MaskPair> others; // alternatives that differ from alternative 0
};

// A piece that is empty, missing or reads "xxxxxxxx" after padding or cutting to eight characters
// becomes a copy of alternative 0. Upper-case "XXXXXXXX" is not copied and stays free. A blank or
// unknown character is free but takes up its position: in "0xxxxxxx, 1xxxxxx" the 1 of the second
// piece lands on bit 6.
const MatchCase matchCases[] = {
    {"0xxxxxxx,x1xxxxxx", {"10000000", "10000000"}, {{1, {"01000000", "00000000"}}}},
    {"L0Hlh1xx", {"11111100", "01000000"}, {}},
    {"1xxxxxxx", {"10000000", "00000000"}, {}},
    {"0xxxxxxx,,1xxxxxxx", {"10000000", "10000000"}, {{2, {"10000000", "00000000"}}}},
    {",1xxxxxxx", {"00000000", "00000000"}, {{1, {"10000000", "00000000"}}}},
    {"1xxxxxxx,XXXXXXXX", {"10000000", "00000000"}, {{1, {"00000000", "00000000"}}}},
    {"1xxxxxxx,xxxxxxxx", {"10000000", "00000000"}, {}},
    {"1xxxxxxx,x", {"10000000", "00000000"}, {}},
    {"1xxxxxxx,xxxxxxxx0", {"10000000", "00000000"}, {}},
    {"01", {"11000000", "10000000"}, {}},
    {"0000000011", {"11111111", "11111111"}, {}},
    {"0xxxxxxx, 1xxxxxx", {"10000000", "10000000"}, {{1, {"01000000", "00000000"}}}},
    {" 1", {"01000000", "00000000"}, {}},
    {"2 X-x01x", {"00000110", "00000100"}, {}},
    {"", {"00000000", "00000000"}, {}},
    {"xxxxxxxx", {"00000000", "00000000"}, {}},
    {"xxxxxxxx,0xxxxxxx", {"00000000", "00000000"}, {{1, {"10000000", "10000000"}}}},
    // Eleven pieces: the tenth and eleventh are ignored.
    {"0xxxxxxx,x0xxxxxx,xx0xxxxx,xxx0xxxx,xxxx0xxx,xxxxx0xx,xxxxxx0x,xxxxxxx0,1xxxxxxx,x1xxxxxx,xx1xxxxx",
     {"10000000", "10000000"},
     {{1, {"01000000", "01000000"}},
      {2, {"00100000", "00100000"}},
      {3, {"00010000", "00010000"}},
      {4, {"00001000", "00001000"}},
      {5, {"00000100", "00000100"}},
      {6, {"00000010", "00000010"}},
      {7, {"00000001", "00000001"}},
      {8, {"10000000", "00000000"}}}},
};

TEST(MatchPattern, AlternativesPaddingAndCopies)
{
    for (const MatchCase& c : matchCases) {
        TFuseRecord record;
        readFusePattern(record, FuseLow, c.value);
        for (int k = 0; k < MatchAlternatives; ++k) {
            const auto other = c.others.find(k);
            const MaskPair expected = other == c.others.end() ? c.first : other->second;
            EXPECT_EQ(record.MatchCare[k][FuseLow], bits(expected.care)) << c.value << " alternative " << k;
            EXPECT_EQ(record.MatchZero[k][FuseLow], bits(expected.zero)) << c.value << " alternative " << k;
        }
    }
}

TEST(MatchPattern, FillsOnlyItsOwnByte)
{
    TFuseRecord record;
    readFusePattern(record, FuseBoot, "00000000");
    // A single piece fills every alternative of its byte, so all of them are checked, along with
    // the bytes that must stay zero.
    for (int k = 0; k < MatchAlternatives; ++k)
        for (int j = 0; j < FuseByteCount; ++j) {
            const int expected = j == FuseBoot ? 255 : 0;
            EXPECT_EQ(record.MatchCare[k][j], expected);
            EXPECT_EQ(record.MatchZero[k][j], expected);
        }
}

TEST(ExclusionPattern, FirstEightCharactersMissingOnesFree)
{
    // In "0,1xxxxxx" the comma is just a free character at bit 6, so the 1 falls on bit 5 and care
    // becomes 10100000. L demands a 1 here, as it does in a match.
    const std::pair<const char*, MaskPair> cases[] = {
        {"xxxx0L1x", {"00001110", "00001000"}},
        {"xxxxxxxx0", {"00000000", "00000000"}},
        {"HhLl0011", {"11111111", "00001100"}},
        {"XXXXXXXX", {"00000000", "00000000"}},
        {"0", {"10000000", "10000000"}},
        {"", {"00000000", "00000000"}},
        {"0,1xxxxxx", {"10100000", "10000000"}}, // not split at commas
    };
    for (const auto& [value, expected] : cases) {
        TFuseRecord record;
        readNotPattern(record, FuseHigh, value);
        EXPECT_EQ(record.ExclCare[FuseHigh], bits(expected.care)) << value;
        EXPECT_EQ(record.ExclZero[FuseHigh], bits(expected.zero)) << value;
        EXPECT_EQ(record.ExclCare[FuseLow], 0);
    }
}

TEST(ClickPattern, SetAndKeepMasks)
{
    // L clears in a click, the reverse of its meaning in the other two parsers. Missing characters
    // keep their bits, so an empty text gives a keep mask of 255, unlike the 0 of a byte that was
    // never read.
    const std::pair<const char*, MaskPair> cases[] = {
        {"1x0xLHxx", {"10000100", "11010111"}},
        {"hHlL01xX", {"11000100", "11000111"}},
        {"xxxxxxxx", {"00000000", "11111111"}},
        {"", {"00000000", "11111111"}},
        {"0", {"00000000", "01111111"}},
        {"xxxxxxxx1", {"00000000", "11111111"}},
        {"1,0xxxxx", {"10000000", "11011111"}},
    };
    for (const auto& [value, expected] : cases) {
        TFuseRecord record;
        readClickPattern(record, FuseExt, value);
        EXPECT_EQ(record.ClickSet[FuseExt], bits(expected.care)) << value;
        EXPECT_EQ(record.ClickKeep[FuseExt], bits(expected.zero)) << value;
        EXPECT_EQ(record.ClickKeep[FuseSpare], 0);
    }
    TFuseRecord worked;
    readClickPattern(worked, FuseHigh, "1x0xLHxx");
    // Bits 7 and 2 are set, 128 + 4 = 132; bits 5 and 3 are dropped from the keep mask, 255 - 32 -
    // 8 = 215.
    EXPECT_EQ(worked.ClickSet[FuseHigh], 132);
    EXPECT_EQ(worked.ClickKeep[FuseHigh], 215);
}

TEST(Patterns, ByteIndexOutOfRangeIsRefused)
{
    // Valid indexes run from 0 to FuseByteCount - 1. Each parser gets a different bad one: below
    // the range, just past its end and far beyond.
    TFuseRecord record;
    EXPECT_THROW(readFusePattern(record, -1, "0"), std::out_of_range);
    EXPECT_THROW(readNotPattern(record, FuseByteCount, "0"), std::out_of_range);
    EXPECT_THROW(readClickPattern(record, 99, "0"), std::out_of_range);
}

} // namespace
