// Reading a processor description: defaults, Count, option texts and which key fills which byte.
#include "ini/inifile.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <string>

using namespace kestrane;

namespace {

// Parses text straight from memory through readDescription, which fills gaps with defaults instead
// of throwing; the strict checks are made by loadDescriptionFile, which the DescriptionFile tests
// below go through.
ProcessorDescription read(const std::string& text)
{
    return readDescription(IniFile::fromText(text));
}

void expectErrorOption(const TFuseRecord& record)
{
    EXPECT_EQ(record.Description, "Error");
    // All zeros and all ones together catch a match pattern that asks for any bit: a required 1
    // fails here, a required 0 fails on the next line.
    EXPECT_TRUE(isOptionShown(record, FuseBytes{0, 0, 0, 0, 0}));
    EXPECT_TRUE(isOptionShown(record, FuseBytes{255, 255, 255, 255, 255}));
    FuseBytes fuses{1, 2, 3, 4, 5};
    applyClick(record, fuses);
    EXPECT_EQ(fuses, (FuseBytes{1, 2, 3, 4, 0}));
}

TEST(Description, EmptyDocumentGivesDefaults)
{
    const ProcessorDescription description = read("");
    EXPECT_EQ(description.version, "Old dat file. Get update.");
    EXPECT_EQ(description.microName, "no name");
    EXPECT_TRUE(description.options.empty());
}

TEST(Description, CountDecidesHowManyOptions)
{
    const std::string sections = "[Fuse 0]\nS=zero\n[Fuse 1]\nS=one\n";
    // A missing, negative or non-numeric Count yields no options even though two sections follow,
    // so the sections themselves are never counted. A Count of 5 yields five records, the last
    // three without a section.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"[FuseCount]\nCount=0\n", 0},
        {"[FuseCount]\nCount=-3\n", 0},
        {"[FuseCount]\nCount=two\n", 0},
        {"[FuseCount]\nCount=1\n", 1},
        {"[FuseCount]\nCount=2\n", 2},
        {"[FuseCount]\nCount=5\n", 5},
    };
    for (const auto& [count, expected] : cases) {
        // The processor name stands after the count and the options, which shows that a bad Count
        // does not keep the rest from being read.
        const ProcessorDescription description = read(count + sections + "[Micro]\nName=m8\n");
        ASSERT_EQ(description.options.size(), expected) << count;
        EXPECT_EQ(description.microName, "m8") << count;
        for (std::size_t n = 2; n < expected; ++n)
            expectErrorOption(description.options[n]);
    }
}

TEST(Description, AbsurdCountIsCutToTheCap)
{
    // 4097 is one past the cap and 2147483647 the largest 32-bit int. Either way 4096 records
    // remain, indexes 0 to 4095, so [Fuse 4095] is the last one read and [Fuse 4096] is ignored.
    for (const char* count : {"2147483647", "4097"}) {
        const ProcessorDescription description =
            read(std::string("[FuseCount]\nCount=") + count + "\n[Fuse 4095]\nS=last\n[Fuse 4096]\nS=beyond\n");
        ASSERT_EQ(description.options.size(), static_cast<std::size_t>(MaxFuseOptions)) << count;
        EXPECT_EQ(description.options.back().Description, "last");
        expectErrorOption(description.options.front());
    }
}

TEST(Description, MissingMiddleSectionAndSectionOrder)
{
    // Options are found by the number in their section name, not by their place in the text:
    // section 2 comes before the count and section 0 after it, yet each lands at its own index.
    const ProcessorDescription description =
        read("[Fuse 2]\nS=two\n[FuseCount]\nCount=3\n[Fuse 0]\nS=zero\nClickFuseL=0xxxxxxx\n");
    ASSERT_EQ(description.options.size(), 3u);
    EXPECT_EQ(description.options[0].Description, "zero");
    expectErrorOption(description.options[1]);
    EXPECT_EQ(description.options[2].Description, "two");
}

TEST(Description, OptionTextIsCutAt255Characters)
{
    const std::string exact(255, 'e');
    // 300 characters, of which the 45 m's must fall away; the text of exactly 255 tests the
    // boundary and stays whole. An empty S= stays empty and does not turn into "Error".
    const std::string longer = std::string(255, 'l') + std::string(45, 'm');
    const ProcessorDescription description =
        read("[FuseCount]\nCount=3\n[Fuse 0]\nS=" + exact + "\n[Fuse 1]\nS=" + longer + "\n[Fuse 2]\nS=\n");
    ASSERT_EQ(description.options.size(), 3u);
    EXPECT_EQ(description.options[0].Description, exact);
    EXPECT_EQ(description.options[1].Description, std::string(255, 'l'));
    EXPECT_EQ(description.options[2].Description, "");
}

