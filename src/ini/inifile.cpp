/*
 * Holds an INI document as one text buffer plus small line records that point into it, so that
 * unchanged lines go back out byte for byte. Reading cuts the text into sections, key lines and
 * runs of other lines, and enters the first section of a name and the first line of a key in hash
 * indexes. Lookups go from section to key through these indexes and take names and values out of
 * the line text on demand. A write puts the new line into written_ and points the record there,
 * while text_ stays as it was read. Index entries are positions, so records are marked absent, not
 * removed or moved. Saving joins the records in order and replaces the file.
 */
#include "ini/inifile.h"

#include "ini/inierror.h"
#include "ini/messagetext.h"
#include "ini/storedtext.h"
#include "ini/wholefile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace kestrane {

namespace {

// A lone CR (a CR LF file cut between the two) is a blank too, not part of a value.
constexpr std::string_view Blanks = " \t\v\f\r";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One of Blanks, spelled out: this runs for every name and value looked up.
bool isBlank(char c)
{
    // The range from tab to CR also contains LF, which is taken out again. The result has to agree
    // with Blanks, because trimmed() tests the ends here and then searches with Blanks.
    return c == ' ' || (c >= '\t' && c <= '\r' && c != '\n');
}

std::string_view trimmed(std::string_view text)
{
    // Most names and values have no blanks around them.
    if (!text.empty() && !isBlank(text.front()) && !isBlank(text.back()))
        return text;
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return text.substr(text.size()); // empty, but still pointing into text
    // A character that is not blank exists here, so this search cannot fail. For "  a b " first is
    // 2 and last is 4, and the 3 characters from 2 are "a b".
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

char folded(char c)
{
    // Bytes outside A to Z stay as they are whatever the locale, so accented letters that differ
    // in case make different names.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool isQuoted(std::string_view value)
{
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

std::string_view unquoted(std::string_view value)
{
    return isQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// The text that reads back as value: quoted when blanks at its ends or quotes around it would
// otherwise be lost.
std::string encoded(std::string_view value)
{
    // The value 'x', with its quotes, is written as "'x'"; unquoted() takes off the outer pair
    // alone and gives 'x' back. A quote at one end only needs no protection, and an empty value is
    // written as nothing after the '='.
    const bool needsQuotes = !value.empty()
                             && (Blanks.find(value.front()) != std::string_view::npos
                                 || Blanks.find(value.back()) != std::string_view::npos || isQuoted(value));
    if (needsQuotes)
        return '"' + std::string(value) + '"';
    return std::string(value);
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool foldedEqual(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

// FNV-1a over the folded bytes, from a start of this run's own: a file cannot be made whose names
// all fall on one slot of the index.
std::uint64_t foldedHash(std::string_view name, std::uint64_t start = 0)
{
    static const std::uint64_t seed = QRandomGenerator::system()->generate64();
    // Key lookups pass their section number as start, so a name used in many sections, such as
    // "Name", does not hash alike in all of them. Section names use start 0. Unsigned arithmetic
    // wraps, which is intended here.
    std::uint64_t hash = (14695981039346656037ull ^ seed) + start * 0x9E3779B97F4A7C15ull;
    for (const char c : name) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // flip all the upper bits of the hash.
        hash ^= static_cast<unsigned char>(folded(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string withCrLf(std::string_view text)
{
    std::string crLf;
    crLf.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    for (const char c : text) {
        // Expects text whose CR LF pairs were already reduced to LF. A CR still standing before
        // the LF belongs to the line's text and is kept in addition to the one added here.
        if (c == '\n')
            crLf += '\r';
        crLf += c;
    }
    return crLf;
}

bool isHeader(std::string_view content)
{
    // Expects trimmed content. Text behind the bracket does not matter, so "[a] note" is the
    // header of a, while "[a" without a closing bracket is no header.
    return content.starts_with('[') && content.find(']') != std::string_view::npos;
}

std::string_view headerName(std::string_view content)
{
    // The first ']' ends the name. In "[ Main ]" it stands at 7, so the 6 characters from 1 are
    // taken and trimmed to "Main". "[]" gives an empty name.
    return trimmed(content.substr(1, content.find(']') - 1));
}

constexpr NameIndex::Entry entryOf(std::size_t section, std::size_t line)
{
    return static_cast<NameIndex::Entry>(section) << 32 | line;
}
constexpr std::size_t sectionOf(NameIndex::Entry entry)
{
    return static_cast<std::size_t>(entry >> 32);
}
constexpr std::size_t lineOf(NameIndex::Entry entry)
{
    return static_cast<std::size_t>(entry & 0xFFFFFFFFu);
}

} // namespace

IniFile::IniFile(std::string path)
    : path_(std::move(path))
{
    std::optional<std::string> text;
    try {
        text = readWholeFile(path_);
    } catch (const FileError& error) {
        // Callers of this class have one exception type to catch; the message is passed on
        // unchanged.
        throw IniError(error.what());
    }
    // An absent file is parsed as empty text instead of being skipped, because parse() also
    // creates sections_[0], which the other methods count on.
    parse(text ? std::move(*text) : std::string());
}

IniFile IniFile::fromText(std::string_view text, std::string path)
{
    // The path is not opened here. It serves the messages and a later updateFile().
    IniFile ini(Unread{}, std::move(path));
    ini.parse(std::string(text));
    return ini;
}

// Where reading the lines stands between one line and the next.
struct IniFile::ParseState {
    bool pending = false; // blank lines not yet placed: a trailer, or lines between lines
    std::size_t pendingStart = 0;
    std::size_t pendingEnd = 0;
    bool repeated = false; // in a section whose name came before
};

void IniFile::parse(std::string text)
{
    // Checked before offsets are narrowed to 32 bits and lengths to 29. The largest text let
    // through has 2^29 - 1 bytes; a line end may still be added to it, but Line::length leaves out
    // the last line end, so the length fits.
    if (text.size() >= MaxTextSize)
        throw IniError("Cannot read " + nativePath(path_) + ": the text is larger than 512 MiB");
    text_ = withPlainLineEnds(std::move(text));
    // The section for leading lines must exist before the first line is parsed, since parseLine()
    // works on sections_.back(). It also makes 0 a number that no named section has, which
    // lastSection_ uses for "none yet".
    sections_.emplace_back();
    ParseState state;
    for (std::size_t start = 0; start < text_.size();) {
        // This always finds a line end, because withPlainLineEnds() leaves text that is either
        // empty or ends in '\n'.
        const std::size_t end = text_.find('\n', start);
        parseLine(state, start, end);
        start = end + 1;
    }
    // Blank lines at the end of the text go to the trailer, so keys added later are written above
    // them. Behind a repeated section nothing is pending, so the trailer built there is not
    // overwritten.
    if (state.pending)
        sections_.back().trailer = verbatim(state.pendingStart, state.pendingEnd);
}

// Every line ends in '\n' alone from here on, so that runs of lines are written back as they
// stand. Only the CR of a CR LF goes; a lone CR is kept.
std::string IniFile::withPlainLineEnds(std::string text)
{
    std::size_t from = 0;
    if (text.starts_with(ByteOrderMark)) {
        byteOrderMark_ = true;
        from = ByteOrderMark.size();
    }
    const std::size_t firstLineEnd = text.find('\n', from);
    // The first line alone decides for the whole file. The comparison with from keeps the look at
    // the previous character inside the text when the very first character is a line end.
    crLf_ = firstLineEnd != std::string::npos && firstLineEnd > from && text[firstLineEnd - 1] == '\r';
    // The text is compacted in place, with to never ahead of i. "a\r\nb" becomes "a\nb\n", and of
    // "\r\r\n" one CR stays.
    std::size_t to = 0;
    std::size_t i = from;
    if (from == 0) // nothing moves before the first CR
        i = to = std::min(text.find('\r'), text.size());
    for (; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[to++] = text[i];
    }
    text.resize(to);
    if (crLf_ && !text.empty() && text.back() == '\r')
        text.back() = '\n'; // a CR LF file cut between the two
    else if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

// The line of text_ from start to end (its '\n').
void IniFile::parseLine(ParseState& state, std::size_t start, std::size_t end)
{
    const std::string_view content = trimmed(std::string_view(text_).substr(start, end - start));
    Section& current = sections_.back();
    // Blank lines waiting for a place directly precede this line, so whatever takes them in can
    // start at runStart and reach on without a gap.
    const std::size_t runStart = state.pending ? state.pendingStart : start;

    if (isHeader(content)) {
        parseHeader(state, headerName(content), runStart, start, end);
    } else if (state.repeated) {
        // Behind a repeated header every line up to the next new section name is swallowed by the
        // trailer, blank lines and keys alike. Growing its length is enough because the lines
        // follow one another in text_.
        current.trailer.length = static_cast<std::uint32_t>(end - current.trailer.start);
    } else if (content.empty()) {
        if (!state.pending)
            state.pendingStart = start;
        state.pendingEnd = end;
        state.pending = true;
    } else {
        state.pending = false;
        const auto equals = content.find('=');
        // Text before the first header is not a key even with an '=', nor is a line with nothing
        // before the '='. Such lines are kept as runs.
        const bool holdsKey = sections_.size() > 1 && !content.starts_with(';') && equals != std::string_view::npos
                              && !trimmed(content.substr(0, equals)).empty();
        if (!holdsKey) {
            addRun(current, runStart, end);
        } else {
            // Blank lines before a key get a run of their own, so that the key line's record
            // covers the key line alone. start - 1 is the line end of the last blank line.
            if (runStart != start)
                addRun(current, runStart, start - 1);
            addKeyLine(start, end, trimmed(content.substr(0, equals)));
        }
    }
}

// A section header from start to end, with the blank lines before it from runStart.
void IniFile::parseHeader(ParseState& state, std::string_view name, std::size_t runStart, std::size_t start,
                          std::size_t end)
{
    Section& current = sections_.back();
    // With [a], [b], [A] in the file, the second A block becomes the trailer of b. It is thus
    // written back where it stood, but the indexes do not know it.
    if (sectionNamed(name)) {
        // Readers and writers only ever reach the first section of a name: a later one is kept
        // whole, as text behind the section before it.
        if (state.repeated)
            current.trailer.length = static_cast<std::uint32_t>(end - current.trailer.start);
        else
            current.trailer = verbatim(runStart, end);
        state.repeated = true;
    } else {
        if (state.pending)
            current.trailer = verbatim(state.pendingStart, state.pendingEnd);
        state.repeated = false;
        Section section;
        section.header = verbatim(start, end);
        // The section is stored before it is indexed, because sectionHash() reads the name of an
        // entry from sections_. The same order holds for key lines.
        sections_.push_back(std::move(section));
        sectionIndex_.insert(
            foldedHash(name), sections_.size() - 1, [this](NameIndex::Entry entry) { return sectionHash(entry); });
    }
    state.pending = false;
}

IniFile::Line IniFile::verbatim(std::size_t start, std::size_t end)
{
    Line line;
    line.start = static_cast<std::uint32_t>(start);
    // The final line end is left out and line ends inside a run are included; toText() adds the
    // last one. Length 0 is therefore an empty line that is written, whereas nothing at all is the
    // kind Absent.
    line.length = static_cast<std::uint32_t>(end - start);
    line.kind = Line::Verbatim;
    return line;
}

// Lines from start to end (the line end of the last one) joined to a run that ends just before.
void IniFile::addRun(Section& section, std::size_t start, std::size_t end)
{
    if (!section.lines.empty()) {
        Line& last = section.lines.back();
        // The 1 stands for the line end between the runs: a run with start 0 and length 4 is
        // continued by a line starting at 5. Joining keeps a long block of comments down to one
        // record.
        if (last.kind == Line::Verbatim && !last.written && last.start + last.length + 1 == start) {
            last.length = static_cast<std::uint32_t>(end - last.start);
            return;
        }
    }
    section.lines.push_back(verbatim(start, end));
}

void IniFile::addKeyLine(std::size_t start, std::size_t end, std::string_view key)
{
    const std::size_t section = sections_.size() - 1;
    std::vector<Line>& lines = sections_.back().lines;
    Line line = verbatim(start, end);
    line.kind = Line::Key;
    // A new copy is linked directly behind the first line, which needs no walk along the chain.
    // Copies at 2, 5 and 9 end up as 2, 9, 5, so the chain is not in file order. firstLine must
    // not be used after the push_back, which may move the records.
    if (const auto first = keyEntry(section, key)) {
        // Later copies are never read, but a deletion takes them too.
        Line& firstLine = lines[lineOf(*first)];
        line.nextCopy = firstLine.nextCopy;
        firstLine.nextCopy = static_cast<std::uint32_t>(lines.size());
        lines.push_back(line);
        return;
    }
    lines.push_back(line);
    keyIndex_.insert(foldedHash(key, section), entryOf(section, lines.size() - 1), [this](NameIndex::Entry entry) {
        return keyHash(entry);
    });
}

std::string_view IniFile::textOf(const Line& line) const
{
    // The view lasts only as long as the storage behind it: adding to written_ can move its
    // strings, so a caller that writes must copy the text first.
    return line.written ? std::string_view(written_[line.start])
                        : std::string_view(text_).substr(line.start, line.length);
}

std::string_view IniFile::keyOf(const Line& line) const
{
    const std::string_view content = trimmed(textOf(line));
    // The first '=' divides the line, so "a=b=c" has the key a and the value b=c.
    return trimmed(content.substr(0, content.find('=')));
}

std::string_view IniFile::valueOf(const Line& line) const
{
    const std::string_view content = trimmed(textOf(line));
    // Blanks are trimmed before the quotes come off, so blanks inside the quotes survive.
    return unquoted(trimmed(content.substr(content.find('=') + 1)));
}

std::string_view IniFile::sectionName(std::size_t section) const
{
    return section == 0 ? std::string_view() : headerName(trimmed(textOf(sections_[section].header)));
}

std::uint64_t IniFile::sectionHash(NameIndex::Entry entry) const
{
    // Entries of sectionIndex_ are plain section numbers, not the packed form that keyIndex_ uses.
    return foldedHash(sectionName(static_cast<std::size_t>(entry)));
}

std::uint64_t IniFile::keyHash(NameIndex::Entry entry) const
{
    // Must yield the same hash as the one given when the entry was inserted, with the section as
    // start, or the key could no longer be found by it.
    return foldedHash(keyOf(sections_[sectionOf(entry)].lines[lineOf(entry)]), sectionOf(entry));
}

std::optional<std::size_t> IniFile::sectionNamed(std::string_view name) const
{
    // The hash only narrows the search; the name itself is compared in the end. name has to be
    // trimmed already, as the stored names are.
    const auto found = sectionIndex_.find(foldedHash(name), [&](NameIndex::Entry entry) {
        return foldedEqual(sectionName(static_cast<std::size_t>(entry)), name);
    });
    return found ? std::optional<std::size_t>(static_cast<std::size_t>(*found)) : std::nullopt;
}

std::optional<NameIndex::Entry> IniFile::keyEntry(std::size_t section, std::string_view key) const
{
    // The section is compared too, since the entries of all sections share one index and different
    // starts do not rule out equal hashes.
    return keyIndex_.find(foldedHash(key, section), [&](NameIndex::Entry entry) {
        return sectionOf(entry) == section && foldedEqual(keyOf(sections_[section].lines[lineOf(entry)]), key);
    });
}

std::optional<std::size_t> IniFile::findSection(std::string_view section) const
{
    // Readers ask for the same section many times in a row, mostly spelled the same.
    if (lastSection_ != 0 && section == lastSectionName_)
        return lastSection_;
    section = trimmed(section);
    if (lastSection_ != 0 && foldedEqual(section, lastSectionName_))
        return lastSection_;
    const auto found = sectionNamed(section);
    if (found) {
        // Only a hit is remembered, so a section created later by a write is found. A remembered
        // number stays right because sections are neither removed nor reordered. Const readers
        // change these two fields, so an IniFile shared between threads needs a lock even for
        // reading.
        lastSectionName_.assign(section);
        lastSection_ = *found;
    }
    return found;
}

const IniFile::Line* IniFile::findKey(std::string_view section, std::string_view key) const
{
    const auto foundSection = findSection(section);
    if (!foundSection)
        return nullptr;
    const auto found = keyEntry(*foundSection, trimmed(key));
    // The pointer is good until a line is added to the section, which may move its records.
    return found ? &sections_[*foundSection].lines[lineOf(*found)] : nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* line = findKey(section, key);
    return line ? utf8FromStoredText(valueOf(*line)) : std::string(defaultValue);
}

std::string IniFile::readBytes(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* line = findKey(section, key);
    // Blanks and one pair of quotes around the value are removed here as well; only the conversion
    // to UTF-8 is left out.
    return std::string(line ? valueOf(*line) : defaultValue);
}

std::vector<std::pair<std::string, std::string>> IniFile::readSection(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> keys;
    const auto found = findSection(section);
    if (!found)
        return keys;
    const std::vector<Line>& lines = sections_[*found].lines;
    // A key's first line is the one read; the copies after it are chained from it.
    std::vector<bool> laterCopy(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind != Line::Key || laterCopy[i])
            continue;
        // Copies stand further down than the first line, so they are marked before the loop gets
        // to them. Each chain is walked once, from its first line.
        for (std::uint32_t at = line.nextCopy; at != NoLine; at = lines[at].nextCopy)
            laterCopy[at] = true;
        keys.emplace_back(keyOf(line), utf8FromStoredText(valueOf(line)));
    }
    return keys;
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* line = findKey(section, key);
    if (!line)
        return defaultValue;
    std::string_view text = valueOf(*line);
    // std::from_chars takes a minus sign but no plus, so the plus is removed by hand. The second
    // test keeps "+-5" from being read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return defaultValue;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The end has to be reached as well, otherwise "12abc" would read as 12. Empty text and
    // numbers beyond int come back as errors and give the default too.
    if (error != std::errc() || end != text.data() + text.size())
        return defaultValue;
    return value;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // "2" and "-1" are true, while a word such as "yes" is not a number and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(std::string_view section) const
{
    return findSection(section).has_value();
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return findKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::sectionNames() const
{
    std::vector<std::string> names;
    names.reserve(sections_.size() - 1);
    for (std::size_t i = 1; i < sections_.size(); ++i)
        names.emplace_back(sectionName(i));
    return names;
}

std::size_t IniFile::lineNumber(std::string_view section, std::string_view key) const
{
    const Line* line = nullptr;
    if (key.empty()) {
        if (const auto found = findSection(section))
            line = &sections_[*found].header;
    } else {
        line = findKey(section, key);
    }
    // For a written line, start is an index into written_ and not an offset, so it must not reach
    // the count below.
    if (!line || line->written)
        return 0;
    // Lines end in '\n' alone in text_, and a line as read starts at its offset there.
    const auto before = std::string_view(text_).substr(0, line->start);
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

std::vector<IniFile::UnreadLine> IniFile::unreadLines() const
{
    // The decisions of parseLine() again, line by line, keeping what the parse has no need of.
    std::vector<UnreadLine> unread;
    std::unordered_set<std::string> sectionsSeen; // folded names
    std::unordered_set<std::string> keysSeen;     // of the current section
    bool inSection = false;
    bool repeated = false;
    // Inserts the folded name; false when it was there.
    const auto firstTime = [](std::unordered_set<std::string>& names, std::string_view name) {
        std::string key(name);
        std::transform(key.begin(), key.end(), key.begin(), folded);
        return names.insert(std::move(key)).second;
    };
    std::size_t number = 0;
    for (std::size_t start = 0; start < text_.size();) {
        const std::size_t end = text_.find('\n', start);
        const std::string_view content = trimmed(std::string_view(text_).substr(start, end - start));
        start = end + 1;
        ++number;
        if (content.empty() || content.starts_with(';') || content.starts_with('#'))
            continue;
        if (isHeader(content)) {
            const std::string_view name = headerName(content);
            inSection = true;
            repeated = !firstTime(sectionsSeen, name);
            keysSeen.clear();
            if (repeated)
                unread.push_back({number, UnreadLine::RepeatedSection});
        } else if (!inSection) {
            unread.push_back({number, UnreadLine::BeforeFirstSection});
        } else if (repeated) {
            unread.push_back({number, UnreadLine::RepeatedSection});
        } else {
            const auto equals = content.find('=');
            const std::string_view key =
                equals == std::string_view::npos ? std::string_view() : trimmed(content.substr(0, equals));
            // A line without '=' and one with nothing before it both arrive here with an empty
            // key.
            if (key.empty())
                unread.push_back({number, UnreadLine::NotAKey});
            else if (!firstTime(keysSeen, key))
                unread.push_back({number, UnreadLine::RepeatedKey});
        }
    }
    return unread;
}

void IniFile::checkWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    // writeString() calls this before it touches anything, so a refused write leaves the document
    // unchanged.
    const auto refuse = [&](const std::string& what) {
        throw IniError("Unable to write to " + nativePath(path_) + ": " + what);
    };
    const std::string where = quotedValue("[" + std::string(section) + "] " + std::string(key));
    // Blanks at the ends would be lost on reading, and a ']' would end the name early; either way
    // the section would not be found again under this name.
    if (section.empty() || trimmed(section) != section || hasLineBreak(section)
        || section.find_first_of("[]") != std::string_view::npos)
        refuse("the section name " + quotedValue(section) + " cannot be stored in an INI file");
    // An '=' would cut the key short, and a leading ';' would turn the line into a comment. With a
    // leading '[', the key "[a" and the value "b]" would make "[a=b]", which reads as a header.
    if (key.empty() || trimmed(key) != key || hasLineBreak(key) || key.find('=') != std::string_view::npos
        || key.starts_with('[') || key.starts_with(';'))
        refuse("the key name " + where + " cannot be stored in an INI file");
    if (hasLineBreak(value))
        refuse("the value of " + where + " holds a line break, which an INI file cannot store");
}

std::size_t IniFile::sectionForWriting(std::string_view section)
{
    if (const auto found = sectionNamed(section))
        return *found;
    Section fresh;
    fresh.header.kind = Line::Verbatim;
    fresh.header.written = true;
    // Taken before the push_back, so that it is the index the header text is about to get.
    fresh.header.start = static_cast<std::uint32_t>(written_.size());
    written_.push_back("[" + std::string(section) + "]");
    sections_.push_back(std::move(fresh));
    sectionIndex_.insert(
        foldedHash(section), sections_.size() - 1, [this](NameIndex::Entry entry) { return sectionHash(entry); });
    return sections_.size() - 1;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    checkWritable(section, key, value);
    const std::size_t index = sectionForWriting(section);
    std::vector<Line>& lines = sections_[index].lines;
    const auto found = keyEntry(index, key);
    // A key that was deleted earlier also comes here, since its index entry is gone; it gets a new
    // line at the end of the section, above the trailer.
    if (!found) {
        Line line;
        line.kind = Line::Key;
        line.written = true;
        line.start = static_cast<std::uint32_t>(written_.size());
        written_.push_back(std::string(key) + "=" + encoded(value));
        lines.push_back(line);
        keyIndex_.insert(foldedHash(key, index), entryOf(index, lines.size() - 1), [this](NameIndex::Entry entry) {
            return keyHash(entry);
        });
        return;
    }
    Line& line = lines[lineOf(*found)];
    // A value that reads back the same keeps its line byte for byte: text in another code page
    // stays in it, and the line keeps its blanks.
    if (!line.written && (valueOf(line) == value || utf8FromStoredText(valueOf(line)) == value))
        return;
    // The key keeps its spelling in the file.
    std::string text = std::string(keyOf(line)) + "=" + encoded(value);
    // A line written before reuses its slot, so setting one key over and over does not make
    // written_ grow.
    if (line.written) {
        written_[line.start] = std::move(text);
        return;
    }
    // From here on start means an index into written_. nextCopy stays, so deleteKey() still
    // reaches the later copies, and the index entry stays right because neither the line's
    // position nor its folded name changes.
    line.written = true;
    line.start = static_cast<std::uint32_t>(written_.size());
    written_.push_back(std::move(text));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(std::string_view section, std::string_view key)
{
    const auto foundSection = sectionNamed(trimmed(section));
    if (!foundSection)
        return;
    const std::string_view name = trimmed(key);
    const auto found = keyEntry(*foundSection, name);
    if (!found)
        return;
    // Every copy goes, so that a later duplicate cannot take the deleted key's place.
    std::vector<Line>& lines = sections_[*foundSection].lines;
    const std::uint64_t hash = foldedHash(name, *foundSection);
    for (std::uint32_t at = static_cast<std::uint32_t>(lineOf(*found)); at != NoLine;) {
        // The record stays in the vector, because removing it would shift the line numbers held by
        // keyIndex_ and the nextCopy chains.
        lines[at].kind = Line::Absent;
        at = lines[at].nextCopy;
    }
    keyIndex_.erase(hash, *found);
}

std::string IniFile::toText() const
{
    // An upper bound: text_ counts the lines as read with their line ends, and each written line
    // adds its own plus one. Lines that were replaced or deleted only make it too large, so the
    // text is built without growing again.
    std::size_t size = text_.size() + ByteOrderMark.size();
    for (const std::string& line : written_)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    if (byteOrderMark_)
        text += ByteOrderMark;
    const auto put = [&](const Line& line) {
        // Besides deleted keys this skips the trailer of a section that has none, since a Line
        // starts out as Absent.
        if (line.kind != Line::Absent)
            (text += textOf(line)) += '\n';
    };
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i != 0)
            put(sections_[i].header);
        for (const Line& line : sections_[i].lines)
            put(line);
        put(sections_[i].trailer);
    }
    // Converted at the very end, so that lines as read and lines the program wrote get the same
    // line ends.
    return crLf_ ? withCrLf(text) : text;
}

void IniFile::updateFile() const
{
    try {
        // The text is complete before the file is touched. The document itself does not change and
        // can be edited and saved again, also after a failure.
        replaceWholeFile(path_, toText());
    } catch (const FileError& error) {
        throw IniError(error.what());
    }
}

} // namespace kestrane
