#include "ini/inierror.h"
#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>
#include <string>
#include <utility>
#include <vector>

using kestrane::IniFile;

namespace {

TEST(IniRead, MissingFileGivesEveryDefault)
{
    QTemporaryDir dir;
    const IniFile ini((dir.path() + "/Settings.ini").toStdString());
    EXPECT_EQ(ini.readString("Settings", "TargDir", "C:\\"), "C:\\");
    EXPECT_EQ(ini.readInteger("Settings", "Port", 7), 7);
    EXPECT_TRUE(ini.readBool("Prog", "Prog_Flash", true));
    EXPECT_FALSE(ini.readBool("Prog", "Prog_Flash", false));
    EXPECT_FALSE(ini.hasSection("Settings"));
    EXPECT_EQ(ini.toText(), "");
}

// Only a missing file reads as defaults: whatever else is there and cannot be read is an error.
TEST(IniRead, DirectoryInPlaceOfFileIsAnError)
{
    QTemporaryDir dir;
    EXPECT_THROW(IniFile(dir.path().toStdString()), kestrane::IniError);
}

TEST(IniRead, ValuesAsTheCallersRelyOnThem)
{
    const IniFile ini = IniFile::fromText("[Settings]\nPort=-1\nTargDir=\n[Prog]\nProg_Flash=2\nProg_EEProm=yes\n");
    EXPECT_EQ(ini.readInteger("Settings", "Port", 0), -1);
    EXPECT_EQ(ini.readString("Settings", "TargDir", "C:\\"), "");
    EXPECT_TRUE(ini.readBool("Prog", "Prog_Flash", false));
    EXPECT_FALSE(ini.readBool("Prog", "Prog_EEProm", false));
    EXPECT_TRUE(ini.readBool("Prog", "Prog_EEProm", true));
    EXPECT_EQ(ini.readString("Settings", "Missing", "x"), "x");
    EXPECT_EQ(ini.readString("Nowhere", "Port", "x"), "x");
}

TEST(IniRead, IntegersAreSigned32BitDecimalOrTheDefault)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"  12  ", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999999999999", -99},
        {"12abc", -99},
        {"abc", -99},
        {"", -99},
        {"0x10", -99},
        {"1.5", -99},
        {"+-5", -99},
        {"--5", -99},
        {"++5", -99},
        {"1 2", -99},
        {"-", -99},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::fromText(std::string("[S]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.readInteger("S", "k", -99), c.expected) << '"' << c.text << '"';
    }
}

TEST(IniRead, NamesIgnoreLetterCaseAndSurroundingBlanks)
{
    const IniFile ini = IniFile::fromText("[ past PROJECTS ]\r\n  0 =  /home/a b/x.Prj  \r\nCCODE 3=main\r\n");
    EXPECT_EQ(ini.readString("Past Projects", "0", ""), "/home/a b/x.Prj");
    EXPECT_EQ(ini.readString("PAST projects", "CCode 3", ""), "main");
    EXPECT_TRUE(ini.hasSection("past projects"));
    EXPECT_TRUE(ini.hasKey("Past Projects", "ccode 3"));
    EXPECT_FALSE(ini.hasKey("Past Projects", "CCode  3"));
}

TEST(IniRead, EveryBlankAroundNamesAndValuesIsDropped)
{
    for (const char blank : {' ', '\t', '\v', '\f', '\r'}) {
        const std::string b(1, blank);
        const IniFile ini =
            IniFile::fromText("[" + b + "S" + b + "]\n" + b + "k" + b + "=" + b + "v w" + b + "\nj=x\n");
        EXPECT_EQ(ini.readString("S", "k", ""), "v w") << int(blank);
        EXPECT_EQ(ini.readString(b + "S", b + "k" + b, ""), "v w") << int(blank);
        EXPECT_EQ(ini.readString("S" + b, "j", ""), "x") << int(blank);
    }
}

// A CR LF file cut between its CR and LF still reads its last value.
TEST(IniRead, LastLineEndingInALoneCarriageReturn)
{
    const IniFile ini = IniFile::fromText("[FuseCount]\r\nCount=3\r");
    EXPECT_EQ(ini.readInteger("FuseCount", "Count", 0), 3);
    EXPECT_EQ(ini.toText(), "[FuseCount]\r\nCount=3\r\n");
}

TEST(IniRead, FirstSectionAndFirstKeyWinOverDuplicates)
{
    const IniFile ini = IniFile::fromText("[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\nj=5\n");
    EXPECT_EQ(ini.readString("A", "k", ""), "1");
    EXPECT_EQ(ini.readString("B", "k", ""), "3");
    EXPECT_EQ(ini.readString("A", "j", "none"), "none");
}

// A section read whole holds what readString reads, key by key, in the file's order.
TEST(IniRead, SectionReadWholeAsKeyByKey)
{
    using Keys = std::vector<std::pair<std::string, std::string>>;
    IniFile ini = IniFile::fromText("[A]\n K = 1 \nk=2\n;j=0\nj=\"x \"\nK=3\n[B]\nm=4\n[a]\nn=5\n");
    EXPECT_EQ(ini.readSection(" a "), (Keys{{"K", "1"}, {"j", "x "}}));
    EXPECT_EQ(ini.readSection("Nowhere"), Keys{});
    ini.deleteKey("A", "k");
    ini.writeString("A", "j", "y");
    ini.writeString("A", "k", "6");
    EXPECT_EQ(ini.readSection("A"), (Keys{{"j", "y"}, {"k", "6"}}));
}

TEST(IniRead, LinesThatHoldNoKeyAreNotKeys)
{
    const IniFile ini =
        IniFile::fromText("k=before any section\n[S]\n;k=comment\nno equals sign\n=no name\n[broken\nk2=v\n");
    EXPECT_FALSE(ini.hasKey("S", "k"));
    EXPECT_FALSE(ini.hasKey("S", ";k"));
    EXPECT_FALSE(ini.hasKey("S", ""));
    EXPECT_EQ(ini.readString("S", "k2", ""), "v"); // "[broken" opens no section
}

TEST(IniRead, MatchingQuotesAroundAValueAreRemoved)
{
    const IniFile ini = IniFile::fromText("[S]\na=\"x y \"\nb='z'\nc=\"q'\nd=\"\ne=a\"b\"\n");
    EXPECT_EQ(ini.readString("S", "a", ""), "x y ");
    EXPECT_EQ(ini.readString("S", "b", ""), "z");
    EXPECT_EQ(ini.readString("S", "c", ""), "\"q'");
    EXPECT_EQ(ini.readString("S", "d", ""), "\"");
    EXPECT_EQ(ini.readString("S", "e", ""), "a\"b\"");
}

// Whatever the bytes, reading does not fail and an unchanged document is written back line for
// line (every line end as the first one, a last line gaining its line end).
TEST(IniRead, ArbitraryBytesComeBackUnchanged)
{
    std::mt19937 random(2008);
    using namespace std::string_literals;
    const std::string alphabet = "[]=; \t\r\n\"'ab\xEF\xBB\xBF\0"s;
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        for (int i = 0; i < length; ++i) {
            bytes += round % 2 ? static_cast<char>(random())
                               : alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        std::string expected;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                expected += bytes[i];
        }
        const std::size_t from = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        const std::size_t firstLineEnd = bytes.find('\n', from);
        const bool crLf = firstLineEnd != std::string::npos && firstLineEnd > from && bytes[firstLineEnd - 1] == '\r';
        if (crLf && !expected.empty() && expected.back() == '\r')
            expected.back() = '\n';
        else if (!expected.empty() && expected.back() != '\n')
            expected += '\n';
        if (crLf) {
            std::string withCrLf;
            for (const char c : expected)
                withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            expected = withCrLf;
        }
        const IniFile ini = IniFile::fromText(bytes);
        ASSERT_EQ(ini.toText(), expected) << "round " << round;
        ini.readString("a", "b", "");
        ini.readInteger("[", "=", 0);
    }
}