// Key names in any letter case; of a key written twice the first counts; unknown keys change nothing.
TEST(Description, OptionKeysAsTheIniFileReadsThem)
{
    // The section is absent here, so this is the default record; only what the keys should change
    // is then set on it, and every other field must stay equal.
    TFuseRecord expected = read("[FuseCount]\nCount=1\n").options.at(0);
    expected.Description = "first";
    // A plain FuseL pattern goes into every match alternative. 0xxxxxxx cares about bit 7 and
    // wants it 0, so both masks get that bit; had the second FuseL=1xxxxxxx won, MatchZero would
    // lack it.
    for (int k = 0; k < MatchAlternatives; ++k)
        expected.MatchCare[k][FuseLow] = expected.MatchZero[k][FuseLow] = 0b10000000;
    const TFuseRecord record = read("[FuseCount]\nCount=1\n[fuse 0]\ns=first\nS=second\n"
                                    "fusel=0xxxxxxx\nFuseL=1xxxxxxx\nOther=0\n")
                                   .options.at(0);
    EXPECT_EQ(record.Description, expected.Description);
    EXPECT_EQ(std::memcmp(record.MatchCare, expected.MatchCare, sizeof record.MatchCare), 0);
    EXPECT_EQ(std::memcmp(record.MatchZero, expected.MatchZero, sizeof record.MatchZero), 0);
    // The pairs hold pointers, because the arrays decay, so the size must come from the record's
    // own array and not from got. ExclCare's size serves for all four fields, which therefore have
    // to be equally large.
    for (const auto& [got, want] : {std::pair(record.ExclCare, expected.ExclCare),
                                    std::pair(record.ExclZero, expected.ExclZero),
                                    std::pair(record.ClickSet, expected.ClickSet),
                                    std::pair(record.ClickKeep, expected.ClickKeep)})
        EXPECT_EQ(std::memcmp(got, want, sizeof record.ExclCare), 0);
    EXPECT_EQ(record.Clock, expected.Clock);
    EXPECT_EQ(record.ClockDivide, expected.ClockDivide);
}

TEST(Description, KeyLetterSelectsTheFuseByte)
{
    const std::pair<char, int> letters[] = {{'H', FuseHigh}, {'L', FuseLow}, {'B', FuseBoot}, {'E', FuseExt}};
    for (const auto& [letter, index] : letters) {
        const std::string l(1, letter);
        // Each of the three keys uses a different bit, 7, 6 and 5, so a pattern that ends up in
        // the wrong field or the wrong byte is noticed.
        const ProcessorDescription description = read("[FuseCount]\nCount=1\n[Fuse 0]\nFuse" + l + "=0xxxxxxx\nNFuse"
                                                      + l + "=x0xxxxxx\nClickFuse" + l + "=xx0xxxxx\n");
        const TFuseRecord& record = description.options.at(0);
        for (int j = 0; j < FuseByteCount; ++j) {
            const bool own = j == index;
            EXPECT_EQ(record.MatchCare[8][j], own ? 0b10000000 : 0) << letter << j;
            EXPECT_EQ(record.ExclCare[j], own ? 0b01000000 : 0) << letter << j;
            // A click keeps every bit it does not name: xx0xxxxx drops bit 5 from its own byte,
            // the other bytes keep all 255, and the spare byte keeps nothing.
            EXPECT_EQ(record.ClickKeep[j], own ? 0b11011111 : j == FuseSpare ? 0 : 255) << letter << j;
        }
    }
}

// No section means no factory bytes at all, while an empty section means 255 in each. The expected
// order is high, low, boot, extended, spare, so FuseB=300 shows up third as 300 - 256 = 44, and -1
// becomes 255.
TEST(Description, FactoryBytesComeFromTheirOwnSection)
{
    EXPECT_EQ(read("[Micro]\nName=m8\n").factory, std::nullopt);
    EXPECT_EQ(read("[Factory]\n").factory, (FuseBytes{255, 255, 255, 255, 255}));
    // The letters name the bytes as in the option keys; a number keeps its low eight bits.
    EXPECT_EQ(read("[Factory]\nFuseL=98\nFuseH=223\nFuseE=-1\nFuseB=300\n").factory,
              (FuseBytes{223, 98, 44, 255, 255}));
}

TEST(Description, VersionAndNameAreTakenAsTheyStand)
{
    const ProcessorDescription description = read("[Version]\nx=2008-05 rev B\n[Micro]\nName=atmega8\n");
    EXPECT_EQ(description.version, "2008-05 rev B");
    EXPECT_EQ(description.microName, "atmega8");
}

// A file that is no usable description is an error naming the file and what is wrong, before
// anything of it is used: the processor would have no options, or "Error" lines, and the makefile
// no processor name.
class DescriptionFile : public ::testing::Test {
protected:
    // Writes the bytes unchanged, with no line end translation, and returns the full path. The
    // file is closed when the local QFile goes out of scope, so the loader sees the whole content.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    std::string write(const char* name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path.toStdString();
    }
    QTemporaryDir dir;
};

