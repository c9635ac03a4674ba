#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrane {

// The most characters of a value an error message shows.
constexpr std::size_t MaxShownValueLength = 80;

// A value as an error message echoes it, in double quotes, on one short line: read as the window
// reads stored text (storedtext.h), with control characters and line breaks written as escapes
// ("\n", "\t", "\x1B", "\u2028"), and cut after MaxShownValueLength characters with "…" and the
// value's size in bytes behind the quotes. Every message that echoes a value goes through it.
std::string quotedValue(std::string_view value);

} // namespace kestrane
