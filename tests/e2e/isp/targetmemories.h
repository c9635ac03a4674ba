#pragma once

#include "targetchip.h"

#include <cstdint>
#include <vector>

// The target chip's non-volatile memories as its serial programming interface sees them: flash and
// EEPROM with their page buffers, the fuse bytes and the lock byte, and the rules the data sheet
// gives for them. Flash programming only clears bits, as on the chip: a page written without an
// erase first keeps the old zeros. The lock bits guard the rest until a chip erase: with LB1 or LB2
// programmed nothing more is written but the lock byte; with both, flash and EEPROM read as 0xFF too.
// Bits a byte lacks read as 1. Writes that the chip refuses return false.
class TargetMemories {
public:
    TargetMemories(const TargetChip& chip, const TargetFuses& fuses, std::uint8_t lock);

    const TargetChip& chip() const { return chip_; }

    // Addresses wrap at the end of each memory, as the chip ignores the address bits beyond it.
    std::uint8_t readFlash(std::uint32_t word, bool highByte) const;
    void loadFlashPage(std::uint32_t word, bool highByte, std::uint8_t value);
    bool writeFlashPage(std::uint32_t word);

    std::uint8_t readEeprom(std::uint32_t address) const;
    bool writeEeprom(std::uint32_t address, std::uint8_t value);
    void loadEepromPage(std::uint32_t address, std::uint8_t value);
    bool writeEepromPage(std::uint32_t address);

    const TargetFuses& fuses() const { return fuses_; }
    // The SPIEN bit keeps its value: serial programming cannot reach it.
    bool writeFuse(TargetFuse byte, std::uint8_t value);
    std::uint8_t lock() const { return lock_; }
    // Programs the bits that are 0 in `value`; only a chip erase unprograms them.
    void writeLock(std::uint8_t value);

    // Erases flash, the lock bits, and EEPROM unless the EESAVE fuse keeps it.
    void chipErase();

    bool writeProtected() const;
    bool readProtected() const;

    const std::vector<std::uint8_t>& flash() const { return flash_; }
    const std::vector<std::uint8_t>& eeprom() const { return eeprom_; }

private:
    const TargetChip& chip_;
    std::vector<std::uint8_t> flash_;
    std::vector<std::uint8_t> flashPage_;
    std::vector<std::uint8_t> eeprom_;
    std::vector<std::uint8_t> eepromPage_;
    std::vector<bool> eepromPageLoaded_; // an EEPROM page write changes only the loaded bytes
    TargetFuses fuses_;
    std::uint8_t lock_;
};
