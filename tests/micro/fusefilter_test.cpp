// The fuse list's filter words, and the lines that show each field's chosen value.
#include "micro/description.h"
#include "micro/fusefilter.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

// The field names of the options that a filter keeps, in list order, once each.
std::vector<std::string> fieldsKept(const std::string& processor, const char* typed)
{
    const ProcessorDescription description =
        loadDescriptionFile(std::string(KESTRANE_SOURCE_DIR) + "/descriptions/" + processor + ".Dat");
    const FuseFilter filter(typed);
    std::vector<std::string> fields;
    for (const TFuseRecord& option : description.options) {
        if (!filter.matches(option.Description))
            continue;
        std::string text = option.Description.substr(0, option.Description.find(':'));
        std::string field = text.substr(text.find_last_of(' ') + 1);
        if (std::find(fields.begin(), fields.end(), field) == fields.end())
            fields.push_back(field);
    }
    return fields;
}

// "CKSEL" and "clock" keep every field that decides the clock, whatever its text says: on each
// chip the fields its data sheet names for the clock source, start-up, oscillator and divider.
TEST(FuseFilter, ClockWordsKeepEveryFieldThatDecidesTheClock)
{
    using Fields = std::vector<std::string>;
    const struct {
        const char* processor;
        const char* typed;
        Fields fields;
    } cases[] = {
        {"ATtiny85", "CKSEL", {"CKDIV8", "SUT_CKSEL"}},
        {"ATtiny85", "Clock", {"CKDIV8", "CKOUT", "SUT_CKSEL"}}, // CKOUT by its text: "Clock output"
        {"ATtiny85", "cksel 8", {"CKDIV8", "SUT_CKSEL"}},        // and each further word as before
        {"ATtiny85", "cksel pll", {"SUT_CKSEL"}},
        {"ATmega8", "cksel", {"SUT_CKSEL", "CKOPT"}},
        {"ATtiny26", "CKSEL", {"CKOPT", "PLLCK_SUT_CKSEL"}},
        {"ATtiny11", "CKSEL", {"FSTRT", "CKSEL"}},
        {"ATtiny841", "CKSEL", {"CKDIV8", "SUT_CKSEL", "ULPOSCSEL"}},
        {"ATmega328PB", "cksel", {"CKDIV8", "SUT_CKSEL", "CFD"}},
        {"ATmega16HVB", "cksel", {"SUT", "OSCSEL", "CKDIV8"}},
        {"ATtiny85", "ckse", {"SUT_CKSEL"}}, // only the whole word stands for the clock
        {"ATtiny85", "bod", {"BODLEVEL"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldsKept(c.processor, c.typed), c.fields) << c.processor << " \"" << c.typed << '"';
}

// Every option of every shipped description that sets or divides the clock is kept by both words,
// and no lock bit, brown-out or reset option is.
TEST(FuseFilter, ClockWordsKeepEveryClockOptionOfEveryDescription)
{
    const FuseFilter cksel("CKSEL");
    const FuseFilter clock("clock");
    int clockOptions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KESTRANE_SOURCE_DIR) + "/descriptions")) {
        if (entry.path().extension() != ".Dat")
            continue;
        for (const TFuseRecord& option : loadDescriptionFile(entry.path().string()).options) {
            const std::string& text = option.Description;
            if (option.Clock != 0 || option.ClockDivide != 0) {
                ++clockOptions;
                EXPECT_TRUE(cksel.matches(text) && clock.matches(text)) << entry.path() << ": " << text;
            }
            for (const char* other : {"LB:", "BLB0", "BLB1", "BODLEVEL", "RSTDISBL", "SPIEN", "EESAVE"}) {
                if (text.find(other) != std::string::npos) {
                    EXPECT_FALSE(decidesClock(text)) << entry.path() << ": " << text;
                }
            }
        }
    }
    EXPECT_GT(clockOptions, 100); // the descriptions were read
}
