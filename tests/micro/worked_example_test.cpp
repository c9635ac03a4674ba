// Two options that hand the low byte back and forth, from loading to an empty list.
#include "micro/description.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

using namespace kestrane;

TEST(WorkedExample, LoadClickClickProjectBytesAndExclusion)
{
    const ProcessorDescription description = loadDescriptionFile(KESTRANE_TEST_DATA "/worked_example.Dat");
    const FuseStream& options = description.options;
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].MatchCare[0][FuseLow], 0b10000000);
    EXPECT_EQ(options[0].MatchZero[0][FuseLow], 0b00000000);
    EXPECT_EQ(options[0].MatchCare[1][FuseLow], 0b01000000);
    EXPECT_EQ(options[0].MatchZero[1][FuseLow], 0b01000000);
    EXPECT_EQ(options[0].ClickSet[FuseLow], 0b01000000);
    EXPECT_EQ(options[0].ClickKeep[FuseLow], 0b01111111);
    EXPECT_EQ(options[1].ClickSet[FuseLow], 0b10000000);
    EXPECT_EQ(options[1].ClickKeep[FuseLow], 0b11111111);

    // 1. After the load: only Option A.
    FuseBytes fuses{255, 255, 255, 255, 255};
    FuseList list = buildFuseList(options, fuses);
    EXPECT_EQ(list.lines, std::vector<std::string>{" Option A"});
    EXPECT_EQ(list.lineMap, std::vector<int>{0});
    EXPECT_EQ(byteToBin(fuses[FuseLow]), "11111111");

    // 2. Click line 0: low byte 127, byte 4 cleared, now only Option B.
    applyClick(options[list.lineMap[0]], fuses);
    EXPECT_EQ(fuses, (FuseBytes{255, 127, 255, 255, 0}));
    list = buildFuseList(options, fuses);
    EXPECT_EQ(list.lines, std::vector<std::string>{" Option B"});
    EXPECT_EQ(list.lineMap, std::vector<int>{1});
    EXPECT_EQ(byteToBin(fuses[FuseLow]), "01111111");

    // 3. Click line 0 again: back to 255 and Option A; byte 4 stays 0.
    applyClick(options[list.lineMap[0]], fuses);
    EXPECT_EQ(fuses, (FuseBytes{255, 255, 255, 255, 0}));
    list = buildFuseList(options, fuses);
    EXPECT_EQ(list.lines, std::vector<std::string>{" Option A"});

    // 4. Low byte 63, high 255: Option A by its second alternative, and Option B.
    fuses = {255, 63, 255, 255, 255};
    list = buildFuseList(options, fuses);
    EXPECT_EQ(list.lines, (std::vector<std::string>{" Option A", " Option B"}));
    EXPECT_EQ(list.lineMap, (std::vector<int>{0, 1}));

    // 5. Low byte 127, high 127: Option A does not fit, Option B is withheld.
    fuses = {127, 127, 255, 255, 255};
    EXPECT_TRUE(buildFuseList(options, fuses).lines.empty());
}
