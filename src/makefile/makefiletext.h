#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// Project texts go into the makefile as make text, which make reads first and the shell then
// reads again in the recipes; some are handed on further, by the compiler to the linker and the
// assembler ("-Wl,", "-Wa,", split at commas) and into the dependency files make reads back.
// These functions keep all of them from taking any of it as code or as more than one name.

// Throws std::runtime_error "<field> "<value>" cannot go into a makefile: ..." naming the first
// character that make, the shell or the tools would not take as part of a plain name. A plain
// name holds letters (any beyond ASCII too), digits and "_-./+~" and does not begin with "-" (a
// command would take it for an option); extraCharacters are allowed as well. The empty text is
// allowed.
void checkPlainName(std::string_view field, std::string_view value, std::string_view extraCharacters = {});

// A source file the makefile compiles and "make clean" tells apart from what it made: a plain
// name that does not begin with "~", which make and the shell would take for a home directory.
void checkSourceName(std::string_view field, std::string_view value);

// The makefile's TARGET, of which make builds and "make clean" removes "<name>.hex", "<name>.elf"
// and the like in the project folder: a source name that is a name, not a path (no "/", not "."
// or "..").
void checkTargetName(std::string_view field, std::string_view value);

// A programmer or processor name that avrdude takes after "-c" or "-p": a plain name without "/",
// after which avrdude would list what it knows of the name, program nothing and report success.
void checkAvrdudeName(std::string_view field, std::string_view value);

// The directory in double quotes, as the shell reads it from the compiler's command line. Inside
// them only '"', '$', '`' and '\' mean something to the shell; they are escaped, and '$' doubled
// for make. Throws as checkPlainName does for a line break, a control character or a '#', which
// would end or cut the makefile line, and for the characters that make would read as rule syntax
// (";", ":", "=", "|", "%") in the dependency file where the compiler writes the headers it finds
// there.
std::string quotedIncludeDirectory(std::string_view field, std::string_view directory);

} // namespace kestrane
