#pragma once

#include "actions/toolprocess.h"
#include "micro/description.h"
#include "micro/fusebytes.h"
#include "project/avrdudesettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// Reading and writing a chip's signature, fuses and lock byte with avrdude: its command lines, the
// files it reads into, and what its failures mean.

// The chip a project programs, and how avrdude reaches it.
struct ChipTarget {
    std::string processor; // as the processor list names it ("ATtiny85"), for messages
    std::string part;      // avrdude's -p: the description's [Micro] Name
    std::optional<ChipSignature> signature;
    std::vector<FuseByteIndex> bytes; // the bytes the chip has (micro/chipbytes.h)
    AvrdudeSettings avrdude;          // the project's: programmer, port, baud, bit clock
    std::string descriptionDir;       // where the processors are looked up by a signature
};

// The target of a project whose processor is `processor` with this description; its avrdude settings.
ChipTarget chipTarget(const std::string& processor, const ProcessorDescription& description,
                      const AvrdudeSettings& avrdude, const std::string& descriptionDir);

// What a read found: the signature and the bytes, indexed by FuseByteIndex; those the chip lacks
// are nullopt.
struct ChipReading {
    ChipSignature signature{};
    std::array<std::optional<std::uint8_t>, NamedFuseByteCount> bytes{};
};

// Throws std::runtime_error when the project's programmer cannot read or write fuses: none is
// chosen, or it is a bootloader (which reads fuses as 0 and cannot write them).
void requireChipProgrammer(const AvrdudeSettings& avrdude);

// avrdude reading the signature and every byte of the chip into files in `directory`, named after
// avrdude's memories ("signature", "hfuse", ...). -F lets the read go on when the signature is
// not the part's: readChipFiles' caller judges the signature itself, and says which chip it is.
ToolCommand chipReadCommand(const ChipTarget& target, const std::string& directory);

// avrdude writing the bytes `written` marks, with verification, the lock byte after the fuses.
// Throws std::runtime_error for a marked byte the chip lacks.
ToolCommand chipWriteCommand(const ChipTarget& target, const FuseBytes& values, const FuseWriteFlags& written);

// The bytes of a file avrdude wrote in its "h" format: "0x1e,0x93,0xb". Throws std::runtime_error
// for any other text.
std::vector<std::uint8_t> parseAvrdudeHex(const std::string& text);

// What the files of chipReadCommand hold. Throws std::runtime_error naming a file that is missing
// or holds no byte.
ChipReading readChipFiles(const ChipTarget& target, const std::string& directory);

// A signature of all zero or all one bits: no chip drove the programmer's input.
bool nothingAnswered(const ChipSignature& signature);

// Why nothing answered, and what to try: the wiring, the power, a slower bit clock with a value
// the Bit clock field takes (slower than the one set, if any).
std::string nothingAnsweredMessage(const ChipSignature& signature, const std::string& bitClock);

// The chip is another processor's: which processors have its signature (none known: says so).
std::string signatureMismatchMessage(const ChipTarget& target, const ChipSignature& signature,
                                     const std::vector<std::string>& processors);

// What avrdude's output tells about a failed read or write, as cause and remedy: an unknown
// programmer id, a programmer that does not answer, the port's permission, no USB programmer, a
// chip that does not answer, a signature that is not the part's.
std::optional<std::string> explainChipFailure(const std::vector<std::string>& lines, const ChipTarget& target);

// "low fuse" and the like, for messages.
std::string byteName(FuseByteIndex byte);
// "0x5F"
std::string hexByte(std::uint8_t value);

} // namespace kestrane
