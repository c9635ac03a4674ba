/*
 * Decodes stored bytes to UTF-8 for showing and maps shown text back to the bytes it came from.
 * The way back does not encode anything: it decodes the stored values again and compares, so
 * unchanged text recovers its exact bytes and changed text stays UTF-8.
 */
#include "ini/storedtext.h"

#include <QUtf8StringView>

#include <algorithm>
#include <array>

namespace kestrane {

namespace {

// Windows-1252 from 0x80 to 0x9F; from 0xA0 on it is Latin-1, each byte its own code point.
constexpr std::array<char16_t, 32> From0x80To0x9F{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

// Needs a code point of at least 0x80, since a smaller one would get an overlong two-byte form.
// 0xFC becomes C3 BC, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& text, char16_t codePoint)
{
    if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | codePoint >> 6);
    } else {
        text += static_cast<char>(0xE0 | codePoint >> 12);
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    }
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
}

} // namespace

bool isUtf8(std::string_view bytes)
{
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || QUtf8StringView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

std::string utf8FromStoredText(std::string_view bytes)
{
    // The choice covers the whole text: a single invalid byte makes every byte count as
    // Windows-1252, so C3 BC FF reads as three characters.
    if (isUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else
            appendUtf8(text, byte < 0xA0 ? From0x80To0x9F[byte - 0x80] : static_cast<char16_t>(byte));
    }
    return text;
}

std::string storedTextFor(std::string_view shown, std::string_view stored)
{
    return utf8FromStoredText(stored) == shown ? std::string(stored) : std::string(shown);
}

std::vector<std::string> storedTextsFor(const std::vector<std::string>& shown, const std::vector<std::string>& stored)
{
    std::vector<std::string> storedShown;
    storedShown.reserve(stored.size());
    for (const std::string& bytes : stored)
        storedShown.push_back(utf8FromStoredText(bytes));
    std::vector<std::string> texts;
    texts.reserve(shown.size());
    for (const std::string& text : shown) {
        // The first match wins: if stored entries FC and C3 BC both show as "ü", each shown "ü"
        // takes the byte FC.
        const auto same = std::find(storedShown.begin(), storedShown.end(), text);
        texts.push_back(same == storedShown.end() ? text
                                                  : stored[static_cast<std::size_t>(same - storedShown.begin())]);
    }
    return texts;
}

std::string_view withoutBlanks(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // The result is a view into the caller's text and must not outlive it. For " a b \n" the ends
    // are 1 and 3, giving the three characters "a b".
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

} // namespace kestrane
