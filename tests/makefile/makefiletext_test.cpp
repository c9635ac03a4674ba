// Which project texts go into a makefile as they are, and how include directories are quoted.
#include "makefile/makefiletext.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using kestrane::checkPlainName;
using kestrane::quotedIncludeDirectory;

// Runs a check and turns its outcome into text to compare: the message of the std::runtime_error
// it throws, or a fixed marker if it returns. Another kind of exception is not caught here, so it
// fails the test instead of passing for a refusal.
std::string refusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // The refusals expected below begin with a field name, so this marker cannot be mistaken for
    // one. A check that wrongly accepts a value shows up as a plain text mismatch.
    return "<accepted>";
}

TEST(MakefileText, PlainNamesGoInAsTheyAre)
{
    // The edges of what passes: an empty name, a "-" that is not in front, letters outside ASCII,
    // and paths. "~/src/main" passes too, because the refusal of a leading "~" belongs to the
    // stricter target and source checks tested further down.
    for (const char* value : {"",
                              "main",
                              "uart-v2.1",
                              "lib/drv_spi+x",
                              "~/src/main",
                              "a-",
                              "M\xC3\xBC"
                              "ller",
                              "../common/crc16",
                              "ATmega328P"})
        EXPECT_EQ(refusalOf([&] { checkPlainName("Target C file", value); }), "<accepted>") << value;
    // The third argument lists characters allowed on top of the usual ones. Without it a ":" is
    // refused, as "usb:1" is in the next test.
    EXPECT_EQ(refusalOf([] { checkPlainName("Port", "net:host:2000", ":"); }), "<accepted>");
}

TEST(MakefileText, EverythingElseIsRefusedNamingFieldValueAndCharacter)
{
    // Several values hold more than one bad character, and the reason pins which one is reported:
    // "main$(shell touch X)" names "$", not the "(" or the blank after it, and "main\n\trm -rf ~"
    // names the line break, not the tab. Literals are split after some hex escapes because a
    // following "b" would be read as another hex digit.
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
        {"x,-plugin,./p", "split lists at \",\""},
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
        // Only a part of the reason is compared here; the two whole messages below pin the full
        // wording.
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
    EXPECT_EQ(refusalOf([] { checkPlainName("C Files entry", "main;ls"); }),
              "C Files entry \"main;ls\" cannot go into a makefile: make or the shell would not take \";\" as part of "
              "a name.");
    // Allowing ":" does not lift the other rules. The line break is still refused, and the message
    // shows it as the two escapes \r\n, so the message itself stays on one line.
    EXPECT_EQ(refusalOf([] { checkPlainName("Port", "com1\r\n", ":"); }),
              "Port \"com1\\r\\n\" cannot go into a makefile: it holds a line break.");
}

// TARGET names what make builds and "make clean" removes in the project folder; sources may lie
// in other folders, but not in one that make and the shell would look up as a home directory.
TEST(MakefileText, TargetIsANameAndNoSourceBeginsWithATilde)
{
    // An empty reason marks a value that must pass; the loop below tests for it before it builds a
    // message.
    constexpr const char* Accepted = "";
    constexpr const char* NotAPath = "it names the files that make builds and \"make clean\" removes in the "
                                     "project folder, so it must be a name, not a path.";
    constexpr const char* Home = "it begins with \"~\", which make and the shell would take for a home directory.";
    constexpr const char* Comma = "the tools it is handed on to (the linker and the assembler through the compiler) "
                                  "split lists at \",\".";
    // Where two rules apply, the expected reason fixes their order for a target: "~/victim"
    // reports the home directory and "x,-plugin,./p" the comma, though both also hold a "/". "."
    // and ".." hold no slash and still count as paths. A "~" counts only in front, so
    // "blink-v1.2~old" passes.
    const struct {
        void (*check)(std::string_view, std::string_view);
        const char* value;
        const char* why;
    } cases[] = {
        {kestrane::checkTargetName, "main", Accepted},
        {kestrane::checkTargetName, "blink-v1.2~old", Accepted},
        {kestrane::checkTargetName, "~/victim", Home},
        {kestrane::checkTargetName, "~victim", Home},
        {kestrane::checkTargetName, "/abs/victim", NotAPath},
        {kestrane::checkTargetName, "../outside/victim", NotAPath},
        {kestrane::checkTargetName, "build/main", NotAPath},
        {kestrane::checkTargetName, "..", NotAPath},
        {kestrane::checkTargetName, ".", NotAPath},
        {kestrane::checkTargetName, "x,-plugin,./p", Comma},
        {kestrane::checkSourceName, "drivers/uart", Accepted},
        {kestrane::checkSourceName, "../common/crc16", Accepted},
        {kestrane::checkSourceName, "~/victim", Home},
        {kestrane::checkSourceName, "a,-o,b", Comma},
    };
    for (const auto& c : cases) {
        const std::string message = refusalOf([&] { c.check("Target C file", c.value); });
        if (*c.why == '\0')
            EXPECT_EQ(message, "<accepted>") << c.value;
        else
            EXPECT_EQ(message, "Target C file \"" + std::string(c.value) + "\" cannot go into a makefile: " + c.why);
    }
}

