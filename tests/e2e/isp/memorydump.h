#pragma once

#include <string>

class TargetMemories;

// Writes what the target's memories hold to `path`, whole or not at all, one "name value" line
// each, values in hexadecimal:
//   chip ATtiny85
//   signature 1e930b
//   low 62            (and high, ext for the fuse bytes the chip has, then lock)
//   eeprom ffff...    (every byte, from address 0)
//   flash 0c94...
// Without a target (null) only "chip none". Throws std::runtime_error when it cannot.
void writeMemoryDump(const TargetMemories* memories, const std::string& path);
