#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// The C and assembler lists hold a file by its name less what is taken for its suffix, and
// projects store the entries so; the makefile gives the suffix back. Both directions are here.

// The entry for a chosen file name (no directory): the last two characters go whenever one of
// the markers appears anywhere in the name, letter case significant: ".C" or ".c" for a C file,
// ".s" for an assembler file. Characters, not bytes: the name is UTF-8.
std::string cListEntry(std::string_view fileName);
std::string asmListEntry(std::string_view fileName);

// The file name the makefile gives for an entry: a C file gets ".c" unless it ends so; an
// assembler file ".s" unless it ends in ".S" or ".s".
std::string cSourceFile(std::string_view entry);
std::string asmSourceFile(std::string_view entry);

} // namespace kestrane
