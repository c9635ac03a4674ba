#include "ini/inifile.h"

#include "ini/inierror.h"
#include "ini/wholefile.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kestrane {

namespace {

// A lone CR (a CR LF file cut between the two) is a blank too, not part of a value.
constexpr std::string_view Blanks = " \t\v\f\r";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return text.substr(text.size());   // empty, but still pointing into text
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

bool isQuoted(std::string_view value)
{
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

} // namespace

std::size_t IniFile::FoldedHash::operator()(std::string_view name) const
{
    std::size_t hash = 14695981039346656037ull;   // FNV-1a over the folded bytes
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(folded(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool IniFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    std::optional<std::string> text;
    try {
        text = readWholeFile(path_);
    } catch (const FileError& error) {
        throw IniError(error.what());
    }
    parse(text.value_or(std::string()));
}

IniFile IniFile::fromText(std::string_view text, std::string path)
{
    IniFile ini{std::string()};
    ini.path_ = std::move(path);
    ini.sections_.clear();
    ini.sectionIndex_.clear();
    ini.parse(text);
    return ini;
}

void IniFile::parse(std::string_view text)
{
    sections_.emplace_back();
    // A UTF-8 byte order mark is kept, as a line of its own, but not parsed as part of the first line.
    if (text.starts_with(ByteOrderMark)) {
        sections_.back().lines.push_back(plainLine(std::string(ByteOrderMark)));
        text.remove_prefix(ByteOrderMark.size());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        addLine(line);
        start = end + 1;
    }
}

void IniFile::addLine(std::string_view raw)
{
    const std::string_view content = trimmed(raw);
    Section& current = sections_.back();

    if (content.starts_with('[')) {
        const auto close = content.find(']');
        if (close != std::string_view::npos) {
            Section section;
            section.name = std::string(trimmed(content.substr(1, close - 1)));
            section.header = std::string(raw);
            sectionIndex_.try_emplace(section.name, sections_.size());
            sections_.push_back(std::move(section));
            return;
        }
    }

    if (content.empty()) {
        current.trailer.emplace_back(raw);
        return;
    }
    // A line that is not blank ends the blank run: those blanks sit between lines, not at the end.
    for (std::string& blank : current.trailer)
        current.lines.push_back(plainLine(std::move(blank)));
    current.trailer.clear();

    const auto equals = content.find('=');
    const bool holdsKey = sections_.size() > 1 && !content.starts_with(';') && equals != std::string_view::npos
        && !trimmed(content.substr(0, equals)).empty();
    if (!holdsKey) {
        current.lines.push_back(plainLine(std::string(raw)));
        return;
    }
    Line line = keyLine(std::string(raw), content.data() - raw.data(), equals);
    if (!current.keys.try_emplace(std::string(line.key()), current.lines.size()).second)
        current.copies[std::string(line.key())].push_back(current.lines.size());
    current.lines.push_back(std::move(line));
}

IniFile::Line IniFile::plainLine(std::string raw)
{
    Line line;
    line.raw = std::move(raw);
    return line;
}

// content starts at contentStart in raw and holds '=' at equals.
IniFile::Line IniFile::keyLine(std::string raw, std::size_t contentStart, std::size_t equals)
{
    Line line;
    line.raw = std::move(raw);
    const std::string_view text(line.raw);
    const std::string_view content = trimmed(text.substr(contentStart));
    const std::string_view key = trimmed(content.substr(0, equals));
    const std::string_view value = unquoted(trimmed(content.substr(equals + 1)));
    line.keyStart = static_cast<std::uint32_t>(key.data() - text.data());
    line.keyLength = static_cast<std::uint32_t>(key.size());
    line.valueStart = static_cast<std::uint32_t>(value.data() - text.data());
    line.valueLength = static_cast<std::uint32_t>(value.size());
    return line;
}

const IniFile::Section* IniFile::findSection(std::string_view section) const
{
    section = trimmed(section);
    if (lastSection_ != 0 && FoldedEqual{}(section, lastSectionName_))
        return &sections_[lastSection_];
    const auto found = sectionIndex_.find(section);
    if (found == sectionIndex_.end())
        return nullptr;
    lastSectionName_.assign(section);
    lastSection_ = found->second;
    return &sections_[found->second];
}

const IniFile::Line* IniFile::findKey(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    const Section& s = *found;
    const auto foundKey = s.keys.find(trimmed(key));
    if (foundKey == s.keys.end())
        return nullptr;
    return &s.lines[foundKey->second];
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const Line* line = findKey(section, key);
    return std::string(line ? line->value() : defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* line = findKey(section, key);
    if (!line)
        return defaultValue;
    std::string_view text = line->value();
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return defaultValue;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return defaultValue;
    return value;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return findKey(section, key) != nullptr;
}

void IniFile::checkWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    const auto refuse = [&](const std::string& what) {
        throw IniError("Unable to write to " + nativePath(path_) + ": " + what);
    };
    const std::string where = "[" + std::string(section) + "] " + std::string(key);
    if (section.empty() || trimmed(section) != section || hasLineBreak(section)
        || section.find_first_of("[]") != std::string_view::npos)
        refuse("the section name \"" + std::string(section) + "\" cannot be stored in an INI file");
    if (key.empty() || trimmed(key) != key || hasLineBreak(key) || key.find('=') != std::string_view::npos
        || key.starts_with('[') || key.starts_with(';'))
        refuse("the key name \"" + where + "\" cannot be stored in an INI file");
    if (hasLineBreak(value))
        refuse("the value of " + where + " holds a line break, which an INI file cannot store");
}

IniFile::Section& IniFile::sectionForWriting(std::string_view section)
{
    const auto [found, added] = sectionIndex_.try_emplace(std::string(section), sections_.size());
    if (added) {
        Section fresh;
        fresh.name = std::string(section);
        fresh.header = "[" + fresh.name + "]";
        sections_.push_back(std::move(fresh));
    }
    return sections_[found->second];
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    checkWritable(section, key, value);
    Section& s = sectionForWriting(section);
    const auto [found, added] = s.keys.try_emplace(std::string(key), s.lines.size());
    if (added) {
        s.lines.push_back(keyLine(std::string(key) + "=" + encoded(value), 0, key.size()));
        return;
    }
    // The key keeps its spelling in the file.
    Line& line = s.lines[found->second];
    const std::string spelled(line.key());
    line = keyLine(spelled + "=" + encoded(value), 0, spelled.size());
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
    const auto foundSection = sectionIndex_.find(trimmed(section));
    if (foundSection == sectionIndex_.end())
        return;
    Section& s = sections_[foundSection->second];
    const std::string_view name = trimmed(key);
    const auto foundKey = s.keys.find(name);
    if (foundKey == s.keys.end())
        return;
    // Every copy goes, so that a later duplicate cannot take the deleted key's place.
    s.lines[foundKey->second].deleted = true;
    if (const auto copies = s.copies.find(name); copies != s.copies.end()) {
        for (const std::size_t line : copies->second)
            s.lines[line].deleted = true;
        s.copies.erase(copies);
    }
    s.keys.erase(foundKey);
}

std::string IniFile::toText() const
{
    std::string text;
    for (const Section& section : sections_) {
        if (&section != &sections_.front())
            text += section.header + '\n';
        for (const Line& line : section.lines) {
            if (!line.deleted)
                text += line.raw + '\n';
        }
        for (const std::string& blank : section.trailer)
            text += blank + '\n';
    }
    // The byte order mark is a line of its own in memory only.
    if (text.starts_with(std::string(ByteOrderMark) + '\n'))
        text.erase(ByteOrderMark.size(), 1);
    return text;
}

void IniFile::updateFile() const
{
    try {
        replaceWholeFile(path_, toText());
    } catch (const FileError& error) {
        throw IniError(error.what());
    }
}

} // namespace kestrane
