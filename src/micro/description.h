#pragma once

#include "micro/fuserecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrane {

class IniFile;

// The most options read from one description: real processors need a few hundred, and an
// absurd Count must neither hang the loader nor exhaust memory. Options past it are ignored.
constexpr int MaxFuseOptions = 4096;

// MicroName when the description names no processor.
inline constexpr std::string_view UnnamedProcessor = "no name";

// What a processor description file yields. Reading never fails: a missing, unreadable or
// malformed file gives the defaults for whatever it lacks.
struct ProcessorDescription {
    std::string version = "Old dat file. Get update.";
    std::string microName{UnnamedProcessor};
    FuseStream options;
    std::optional<FuseBytes> factory; // the vendor's values, from [Factory] when the file has it
};

ProcessorDescription readDescription(const IniFile& ini);
ProcessorDescription loadDescriptionFile(const std::string& path);

} // namespace kestrane
