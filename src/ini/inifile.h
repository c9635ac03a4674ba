#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrane {

// An INI document held in memory and written back whole.
//
// Section and key names are compared without regard to ASCII letter case. Every line that the
// program does not change (comments, unknown sections and keys, blank lines) is written back as
// it was read, in its place. LF and CR LF line ends are both read; the file is written with LF.
// Blanks around names and values are not part of them; a value that begins or ends with a blank
// is written in double quotes, and one pair of matching quotes around a value is removed on reading.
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

    // A document parsed from text, for tests and for readers that already hold the bytes.
    static IniFile fromText(std::string_view text, std::string path = {});

    const std::string& path() const { return path_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // A signed 32-bit decimal; anything else (out of range, not a number, missing) gives the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // readInteger with 1 or 0 as default; true when not 0.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;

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
    // Names compared and hashed without regard to ASCII letter case, looked up without copying.
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    template <class Value>
    using NameMap = std::unordered_map<std::string, Value, FoldedHash, FoldedEqual>;

    struct Line {
        std::string raw;     // the line as read, or as last written
        // Where the key (as spelled in the file) and the value (as read back, quotes removed)
        // stand in raw; a line without a key has an empty key.
        std::uint32_t keyStart = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t valueStart = 0;
        std::uint32_t valueLength = 0;
        bool deleted = false;

        std::string_view key() const { return std::string_view(raw).substr(keyStart, keyLength); }
        std::string_view value() const { return std::string_view(raw).substr(valueStart, valueLength); }
    };
    static Line plainLine(std::string raw);
    static Line keyLine(std::string raw, std::size_t contentStart, std::size_t equals);
    struct Section {
        std::string name;                 // empty for the lines before the first section
        std::string header;               // the "[name]" line as read; empty for the leading lines
        std::vector<Line> lines;
        std::vector<std::string> trailer; // blank lines at the end, kept behind new keys
        NameMap<std::size_t> keys;                   // key -> first line holding it
        NameMap<std::vector<std::size_t>> copies;    // later lines holding the same key
    };

    void parse(std::string_view text);
    void addLine(std::string_view raw);
    const Line* findKey(std::string_view section, std::string_view key) const;
    const Section* findSection(std::string_view section) const;
    Section& sectionForWriting(std::string_view section);
    void checkWritable(std::string_view section, std::string_view key, std::string_view value) const;

    std::string path_;
    std::vector<Section> sections_;                          // sections_[0]: the leading lines
    NameMap<std::size_t> sectionIndex_;                      // name -> first section of that name
    // Readers ask for one section's keys in a row: the section found last is remembered.
    mutable std::string lastSectionName_;
    mutable std::size_t lastSection_ = 0;
};

} // namespace kestrane