// Turns the outcome of a load into text that can be compared. A load that succeeds returns
// "<loaded>", which lacks the expected opening words and so fails the check with a readable
// message.
std::string loadError(const std::string& path)
{
    try {
        loadDescriptionFile(path);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "<loaded>";
}

TEST_F(DescriptionFile, ABrokenDescriptionIsAnErrorSayingWhatIsWrong)
{
    QFile example(KESTRANE_TEST_DATA "/worked_example.Dat");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray whole = example.readAll();
    // The fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(7);
    QByteArray junk(64 * 1024, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    // Unlike readDescription, which cuts such a count to 4096, the file loader must refuse it,
    // even with 20000 real sections present.
    QByteArray huge = "[Micro]\nName=m8\n[FuseCount]\nCount=2147483647\n";
    for (int n = 0; n < 20000; ++n)
        huge += "[Fuse " + QByteArray::number(n) + "]\nS=option " + QByteArray::number(n) + "\nFuseL=1xxxxxxx\n";

    // Each message is only a fragment, since the path differs per run and the junk's first bad
    // byte is left open. nul.Dat passes its length because a plain literal would end at the zero
    // byte: the text takes 36 bytes, so the zero sits at offset 36 of 37.
    const struct {
        const char* name;
        QByteArray content;
        const char* what;
    } cases[] = {
        {"empty.Dat", "", "the file is empty"},
        {"blank.Dat", " \r\n\t\r\n", "the file is empty"},
        {"junk.Dat", "[Micro]\nName=m8\n[FuseCount]\nCount=2\n" + junk, "it holds binary data, not text (byte 0x"},
        {"nul.Dat", QByteArray("[Micro]\nName=m8\n[FuseCount]\nCount=0\n\0", 37), "(byte 0x00 at offset 36)"},
        {"truncated.Dat",
         whole.left(whole.indexOf("[Fuse 1]")),
         "it names 2 options but has no section [Fuse 1]; the file may have been cut short"},
        {"no-count.Dat", "[Micro]\nName=m8\n[Fuse 0]\nS=one\n", "it gives no number of options ([FuseCount] Count)"},
        {"count-key-only.Dat",
         "[Micro]\nName=m8\n[FuseCount]\nNumber=1\n",
         "it gives no number of options ([FuseCount] Count)"},
        {"negative.Dat",
         "[Micro]\nName=m8\n[FuseCount]\nCount=-1\n",
         "its number of options ([FuseCount] Count) is \"-1\", not a number from 0 to 4096"},
        {"not-a-number.Dat",
         "[Micro]\nName=m8\n[FuseCount]\nCount=two\n",
         "its number of options ([FuseCount] Count) is \"two\", not a number from 0 to 4096"},
        {"beyond-int.Dat",
         "[Micro]\nName=m8\n[FuseCount]\nCount=2147483648\n",
         "its number of options ([FuseCount] Count) is \"2147483648\", not a number from 0 to 4096"},
        {"huge.Dat", huge, "is \"2147483647\", not a number from 0 to 4096"},
        {"no-name.Dat", "[FuseCount]\nCount=0\n", "it names no processor ([Micro] Name)"},
        {"empty-name.Dat", "[Micro]\nName=\n[FuseCount]\nCount=0\n", "it names no processor ([Micro] Name)"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.content);
        const std::string error = loadError(path);
        EXPECT_TRUE(error.starts_with("Processor description " + path + " cannot be used: ")) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_TRUE(error.ends_with(".")) << error;
    }
    const std::string missing = dir.filePath("none.Dat").toStdString();
    EXPECT_EQ(loadError(missing), "Processor description " + missing + " cannot be used: the file is not there.");
}

// What a description needs and nothing more: a name and a number of options, which may be 0; a
// file from Windows with CR LF and its end-of-file mark.
TEST_F(DescriptionFile, AUsableDescriptionLoads)
{
    EXPECT_EQ(loadDescriptionFile(write("m8.Dat", "[Micro]\nName=m8\n[FuseCount]\nCount=0\n")).microName, "m8");
    // The carriage returns must not stick to the name or the option text, and the trailing 0x1A
    // must not count as binary data, although other control bytes make a file unusable.
    const ProcessorDescription windows = loadDescriptionFile(
        write("t13.Dat", "[Micro]\r\nName=attiny13\r\n[FuseCount]\r\nCount=1\r\n[Fuse 0]\r\nS=One\r\n\x1A"));
    EXPECT_EQ(windows.microName, "attiny13");
    ASSERT_EQ(windows.options.size(), 1u);
    EXPECT_EQ(windows.options[0].Description, "One");
}

} // namespace
