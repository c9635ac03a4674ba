// What a chip is made of and who it is, from the shipped descriptions: the bytes avrdude may read,
// and the processors a signature belongs to.
#include "micro/chipbytes.h"
#include "micro/signaturelookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrane {
namespace {

const std::string shipped = KESTRANE_SOURCE_DIR "/descriptions/";

ProcessorDescription shippedDescription(const std::string& processor)
{
    return loadDescriptionFile(shipped + processor + ".Dat");
}

TEST(ChipBytes, AreTheFusesTheOptionsAddressAndTheLockByte)
{
    const std::vector<FuseByteIndex> all{FuseHigh, FuseLow, FuseExt, FuseBoot};
    const std::vector<FuseByteIndex> noExtended{FuseHigh, FuseLow, FuseBoot};
    EXPECT_EQ(chipBytes(shippedDescription("ATtiny85")), all);
    EXPECT_EQ(chipBytes(shippedDescription("ATmega328P")), all);
    EXPECT_EQ(chipBytes(shippedDescription("ATtiny13A")), noExtended);
    // An old description without options: the bytes every chip with fuses has.
    EXPECT_EQ(chipBytes(ProcessorDescription{}), noExtended);
}

TEST(SignatureLookup, NamesEveryProcessorWithTheSignature)
{
    const std::vector<DescriptionFile> files = listDescriptionFiles(shipped);
    EXPECT_EQ(processorsWithSignature(shipped, files, {0x1E, 0x95, 0x0F}), std::vector<std::string>{"ATmega328P"});
    EXPECT_EQ(processorsWithSignature(shipped, files, {0x1E, 0x90, 0x07}),
              (std::vector<std::string>{"ATtiny13", "ATtiny13A"}));
    EXPECT_TRUE(processorsWithSignature(shipped, files, {0x00, 0x00, 0x00}).empty());
    EXPECT_EQ(signatureText({0x1E, 0x93, 0x0B}), "1e930b");
}

} // namespace
} // namespace kestrane
