/*
 * Turns a value into one quoted line for an error message. The value is first decoded to UTF-8,
 * then walked one character at a time, each either copied or swapped for the escape chosen for it.
 * The walk stops early once the character limit is reached.
 */
#include "ini/messagetext.h"

#include "ini/storedtext.h"

#include <cstdio>

namespace kestrane {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The escape for a character that would cut or end the message's line; empty for any other.
std::string escapeFor(std::string_view character)
{
    char escape[16] = {};
    const auto first = static_cast<unsigned char>(character.front());
    if (character.size() == 1) {
        if (character == "\n")
            return "\\n";
        if (character == "\r")
            return "\\r";
        if (character == "\t")
            return "\\t";
        if (first < 0x20 || first == 0x7F)
            std::snprintf(escape, sizeof escape, "\\x%02X", first);
    } else if (character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0) {
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(character[1]));
    } else if (character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9") {
        std::snprintf(escape, sizeof escape, "\\u%04X", character == "\xE2\x80\xA8" ? 0x2028 : 0x2029);
    }
    return escape;
}

} // namespace

std::string quotedValue(std::string_view value)
{
    const std::string text = utf8FromStoredText(value);
    std::string shown = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A character takes its lead byte and the continuation bytes after it, so the cut never
        // splits one.
        std::size_t end = at + 1;
        while (end < text.size() && isContinuationByte(text[end]))
            ++end;
        // Checked only when another character follows, so exactly 80 characters are shown whole.
        // The size counts the stored bytes, not the decoded text.
        if (characters == MaxShownValueLength)
            return shown + "\u2026\" (" + std::to_string(value.size()) + " bytes)";
        const std::string_view character = std::string_view(text).substr(at, end - at);
        const std::string escape = escapeFor(character);
        shown += escape.empty() ? std::string(character) : escape;
        ++characters;
        at = end;
    }
    return shown + "\"";
}

} // namespace kestrane
