#include "micro/description.h"

#include "ini/inierror.h"
#include "ini/inifile.h"
#include "ini/messagetext.h"
#include "ini/wholefile.h"
#include "micro/asciicase.h"
#include "micro/clock.h"
#include "micro/patterns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

void setDescription(TFuseRecord& record, std::string_view text)
{
    record.Description = text.substr(0, MaxDescriptionLength);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// One key of an option's section read into the option; a key no option has changes nothing.
void readOptionKey(TFuseRecord& record, std::string_view key, std::string_view value)
{
    if (sameName(key, "S")) {
        setDescription(record, value);
        return;
    }
    if (sameName(key, "Clock")) {
        record.Clock = readClockValue(value);
        return;
    }
    if (sameName(key, "ClockDivide")) {
        record.ClockDivide = readClockValue(value);
        return;
    }
    if (sameName(key, "Lockout")) {
        record.Lockout = !value.empty() && value != "0";
        return;
    }
    for (const FuseByte& byte : FuseByteTable) {
        const PatternKeys& keys = patternKeys()[byte.index];
        if (sameName(key, keys.match))
            readFusePattern(record, byte.index, value);
        else if (sameName(key, keys.exclusion))
            readNotPattern(record, byte.index, value);
        else if (sameName(key, keys.click))
            readClickPattern(record, byte.index, value);
    }
}

// A section holds a few of the nineteen keys an option may have, and each key sets fields of its
// own: the option starts as a missing one reads, every key at its default, and takes the keys
// the section holds on top of that.
TFuseRecord readOption(const IniFile& ini, const std::string& section, const TFuseRecord& missing)
{
    TFuseRecord record = missing;
    for (const auto& [key, value] : ini.readSection(section))
        readOptionKey(record, key, value);
    return record;
}

// What a missing section yields, and what a section reads as for the keys it leaves out: the
// text "Error", always in effect, changing nothing.
TFuseRecord missingOption()
{
    TFuseRecord record;
    setDescription(record, "Error");
    for (const FuseByte& byte : FuseByteTable) {
        readFusePattern(record, byte.index, FreePattern);
        readNotPattern(record, byte.index, FreePattern);
        readClickPattern(record, byte.index, FreePattern);
    }
    record.Clock = readClockValue("");
    record.ClockDivide = readClockValue("");
    return record;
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

// Why the bytes are no description at all, or empty: nothing in them, or bytes no text holds.
std::string binaryContent(std::string_view bytes)
{
    if (bytes.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos)
        return "the file is empty";
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Text holds no control characters but line ends, tabs, form feeds and the end-of-file
        // mark old DOS editors left.
        if ((byte < 0x20 && std::string_view("\t\r\n\f\v\x1A").find(bytes[at]) == std::string_view::npos)
            || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            return "it holds binary data, not text (byte " + std::string(code) + " at offset " + std::to_string(at)
                   + ")";
        }
    }
    return {};
}

// What a usable description cannot lack, or empty: the option count, each option's section below
// it (a file cut short lacks the last ones), and the processor's name.
std::string missingParts(const IniFile& ini)
{
    if (!ini.hasKey("FuseCount", "Count"))
        return "it gives no number of options ([FuseCount] Count)";
    const std::string countText = ini.readString("FuseCount", "Count", "");
    const int count = ini.readInteger("FuseCount", "Count", -1);
    if (count < 0 || count > MaxFuseOptions)
        return "its number of options ([FuseCount] Count) is " + quotedValue(countText) + ", not a number from 0 to "
               + std::to_string(MaxFuseOptions);
    for (int n = 0; n < count; ++n)
        if (!ini.hasSection("Fuse " + std::to_string(n)))
            return "it names " + std::to_string(count) + " options but has no section [Fuse " + std::to_string(n)
                   + "]; the file may have been cut short";
    if (ini.readString("Micro", "Name", "").empty())
        return "it names no processor ([Micro] Name)";
    return {};
}

// A size key: a decimal number of bytes. A value that is none reads as unknown, as a missing key
// does, so that a description still loads.
std::optional<std::uint32_t> readSize(const IniFile& ini, std::string_view key)
{
    const std::string text = ini.readString("Micro", key, "");
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ChipSignature> parseChipSignature(std::string_view text)
{
    ChipSignature bytes{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != ' ')
                return std::nullopt;
            ++at;
        }
        unsigned value = 0;
        const char* const first = text.data() + at;
        const char* const last = text.data() + std::min(text.size(), at + 2);
        const auto [end, error] = std::from_chars(first, last, value, 16);
        if (error != std::errc() || end != last || last - first != 2)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
        at += 2;
    }
    if (at != text.size())
        return std::nullopt;
    return bytes;
}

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
            description.options.push_back(ini.hasSection(section) ? readOption(ini, section, missing) : missing);
        }
    }

    description.microName = ini.readString("Micro", "Name", description.microName);
    description.factory = readFactoryBytes(ini);
    description.memory = {readSize(ini, "FlashSize"), readSize(ini, "RamSize"), readSize(ini, "EepromSize")};
    description.signature = parseChipSignature(ini.readString("Micro", "Signature", ""));
    return description;
}

ProcessorDescription loadDescriptionFile(const std::string& path)
{
    std::optional<std::string> bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError& error) {
        throw IniError(error.what());
    }
    const auto refuse = [&](const std::string& what) {
        throw std::runtime_error("Processor description " + nativePath(path) + " cannot be used: " + what + ".");
    };
    if (!bytes)
        refuse("the file is not there");
    if (const std::string problem = binaryContent(*bytes); !problem.empty())
        refuse(problem);
    const IniFile ini = IniFile::fromText(*bytes, path);
    if (const std::string problem = missingParts(ini); !problem.empty())
        refuse(problem);
    return readDescription(ini);
}

} // namespace kestrane
