#include "makefile/template.h"

#include <string_view>

namespace {

#include "makefile_template_bytes.inc"

// Stands in the template where the home page address goes, so that the address lives in one place.
constexpr std::string_view HomePagePlaceholder = "@HOME_PAGE@";

std::vector<std::string> splitTemplate()
{
    const std::string_view text(reinterpret_cast<const char*>(templateBytes), sizeof templateBytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') // a checkout that turned line ends into CR LF
            line.pop_back();
        if (const std::size_t at = line.find(HomePagePlaceholder); at != std::string::npos)
            line.replace(at, HomePagePlaceholder.size(), kestrane::HomePageAddress);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

namespace kestrane {

const char* const HomePageAddress = "https://kestrane.org/";
const char* const AvrdudePageAddress = "https://github.com/avrdudes/avrdude";

const std::vector<std::string>& makefileTemplate()
{
    static const std::vector<std::string> lines = splitTemplate();
    return lines;
}

} // namespace kestrane
