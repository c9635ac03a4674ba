#pragma once

#include "targetchip.h"

#include <cstdint>
#include <optional>
#include <string>

// The command line of isp_simulator.
struct SimulatorOptions {
    std::string sketchHex;
    const TargetChip* target = nullptr; // null: no chip on the wires
    TargetFuses fuses{};
    std::uint8_t lock = 0xFF;
    std::uint32_t crystalHz = 0;
    std::uint8_t idleMiso = 0x00;
    std::string dumpPath;
    double timeLimit = 300;
};

extern const char* const simulatorUsage;

// Throws std::invalid_argument with a message when the arguments are wrong.
SimulatorOptions parseSimulatorOptions(int argc, char* argv[]);
