/*
 * Keeps the contents of flash, EEPROM, fuses and lock byte and applies each write under the
 * current lock bits. Page writes take two steps: loads fill a buffer using only the offset within
 * the page, then the write picks the page and commits the buffer. Both steps share that buffer, so
 * loads must come first. Erasing the chip is what lifts the lock again.
 */
#include "targetmemories.h"

#include <algorithm>

namespace {

constexpr std::uint8_t erased = 0xFF;
constexpr std::uint8_t lockBit1 = 0x01;
constexpr std::uint8_t lockBit2 = 0x02;

} // namespace

TargetMemories::TargetMemories(const TargetChip& chip, const TargetFuses& fuses, std::uint8_t lock)
    : chip_(chip)
    , flash_(chip.flashBytes, erased)
    , flashPage_(chip.flashPageBytes, erased)
    , eeprom_(chip.eepromBytes, erased)
    , eepromPage_(chip.eepromPageBytes, erased)
    , eepromPageLoaded_(chip.eepromPageBytes, false)
    , lock_(static_cast<std::uint8_t>(lock | ~chip.lockBits))
{
    // Forces the bits this chip lacks to 1: on the ATmega328P, whose extended byte has mask 0x07,
    // a given 0x05 is stored as 0xFD.
    for (int byte = 0; byte < TargetFuseCount; ++byte)
        fuses_[byte] = static_cast<std::uint8_t>(fuses[byte] | ~chip.fuseBits[byte]);
}

std::uint8_t TargetMemories::readFlash(std::uint32_t word, bool highByte) const
{
    if (readProtected())
        return erased;
    return flash_[(word * 2 + (highByte ? 1 : 0)) % flash_.size()];
}

void TargetMemories::loadFlashPage(std::uint32_t word, bool highByte, std::uint8_t value)
{
    flashPage_[(word * 2 + (highByte ? 1 : 0)) % flashPage_.size()] = value;
}

bool TargetMemories::writeFlashPage(std::uint32_t word)
{
    // Rounds down to the page's first byte. On the ATmega328P word 0x41 is byte 130, and 130 / 128
    // * 128 gives 128.
    const std::uint32_t start = word * 2 % chip_.flashBytes / chip_.flashPageBytes * chip_.flashPageBytes;
    // A refused write still empties the buffer below, so its data cannot leak into a later page.
    const bool taken = !writeProtected();
    if (taken)
        for (std::uint32_t i = 0; i < chip_.flashPageBytes; ++i)
            flash_[start + i] &= flashPage_[i];
    // The page buffer empties itself after each page write.
    std::fill(flashPage_.begin(), flashPage_.end(), erased);
    return taken;
}

std::uint8_t TargetMemories::readEeprom(std::uint32_t address) const
{
    return readProtected() ? erased : eeprom_[address % eeprom_.size()];
}

bool TargetMemories::writeEeprom(std::uint32_t address, std::uint8_t value)
{
    if (writeProtected())
        return false;
    // Replaces the byte outright, so unlike in flash, zeros can turn back into ones without a chip
    // erase.
    eeprom_[address % eeprom_.size()] = value;
    return true;
}

void TargetMemories::loadEepromPage(std::uint32_t address, std::uint8_t value)
{
    const std::uint32_t at = address % chip_.eepromPageBytes;
    eepromPage_[at] = value;
    eepromPageLoaded_[at] = true;
}

bool TargetMemories::writeEepromPage(std::uint32_t address)
{
    const std::uint32_t start = address % chip_.eepromBytes / chip_.eepromPageBytes * chip_.eepromPageBytes;
    const bool taken = !writeProtected();
    for (std::uint32_t i = 0; i < chip_.eepromPageBytes; ++i) {
        if (taken && eepromPageLoaded_[i])
            eeprom_[start + i] = eepromPage_[i];
        // Cleared even when the write is refused; a flag left set would put an old byte into the
        // next page written.
        eepromPageLoaded_[i] = false;
    }
    return taken;
}

bool TargetMemories::writeFuse(TargetFuse byte, std::uint8_t value)
{
    if (!chip_.hasFuse(byte) || writeProtected())
        return false;
    std::uint8_t stored = value | static_cast<std::uint8_t>(~chip_.fuseBits[byte]);
    // Takes the SPIEN bit from the stored fuse, not from `value`. On an ATtiny85 with high fuse
    // 0xDF, writing 0xFF stores 0xDF again, as bit 0x20 stays 0.
    if (chip_.spien.byte == byte)
        stored = static_cast<std::uint8_t>((stored & ~chip_.spien.mask) | (fuses_[byte] & chip_.spien.mask));
    fuses_[byte] = stored;
    return true;
}

void TargetMemories::writeLock(std::uint8_t value)
{
    // The AND can only clear bits, and no protection check stands in the way: from 0xFF, writing
    // 0xFE and then 0xFD leaves 0xFC.
    lock_ &= static_cast<std::uint8_t>(value | ~chip_.lockBits);
}

void TargetMemories::chipErase()
{
    // Runs whatever the lock bits say, since this is the way out of a locked chip. The fuses are
    // left as they are.
    std::fill(flash_.begin(), flash_.end(), erased);
    if (!chip_.programmed(fuses_, chip_.eesave))
        std::fill(eeprom_.begin(), eeprom_.end(), erased);
    lock_ = erased;
}

bool TargetMemories::writeProtected() const
{
    // Programmed means 0, so either bit at 0 is enough: 0xFE blocks writes yet still allows reads,
    // and 0xFC blocks both.
    return (lock_ & (lockBit1 | lockBit2)) != (lockBit1 | lockBit2);
}

bool TargetMemories::readProtected() const
{
    return (lock_ & (lockBit1 | lockBit2)) == 0;
}
