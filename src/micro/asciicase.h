#pragma once

namespace kestrane {

// Letter case as names and option texts fold it: ASCII letters only, every other byte as it is.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace kestrane
