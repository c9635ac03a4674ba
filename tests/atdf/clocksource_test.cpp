// Which clock-select values the converter gives a frequency, from the forms the vendor's captions
// take and from the data-sheet facts for captions that leave it out.
#include "atdf/clocksource.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using kestrane::atdf::BitField;
using kestrane::atdf::clockDivisor;
using kestrane::atdf::FieldValue;
using kestrane::atdf::internalClock;
using kestrane::atdf::OutsideClock;
using kestrane::atdf::outsideClock;

namespace {

TEST(ClockSource, FrequencyOfEachKindOfCaption)
{
    struct Case {
        const char* device;
        const char* field;
        const char* caption;
        std::optional<std::uint32_t> hz;
    };
    const Case cases[] = {
        {"ATmega328P", "SUT_CKSEL", "Int. RC Osc. 8 MHz; Start-up time PWRDWN/RESET: 6 CK/14 CK + 65 ms", 8'000'000},
        {"ATtiny13A", "SUT_CKSEL", "Int. RC Osc. 9.6 MHz; Start-up time: 14 CK + 64 ms", 9'600'000},
        {"ATmega328P", "SUT_CKSEL", "Int. RC Osc. 128kHz; Start-up time PWRDWN/RESET: 6 CK/14 CK", 128'000},
        {"ATmega2560", "SUT_CKSEL", "Int. 128kHz RC Osc.; Start-up time: 6 CK + 0 ms", 128'000},
        {"ATtiny84", "SUT_CKSEL", "WD. Osc. 128 kHz; Start-up time PWRDWN/RESET: 6 CK/14 CK + 0 ms", 128'000},
        {"AT90PWM81", "SUT_CKSEL", "WD128 KHz; SUT: 1KCK/14CK+0 ms; [CKSEL=0011 SUT=00]", 128'000},
        {"AT90PWM81", "SUT_CKSEL", "RC8 MHz; PLLin: RC8; SUT: 6CK/14CK+0ms; [CKSEL=0010 SUT=00]", 8'000'000},
        {"AT90PWM81", "SUT_CKSEL", "RC 1 MHz; SUT: 1KCK/14CK+0 ms; [CKSEL=0110 SUT=00]", 1'000'000},
        {"ATtiny828", "SUT_CKSEL", "Int. ULP Osc. 32kHz; Start-up time PWRDWN/RESET: 6 + 14 CK + 0 ms", 32'000},
        {"AT90PWM3B", "SUT_CKSEL", "PLL clock 16 MHz; Start-up time PWRDWN/RESET: 1K CK/14 CK + 0 ms", 16'000'000},
        {"ATtinyX", "CKSEL", "Calibrated Internal Oscillator 9.6 MHz", 9'600'000},
        {"ATtinyX", "CKSEL", "Int. RC Osc. 0 MHz", std::nullopt},
        {"ATtinyX", "CKSEL", "Int. RC Osc. 5000 MHz", std::nullopt}, // past what the key can hold
        // Sources outside the chip, some with frequencies in their captions.
        {"ATmega8", "SUT_CKSEL", "Ext. RC Osc. 8.0 MHz - 12.0 MHz; Start-up time: 18 CK + 0 ms", std::nullopt},
        {"ATmega8", "SUT_CKSEL", "Ext. Crystal/Resonator High Freq.; Start-up time: 16K CK + 64 ms", std::nullopt},
        {"ATmega328P",
         "SUT_CKSEL",
         "Ext. Crystal Osc. 8.0-    MHz; Start-up time PWRDWN/RESET: 1K CK /14 CK + 0 ms",
         std::nullopt},
        {"ATmega1284",
         "SUT_CKSEL",
         "Full Swing Oscillator; Start-up time: 16K CK + 4.1 ms; Crystal Osc.",
         std::nullopt},
        {"AT90PWM81", "SUT_CKSEL", "Ext. CK; PLLin: RC8 MHz; SUT:6 CK/14CK+4.1 ms; [CKSEL=0000 SUT=01]", std::nullopt},
        {"AT90PWM81", "SUT_CKSEL", "XOSC.9-3MHz; PLLin: RC8; SUT: 16KCK/14CK+0 ms; [CKSEL=1001 SUT=01]", std::nullopt},
        {"AT90PWM81", "SUT_CKSEL", "PLL/4; PLLin: XOSC; SUT: 1KCK/14CK+0 ms; [CKSEL=0100 SUT=00]", std::nullopt},
        {"AT90PWM3B", "SUT_CKSEL", "PLL clock /4; PLL input: Ext. Crystal Osc.; Start-up time: 1K CK", std::nullopt},
        {"ATmega128RFA1", "CKSEL_SUT", "Tranceiver Oscillator; Start-up time: 16K CK + 0 ms", std::nullopt},
        // Inside the chip, but the frequency depends on another field.
        {"ATtiny841", "SUT_CKSEL", "Int. ULP Osc.; Start-up time PWRDWN/RESET: 6 CK/16 CK + 16 ms", std::nullopt},
        // The data-sheet facts, per device.
        {"ATtiny85", "SUT_CKSEL", "PLL Clock; Start-up time PWRDWN/RESET: 1K CK/14 CK + 4 ms", 16'000'000},
        {"ATtiny26", "PLLCK_SUT_CKSEL", "PLL Clock; Start-up time: 1K CK + 0 ms", 16'000'000},
        {"ATtiny43U", "SUT_CKSEL", "PLL Clock; Start-up time PWRDWN/RESET: 1K CK/14 CK + 8 ms", std::nullopt},
        {"AT90PWM81", "SUT_CKSEL", "PLL/4; PLLin: RC8; SUT: 1KCK/14CK+0 ms; [CKSEL=0001 SUT=00]", 16'000'000},
        {"ATtiny85", "SUT_CKSEL", "ATtiny15 Comp: Int. RC Osc. 6.4 MHz; Start-up time PWRDWN/RESET: 1 CK", 1'600'000},
        {"ATtiny15", "CKSEL", "Very quickly rising power", 1'600'000},
        {"ATtiny11", "CKSEL", "Internal RC Oscillator", 1'000'000},
        {"ATtiny11", "CKSEL", "External RC Oscillator", std::nullopt},
        {"ATtiny12", "CKSEL", "Internal RC Ocsillator", 1'200'000},
        {"ATmega2560", "SUT_CKSEL", "Int. RC Osc.; Start-up time: 6 CK + 65 ms", 8'000'000},
        {"ATmega256RFR2", "CKSEL_SUT", "Int. RC Osc.; Start-up time: 6 CK + 65 ms", 16'000'000},
        // Not a clock-select field.
        {"ATtiny841", "ULPOSCSEL", "32 kHz", std::nullopt},
        {"ATtiny15", "BODLEVEL", "Int. RC Osc. 8 MHz", std::nullopt},
    };
    for (const Case& c : cases) {
        BitField field;
        field.name = c.field;
        field.mask = 0x0F;
        field.enumerated = true;
        EXPECT_EQ(internalClock(c.device, field, FieldValue{0, c.caption}), c.hz) << c.device << ": " << c.caption;
    }
}

TEST(ClockSource, OnlyCkdiv8DividesByEight)
{
    const std::pair<BitField, unsigned> cases[] = {
        {{"CKDIV8", "Divide clock by 8 internally", 0x80, false, {}}, 8},
        {{"CKDIV8", "Divide clock by 8 internally; [CKDIV8=0]", 0x80, false, {}}, 8},
        {{"CKDIV8", "Divide clock by 8", 0x08, false, {}}, 8},
        {{"CKDIV8", "Clock Divide mode", 0x10, false, {}}, 0}, // a caption that does not say by what
        {{"CKOUT", "Divide clock by 8 internally", 0x40, false, {}}, 0},
    };
    for (const auto& [field, divisor] : cases)
        EXPECT_EQ(clockDivisor(field), divisor) << field.name << ": " << field.caption;
}

// A chip set to a clock from outside stops without the part: each form of caption says which part.
TEST(ClockSource, SourcesOutsideTheChipAndThePartTheyNeed)
{
    const std::pair<const char*, OutsideClock> cases[] = {
        {"Ext. Crystal Osc. 8.0-    MHz; Start-up time PWRDWN/RESET: 1K CK /14 CK + 0 ms", OutsideClock::Crystal},
        {"Ext. Low-Freq. Crystal; Start-up time PWRDWN/RESET: 1K CK/14 CK + 0 ms", OutsideClock::Crystal},
        {"Ext. Crystal/Resonator High Freq.; Start-up time: 16K CK + 64 ms", OutsideClock::Crystal},
        {"External Crystal / Ceramic Resonator", OutsideClock::Crystal},
        {"XOSC.9-3MHz; PLLin: RC8; SUT: 16KCK/14CK+0 ms; [CKSEL=1001 SUT=01]", OutsideClock::Crystal},
        {"Tranceiver Oscillator; Start-up time: 16K CK + 0 ms", OutsideClock::Crystal},
        {"Full Swing Oscillator; Start-up time: 16K CK + 4.1 ms; Crystal Osc.", OutsideClock::Crystal},
        {"Full Swing Oscillator; Start-up time: 258 CK + 4.1 ms; Ceramic res.; fast rising power",
         OutsideClock::Resonator},
        {"Ext. Ceramic Res. 3.0-8.0 MHz; Start-up time: 258 CK + 4.1 ms", OutsideClock::Resonator},
        {"Ext. Clock; Start-up time PWRDWN/RESET: 6 CK/14 CK + 0 ms", OutsideClock::Clock},
        {"External Clock", OutsideClock::Clock},
        {"Ext. CK; PLLin: RC8 MHz; SUT:6 CK/14CK+4.1 ms; [CKSEL=0000 SUT=01]", OutsideClock::Clock},
        {"Ext. RC Osc. 8.0 MHz - 12.0 MHz; Start-up time: 18 CK + 0 ms", OutsideClock::RcNetwork},
        {"External RC Ocsillator", OutsideClock::RcNetwork},
        // The PLL runs from what its input names.
        {"PLL/4; PLLin: XOSC; SUT: 1KCK/14CK+0 ms; [CKSEL=0100 SUT=00]", OutsideClock::Crystal},
        {"PLL clock /4; PLL input: Ext. Clock; Start-up time: 1K CK", OutsideClock::Clock},
        {"PLL/4; PLLin: RC8; SUT: 1KCK/14CK+0 ms; [CKSEL=0001 SUT=00]", OutsideClock::None},
        {"PLL Clock; Start-up time PWRDWN/RESET: 1K CK/14 CK + 4 ms", OutsideClock::None},
        {"Int. RC Osc. 8 MHz; Start-up time PWRDWN/RESET: 6 CK/14 CK + 65 ms", OutsideClock::None},
        {"RC8 MHz; PLLin: RC8; SUT: 6CK/14CK+0ms; [CKSEL=0010 SUT=00]", OutsideClock::None},
        {"WD. Osc. 128 kHz; Start-up time PWRDWN/RESET: 6 CK/14 CK + 0 ms", OutsideClock::None},
        {"Very quickly rising power", OutsideClock::None},
    };
    for (const auto& [caption, expected] : cases) {
        BitField field;
        field.name = "SUT_CKSEL";
        field.mask = 0x3F;
        field.enumerated = true;
        EXPECT_EQ(outsideClock(field, FieldValue{0, caption}), expected) << caption;
    }
    BitField other;
    other.name = "BODLEVEL";
    EXPECT_EQ(outsideClock(other, FieldValue{0, "Ext. Clock"}), OutsideClock::None);
}

} // namespace