// A refusal echoes the value on one short line, however long it is and whatever it holds.
TEST(MakefileText, ARefusalShowsTheValueEscapedAndShortened)
{
    // The text before the run of x is 14 bytes long, which gives the 100014 bytes in the message.
    // The message keeps 80 bytes of the value, those 14 and 66 of the x, counted before the line
    // break and the tab grow into two-character escapes.
    const std::string value = "main\n\trm -rf ~" + std::string(100000, 'x');
    const std::string message = refusalOf([&] { checkPlainName("Target C file", value); });
    EXPECT_EQ(message,
              "Target C file \"main\\n\\trm -rf ~" + std::string(66, 'x')
                  + "\xE2\x80\xA6\" (100014 bytes) cannot go into a makefile: it holds a line break.");
}

// avrdude takes "/" after a programmer or a processor as a request to list what it knows of it.
TEST(MakefileText, AvrdudeNamesHoldNoSlash)
{
    EXPECT_EQ(refusalOf([] { kestrane::checkAvrdudeName("Programmer", "usbasp"); }), "<accepted>");
    EXPECT_EQ(refusalOf([] { kestrane::checkAvrdudeName("Programmer", "usbasp/s"); }),
              "Programmer \"usbasp/s\" cannot go into a makefile: avrdude would take \"/\" as a request to list "
              "what it knows of the name, and then program nothing and report success.");
    // The usual character rules hold for these names as well, so ";" is refused here too.
    EXPECT_NE(refusalOf([] { kestrane::checkAvrdudeName("The processor name (MCU)", "m8;x"); }).find("\";\""),
              std::string::npos);
}

TEST(MakefileText, IncludeDirectoriesAreQuotedForMakeAndTheShell)
{
    // The raw strings carry the delimiter q because a value may hold )" itself, as the quoted
    // "inc$(shell touch X)" does. That value becomes \$$: make reduces $$ to $, and the shell,
    // inside double quotes, reads the remaining \$ as a plain dollar sign. A backslash is doubled,
    // or the last one in "WinAVR\include\" would escape the closing quote.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/avr lib", R"q("/opt/avr lib")q"},
        {" lead", R"q(" lead")q"},
        {"inc\" && touch X && \"", R"q("inc\" && touch X && \"")q"},
        {"inc$(shell touch X)", R"q("inc\$$(shell touch X)")q"},
        {"inc`touch X`", R"q("inc\`touch X\`")q"},
        {"WinAVR\\include\\", R"q("WinAVR\\include\\")q"},
        {"it's (mine) *.h & more, ok?", R"q("it's (mine) *.h & more, ok?")q"},
        {"", R"q("")q"},
    };
    for (const auto& [directory, quoted] : cases)
        EXPECT_EQ(quotedIncludeDirectory("Include directory", directory), quoted);

    EXPECT_EQ(refusalOf([] { quotedIncludeDirectory("Include directory", "inc#1"); }),
              "Include directory \"inc#1\" cannot go into a makefile: make would take \"#\" as the start of a "
              "comment.");
    // A single blank inside or in front is kept by the quotes, as the cases above show; two in a
    // row are refused.
    EXPECT_EQ(refusalOf([] { quotedIncludeDirectory("Include directory", "my  inc"); }),
              "Include directory \"my  inc\" cannot go into a makefile: make would join the blanks in a row into "
              "one.");
    // What make would read as rule syntax where the compiler writes the directory into a dependency file.
    for (const char syntax : {';', ':', '=', '|', '%'}) {
        const std::string directory = std::string("inc") + syntax + "dir";
        EXPECT_EQ(refusalOf([&] { quotedIncludeDirectory("Include directory", directory); }),
                  "Include directory \"" + directory + "\" cannot go into a makefile: make would read \"" + syntax
                      + "\" as rule syntax in the dependency files, where the compiler writes the headers it finds "
                        "there.");
    }
    // Control characters and a trailing blank are refused as well, though a leading blank passes.
    // Only the common part of the message is checked.
    for (const char* spoilt : {"inc\ndir", "inc\tdir", "inc\x7F", "trail "})
        EXPECT_NE(refusalOf([&] { quotedIncludeDirectory("Include directory", spoilt); }).find("cannot go into"),
                  std::string::npos);
}

} // namespace
