// The system clock that the options in effect tell: their "Clock" divided by their "ClockDivide".
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/description.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace kestrane;

namespace {

// A clock field in the low bits 1..0 and a divider in bit 7, as the converter writes them, plus
// whatever further options a case needs.
const std::string ClockField = R"([Fuse 0]
S=(*) CKSEL: Int. RC Osc. 8 MHz
FuseL=xxxxxx10
Clock=8000000
[Fuse 1]
S=( ) CKSEL: Int. RC Osc. 8 MHz
NFuseL=xxxxxx10
ClickFuseL=xxxxxx10
[Fuse 2]
S=(*) CKSEL: Int. RC Osc. 128 kHz
FuseL=xxxxxx11
Clock=128000
[Fuse 3]
S=(*) CKSEL: Ext. Crystal Osc.
FuseL=xxxxxx0x
[Fuse 4]
S=[on]  CKDIV8: Divide clock by 8 internally
FuseL=0xxxxxxx
ClockDivide=8
[Fuse 5]
S=[off] CKDIV8: Divide clock by 8 internally
FuseL=1xxxxxxx
)";

FuseStream options(const std::string& more = {}, int count = 6)
{
    const std::string text = "[FuseCount]\nCount=" + std::to_string(count) + "\n" + ClockField + more;
    return readDescription(IniFile::fromText(text)).options;
}

FuseBytes low(std::uint8_t value)
{
    return {255, value, 255, 255, 255};
}

TEST(Clock, TheShownClockDividedByTheShownDivider)
{
    const FuseStream stream = options();
    const std::pair<std::uint8_t, std::optional<std::uint32_t>> cases[] = {
        {0xFE, 8'000'000},
        {0x7E, 1'000'000},
        {0xFF, 128'000},
        {0x7F, 16'000},
        {0xFC, std::nullopt},
        {0x7D, std::nullopt}, // the crystal: no frequency, divided or not
    };
    for (const auto& [lowByte, expected] : cases)
        EXPECT_EQ(selectedClock(stream, low(lowByte)), expected) << int(lowByte);
}

TEST(Clock, OptionsNotInEffectDoNotCount)
{
    // While the field holds 10, neither the crystal's line nor the "( )" line of 10 is shown.
    FuseStream stream = options();
    stream[1].Clock = 20'000'000;
    stream[3].Clock = 20'000'000;
    EXPECT_EQ(selectedClock(stream, low(0xFE)), 8'000'000u);
    EXPECT_EQ(selectedClock(stream, FuseBytes{0, 0xFE, 0, 0, 0}), 8'000'000u); // other bytes play no part
    EXPECT_EQ(selectedClock({}, low(0xFE)), std::nullopt);
}

TEST(Clock, DisagreeingOrVanishingClocksAreUnknown)
{
    // A second field naming another frequency while both are shown: no guess between them.
    const std::string other = "[Fuse 6]\nS=(*) PLLSEL\nFuseH=0xxxxxxx\nClock=16000000\n";
    const FuseStream stream = options(other, 7);
    EXPECT_EQ(selectedClock(stream, FuseBytes{0x7F, 0xFE, 255, 255, 255}), std::nullopt);
    EXPECT_EQ(selectedClock(stream, FuseBytes{0xFF, 0xFE, 255, 255, 255}), 8'000'000u);

    // The same frequency twice is no disagreement.
    const FuseStream same = options("[Fuse 6]\nS=(*) again\nClock=8000000\n", 7);
    EXPECT_EQ(selectedClock(same, low(0x7E)), 1'000'000u);

    // Dividers multiply; a division below 1 Hz or past any clock gives no clock at all.
    std::string dividers;
    for (int n = 6; n < 12; ++n)
        dividers += "[Fuse " + std::to_string(n) + "]\nS=(*) divide\nClockDivide=4294967295\n";
    EXPECT_EQ(selectedClock(options(dividers, 12), low(0xFE)), std::nullopt);
    EXPECT_EQ(selectedClock(options("[Fuse 6]\nS=(*) divide\nClockDivide=200000\n", 7), low(0x7F)), std::nullopt);
}

TEST(Clock, KeyValuesThatAreNotAPlainNumberAreNone)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"8000000", 8'000'000},
        {"08", 8},
        {"4294967295", std::numeric_limits<std::uint32_t>::max()},
        {"", 0},
        {"0", 0},
        {"-8", 0},
        {"+8", 0},
        {"4294967296", 0},
        {"99999999999999999999", 0},
        {"8 MHz", 0},
        {"8e6", 0},
        {"0x10", 0},
        {"9.6", 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(readClockValue(value), expected) << value;

    // Read through the loader, with quotes and blanks as the INI layer takes them.
    const FuseStream stream =
        readDescription(
            IniFile::fromText(
                "[FuseCount]\nCount=3\n[Fuse 0]\nClock = \"9600000\"\n[Fuse 1]\nClock=fast\nClockDivide=-8\n"))
            .options;
    ASSERT_EQ(stream.size(), 3u);
    EXPECT_EQ(stream[0].Clock, 9'600'000u);
    EXPECT_EQ(stream[1].Clock, 0u);
    EXPECT_EQ(stream[1].ClockDivide, 0u);
    EXPECT_EQ(stream[2].Clock, 0u); // a missing section: the "Error" option fixes nothing
    EXPECT_EQ(selectedClock(stream, low(0)), 9'600'000u);
}

} // namespace
