// Which project texts go into a makefile as they are, and how include directories are quoted.
#include "makefile/makefiletext.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using kestrane::checkPlainName;
using kestrane::quotedIncludeDirectory;

std::string refusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(MakefileText, PlainNamesGoInAsTheyAre)
{
    for (const char* value : {"",
                              "main",
                              "uart-v2.1",
                              "lib/drv_spi+x,y",
                              "~/src/main",
                              "a-",
                              "M\xC3\xBC"
                              "ller",
                              "../common/crc16",
                              "ATmega328P"})
        EXPECT_EQ(refusalOf([&] { checkPlainName("Target C file", value); }), "<accepted>") << value;
    EXPECT_EQ(refusalOf([] { checkPlainName("Port", "net:host:2000", ":"); }), "<accepted>");
}

TEST(MakefileText, EverythingElseIsRefusedNamingFieldValueAndCharacter)
{
    const struct {
        const char* value;
        const char* why;
    } cases[] = {
        {"main$(shell touch X)", "would not take \"$\" as part of a name"},
        {"main`touch X`", "would not take \"`\""},
        {"main;touch X", "would not take \";\""},
        {"main\"", "would not take \"\"\""},
        {"main#x", "would not take \"#\""},
        {"notes draft", "would not take a blank"},
        {"ma%in", "would not take \"%\""},
        {"*", "would not take \"*\""},
        {"main\\", "would not take \"\\\""},
        {"a=b", "would not take \"=\""},
        {"usb:1", "would not take \":\""},
        {"it's", "would not take \"'\""},
        {"a>b", "would not take \">\""},
        {"a|b", "would not take \"|\""},
        {"a&b", "would not take \"&\""},
        {"a(b", "would not take \"(\""},
        {"a?", "would not take \"?\""},
        {"a[1]", "would not take \"[\""},
        {"a\tb", "would not take a tab"},
        {"a\x01"
         "b",
         "would not take the control character U+0001"},
        {"-rf", "it begins with \"-\", which a command would take for an option"},
        {"main\n\trm -rf ~", "it holds a line break"},
        {"a\xE2\x80\xA8"
         "b",
         "it holds a line break"},
    };
    for (const auto& c : cases) {
        const std::string message = refusalOf([&] { checkPlainName("Target C file", c.value); });
        EXPECT_TRUE(message.starts_with("Target C file \"")) << message;
        EXPECT_NE(message.find("cannot go into a makefile: "), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
    EXPECT_EQ(refusalOf([] { checkPlainName("C Files entry", "main;ls"); }),
              "C Files entry \"main;ls\" cannot go into a makefile: make or the shell would not take \";\" as part of "
              "a name.");
    EXPECT_EQ(refusalOf([] { checkPlainName("Port", "com1\r\n", ":"); }),
              "Port \"com1\\r\\n\" cannot go into a makefile: it holds a line break.");
}

TEST(MakefileText, IncludeDirectoriesAreQuotedForMakeAndTheShell)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/avr lib", R"q("/opt/avr lib")q"},
        {" lead", R"q(" lead")q"},
        {"inc\" ; touch X ; \"", R"q("inc\" ; touch X ; \"")q"},
        {"inc$(shell touch X)", R"q("inc\$$(shell touch X)")q"},
        {"inc`touch X`", R"q("inc\`touch X\`")q"},
        {"C:\\WinAVR\\include\\", R"q("C:\\WinAVR\\include\\")q"},
        {"it's (mine); *.h & more", R"q("it's (mine); *.h & more")q"},
        {"", R"q("")q"},
    };
    for (const auto& [directory, quoted] : cases)
        EXPECT_EQ(quotedIncludeDirectory("Include directory", directory), quoted);

    EXPECT_EQ(refusalOf([] { quotedIncludeDirectory("Include directory", "inc#1"); }),
              "Include directory \"inc#1\" cannot go into a makefile: make would take \"#\" as the start of a "
              "comment.");
    EXPECT_EQ(refusalOf([] { quotedIncludeDirectory("Include directory", "my  inc"); }),
              "Include directory \"my  inc\" cannot go into a makefile: make would join the blanks in a row into "
              "one.");
    for (const char* spoilt : {"inc\ndir", "inc\tdir", "inc\x7F", "trail "})
        EXPECT_NE(refusalOf([&] { quotedIncludeDirectory("Include directory", spoilt); }).find("cannot go into"),
                  std::string::npos);
}

} // namespace
