#include "makefile/ownmakefile.h"

#include <QCryptographicHash>

#include <algorithm>

namespace kestrane {

namespace {

constexpr std::string_view TemplateLine = "# This file is automatically created by Kestrane.";
constexpr std::string_view MarkerStart = "# This file is automatically created by Kestrane (checksum ";
constexpr std::string_view MarkerEnd = ").";
constexpr std::size_t ChecksumLength = 16;

bool isMarker(std::string_view line)
{
    return line.size() == MarkerStart.size() + ChecksumLength + MarkerEnd.size() && line.starts_with(MarkerStart)
           && line.ends_with(MarkerEnd);
}

// Of every line but the marker, each with its line end, so that joined lines differ from split.
std::string checksum(const std::vector<std::string_view>& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string_view line : lines) {
        if (isMarker(line))
            continue;
        hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        hash.addData(QByteArrayView("\n", 1));
    }
    return hash.result().toHex().left(ChecksumLength).toStdString();
}

std::string markerLine(const std::string& sum)
{
    return std::string(MarkerStart) + sum + std::string(MarkerEnd);
}

} // namespace

void markAsOwnMakefile(std::vector<std::string>& lines)
{
    const auto at = std::find(lines.begin(), lines.end(), TemplateLine);
    if (at == lines.end())
        return;
    *at = markerLine(std::string(ChecksumLength, '0'));
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    *at = markerLine(checksum(views));
}

MakefileOrigin makefileOrigin(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    const auto marker = std::find_if(lines.begin(), lines.end(), isMarker);
    if (marker == lines.end())
        return MakefileOrigin::Foreign;
    if (std::count_if(lines.begin(), lines.end(), isMarker) != 1)
        return MakefileOrigin::Edited;
    return *marker == markerLine(checksum(lines)) ? MakefileOrigin::Own : MakefileOrigin::Edited;
}

} // namespace kestrane
