// Values as error messages echo them.
#include "ini/messagetext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(MessageText, AValueIsQuotedOnOneShortLine)
{
    const std::string longValue = std::string(100000, 'a') + "\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"main", "\"main\""},
        {"a\nb\r\tc\x1B\x7F", "\"a\\nb\\r\\tc\\x1B\\x7F\""},
        {"M\xFCller", "\"M\xC3\xBCller\""},
        {"M\xC3\xBCller", "\"M\xC3\xBCller\""},
        {"x\xE2\x80\xA8y\xE2\x80\xA9z\xC2\x85", "\"x\\u2028y\\u2029z\\u0085\""},
        {longValue, "\"" + std::string(80, 'a') + "\xE2\x80\xA6\" (100001 bytes)"},
        {std::string(80, 'b'), "\"" + std::string(80, 'b') + "\""},
        {std::string(79, 'c') + "\n\n", "\"" + std::string(79, 'c') + "\\n\xE2\x80\xA6\" (81 bytes)"},
        {std::string(81, '\xFC'),
         "\"" +
             [] {
                 std::string text;
                 for (int i = 0; i < 80; ++i)
                     text += "\xC3\xBC";
                 return text;
             }()
             + "\xE2\x80\xA6\" (81 bytes)"},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(kestrane::quotedValue(value), quoted) << value.substr(0, 100);
}

} // namespace
