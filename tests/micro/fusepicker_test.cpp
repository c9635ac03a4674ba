// The fuse picker: loading resets the bytes, clicks go through the line map and are bounds-checked
// here for every caller, and the list follows every change of the bytes.
#include "micro/fusepicker.h"
#include "micro/patterns.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kestrane;

namespace {

// A picker is loaded with a small description, then clicked or given new bytes, and its bytes,
// lines and line map are compared after each step. A click goes from line to option through the
// map, changes the bytes and rebuilds the list, so a line number holds only until the next change.
// Loading puts all bytes back to the value below.
constexpr FuseBytes Unprogrammed{255, 255, 255, 255, 255};

// The worked example, with a third option whose text takes two lines: shown while bit 7 of the
// high byte is 1, its click clears that bit.
FusePicker loadedPicker()
{
    ProcessorDescription description = loadDescriptionFile(KESTRANE_TEST_DATA "/worked_example.Dat");
    TFuseRecord wrapped;
    wrapped.Description = std::string(68, 'w') + "yz";
    // Free patterns come first because an unread click mask would zero its byte; the high byte's
    // own pattern then replaces the free one.
    for (const FuseByte& byte : FuseByteTable)
        readClickPattern(wrapped, byte.index, "xxxxxxxx");
    readFusePattern(wrapped, FuseHigh, "1xxxxxxx");
    readClickPattern(wrapped, FuseHigh, "0xxxxxxx");
    description.options.push_back(wrapped);
    FusePicker picker;
    picker.load(std::move(description));
    return picker;
}

TEST(FusePicker, LoadSetsEveryByteTo255AndListsTheOptionsInEffect)
{
    FusePicker picker;
    EXPECT_EQ(picker.bytes(), (FuseBytes{0, 0, 0, 0, 0}));
    EXPECT_TRUE(picker.lines().empty());
    EXPECT_EQ(picker.microName(), "");

    picker = loadedPicker();
    EXPECT_EQ(picker.bytes(), Unprogrammed);
    EXPECT_EQ(picker.lines(), (std::vector<std::string>{" Option A", " " + std::string(68, 'w'), "   yz"}));
    EXPECT_EQ(picker.lineMap(), (std::vector<int>{0, 2, 2}));

    // The click leaves bytes that differ from 255, so the load that follows has something to
    // reset.
    picker.click(0);
    picker.load(KESTRANE_TEST_DATA "/worked_example.Dat");
    EXPECT_EQ(picker.bytes(), Unprogrammed);
    EXPECT_EQ(picker.microName(), "worked");
    EXPECT_EQ(picker.options().size(), 2u);
}

TEST(FusePicker, EitherLineOfAWrappedOptionClicksIt)
{
    for (const int line : {1, 2}) {
        // A fresh picker for each line is needed, since the click clears the very bit the option
        // demands and both its lines vanish: 255 becomes 127.
        FusePicker picker = loadedPicker();
        EXPECT_TRUE(picker.click(line));
        EXPECT_EQ(picker.bytes(), (FuseBytes{127, 255, 255, 255, 0})) << line;
        EXPECT_EQ(picker.lines(), std::vector<std::string>{" Option A"}) << line;
    }
}

TEST(FusePicker, ALineOffTheListChangesNoByte)
{
    for (const int line : {-1, 4, 256, INT_MAX, INT_MIN}) {
        FusePicker picker = loadedPicker();
        picker.setBytes({255, 63, 255, 255, 255});
        const std::vector<std::string> lines = picker.lines();
        EXPECT_FALSE(picker.click(line)) << line;
        EXPECT_EQ(picker.bytes(), (FuseBytes{255, 63, 255, 255, 255})) << line;
        EXPECT_EQ(picker.lines(), lines) << line;
    }
}

TEST(FusePicker, NewBytesRebuildTheList)
{
    FusePicker picker = loadedPicker();
    picker.setBytes({127, 127, 255, 255, 255}); // option A does not fit, B is withheld
    EXPECT_TRUE(picker.lines().empty());
    EXPECT_FALSE(picker.click(0));

    picker.setBytes({255, 63, 255, 255, 7});
    EXPECT_EQ(picker.lines().front(), " Option A");
    EXPECT_EQ(picker.lines()[1], " Option B");
    // Only a click zeroes the spare byte; setting bytes keeps the 7.
    EXPECT_EQ(picker.bytes()[FuseSpare], 7);
}

TEST(FusePicker, ClearDropsTheOptionsAndKeepsTheBytes)
{
    FusePicker picker = loadedPicker();
    // Option A's click clears bit 7 of the low byte and zeroes the spare one, so kept bytes can be
    // told from reset ones.
    picker.click(0);
    picker.clear();
    EXPECT_TRUE(picker.options().empty());
    EXPECT_TRUE(picker.lines().empty());
    EXPECT_EQ(picker.bytes(), (FuseBytes{255, 127, 255, 255, 0}));
}

TEST(FusePicker, FactoryBytesAreTheDescriptions)
{
    FusePicker picker = loadedPicker();
    EXPECT_EQ(picker.factoryBytes(), std::nullopt);

    ProcessorDescription description;
    description.factory = FuseBytes{223, 98, 255, 255, 255};
    picker.load(description);
    EXPECT_EQ(picker.factoryBytes(), (FuseBytes{223, 98, 255, 255, 255}));
    EXPECT_EQ(picker.bytes(), Unprogrammed) << "loading does not apply them";
}

} // namespace
