#pragma once

#include "makefile/cpufrequency.h"
#include "micro/description.h"
#include "project/avrdudesettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrane {

// Everything a makefile is made from (makefile/projectsettings.h makes it from a project). Texts
// of drop-down lists are the selected entry's text, empty when nothing is selected.
struct MakefileSettings {
    std::string microName{UnnamedProcessor};
    std::string format;                               // "ihex", "srec", "binary"
    std::string target;                               // main C file as the Target edit holds it
    std::string cStandard;                            // "gnu99", ...
    std::string optimize;                             // "s", "0", ...
    std::uint32_t cpuFrequency = DefaultCpuFrequency; // F_CPU in Hz
    std::vector<std::string> includeDirs;
    std::vector<std::string> cFiles; // list entries, whose suffix the makefile gives back
    std::vector<std::string> asmFiles;
    AvrdudeSettings avrdude; // the project's, as it stands
};

// The makefile for the settings: the template with its key lines filled in, the source lists
// expanded and the avrdude block in place of "AVRDUDE_FLAGS =". Throws std::runtime_error naming
// the field, the value and the character when a text is one that make or the shell would read as
// more than a name (makefile/makefiletext.h); include directories are quoted so that both take
// them literally; a baud rate or bit clock avrdude would refuse is refused too.
std::vector<std::string> generateMakefile(const MakefileSettings& settings);

// Writes the lines, each ended by the platform's line end, replacing the file whole or not at all
// (replaceWholeFile). Throws std::runtime_error "Cannot create file <path>: <reason>".
void saveMakefile(const std::string& path, const std::vector<std::string>& lines);

} // namespace kestrane
