#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// Every makefile Kestrane writes carries one marker line with a checksum of its other lines, so
// that it tells its own makefile from one a person wrote or changed, which it must not replace
// unasked.

// Puts the marker, with the checksum of the other lines, in place of the template's line that
// says who made the file.
void markAsOwnMakefile(std::vector<std::string>& lines);

enum class MakefileOrigin {
    Own,    // written by Kestrane and unchanged since
    Edited, // written by Kestrane, then changed
    Foreign // no marker: written by someone else, or by a Kestrane that set none
};

// What a makefile's bytes are; line ends of either kind.
MakefileOrigin makefileOrigin(std::string_view text);

} // namespace kestrane
