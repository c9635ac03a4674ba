/*
 * Models the chip's side of serial programming, one SPI byte at a time. A falling RESET starts a
 * fresh session, exchange gathers bytes into four-byte instructions, and execute carries each one
 * out once its fourth byte is in. Read results have to leave during that fourth byte, so they are
 * worked out before it is stored. Time comes in from the caller in seconds and drives both the
 * enable delay and the busy period after writes. Notable happenings collect as text until
 * takeEvents hands them over.
 */
#include "serialprogramming.h"

#include <cstdio>
#include <tuple>
#include <utility>

namespace {

// The data sheet's wait after RESET goes low before Programming Enable.
constexpr double enableDelay = 0.020;

std::string hexByte(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

std::string hexWord(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return text;
}

std::string hexBytes(const std::array<std::uint8_t, 4>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += (text.empty() ? "" : " ") + hexByte(byte);
    return text;
}

const char* fuseName(TargetFuse byte)
{
    switch (byte) {
    case LowFuse:
        return "low fuse";
    case HighFuse:
        return "high fuse";
    case ExtendedFuse:
        break;
    }
    return "extended fuse";
}

} // namespace

SerialProgramming::SerialProgramming(TargetMemories& memories, std::uint32_t crystalHz)
    : memories_(memories)
    , circuit_{memories.chip(), memories.fuses(), crystalHz}
{
}

// Only edges matter; repeated calls with the same level change nothing. Going low drops a
// half-received instruction and restarts the clock for the enable delay.
void SerialProgramming::resetChanged(bool low, double now)
{
    if (low == resetLow_)
        return;
    resetLow_ = low;
    if (low) {
        resetLowSince_ = now;
        refusalReported_ = false;
        received_ = 0;
        shiftRegister_ = 0;
        return;
    }
    if (enabled_)
        report("RESET released: programming ends");
    enabled_ = false;
    // Fuses written during a session take effect only here, so a new clock or reset setting cannot
    // cut off the session that wrote it.
    circuit_.fusesInEffect = memories_.fuses();
}

std::optional<std::uint8_t> SerialProgramming::exchange(std::uint8_t in, double now, double sckHz)
{
    if (!resetLow_)
        return std::nullopt;
    const std::string refusal = whyNoSerialProgramming(circuit_, sckHz);
    if (!refusal.empty()) {
        // One report for each time RESET goes low, however many bytes the programmer keeps
        // sending.
        if (!refusalReported_)
            report("not answering: " + refusal);
        refusalReported_ = true;
        return std::nullopt;
    }

    // Each byte out is the previous byte in, so AC 53 00 00 is answered with 00 AC 53 00 after a
    // fresh reset, and the programmer sees its 53 come back in the third byte.
    std::uint8_t out = shiftRegister_;
    // Instructions without a result, such as writes, keep the echo.
    if (received_ == 3 && enabled_)
        out = readResult(now).value_or(out);
    instruction_[received_++] = in;
    shiftRegister_ = in;
    if (received_ == 4) {
        execute(now);
        received_ = 0;
    }
    return out;
}

std::vector<std::string> SerialProgramming::takeEvents()
{
    // Leaves the list empty, so each event is handed out once.
    return std::exchange(events_, {});
}

// The fourth byte out of a read instruction, from the first three in.
std::optional<std::uint8_t> SerialProgramming::readResult(double now) const
{
    const TargetChip& chip = memories_.chip();
    const auto [op, high, low] = std::tuple(instruction_[0], instruction_[1], instruction_[2]);
    // Flash addresses count words: 28 01 02 reads the high byte of word 0x0102, and 20 01 02 its
    // low byte.
    const std::uint32_t address = static_cast<std::uint32_t>(high) << 8 | low;
    switch (op) {
    case 0x20:
    case 0x28:
        return memories_.readFlash(address, op == 0x28);
    case 0xA0:
        return memories_.readEeprom(address);
    case 0x30:
        // Two address bits reach four places but the signature fills three; the fourth reads 0xFF.
        return (low & 0x03) < 3 ? chip.signature[low & 0x03] : 0xFF;
    case 0x38:
        return (low & 0x01) < chip.calibrationBytes ? chip.calibration[low & 0x01] : 0xFF;
    case 0x50:
        if (high == 0x00)
            return memories_.fuses()[LowFuse];
        if (high == 0x08 && chip.hasFuse(ExtendedFuse))
            return memories_.fuses()[ExtendedFuse];
        break;
    case 0x58:
        if (high == 0x00)
            return memories_.lock();
        if (high == 0x08)
            return memories_.fuses()[HighFuse];
        break;
    case 0xF0:
        // Bit 0 set means busy, which lets a programmer poll instead of waiting a fixed time.
        return now < busyUntil_ ? 0x01 : 0x00;
    default:
        break;
    }
    return std::nullopt;
}

void SerialProgramming::execute(double now)
{
    if (instruction_[0] == 0xAC && instruction_[1] == 0x53) {
        if (enabled_)
            return;
        // An attempt 15 ms after RESET fell is ignored, but a repeat after 20 ms succeeds without
        // another reset, as the start time is kept.
        if (now - resetLowSince_ < enableDelay) {
            char text[120];
            std::snprintf(text,
                          sizeof text,
                          "Programming Enable %.1f ms after RESET went low, before the 20 ms the chip needs: ignored",
                          (now - resetLowSince_) * 1000);
            report(text);
            return;
        }
        enabled_ = true;
        report("programming enabled");
        return;
    }
    if (!enabled_) {
        report("before Programming Enable, ignored: " + hexBytes(instruction_));
        return;
    }
    executeProgramming(now);
}

void SerialProgramming::executeProgramming(double now)
{
    const TargetChip& chip = memories_.chip();
    const auto [op, high, low, data] = instruction_;
    const std::uint32_t address = static_cast<std::uint32_t>(high) << 8 | low;
    switch (op) {
    case 0xAC:
        // The low five bits are ignored here, so 0x80 to 0x9F all erase; the lock write below
        // likewise accepts 0xE0 to 0xFF, while the fuse writes need their exact second byte.
        if ((high & 0xE0) == 0x80) {
            memories_.chipErase();
            wrote(true, "chip erase", "done", chip.chipEraseMicros, now);
        } else if ((high & 0xE0) == 0xE0) {
            memories_.writeLock(data);
            wrote(true, "lock byte", hexByte(memories_.lock()), chip.fuseWriteMicros, now);
        } else if (high == 0xA0 || high == 0xA8 || (high == 0xA4 && chip.hasFuse(ExtendedFuse))) {
            const TargetFuse byte = high == 0xA0 ? LowFuse : high == 0xA8 ? HighFuse : ExtendedFuse;
            const bool taken = memories_.writeFuse(byte, data);
            wrote(taken, fuseName(byte), hexByte(memories_.fuses()[byte]), chip.fuseWriteMicros, now);
        } else {
            report("unknown instruction: " + hexBytes(instruction_));
        }
        return;
    case 0x40:
    case 0x48:
        // Loading only fills the page buffer: nothing is reported and no busy time starts until
        // the 4C instruction writes the page.
        memories_.loadFlashPage(low, op == 0x48, data);
        return;
    case 0x4C:
        wrote(memories_.writeFlashPage(address),
              "flash page at word " + hexWord(address),
              {},
              chip.flashWriteMicros,
              now);
        return;
    case 0xC0:
        wrote(memories_.writeEeprom(address, data),
              "EEPROM byte at " + hexWord(address),
              {},
              chip.eepromWriteMicros,
              now);
        return;
    case 0xC1:
        memories_.loadEepromPage(low, data);
        return;
    case 0xC2:
        wrote(
            memories_.writeEepromPage(address), "EEPROM page at " + hexWord(address), {}, chip.eepromWriteMicros, now);
        return;
    case 0x20:
    case 0x28:
    case 0xA0:
    case 0x30:
    case 0x38:
    case 0xF0:
        // The exchange already sent these results; returning here keeps valid reads from being
        // reported as unknown.
        return;
    case 0x50:
    case 0x58:
        // On a chip without an extended fuse, 50 08 falls through to the unknown report, while 58
        // 08 reads the high fuse on every chip.
        if (high == 0x00 || (high == 0x08 && (op == 0x58 || chip.hasFuse(ExtendedFuse))))
            return;
        break;
    default:
        break;
    }
    report("unknown instruction: " + hexBytes(instruction_));
}

// Called after the memories have handled the write, so it deals only with the reports and the busy
// time.
void SerialProgramming::wrote(bool taken, const std::string& subject, const std::string& outcome,
                              std::uint32_t busyMicros, double now)
{
    // Writing too early is reported but not blocked.
    if (now < busyUntil_)
        report("written while still busy: " + subject);
    // A refused write leaves the busy time as it was.
    if (!taken) {
        report("refused by the lock bits: " + subject);
        return;
    }
    if (!outcome.empty())
        report(subject + ": " + outcome);
    // Microseconds to seconds: a 4500 µs write at 1.0 s keeps the chip busy until 1.0045 s.
    busyUntil_ = now + busyMicros / 1e6;
}

void SerialProgramming::report(const std::string& event)
{
    events_.push_back(event);
}
