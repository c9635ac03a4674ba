#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// Values of files written on Windows come in its code page, not UTF-8 ("M\xFCller"). The program
// speaks UTF-8: text that is valid UTF-8 stays as it is, anything else is read as Windows-1252
// (its five unassigned bytes as the C1 controls of the same number, as Windows reads them).
std::string utf8FromStoredText(std::string_view bytes);
bool isUtf8(std::string_view bytes);

// The other way, for a window that shows stored bytes as text and reads its text back: the stored
// bytes while the text is still what they show as (a value in another code page keeps its bytes),
// the text itself once it is another.
std::string storedTextFor(std::string_view shown, std::string_view stored);
// The same for a list: each entry takes the bytes of a stored entry that shows as it.
std::vector<std::string> storedTextsFor(const std::vector<std::string>& shown, const std::vector<std::string>& stored);

// The text without the ASCII blanks (blank, tab, line ends, vertical tab, form feed) at its ends;
// every other character stays, a no-break space too.
std::string_view withoutBlanks(std::string_view text);

} // namespace kestrane
