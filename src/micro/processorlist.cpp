#include "micro/processorlist.h"

#include "micro/asciicase.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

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

// The name as the sort compares it: folded to one letter case (beyond ASCII by Unicode's rules).
std::string sortKey(const std::string& name)
{
    if (!isAscii(name))
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), asciiLower);
    return key;
}

namespace fs = std::filesystem;

// Paths and names in the core's UTF-8, whatever the platform's own encoding.
fs::path pathFromUtf8(const std::string& path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string utf8Name(const fs::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

std::vector<DescriptionFile> listDescriptionFiles(const std::string& dir)
{
    std::vector<DescriptionFile> result;
    if (dir.empty())
        return result;
    std::error_code error;
    fs::directory_iterator entries(pathFromUtf8(dir), fs::directory_options::skip_permission_denied, error);
    struct Found {
        std::string key;
        std::string name;
    };
    std::vector<Found> found;
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::string name = utf8Name(entries->path());
        if (name.front() == '.' || !hasDescriptionSuffix(name))
            continue;
        std::error_code kindError;
        if (!entries->is_regular_file(kindError))   // follows a symbolic link; a dangling one is none
            continue;
        found.push_back({sortKey(name), std::move(name)});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key != b.key ? a.key < b.key : a.name < b.name; });
    result.reserve(found.size());
    for (Found& file : found)
        result.push_back({file.name.substr(0, file.name.size() - Suffix.size()), std::move(file.name)});
    return result;
}

} // namespace kestrane
