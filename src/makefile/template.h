#pragma once

#include <string>
#include <vector>

namespace kestrane {

// The makefile template the program carries: 583 lines without line ends, tabs and trailing
// blanks kept. Built into the program as a resource; never read from disk.
const std::vector<std::string>& makefileTemplate();

// The program's home page, shown in the window and written into every makefile.
extern const char* const HomePageAddress;
// avrdude's project page, quoted in the avrdude block of every makefile.
extern const char* const AvrdudePageAddress;

} // namespace kestrane
