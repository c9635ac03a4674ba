// The fuse list's filter words, and the lines that show each field's chosen value.
#include "micro/fusefilter.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

using namespace kestrane;

TEST(FuseFilter, EveryWordAnywhereWithoutRegardToCase)
{
    const std::string text = "(*) SUT_CKSEL: Int. RC Osc. 8 MHz; Start-up time           PWRDWN/RESET: 6 CK";
    const struct {
        const char* typed;
        bool matches;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"CKSEL", true},
        {"cksel", true},
        {"ckSel 8", true},
        {"time pwrdwn", true}, // words, so the blanks between them in the text don't matter
        {"time PWRDWN/RESET", true},
        {"  RC\tOsc  ", true},
        {"BOD", false},
        {"cksel bod", false},
        {"time  pwrdwn x", false},
    };
    for (const auto& [typed, matches] : cases)
        EXPECT_EQ(FuseFilter(typed).matches(text), matches) << '"' << typed << '"';
    EXPECT_TRUE(FuseFilter(" \t").isEmpty());
    EXPECT_FALSE(FuseFilter("x").isEmpty());
}

TEST(ChosenValueLines, FirstLineOfEveryOptionThatShowsAValue)
{
    FuseStream options(6);
    options[0].Description = "--- Low fuse byte ---";
    options[1].Description = "[on]  CKDIV8: Divide clock by 8 internally";
    options[2].Description = "( ) SUT_CKSEL: Ext. Clock";
    options[3].Description = "(*) SUT_CKSEL: Int. RC Osc. 8 MHz, a text long enough for two lines";
    options[4].Description = "[off] RSTDISBL: Reset Disabled";
    options[5].Description = " (*) not at the start";
    // Option 3 takes lines 3 and 4; option 2 is not listed.
    const std::vector<int> lineMap{0, 1, 3, 3, 4, 5};
    EXPECT_EQ(chosenValueLines(lineMap, options), (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(chosenValueLines({}, options).empty());
}
