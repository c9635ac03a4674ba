// Option texts laid out so that the fuse list's fixed 68-character cut falls between words.
#include "atdf/optiontext.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrane::atdf::layoutOptionText;
using kestrane::atdf::tidyCaption;

namespace {

// The lines the fuse list makes of a text.
std::vector<std::string> listLines(const std::string& text)
{
    // Only the text is set; the patterns keep their defaults, and all bytes are 255.
    kestrane::TFuseRecord record;
    record.Description = text;
    return kestrane::buildFuseList({record}, {255, 255, 255, 255, 255}).lines;
}

std::string trimmedRight(std::string line)
{
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> shownLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : listLines(text))
        lines.push_back(trimmedRight(line));
    return lines;
}

TEST(OptionText, ShortTextStaysAsItIs)
{
    // Compares the raw text rather than the list's rows, so added padding would fail here.
    EXPECT_EQ(layoutOptionText("(*) ", "BODLEVEL: Brown-out detection disabled", ""),
              "(*) BODLEVEL: Brown-out detection disabled");
}

TEST(OptionText, LongTextBreaksBetweenWordsAndLinesUpAfterTheMarker)
{
    // Up to "time" the text with its marker takes 59 characters; a blank and "PWRDWN/RESET:" would
    // make 73, over the 68 limit, so the break comes before that word.
    const std::string body =
        "SUT_CKSEL: Ext. Crystal Osc. 0.4-0.9 MHz; Start-up time PWRDWN/RESET: 258 CK/14 CK + 4.1 ms";
    const std::string text = layoutOptionText("( ) ", body, "");
    EXPECT_EQ(shownLines(text),
              (std::vector<std::string>{" ( ) SUT_CKSEL: Ext. Crystal Osc. 0.4-0.9 MHz; Start-up time",
                                        "     PWRDWN/RESET: 258 CK/14 CK + 4.1 ms"}));
    // The first row is filled with blanks to 68. Of the five blanks shown before the second row,
    // the text holds two; the list supplies the rest.
    EXPECT_EQ(text.size(), 68u + 2 + std::string("PWRDWN/RESET: 258 CK/14 CK + 4.1 ms").size());

    // The text holds four blanks of indent on a continuation row, leaving 68 - 4 = 64 places, so
    // 70 letters split into 64 and 6.
    EXPECT_EQ(
        shownLines(layoutOptionText("[on]  ", "A: " + std::string(70, 'w'), "")),
        (std::vector<std::string>{" [on]  A:", "       " + std::string(64, 'w'), "       " + std::string(6, 'w')}))
        << "a word longer than a line is cut";
}

TEST(OptionText, WarningStartsALineOfItsOwn)
{
    // The first row has 53 characters, so "(!) disables" would still fit at 66; the warning must
    // move down all the same.
    EXPECT_EQ(shownLines(layoutOptionText("[on]  ",
                                          "SPIEN: Serial program downloading (SPI) enabled",
                                          "(!) disables ISP: only high-voltage programming can undo it")),
              (std::vector<std::string>{" [on]  SPIEN: Serial program downloading (SPI) enabled",
                                        "       (!) disables ISP: only high-voltage programming can undo it"}));
}

TEST(OptionText, NeverLongerThanTheLoaderKeeps)
{
    std::string body = "FIELD:";
    // Makes a body of 276 characters, long enough that it has to be shortened.
    for (int i = 0; i < 40; ++i)
        body += " word" + std::to_string(i);
    const std::string text = layoutOptionText("( ) ", body, "(!) a warning that must stay whole");
    ASSERT_LE(text.size(), kestrane::atdf::MaxOptionText);
    const auto lines = shownLines(text);
    EXPECT_EQ(lines.back(), "     (!) a warning that must stay whole");
    // The warning fills the last row, so the row before it is where the body was cut and must end
    // in dots.
    EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].size() - 3), "...");
}

TEST(OptionText, TidyCaption)
{
    EXPECT_EQ(tidyCaption("Ext. Crystal Osc. 8.0-    MHz;  Start-up time "),
              "Ext. Crystal Osc. 8.0- MHz; Start-up time");
    // A closing bracket without an opening one is dropped; the next case shows that a matched pair
    // stays.
    EXPECT_EQ(tidyCaption("CKOPT fuse (operation dependent of CKSEL fuses)]"),
              "CKOPT fuse (operation dependent of CKSEL fuses)");
    EXPECT_EQ(tidyCaption("Brown-out detection disabled; [BODLEVEL=111]"),
              "Brown-out detection disabled; [BODLEVEL=111]");
    EXPECT_EQ(tidyCaption(""), "");
}

} // namespace
