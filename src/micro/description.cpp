#include "micro/description.h"

#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/patterns.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace kestrane {

namespace {

constexpr std::size_t MaxDescriptionLength = 255;
constexpr const char* FreePattern = "xxxxxxxx";
constexpr const char* FactorySection = "Factory";

// The keys of one byte's three patterns: "FuseH", "NFuseH" and "ClickFuseH" for the high byte.
struct PatternKeys {
    std::string match;
    std::string exclusion;
    std::string click;
};

// Spelled once: a description asks for them in every option.
const std::array<PatternKeys, NamedFuseByteCount>& patternKeys()
{
    static const std::array<PatternKeys, NamedFuseByteCount> keys = [] {
        std::array<PatternKeys, NamedFuseByteCount> spelled;
        for (const FuseByte& byte : FuseByteTable) {
            const std::string letter(1, byte.letter);
            spelled[byte.index] = {"Fuse" + letter, "NFuse" + letter, "ClickFuse" + letter};
        }
        return spelled;
    }();
    return keys;
}

// read(key, default) gives the value of one key of the option's section.
template <typename Read>
TFuseRecord makeOption(const Read& read)
{
    TFuseRecord record;
    record.Description = read("S", "Error");
    if (record.Description.size() > MaxDescriptionLength)
        record.Description.resize(MaxDescriptionLength);
    for (const FuseByte& byte : FuseByteTable) {
        const PatternKeys& keys = patternKeys()[byte.index];
        readFusePattern(record, byte.index, read(keys.match, FreePattern));
        readNotPattern(record, byte.index, read(keys.exclusion, FreePattern));
        readClickPattern(record, byte.index, read(keys.click, FreePattern));
    }
    record.Clock = readClockValue(read("Clock", ""));
    record.ClockDivide = readClockValue(read("ClockDivide", ""));
    return record;
}

TFuseRecord readOption(const IniFile& ini, const std::string& section)
{
    return makeOption([&](std::string_view key, std::string_view defaultValue) {
        return ini.readString(section, key, defaultValue);
    });
}

// What a missing section yields: the text "Error", always in effect, changing nothing.
TFuseRecord missingOption()
{
    return makeOption([](std::string_view, std::string_view defaultValue) { return std::string(defaultValue); });
}

// A byte the section leaves out is 255, unprogrammed.
std::optional<FuseBytes> readFactoryBytes(const IniFile& ini)
{
    if (!ini.hasSection(FactorySection))
        return std::nullopt;
    FuseBytes bytes{255, 255, 255, 255, 255};
    for (const FuseByte& byte : FuseByteTable)
        bytes[byte.index] = lowEightBits(ini.readInteger(FactorySection, std::string("Fuse") + byte.letter, 255));
    return bytes;
}

} // namespace

ProcessorDescription readDescription(const IniFile& ini)
{
    ProcessorDescription description;
    description.version = ini.readString("Version", "x", description.version);

    // An absurd Count is cut to the cap rather than trusted.
    const int count = std::min(ini.readInteger("FuseCount", "Count", 0), MaxFuseOptions);
    if (count > 0) {
        description.options.reserve(static_cast<std::size_t>(count));
        const TFuseRecord missing = missingOption();
        for (int n = 0; n < count; ++n) {
            const std::string section = "Fuse " + std::to_string(n);
            description.options.push_back(ini.hasSection(section) ? readOption(ini, section) : missing);
        }
    }

    description.microName = ini.readString("Micro", "Name", description.microName);
    description.factory = readFactoryBytes(ini);
    return description;
}

ProcessorDescription loadDescriptionFile(const std::string& path)
{
    return readDescription(IniFile(path));
}

} // namespace kestrane
