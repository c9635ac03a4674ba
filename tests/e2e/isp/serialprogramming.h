#pragma once

#include "programmingaccess.h"
#include "targetmemories.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The target chip's serial programming interface, byte by byte as its SPI sees them: four-byte
// instructions of the data sheet's "Serial Programming Instruction Set" while RESET is low, from a
// Programming Enable (answered by the echo of its 0x53) on. While the chip shifts a byte in it shifts
// the byte before out, or the data a read instruction asks for. A write keeps it busy for the time
// the data sheet gives, as Poll RDY/BSY tells; an instruction that writes while it is busy is carried
// out all the same, and reported. Letting RESET go ends programming and puts written fuses in effect.
// Times are in seconds of the simulation.
class SerialProgramming {
public:
    SerialProgramming(TargetMemories& memories, std::uint32_t crystalHz);

    void resetChanged(bool low, double now);

    // What the chip drives on MISO while `in` arrives at `sckHz`; nothing while it does not listen.
    std::optional<std::uint8_t> exchange(std::uint8_t in, double now, double sckHz);

    // What happened since the last call, one line each.
    std::vector<std::string> takeEvents();

private:
    std::optional<std::uint8_t> readResult(double now) const;
    void execute(double now);
    void executeProgramming(double now);
    // A write of `subject` that the chip took or refused. Flash pages and EEPROM bytes are many: they
    // come without an outcome and are told only when refused or written while busy.
    void wrote(bool taken, const std::string& subject, const std::string& outcome, std::uint32_t busyMicros,
               double now);
    void report(const std::string& event);

    TargetMemories& memories_;
    TargetCircuit circuit_;
    bool resetLow_ = false;
    double resetLowSince_ = 0;
    bool refusalReported_ = false; // why the chip does not listen, said once per RESET pulse
    bool enabled_ = false;
    std::array<std::uint8_t, 4> instruction_{};
    int received_ = 0; // bytes of the instruction so far
    std::uint8_t shiftRegister_ = 0;
    double busyUntil_ = 0;
    std::vector<std::string> events_;
};
