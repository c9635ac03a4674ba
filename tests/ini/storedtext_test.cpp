#include "ini/storedtext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(StoredText, Utf8StaysAndAnythingElseReadsAsWindows1252)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"M\xC3\xBCller", "M\xC3\xBCller"},
        {"M\xFCller", "M\xC3\xBCller"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},                     // euro sign, S and Y with marks
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // unassigned in the code page
        {"Gr\xC3\xBC\xDF", "Gr\xC3\x83\xC2\xBC\xC3\x9F"},                     // one stray byte: all of it
        {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                                 // an overlong NUL is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                     // nor is a surrogate
        {"cut \xE2\x82", "cut \xC3\xA2\xE2\x80\x9A"},
    };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(kestrane::utf8FromStoredText(stored), text) << stored;
}

// A window shows stored bytes decoded and reads its text back: while a text is what the bytes show
// as, the bytes stay; a text changed becomes UTF-8.
TEST(StoredText, ATextStillShownAsStoredKeepsTheStoredBytes)
{
    const struct {
        const char* shown;
        const char* stored;
        const char* kept;
    } cases[] = {
        {"M\xC3\xBCller", "M\xFCller", "M\xFCller"},
        {"M\xC3\xBCller", "M\xC3\xBCller", "M\xC3\xBCller"},
        {"\xC2\xA0", "\xA0", "\xA0"},
        {"M\xC3\xBCller2", "M\xFCller", "M\xC3\xBCller2"},
        {"main", "M\xFCller", "main"},
        {"", "\xA0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrane::storedTextFor(c.shown, c.stored), c.kept) << c.shown;
    EXPECT_EQ(kestrane::storedTextsFor({"new", "Z\xC3\xA4hler", "\xC2\xB5s"}, {"\xB5s", "Z\xE4hler", "old"}),
              (std::vector<std::string>{"new", "Z\xE4hler", "\xB5s"}));
}

TEST(StoredText, OnlyAsciiBlanksAreTrimmed)
{
    const std::pair<std::string, std::string> cases[] = {
        {" \t19200\r\n", "19200"},
        {"\xC2\xA0", "\xC2\xA0"},
        {" 10\xC2\xA0 ", "10\xC2\xA0"},
        {"\xE2\x80\x83x", "\xE2\x80\x83x"},
        {" \v\f ", ""},
        {"", ""},
    };
    for (const auto& [text, without] : cases)
        EXPECT_EQ(kestrane::withoutBlanks(text), without) << text;
}

} // namespace
