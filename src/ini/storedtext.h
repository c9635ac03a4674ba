#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// Values of files written on Windows come in its code page, not UTF-8 ("M\xFCller"). The program
// speaks UTF-8: text that is valid UTF-8 stays as it is, anything else is read as Windows-1252
// (its five unassigned bytes as the C1 controls of the same number, as Windows reads them).
std::string utf8FromStoredText(std::string_view bytes);

} // namespace kestrane
