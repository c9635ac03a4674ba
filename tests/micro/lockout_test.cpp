// The lock-out guard's core: which settings about to reach the chip can cut the user off from it,
// worked out from the shipped descriptions of real processors.
#include "micro/description.h"
#include "micro/lockout.h"

#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <string>

using namespace kestrane;

namespace {

// Takes real descriptions, changes single bytes of their factory setting and checks which lock-out
// risks the change brings. A risk is judged from the options in effect before and after the write,
// counting only bytes that are written. The bytes before may be unknown, and then every lock-out
// in a written byte counts. The message test turns the risks into text, and the last test checks
// that the descriptions carry the marks all this rests on.
const std::string Shipped = std::string(KESTRANE_SOURCE_DIR) + "/descriptions/";

constexpr FuseWriteFlags AllWritten{true, true, true, true};

ProcessorDescription shipped(const std::string& name)
{
    return loadDescriptionFile(Shipped + name + ".Dat");
}

// A description without factory bytes makes value() throw, so the test fails instead of going on
// with invented bytes.
FuseBytes factoryOf(const ProcessorDescription& d)
{
    return d.factory.value();
}

// The bytes come in by value, so the caller's factory setting stays as it was and calls can be
// nested to change several bytes.
FuseBytes with(FuseBytes bytes, FuseByteIndex index, std::uint8_t value)
{
    bytes[index] = value;
    return bytes;
}

TEST(Lockout, EachKindOfLockoutIsNamedWithWhatIsLost)
{
    // A programmed AVR fuse reads 0. On the ATtiny85, 0x5F has bit 7 (RSTDISBL) at 0, 0x9F has bit
    // 6 (DWEN) at 0, and 0xFF leaves bit 5 (SPIEN) at 1, which turns ISP off. In the low byte the
    // last four bits choose the clock: 0000 in 0x60 is an external clock, 1110 in 0x7E a crystal.
    const struct {
        const char* processor;
        FuseByteIndex byte;
        std::uint8_t value;
        const char* option; // held by the risk's option text
        const char* loss;   // the start of what is lost
    } cases[] = {
        {"ATtiny85", FuseHigh, 0x5F, "[on] RSTDISBL", "disables ISP: only high-voltage programming"},
        {"ATtiny85", FuseHigh, 0x9F, "[on] DWEN", "disables ISP: only debugWIRE or HV programming"},
        {"ATtiny85", FuseHigh, 0xFF, "[off] SPIEN", "disables ISP: only high-voltage programming"},
        {"ATtiny85", FuseLow, 0x60, "(*) SUT_CKSEL: Ext. Clock", "needs an external clock"},
        {"ATtiny85", FuseLow, 0x7E, "(*) SUT_CKSEL: Ext. Crystal Osc. 8.0- MHz", "needs an external crystal"},
        {"ATmega328P", FuseLow, 0xFF, "(*) SUT_CKSEL: Ext. Crystal Osc. 8.0- MHz", "needs an external crystal"},
        {"ATmega328P", FuseLow, 0xF7, "(*) SUT_CKSEL: Ext. Full-swing Crystal", "needs an external crystal"},
        {"ATmega328P", FuseHigh, 0x59, "[on] RSTDISBL", "disables ISP"},
        {"ATmega328P",
         FuseBoot,
         0xFC,
         "(*) LB: Further programming and verification disabled",
         "locks memory: only a chip erase can undo it"},
        {"ATmega328P", FuseBoot, 0xCF, "(*) BLB1: LPM and SPM prohibited in Boot Section", "locks memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.processor) + " " + c.option);
        const ProcessorDescription d = shipped(c.processor);
        const FuseBytes after = with(factoryOf(d), c.byte, c.value);
        // The result must be the same whether the chip's bytes are known or not. This holds
        // because the factory settings of these processors contain no lock-out of their own, which
        // would be added when nothing is known.
        for (const std::optional<FuseBytes>& before :
             {std::optional<FuseBytes>(factoryOf(d)), std::optional<FuseBytes>()}) {
            const std::vector<LockoutRisk> risks = lockoutRisks(d.options, before, after, AllWritten);
            ASSERT_EQ(risks.size(), 1u);
            EXPECT_EQ(risks[0].byte, c.byte);
            EXPECT_TRUE(risks[0].option.starts_with(c.option)) << risks[0].option;
            // Descriptions mark the warning with "(!)"; the risk gives option and loss as separate
            // texts, so the marker must not remain in the option.
            EXPECT_EQ(risks[0].option.find("(!)"), std::string::npos) << risks[0].option;
            EXPECT_TRUE(risks[0].loss.starts_with(c.loss)) << risks[0].loss;
        }
    }
}

TEST(Lockout, HarmlessChangesAndUndoingALockoutGiveNone)
{
    const ProcessorDescription d = shipped("ATtiny85");
    const FuseBytes factory = factoryOf(d);
    const FuseBytes resetOff = with(factory, FuseHigh, 0x5F);
    const FuseBytes clockPll = with(factory, FuseLow, 0xE1); // the internal PLL, no divider
    const FuseBytes brownOut = with(factory, FuseHigh, 0xDD);
    for (const FuseBytes& after : {factory, clockPll, brownOut})
        EXPECT_TRUE(lockoutRisks(d.options, factory, after, AllWritten).empty());
    // Each line of RSTDISBL warns, but only the one that shows it set is a lock-out.
    EXPECT_TRUE(lockoutRisks(d.options, resetOff, factory, AllWritten).empty());
    // Already on the chip: writing it again cuts nothing more off; nor does one crystal for another.
    EXPECT_TRUE(lockoutRisks(d.options, resetOff, resetOff, AllWritten).empty());
    // 0x7E and 0x7F differ in bit 0 but both need a crystal, so nothing new is lost. 0x60 changes
    // the same byte and needs other hardware, so comparing must go by the kind of loss, not by the
    // byte.
    const FuseBytes crystal = with(factory, FuseLow, 0x7E);
    EXPECT_TRUE(lockoutRisks(d.options, crystal, with(factory, FuseLow, 0x7F), AllWritten).empty());
    EXPECT_EQ(lockoutRisks(d.options, crystal, with(factory, FuseLow, 0x60), AllWritten).size(), 1u)
        << "an external clock is not a crystal";
}

TEST(Lockout, OnlyWrittenBytesCountAndUnwrittenOnesKeepTheChipsValues)
{
    const ProcessorDescription d = shipped("ATmega328P");
    const FuseBytes factory = factoryOf(d);
    FuseBytes after = with(factory, FuseHigh, 0x59);          // RSTDISBL
    after = with(after, FuseBoot, 0xFC);                      // LB locked
    const FuseWriteFlags onlyHigh{true, false, false, false}; // indexed by FuseByteIndex
    const FuseWriteFlags noneWritten{false, false, false, false};

    EXPECT_EQ(lockoutRisks(d.options, factory, after, AllWritten).size(), 2u);
    const std::vector<LockoutRisk> high = lockoutRisks(d.options, factory, after, onlyHigh);
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high[0].byte, FuseHigh);
    // With the chip's bytes unknown, an unwritten byte must not be judged by its value in after:
    // the locked boot byte gives no risk here, nor in the next check, where only the high byte
    // counts.
    EXPECT_TRUE(lockoutRisks(d.options, std::nullopt, after, noneWritten).empty());
    EXPECT_EQ(lockoutRisks(d.options, std::nullopt, after, onlyHigh).size(), 1u);
}

TEST(Lockout, TheMessageNamesEachByteOptionAndLossOnALine)
{
    const ProcessorDescription d = shipped("ATmega328P");
    const FuseBytes factory = factoryOf(d);
    const FuseBytes after = with(with(factory, FuseHigh, 0x59), FuseBoot, 0xFC);
    const std::string message = lockoutMessage(lockoutRisks(d.options, std::nullopt, after, AllWritten));
    // The whole text is compared, so rewording these options in the ATmega328P description breaks
    // this check. Risks are joined by a line break with none after the last.
    EXPECT_EQ(message,
              "High Fuses: [on] RSTDISBL: Reset Disabled (Enable PC6 as i/o pin) - disables ISP: only high-voltage "
              "programming can undo it\n"
              "Boot Fuses: (*) LB: Further programming and verification disabled - locks memory: only a chip erase "
              "can undo it");
    EXPECT_EQ(lockoutMessage({}), "");
}

// Every shipped description marks lock-outs, and each says what is lost. (Factory bytes may hold
// one: the USB chips leave the factory set to an external crystal.)
TEST(Lockout, ShippedDescriptionsMarkLockoutsWithTheirWarning)
{
    const QStringList files = QDir(QString::fromStdString(Shipped)).entryList({"*.Dat"}, QDir::Files);
    // Without a lower bound, a wrong or empty directory would pass, as the loop would never run.
    ASSERT_GE(files.size(), 157);
    for (const QString& file : files) {
        const ProcessorDescription d = loadDescriptionFile(Shipped + file.toStdString());
        SCOPED_TRACE(file.toStdString());
        int lockouts = 0;
        for (const TFuseRecord& option : d.options)
            if (option.Lockout) {
                ++lockouts;
                // Checked in one direction only: an option may carry the warning without being a
                // lock-out, as the line showing RSTDISBL off does.
                EXPECT_NE(option.Description.find("(!) "), std::string::npos) << option.Description;
            }
        EXPECT_GT(lockouts, 0);
    }
}

} // namespace
