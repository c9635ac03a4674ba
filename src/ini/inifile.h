#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/nameindex.h"

namespace kestrane {

// An INI document held in memory and written back whole.
//
// Section and key names are compared without regard to ASCII letter case. Every line that the
// program does not change (comments, unknown sections and keys, blank lines) is written back as
// it was read, in its place. LF and CR LF line ends are both read; the file is written with the
// line end its first line has (LF for a new file), so that a file from Windows stays as it was.
// Blanks around names and values are not part of them; a value that begins or ends with a blank
// is written in double quotes, and one pair of matching quotes around a value is removed on reading.
// Values are read as UTF-8 (a value that is not UTF-8 as Windows-1252, see storedtext.h), or as
// the bytes they are (readBytes); writing the value a line already reads as, either way, leaves
// the line as it is.
// New keys go to the end of their section, new sections to the end of the file.
//
// A missing file, section or key yields the caller's default; a file that is there but cannot be
// read is an error. Writes change the document only; updateFile() puts it on disk, replacing the
// previous file whole or not at all, and throws IniError "Unable to write to <path>: <reason>"
// when it cannot.
class IniFile {
public:
    // Reads the file; a missing file (or an empty path) starts empty. Throws IniError
    // "Cannot read <path>: <reason>" when the file is there but cannot be read whole, is not a
    // regular file or is larger than MaxReadableFileSize.
    explicit IniFile(std::string path);

    // A document parsed from text, for tests and for readers that already hold the bytes. Throws
    // IniError for a text of 512 MiB or more.
    static IniFile fromText(std::string_view text, std::string path = {});

    const std::string& path() const { return path_; }

    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value as the bytes the file holds, not converted: for file names and values handed to
    // other programs, which must get them as they are.
    std::string readBytes(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A signed 32-bit decimal; anything else (out of range, not a number, missing) gives the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // readInteger with 1 or 0 as default; true when not 0.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // The keys of a section as readString reads them, in the file's order, each name once (a
    // name written again further down is not read): for a reader that takes what a section holds
    // in one pass instead of a lookup per key it may hold. None for a missing section.
    std::vector<std::pair<std::string, std::string>> readSection(std::string_view section) const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;

    // The sections in the file's order, each name once, as readers reach them.
    std::vector<std::string> sectionNames() const;

    // Where the key's line (the section's header when key is empty) stands in the file as read,
    // counted from 1, for a message about what it holds; 0 when the file has no such line or the
    // program wrote it.
    std::size_t lineNumber(std::string_view section, std::string_view key = {}) const;

    // A line of the file as read that no reader reaches.
    struct UnreadLine {
        enum Reason {
            NotAKey,            // text in a section that is neither a key, a comment nor blank
            BeforeFirstSection, // text before the first section header
            RepeatedSection,    // a line of a section whose name came before
            RepeatedKey,        // a key its section held before
        };
        std::size_t number; // from 1
        Reason reason;
    };
    // For readers of hand-written files, which must not pass over a mistake in silence. Comments
    // (lines that begin with ';' or '#') and blank lines are read as nothing and are not listed.
    std::vector<UnreadLine> unreadLines() const;

    // Create the section and key as needed. Throws IniError naming the file when the section,
    // key or value cannot be held by the format (a line break, or brackets / '=' that would
    // change the structure).
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // A missing key is no error.
    void deleteKey(std::string_view section, std::string_view key);

    // Writes the whole document to path() as replaceWholeFile() does.
    void updateFile() const;

    // The document as it would be written.
    std::string toText() const;

private:
    static constexpr std::uint32_t NoLine = ~std::uint32_t{0};

    // A piece of the document as it is written back: a section's header, a line holding a key,
    // or a run of lines the reader makes nothing of (comments, blank lines), kept as read. Its
    // text stands in text_, or in written_ once the program has written it. A few bytes a line,
    // so that a large file costs a small multiple of its size.
    struct Line {
        enum Kind : unsigned { Absent, Verbatim, Key };
        std::uint32_t start = 0;         // in text_, or the index in written_
        std::uint32_t nextCopy = NoLine; // the next line of the section holding the same key
        std::uint32_t length : 29 = 0;   // in text_, without the line end of its last line
        unsigned kind : 2 = Absent;      // a deleted key line is Absent
        unsigned written : 1 = 0;
    };
    static_assert(sizeof(Line) == 12);
    static constexpr std::size_t MaxTextSize = std::size_t{1} << 29; // what Line::length holds
    struct Section {
        Line header; // unused for the leading lines
        std::vector<Line> lines;
        Line trailer; // blank lines at the end, kept behind new keys; also every
                      // later section of a name seen before, which no reader reaches
    };
    struct Unread {};

    IniFile(Unread, std::string path)
        : path_(std::move(path))
    {
    }
    // Lines of text_ from start to end, the line end of the last one.
    static Line verbatim(std::size_t start, std::size_t end);
    struct ParseState;
    void parse(std::string text);
    std::string withPlainLineEnds(std::string text);
    void parseLine(ParseState& state, std::size_t start, std::size_t end);
    void parseHeader(ParseState& state, std::string_view name, std::size_t runStart, std::size_t start,
                     std::size_t end);
    void addRun(Section& section, std::size_t start, std::size_t end);
    void addKeyLine(std::size_t start, std::size_t end, std::string_view key);

    std::string_view textOf(const Line& line) const;
    std::string_view keyOf(const Line& line) const;
    std::string_view valueOf(const Line& line) const;
    std::string_view sectionName(std::size_t section) const;
    std::uint64_t sectionHash(NameIndex::Entry entry) const;
    std::uint64_t keyHash(NameIndex::Entry entry) const;

    std::optional<std::size_t> sectionNamed(std::string_view name) const;
    std::optional<NameIndex::Entry> keyEntry(std::size_t section, std::string_view key) const;
    const Line* findKey(std::string_view section, std::string_view key) const;
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionForWriting(std::string_view section);
    void checkWritable(std::string_view section, std::string_view key, std::string_view value) const;

    std::string path_;
    std::string text_;                 // as read: no byte order mark, each line ended by '\n' alone
    std::vector<std::string> written_; // lines the program wrote
    bool byteOrderMark_ = false;       // written back in front
    bool crLf_ = false;                // lines written with CR LF
    std::deque<Section> sections_;     // sections_[0]: the lines before the first section; a
                                       // deque, so that growing never holds two copies
    NameIndex sectionIndex_;           // the first section of each name
    NameIndex keyIndex_;               // (section, line) of the first line holding each key
    // Readers ask for one section's keys in a row: the section found last is remembered.
    mutable std::string lastSectionName_;
    mutable std::size_t lastSection_ = 0;
};

} // namespace kestrane