TEST(IniRead, ManyKeysAndSectionsAreFound)
{
    std::string text = "[Big]\n";
    for (int i = 0; i < 100000; ++i)
        text += "Key " + std::to_string(i) + "=" + std::to_string(i) + "\n";
    for (int i = 0; i < 20000; ++i)
        text += "[Section " + std::to_string(i) + "]\nx=" + std::to_string(i) + "\n";
    const IniFile ini = IniFile::fromText(text);
    EXPECT_EQ(ini.readInteger("big", "key 99999", -1), 99999);
    EXPECT_EQ(ini.readInteger("Section 19999", "X", -1), 19999);
    EXPECT_EQ(ini.toText(), text);
}

} // namespace

// A hand-written file whose mistakes a reader reports by line: what stands where, and which lines
// no reader reaches.
TEST(IniRead, LinesOfTheFileAsReadForMessages)
{
    using Reason = IniFile::UnreadLine::Reason;
    const std::string text = "stray before any section\r\n"         // 1
                             "; a comment\r\n"                      // 2
                             "[Uno]\r\n"                            // 3
                             "Baud=115200\r\n"                      // 4
                             "Programmer arduino\r\n"               // 5: no '='
                             "\r\n"                                 // 6
                             "# another comment\r\n"                // 7
                             "baud=57600\r\n"                       // 8: a second Baud
                             "=no name\r\n"                         // 9
                             "[Mega]\r\n"                           // 10
                             "F_CPU=16000000\r\n"                   // 11
                             "[ uno ]\r\n"                          // 12: Uno again
                             "Baud=9600\r\n"                        // 13
                             "; comments there are no mistake\r\n"; // 14
    IniFile ini = IniFile::fromText(text);
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Uno", "Mega"}));
    EXPECT_EQ(ini.lineNumber("UNO"), 3u);
    EXPECT_EQ(ini.lineNumber("Uno", "BAUD"), 4u);
    EXPECT_EQ(ini.lineNumber("Mega", "F_CPU"), 11u);
    EXPECT_EQ(ini.lineNumber("Mega", "Baud"), 0u);
    EXPECT_EQ(ini.lineNumber("Nano"), 0u);

    std::vector<std::pair<std::size_t, Reason>> unread;
    for (const IniFile::UnreadLine& line : ini.unreadLines())
        unread.emplace_back(line.number, line.reason);
    const std::vector<std::pair<std::size_t, Reason>> expected{
        {1, Reason::BeforeFirstSection},
        {5, Reason::NotAKey},
        {8, Reason::RepeatedKey},
        {9, Reason::NotAKey},
        {12, Reason::RepeatedSection},
        {13, Reason::RepeatedSection},
    };
    EXPECT_EQ(unread, expected);

    // What the program writes has no line in the file as read; what it read keeps its number.
    ini.writeString("Mega", "Baud", "115200");
    ini.writeString("Nano", "Baud", "57600");
    EXPECT_EQ(ini.lineNumber("Mega", "Baud"), 0u);
    EXPECT_EQ(ini.lineNumber("Nano"), 0u);
    EXPECT_EQ(ini.lineNumber("Mega", "F_CPU"), 11u);
    EXPECT_TRUE(IniFile::fromText("").unreadLines().empty());
}
