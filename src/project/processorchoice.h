#pragma once

#include <string>
#include <vector>

namespace kestrane {

struct Project;

// The entry of the processor list that a project selects.
struct ProcessorChoice {
    int position = -1; // -1: nothing selected
    // The project's processor name when the list lacks it; the position is then the one a stored
    // position that names no entry gives.
    std::string missingName;
};

// Where the list holds a processor name: exactly as given, else without regard to letter case
// ("attiny85" finds "ATtiny85"); -1 when it holds none.
int processorPosition(const std::vector<std::string>& processors, const std::string& name);

// The project's processor name when the list holds it (letter case ignored, an exact match
// first); else, with no name stored, its position as a list applies it (project/choices.h).
// processors: the names in list order. The window and kestrane-cli both choose through it.
ProcessorChoice chooseProcessor(const Project& project, const std::vector<std::string>& processors);

} // namespace kestrane
