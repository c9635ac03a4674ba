#pragma once

#include "micro/fuserecord.h"

#include <array>
#include <cstdint>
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

// The processor's memories in bytes, from [Micro] FlashSize, RamSize and EepromSize. Descriptions
// older than these keys lack them; each is then unknown, never 0.
struct MemorySizes {
    std::optional<std::uint32_t> flash;
    std::optional<std::uint32_t> ram;
    std::optional<std::uint32_t> eeprom;
};

// The three signature bytes the chip answers with, as [Micro] Signature gives them ("1E 93 0B").
using ChipSignature = std::array<std::uint8_t, 3>;

// What a processor description yields. readDescription never fails: a document that lacks a
// section or key gives its default there.
struct ProcessorDescription {
    std::string version = "Old dat file. Get update.";
    std::string microName{UnnamedProcessor};
    FuseStream options;
    std::optional<FuseBytes> factory; // the vendor's values, from [Factory] when the file has it
    MemorySizes memory;
    std::optional<ChipSignature> signature;
};

// "1E 93 0B" as three bytes; nothing for any other text.
std::optional<ChipSignature> parseChipSignature(std::string_view text);

ProcessorDescription readDescription(const IniFile& ini);

// The description in the file at path, which must be one: throws std::runtime_error "Processor
// description <path> cannot be used: <what is wrong>." for a file that cannot be read (IniError's
// message then), is not there, is empty, holds binary data, has no option count ([FuseCount]
// Count) or one that is not a number from 0 to MaxFuseOptions, lacks one of the option sections
// the count names (a file cut short), or names no processor ([Micro] Name).
ProcessorDescription loadDescriptionFile(const std::string& path);

} // namespace kestrane
