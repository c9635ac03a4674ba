// The target model's serial programming interface, byte by byte: what the data sheet's instruction
// set table says the chip shifts out, and the timing rules around it, which the ArduinoISP sketch
// never shows avrdude (it passes on only each instruction's last byte).
#include "serialprogramming.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace {

using Instruction = std::array<std::uint8_t, 4>;
using Answer = std::array<std::optional<std::uint8_t>, 4>;

constexpr double sckHz = 125'000; // the sketch's SPI clock at 16 MHz

class Chip {
public:
    explicit Chip(const char* name)
        : chip_(*findTargetChip(name))
        , memories_(chip_, chip_.factoryFuses, 0xFF)
        , interface_(memories_, 0)
    {
    }

    // RESET low at `time`, and Programming Enable 25 ms later.
    void enterProgramming(double time = 0)
    {
        interface_.resetChanged(true, time);
        now_ = time + 0.025;
        send({0xAC, 0x53, 0x00, 0x00});
    }

    Answer send(const Instruction& instruction)
    {
        Answer answer;
        for (std::size_t i = 0; i < 4; ++i)
            answer[i] = interface_.exchange(instruction[i], now_, sckHz);
        now_ += 0.0005;
        return answer;
    }

    // The fourth byte out, where read instructions put their data.
    std::optional<std::uint8_t> read(const Instruction& instruction) { return send(instruction)[3]; }

    void wait(double seconds) { now_ += seconds; }
    SerialProgramming& interface() { return interface_; }
    TargetMemories& memories() { return memories_; }
    double now() const { return now_; }

private:
    const TargetChip& chip_;
    TargetMemories memories_;
    SerialProgramming interface_;
    double now_ = 0;
};

} // namespace

TEST(SerialProgramming, EchoesTheEnableAndAnswersOnlyOnceEnabledWhileResetIsLow)
{
    Chip chip("ATtiny85");
    EXPECT_EQ(chip.send({0xAC, 0x53, 0x00, 0x00}), Answer{}) << "RESET high: the chip drives nothing";

    chip.interface().resetChanged(true, 0);
    // 10 ms after RESET went low is too soon: the echo comes, the chip stays out of programming.
    chip.wait(0.010);
    EXPECT_EQ(chip.send({0xAC, 0x53, 0x00, 0x00}), (Answer{0x00, 0xAC, 0x53, 0x00}));
    EXPECT_EQ(chip.read({0x30, 0x00, 0x00, 0x00}), 0x00);

    chip.wait(0.020);
    EXPECT_EQ(chip.send({0xAC, 0x53, 0x00, 0x00}), (Answer{0x00, 0xAC, 0x53, 0x00}));
    for (std::uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(chip.read({0x30, 0x00, i, 0x00}), (std::array<std::uint8_t, 3>{0x1E, 0x93, 0x0B}[i]));

    chip.interface().resetChanged(false, chip.now());
    EXPECT_EQ(chip.read({0x30, 0x00, 0x00, 0x00}), std::nullopt);
    chip.interface().resetChanged(true, chip.now());
    EXPECT_EQ(chip.read({0x30, 0x00, 0x00, 0x00}), 0x00) << "a new RESET pulse needs a new Programming Enable";
}

TEST(SerialProgramming, PollShowsTheChipBusyForTheWriteTime)
{
    Chip chip("ATtiny85");
    chip.enterProgramming();
    EXPECT_EQ(chip.read({0xF0, 0x00, 0x00, 0x00}), 0x00);
    chip.send({0xAC, 0xA0, 0x00, 0xE2});
    EXPECT_EQ(chip.read({0xF0, 0x00, 0x00, 0x00}), 0x01);
    chip.wait(0.0045);
    EXPECT_EQ(chip.read({0xF0, 0x00, 0x00, 0x00}), 0x00);
    EXPECT_EQ(chip.read({0x50, 0x00, 0x00, 0x00}), 0xE2);
}

TEST(SerialProgramming, FlashPagesAreLoadedThenWrittenAndOnlyClearBits)
{
    Chip chip("ATmega328P");
    chip.enterProgramming();
    // Word 0x41 is word 1 of the page at word 0x40 (64 words a page).
    chip.send({0x40, 0x00, 0x01, 0xA5});
    chip.send({0x48, 0x00, 0x01, 0x5A});
    chip.send({0x4C, 0x00, 0x40, 0x00});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0x20, 0x00, 0x41, 0x00}), 0xA5);
    EXPECT_EQ(chip.read({0x28, 0x00, 0x41, 0x00}), 0x5A);
    EXPECT_EQ(chip.read({0x20, 0x00, 0x40, 0x00}), 0xFF) << "a word not loaded stays erased";

    chip.send({0x40, 0x00, 0x01, 0x0F});
    chip.send({0x4C, 0x00, 0x40, 0x00});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0x20, 0x00, 0x41, 0x00}), 0x05) << "without an erase, programming only clears bits";

    chip.send({0xAC, 0x80, 0x00, 0x00});
    chip.wait(0.011);
    EXPECT_EQ(chip.read({0x20, 0x00, 0x41, 0x00}), 0xFF);
}

TEST(SerialProgramming, TheLockBitsGuardTheMemoriesUntilAChipErase)
{
    Chip chip("ATtiny85");
    chip.enterProgramming();
    chip.send({0xC0, 0x00, 0x07, 0x42});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0xA0, 0x00, 0x07, 0x00}), 0x42);

    chip.send({0xAC, 0xE0, 0x00, 0xFC}); // LB1 and LB2: no more writing, no reading back
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0x58, 0x00, 0x00, 0x00}), 0xFC);
    chip.send({0xC0, 0x00, 0x07, 0x00});
    chip.send({0xAC, 0xA8, 0x00, 0x57});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0xA0, 0x00, 0x07, 0x00}), 0xFF);
    EXPECT_EQ(chip.memories().eeprom()[7], 0x42);
    EXPECT_EQ(chip.read({0x58, 0x08, 0x00, 0x00}), 0xDF);

    chip.send({0xAC, 0xE0, 0x00, 0xFF});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0x58, 0x00, 0x00, 0x00}), 0xFC) << "a lock bit is unprogrammed only by an erase";
    chip.send({0xAC, 0x80, 0x00, 0x00});
    chip.wait(0.005);
    EXPECT_EQ(chip.read({0x58, 0x00, 0x00, 0x00}), 0xFF);
    EXPECT_EQ(chip.read({0xA0, 0x00, 0x07, 0x00}), 0xFF) << "EESAVE unprogrammed: the erase clears EEPROM too";
}
