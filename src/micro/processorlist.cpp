#include "micro/processorlist.h"

#include "micro/asciicase.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace kestrane {

namespace {

constexpr std::string_view Suffix = ".dat";

bool hasDescriptionSuffix(std::string_view name)
{
    if (name.size() < Suffix.size())
        return false;
    const std::string_view end = name.substr(name.size() - Suffix.size());
    return std::equal(end.begin(), end.end(), Suffix.begin(), [](char a, char b) { return asciiLower(a) == b; });
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The names found, and what the sort compares: each name folded to one letter case (beyond
// ASCII by Unicode's rules), all kept in one string, so that sorting moves small slots only.
class FoundNames {
public:
    void add(std::string name)
    {
        const auto start = static_cast<std::uint32_t>(folded_.size());
        if (isAscii(name)) {
            std::transform(name.begin(), name.end(), std::back_inserter(folded_), asciiLower);
        } else {
            folded_ += QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
        }
        const auto length = static_cast<std::uint32_t>(folded_.size()) - start;
        const std::string_view key = std::string_view(folded_).substr(start, length);
        slots_.push_back(
            {packedBytes(key, 0), packedBytes(key, 8), start, length, static_cast<std::uint32_t>(names_.size())});
        names_.push_back(std::move(name));
    }

    // The names without regard to letter case; names equal but for case in byte order.
    std::vector<std::string> sorted()
    {
        std::sort(slots_.begin(), slots_.end(), [this](const Slot& a, const Slot& b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.next != b.next)
                return a.next < b.next;
            const int order = keyOf(a).compare(keyOf(b));
            return order != 0 ? order < 0 : names_[a.name] < names_[b.name];
        });
        std::vector<std::string> names;
        names.reserve(slots_.size());
        for (const Slot& slot : slots_)
            names.push_back(std::move(names_[slot.name]));
        return names;
    }

private:
    // Most names differ within their first 16 bytes, so most comparisons are of two numbers.
    struct Slot {
        std::uint64_t head; // the key's bytes 0 to 7, packed
        std::uint64_t next; // its bytes 8 to 15, packed
        std::uint32_t start;
        std::uint32_t length;
        std::uint32_t name;
    };

    // Eight bytes of key from the given one on, as a number that orders as the bytes do; past the
    // key's end come zeros, so a key never orders after a longer one that it begins.
    static std::uint64_t packedBytes(std::string_view key, std::size_t from)
    {
        std::uint64_t packed = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            packed = packed << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        return packed;
    }

    std::string_view keyOf(const Slot& slot) const { return std::string_view(folded_).substr(slot.start, slot.length); }

    std::string folded_;
    std::vector<Slot> slots_;
    std::vector<std::string> names_;
};

// The names of dir's ordinary, non-hidden files that end in the suffix. Only for a link or an
// entry whose kind the directory does not tell is the file looked at.
#ifdef _WIN32
FoundNames descriptionNames(const std::string& dir)
{
    namespace fs = std::filesystem;
    FoundNames names;
    std::error_code error;
    fs::directory_iterator entries(
        fs::path(std::u8string(dir.begin(), dir.end())), fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const std::u8string utf8 = entries->path().filename().u8string();
        std::string name(utf8.begin(), utf8.end());
        std::error_code kindError;
        if (name.front() != '.' && hasDescriptionSuffix(name) && entries->is_regular_file(kindError))
            names.add(std::move(name));
    }
    return names;
}
#else
FoundNames descriptionNames(const std::string& dir)
{
    FoundNames names;
    DIR* directory = ::opendir(dir.c_str());
    if (!directory)
        return names;
    const std::string prefix = dir.back() == '/' ? dir : dir + '/';
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.front() == '.' || !hasDescriptionSuffix(name))
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            regular = ::stat((prefix + std::string(name)).c_str(), &status) == 0 && S_ISREG(status.st_mode);
        }
        if (regular)
            names.add(std::string(name));
    }
    ::closedir(directory);
    return names;
}
#endif

} // namespace

std::vector<DescriptionFile> listDescriptionFiles(const std::string& dir)
{
    std::vector<DescriptionFile> result;
    if (dir.empty())
        return result;
    std::vector<std::string> names = descriptionNames(dir).sorted();
    result.reserve(names.size());
    for (std::string& name : names)
        result.push_back({name.substr(0, name.size() - Suffix.size()), std::move(name)});
    return result;
}

std::vector<std::string> processorNames(const std::vector<DescriptionFile>& files)
{
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const DescriptionFile& file : files)
        names.push_back(file.processor);
    return names;
}

} // namespace kestrane
