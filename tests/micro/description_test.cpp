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

ProcessorDescription read(const std::string& text)
{
    return readDescription(IniFile::fromText(text));
}

void expectErrorOption(const TFuseRecord& record)
{
    EXPECT_EQ(record.Description, "Error");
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

    const ProcessorDescription missing = loadDescriptionFile("/nonexistent/dir/none.Dat");
    EXPECT_EQ(missing.version, "Old dat file. Get update.");
    EXPECT_EQ(missing.microName, "no name");
    EXPECT_TRUE(missing.options.empty());
}

TEST(Description, CountDecidesHowManyOptions)
{
    const std::string sections = "[Fuse 0]\nS=zero\n[Fuse 1]\nS=one\n";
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
        const ProcessorDescription description = read(count + sections + "[Micro]\nName=m8\n");
        ASSERT_EQ(description.options.size(), expected) << count;
        EXPECT_EQ(description.microName, "m8") << count;
        for (std::size_t n = 2; n < expected; ++n)
            expectErrorOption(description.options[n]);
    }
}

TEST(Description, AbsurdCountIsCutToTheCap)
{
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
    TFuseRecord expected = read("[FuseCount]\nCount=1\n").options.at(0);
    expected.Description = "first";
    for (int k = 0; k < MatchAlternatives; ++k)
        expected.MatchCare[k][FuseLow] = expected.MatchZero[k][FuseLow] = 0b10000000;
    const TFuseRecord record = read("[FuseCount]\nCount=1\n[fuse 0]\ns=first\nS=second\n"
                                    "fusel=0xxxxxxx\nFuseL=1xxxxxxx\nOther=0\n")
                                   .options.at(0);
    EXPECT_EQ(record.Description, expected.Description);
    EXPECT_EQ(std::memcmp(record.MatchCare, expected.MatchCare, sizeof record.MatchCare), 0);
    EXPECT_EQ(std::memcmp(record.MatchZero, expected.MatchZero, sizeof record.MatchZero), 0);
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
        const ProcessorDescription description = read("[FuseCount]\nCount=1\n[Fuse 0]\nFuse" + l + "=0xxxxxxx\nNFuse"
                                                      + l + "=x0xxxxxx\nClickFuse" + l + "=xx0xxxxx\n");
        const TFuseRecord& record = description.options.at(0);
        for (int j = 0; j < FuseByteCount; ++j) {
            const bool own = j == index;
            EXPECT_EQ(record.MatchCare[8][j], own ? 0b10000000 : 0) << letter << j;
            EXPECT_EQ(record.ExclCare[j], own ? 0b01000000 : 0) << letter << j;
            EXPECT_EQ(record.ClickKeep[j], own ? 0b11011111 : j == FuseSpare ? 0 : 255) << letter << j;
        }
    }
}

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

// Files that are not descriptions at all are read by the same rules, without a crash.
class DescriptionFile : public ::testing::Test {
protected:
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

TEST_F(DescriptionFile, EmptyJunkTruncatedAndHugeFiles)
{
    EXPECT_TRUE(loadDescriptionFile(write("empty.Dat", {})).options.empty());

    std::mt19937 random(7);
    QByteArray junk(64 * 1024, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    junk.prepend("[FuseCount]\nCount=2\n");
    const ProcessorDescription fromJunk = loadDescriptionFile(write("junk.Dat", junk));
    EXPECT_EQ(fromJunk.options.size(), 2u);

    QFile example(KESTRANE_TEST_DATA "/worked_example.Dat");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray whole = example.readAll();
    const QByteArray truncated = whole.left(whole.indexOf("S=Option B") + 5);
    const ProcessorDescription cut = loadDescriptionFile(write("truncated.Dat", truncated));
    ASSERT_EQ(cut.options.size(), 2u);
    EXPECT_EQ(cut.options[1].Description, "Opt");
    EXPECT_EQ(cut.options[1].ExclCare[FuseHigh], 0);

    QByteArray huge = "[FuseCount]\nCount=2147483647\n";
    for (int n = 0; n < 20000; ++n)
        huge += "[Fuse " + QByteArray::number(n) + "]\nS=option " + QByteArray::number(n)
                + "\nFuseL=1xxxxxxx,x0xxxxxx\nClickFuseH=0xxxxxxx\n";
    huge += QByteArray(2 * 1024 * 1024, 'x'); // one very long line at the end
    const ProcessorDescription big = loadDescriptionFile(write("huge.Dat", huge));
    ASSERT_EQ(big.options.size(), static_cast<std::size_t>(MaxFuseOptions));
    EXPECT_EQ(big.options.back().Description, "option 4095");
}

} // namespace
