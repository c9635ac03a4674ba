#pragma once

#include <string>
#include <vector>

namespace kestrane {

// Everything the window contributes to a makefile. Texts of drop-down lists are the selected
// entry's text, empty when nothing is selected.
struct MakefileSettings {
    std::string microName = "no name";
    std::string format;        // "ihex", "srec", "binary"
    std::string target;        // main C file as the Target edit holds it
    std::string cStandard;     // "gnu99", ...
    std::string optimize;      // "s", "0", ...
    std::vector<std::string> includeDirs;
    std::vector<std::string> cFiles;     // list entries as stored (suffix may be missing)
    std::vector<std::string> asmFiles;
    std::string programmer;
    std::string port;
    bool disableAutoVerify = false;
    bool writeFlash = false;
    bool writeEeprom = false;
    bool increaseVerbosity = false;
    bool runAfterProgramming = false;
    bool enableCycleCounter = false;
    std::string lowFuse = "255";     // decimal texts of the fuse displays
    std::string highFuse = "255";
    std::string extFuse = "255";
    std::string bootFuse = "255";
    bool writeLowFuse = false;
    bool writeHighFuse = false;
    bool writeExtFuse = false;
    bool writeBootFuse = false;
};

// The makefile for the settings: the template with its key lines filled in, the source lists
// expanded and the avrdude block in place of "AVRDUDE_FLAGS =".
std::vector<std::string> generateMakefile(const MakefileSettings& settings);

// Writes the lines, each ended by the platform's line end, replacing the file whole or not at all
// (replaceWholeFile). Throws std::runtime_error "Cannot create file <path>: <reason>".
void saveMakefile(const std::string& path, const std::vector<std::string>& lines);

} // namespace kestrane
