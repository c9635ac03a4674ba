#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// Project texts go into the makefile as make text, which make reads first and the shell then
// reads again in the recipes. These functions keep both from taking any of it as code.

// Throws std::runtime_error "<field> "<value>" cannot go into a makefile: ..." naming the first
// character that make or the shell would not take as part of a plain name. A plain name holds
// letters (any beyond ASCII too), digits and "_-./+~," and does not begin with "-" (a command
// would take it for an option); extraCharacters are allowed as well. The empty text is allowed.
void checkPlainName(std::string_view field, std::string_view value, std::string_view extraCharacters = {});

// The directory in double quotes, as the shell reads it from the compiler's command line. Inside
// them only '"', '$', '`' and '\' mean something to the shell; they are escaped, and '$' doubled
// for make. Throws as checkPlainName does for a line break, a control character or a '#', which
// would end or cut the makefile line.
std::string quotedIncludeDirectory(std::string_view field, std::string_view directory);

} // namespace kestrane
