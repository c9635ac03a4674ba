#pragma once

#include "micro/description.h"

#include <string>
#include <vector>

// Checks that a generated description behaves as its texts say, through the real loader and
// fuse list: options are grouped into fields by the name in their text and the fuse byte
// their patterns address.
namespace atdftest {

// The factory bytes a description gives in its [Factory] section (255 where it gives none).
kestrane::FuseBytes factoryBytes(const std::string& descriptionPath);

// Every fault found, each naming the option; empty when the description is sound:
// - no "Error" option, every option but the headers addresses exactly one fuse byte, the
//   options of one field share its bits and fields do not overlap;
// - for every value of every field (the other bits at the factory bytes) an enumerated field
//   shows exactly one "(*)" line and the "( )" lines of all other values, a one-bit field
//   exactly one of its "[on]"/"[off]" lines;
// - a click changes nothing outside its own field's bits, a "( )" click makes its value the
//   "(*)" one, an "[on]"/"[off]" click shows the other line of the pair.
std::vector<std::string> checkDescription(const kestrane::ProcessorDescription& description,
                                          const kestrane::FuseBytes& factory);

// The files "*.Dat" of a directory, sorted.
std::vector<std::string> descriptionFiles(const std::string& dir);

std::string readWholeFile(const std::string& path);

} // namespace atdftest
