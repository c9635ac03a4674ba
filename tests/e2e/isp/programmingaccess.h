#pragma once

#include "targetchip.h"

#include <cstdint>
#include <string>

// What the chip's circuit allows before any instruction: whether pulling RESET low puts it in reach
// of serial programming, and whether its clock is fast enough for the programmer's SCK. The fuses
// are those in effect, latched when the chip last left reset.
struct TargetCircuit {
    const TargetChip& chip;
    TargetFuses fusesInEffect;
    std::uint32_t crystalHz; // what drives the clock pins; 0 when nothing does
};

// The chip's system clock in Hz; 0 when it has none.
double systemClockHz(const TargetCircuit& circuit);

// Why the chip cannot answer at this SCK frequency, or an empty text when it can.
std::string whyNoSerialProgramming(const TargetCircuit& circuit, double sckHz);
