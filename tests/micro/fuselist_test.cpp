// Which options are in effect, how their texts become list lines, and what a click does.
#include "micro/fuselist.h"
#include "micro/patterns.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrane;

namespace {

// Hand-made options and fuse bytes drive three steps: deciding whether an option is shown, cutting
// its text into list lines, and applying its click to the bytes. The option tests start from a
// record that is free in the first four bytes and then narrow single patterns. Unprogrammed has
// every bit at 1, so a match pattern asking for a 0 hides its option.
constexpr FuseBytes Unprogrammed{255, 255, 255, 255, 255};

// A fresh record's click masks are zero, and a zero keep mask would wipe its byte on a click, so
// free patterns are read for bytes 0 to 3. Byte 4 gets none, which is why a click turns it to 0.
TFuseRecord option(std::string text)
{
    TFuseRecord record;
    record.Description = std::move(text);
    for (int j = 0; j < 4; ++j) {
        readFusePattern(record, j, "xxxxxxxx");
        readNotPattern(record, j, "xxxxxxxx");
        readClickPattern(record, j, "xxxxxxxx");
    }
    return record;
}

FuseBytes withByte(int index, std::uint8_t value, FuseBytes fuses = Unprogrammed)
{
    fuses[index] = value;
    return fuses;
}

TEST(OptionShown, LettersDemandOneInMatchAndExclusion)
{
    TFuseRecord match = option("match");
    readFusePattern(match, FuseHigh, "Lxxxxxxx");
    EXPECT_TRUE(isOptionShown(match, withByte(FuseHigh, 0x80)));
    EXPECT_FALSE(isOptionShown(match, withByte(FuseHigh, 0x7F)));

    TFuseRecord excluded = option("excluded");
    readNotPattern(excluded, FuseHigh, "Lxxxxxxx");
    EXPECT_FALSE(isOptionShown(excluded, withByte(FuseHigh, 0x80)));
    EXPECT_TRUE(isOptionShown(excluded, withByte(FuseHigh, 0x7F)));
}

TEST(OptionShown, EveryByteMustMatchAndNoneExclude)
{
    TFuseRecord record = option("both");
    // Bit 5 must be 0 and bit 4 must be 1: 11011111 fits, 11111111 fails at bit 5. The exclusion
    // then hides even the fitting value once bit 0 of the FuseExt byte is 0.
    readFusePattern(record, FuseBoot, "xx01xxxx");
    readNotPattern(record, FuseExt, "xxxxxxx0");
    const FuseBytes boot = withByte(FuseBoot, 0b11011111);
    EXPECT_TRUE(isOptionShown(record, boot));
    EXPECT_FALSE(isOptionShown(record, withByte(FuseBoot, 0b11111111)));
    EXPECT_FALSE(isOptionShown(record, withByte(FuseExt, 0b11111110, boot)));
    EXPECT_TRUE(isOptionShown(record, withByte(FuseExt, 0b11111111, boot)));
}

TEST(OptionShown, FreePatternsFitEveryValueAndByteFourNeverDecides)
{
    const TFuseRecord record = option("free");
    for (int value = 0; value < 256; ++value) {
        const auto v = static_cast<std::uint8_t>(value);
        EXPECT_TRUE(isOptionShown(record, FuseBytes{v, v, v, v, v})) << value;
    }
}

TEST(FuseListLines, CutAtSixtyEightCharacters)
{
    const std::string text(255, 'a');
    // An empty text still takes one line. The limit counts text only, not the one or three blanks
    // put in front: 255 characters give 3 * 68 + 51.
    const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
        {0, {0}},
        {1, {1}},
        {68, {68}},
        {69, {68, 1}},
        {136, {68, 68}},
        {137, {68, 68, 1}},
        {255, {68, 68, 68, 51}},
    };
    for (const auto& [length, pieces] : cases) {
        FuseStream options{option(text.substr(0, length))};
        const FuseList list = buildFuseList(options, Unprogrammed);
        ASSERT_EQ(list.lines.size(), pieces.size()) << length;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string prefix = i == 0 ? " " : "   ";
            EXPECT_EQ(list.lines[i], prefix + std::string(pieces[i], 'a')) << length << " line " << i;
            EXPECT_EQ(list.lineMap[i], 0);
        }
    }
}

TEST(FuseListLines, WrappedPiecesKeepTheirCharacters)
{
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += static_cast<char>('0' + i % 10);
    const FuseList list = buildFuseList({option(text)}, Unprogrammed);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0], " " + text.substr(0, 68));
    EXPECT_EQ(list.lines[1], "   89");
}

TEST(FuseListLines, HiddenRecordsCountButTakeNoLine)
{
    // Bit 7 of the low byte is 1 here, so this record never fits. The map holds indexes into all
    // options, hidden ones included, so " last" maps to 3.
    TFuseRecord hidden = option("hidden");
    readFusePattern(hidden, FuseLow, "0xxxxxxx");
    const FuseStream options{hidden, option(std::string(69, 'b')), hidden, option("last")};
    const FuseList list = buildFuseList(options, Unprogrammed);
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lineMap, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(list.lines[2], " last");
}

TEST(FuseListLines, MoreThanTwoHundredFiftySixLinesAllMapped)
{
    // 137 characters split into 68 + 68 + 1, so line i belongs to option i / 3. Option indexes
    // pass 255 too, more than a byte-sized map entry could hold.
    FuseStream options;
    for (int n = 0; n < 300; ++n)
        options.push_back(option(std::string(137, static_cast<char>('a' + n % 26))));
    const FuseList list = buildFuseList(options, Unprogrammed);
    ASSERT_EQ(list.lines.size(), 900u);
    ASSERT_EQ(list.lineMap.size(), list.lines.size());
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        ASSERT_EQ(list.lineMap[i], static_cast<int>(i / 3));
        ASSERT_EQ(list.lines[i].back(), static_cast<char>('a' + list.lineMap[i] % 26));
    }
}

TEST(Click, SetsClearsKeepsAndZeroesByteFour)
{
    TFuseRecord record = option("click");
    // In a click L clears and H sets, though in a match both demand 1. Keeping 11010111 of
    // 01101010 leaves 01000010, and setting 10000100 gives 11000110.
    readClickPattern(record, FuseHigh, "1x0xLHxx");
    FuseBytes fuses{0b01101010, 1, 2, 3, 255};
    applyClick(record, fuses);
    EXPECT_EQ(fuses, (FuseBytes{0b11000110, 1, 2, 3, 0}));
    applyClick(record, fuses); // asking for what a bit already holds changes nothing
    EXPECT_EQ(fuses, (FuseBytes{0b11000110, 1, 2, 3, 0}));

    FuseBytes untouched{10, 20, 30, 40, 50};
    applyClick(option("all free"), untouched);
    EXPECT_EQ(untouched, (FuseBytes{10, 20, 30, 40, 0}));
}

TEST(ByteToBin, BitSevenFirst)
{
    EXPECT_EQ(byteToBin(255), "11111111");
    EXPECT_EQ(byteToBin(127), "01111111");
    EXPECT_EQ(byteToBin(5), "00000101");
    EXPECT_EQ(byteToBin(0), "00000000");
}

} // namespace
