#include "atdf/descriptionmaker.h"

#include "atdf/clocksource.h"
#include "atdf/optiontext.h"
#include "micro/fusebytes.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace kestrane::atdf {

const char* const IspNote = "(!) disables ISP: only high-voltage programming can undo it";
const char* const DebugWireNote = "(!) disables ISP: only debugWIRE or HV programming can undo it";
const char* const LockNote = "(!) locks memory: only a chip erase can undo it";
const char* const CrystalNote = "(!) needs an external crystal, or the chip stops answering";
const char* const ResonatorNote = "(!) needs an external resonator, or the chip stops answering";
const char* const ExternalClockNote = "(!) needs an external clock, or the chip stops answering";
const char* const ExternalRcNote = "(!) needs an external RC network, or the chip stops answering";

namespace {

// One option: its text and, for the one byte it concerns, the patterns it needs (empty: none);
// while it is shown, the system clock it selects and what it divides that clock by (0: none);
// whether the setting it shows, once on the chip, can cut the user off from it.
struct Option {
    std::string text;
    char byteKey = 'L';
    std::string match, exclusion, click;
    std::uint32_t clock = 0;
    unsigned clockDivide = 0;
    bool lockout = false;
};

// The letter description keys carry for the byte; the lock byte is the window's boot byte.
char keyOf(RegisterKind kind)
{
    switch (kind) {
    case RegisterKind::Low:
        return fuseByte(FuseLow).letter;
    case RegisterKind::High:
        return fuseByte(FuseHigh).letter;
    case RegisterKind::Extended:
        return fuseByte(FuseExt).letter;
    case RegisterKind::Lock:
        return fuseByte(FuseBoot).letter;
    }
    return fuseByte(FuseLow).letter;
}

const char* headerOf(RegisterKind kind)
{
    switch (kind) {
    case RegisterKind::Low:
        return "--- Low fuse byte ---";
    case RegisterKind::High:
        return "--- High fuse byte ---";
    case RegisterKind::Extended:
        return "--- Extended fuse byte ---";
    case RegisterKind::Lock:
        return "--- Lock byte (shown as Boot Fuses) ---";
    }
    return "";
}

// Eight characters, bit 7 first: the bits of mask as in bits, "x" elsewhere.
std::string pattern(unsigned mask, unsigned bits)
{
    std::string text;
    for (int bit = 7; bit >= 0; --bit)
        text += !(mask >> bit & 1) ? 'x' : (bits >> bit & 1) ? '1' : '0';
    return text;
}

// Spreads value over the bits of mask, lowest first: the register bits of a field value.
unsigned spread(unsigned mask, unsigned value)
{
    return (value << lowestBit(mask)) & mask;
}

std::string valueText(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, value < 10 ? "%u" : "0x%02X", value);
    return text;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

std::string sourceName(const DeviceFile& device)
{
    std::string name = std::filesystem::path(device.path).filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
    return name;
}

class Maker {
public:
    explicit Maker(const DeviceFile& device)
        : device_(device)
    {
        for (const FuseRegister& reg : device.registers)
            for (const BitField& field : reg.fields)
                hasIsp_ = hasIsp_ || (reg.kind != RegisterKind::Lock && field.name == "SPIEN");
    }

    std::vector<Option> options()
    {
        for (const FuseRegister& reg : device_.registers) {
            options_.push_back({headerOf(reg.kind), keyOf(reg.kind), {}, {}, {}});
            for (const BitField& field : reg.fields) {
                if (field.enumerated)
                    addEnumerated(reg, field);
                else
                    addBits(reg, field);
            }
        }
        return std::move(options_);
    }

private:
    // What the bits of mask holding the values in bits do to the chip, if it is harmful.
    std::string danger(const FuseRegister& reg, const BitField& field, unsigned mask, unsigned bits) const
    {
        const bool allOnes = (bits & mask) == mask;
        if (reg.kind == RegisterKind::Lock)
            return allOnes ? "" : LockNote;
        if (!hasIsp_)
            return "";
        if (field.name == "SPIEN" && allOnes)
            return IspNote;
        if (field.name == "RSTDISBL" && !allOnes)
            return IspNote;
        if (field.name == "DWEN" && !allOnes)
            return DebugWireNote;
        return "";
    }

    // What an enumerated field's value does to the chip, if it is harmful.
    std::string danger(const FuseRegister& reg, const BitField& field, const FieldValue& value) const
    {
        switch (outsideClock(field, value)) {
        case OutsideClock::Crystal:
            return CrystalNote;
        case OutsideClock::Resonator:
            return ResonatorNote;
        case OutsideClock::Clock:
            return ExternalClockNote;
        case OutsideClock::RcNetwork:
            return ExternalRcNote;
        case OutsideClock::None:
            break;
        }
        return danger(reg, field, field.mask, spread(field.mask, value.value));
    }

    static std::string body(const std::string& label, const std::string& caption)
    {
        const std::string tidy = tidyCaption(caption);
        return tidy.empty() ? label : label + ": " + tidy;
    }

    void addEnumerated(const FuseRegister& reg, const BitField& field)
    {
        const char key = keyOf(reg.kind);
        std::vector<std::string> captions;
        for (const FieldValue& value : field.values)
            captions.push_back(tidyCaption(value.caption));
        for (std::size_t i = 0; i < field.values.size(); ++i) {
            const FieldValue& value = field.values[i];
            const std::string bits = pattern(field.mask, spread(field.mask, value.value));
            // The vendor gives some values the same caption; their number tells them apart.
            const bool shared = std::count(captions.begin(), captions.end(), captions[i]) > 1;
            const std::string text =
                body(field.name, captions[i]) + (shared ? " (value " + valueText(value.value) + ")" : "");
            // Both lines of a harmful value carry the warning: the one whose click sets it, and the
            // one that shows it set, so that looking for "(!)" finds it either way.
            const std::string note = danger(reg, field, value);
            options_.push_back({layoutOptionText("(*) ", text, note),
                                key,
                                bits,
                                {},
                                {},
                                internalClock(device_.deviceName, field, value).value_or(0),
                                0,
                                !note.empty()});
            options_.push_back({layoutOptionText("( ) ", text, note), key, {}, bits, bits});
        }
        // Values the vendor leaves out can still be in the chip: say so when one is.
        const int width = std::popcount(field.mask);
        for (unsigned packed = 0; packed < (1u << width); ++packed) {
            unsigned bits = 0; // packed's bits, lowest first, placed on the mask's bits
            for (int bit = 0, next = 0; bit < 8; ++bit)
                if (field.mask >> bit & 1)
                    bits |= (packed >> next++ & 1) << bit;
            const unsigned value = bits >> lowestBit(field.mask);
            const bool listed = std::any_of(
                field.values.begin(), field.values.end(), [value](const FieldValue& v) { return v.value == value; });
            if (!listed) {
                const std::string note = danger(reg, field, field.mask, bits);
                options_.push_back(
                    {layoutOptionText(
                         "(*) ", field.name + ": value " + valueText(value) + ", not listed by the vendor", note),
                     key,
                     pattern(field.mask, bits),
                     {},
                     {},
                     0,
                     0,
                     !note.empty()});
            }
        }
    }

    void addBits(const FuseRegister& reg, const BitField& field)
    {
        const char key = keyOf(reg.kind);
        const bool single = std::popcount(field.mask) == 1;
        for (int bit = 7; bit >= 0; --bit) {
            const unsigned mask = 1u << bit;
            if (!(field.mask & mask))
                continue;
            const std::string label =
                single ? field.name : field.name + " bit " + std::to_string(bit - lowestBit(field.mask));
            const std::string text = body(label, field.caption);
            // A harmful bit warns on both lines: the one shown while it is harmful, and the one
            // whose click makes it so.
            const std::string programmed = danger(reg, field, mask, 0);
            const std::string unprogrammed = danger(reg, field, mask, mask);
            const std::string note = programmed.empty() ? unprogrammed : programmed;
            options_.push_back({layoutOptionText("[on]  ", text, note),
                                key,
                                pattern(mask, 0),
                                {},
                                pattern(mask, mask),
                                0,
                                single ? clockDivisor(field) : 0,
                                !programmed.empty()});
            options_.push_back({layoutOptionText("[off] ", text, note),
                                key,
                                pattern(mask, mask),
                                {},
                                pattern(mask, 0),
                                0,
                                0,
                                !unprogrammed.empty()});
        }
    }

    const DeviceFile& device_;
    bool hasIsp_ = false;
    std::vector<Option> options_;
};

void appendOption(std::string& out, std::size_t number, const Option& option)
{
    out += "\n[Fuse " + std::to_string(number) + "]\n";
    out += "S=" + option.text + "\n";
    if (!option.match.empty())
        out += std::string("Fuse") + option.byteKey + "=" + option.match + "\n";
    if (!option.exclusion.empty())
        out += std::string("NFuse") + option.byteKey + "=" + option.exclusion + "\n";
    if (!option.click.empty())
        out += std::string("ClickFuse") + option.byteKey + "=" + option.click + "\n";
    if (option.clock != 0)
        out += "Clock=" + std::to_string(option.clock) + "\n";
    if (option.clockDivide != 0)
        out += "ClockDivide=" + std::to_string(option.clockDivide) + "\n";
    if (option.lockout)
        out += "Lockout=1\n";
}

// The memory sizes and the signature, when the device file gives them. A file that gives the flash
// describes the memories: a chip without RAM (registers only) or EEPROM has 0 bytes of it.
std::string memoryKeys(const DeviceFile& device)
{
    std::string out;
    if (device.memory.flash != 0) {
        out += "FlashSize=" + std::to_string(device.memory.flash) + "\n";
        out += "RamSize=" + std::to_string(device.memory.ram) + "\n";
        out += "EepromSize=" + std::to_string(device.memory.eeprom) + "\n";
    }
    if (device.signature) {
        char text[16];
        const auto& bytes = *device.signature;
        std::snprintf(text, sizeof text, "%02X %02X %02X", bytes[0], bytes[1], bytes[2]);
        out += std::string("Signature=") + text + "\n";
    }
    return out;
}

} // namespace

std::string descriptionFileName(const DeviceFile& device)
{
    return device.deviceName + ".Dat";
}

std::string makeDescription(const DeviceFile& device)
{
    const std::string source = sourceName(device);
    const std::string version = std::to_string(ConverterVersion);
    std::string out;
    out += "; Fuse options of the " + device.deviceName + " for Kestrane, made by kestrane-atdf " + version
           + "\n; from Microchip's device file " + source + " (Apache License 2.0).\n";
    out += "\n[Version]\nx=" + source + ", kestrane-atdf " + version + "\n";
    out += "\n[Micro]\nName=" + lowerCase(device.deviceName) + "\n";
    out += memoryKeys(device);
    out += "\n[Factory]\n";
    for (const FuseRegister& reg : device.registers)
        out += std::string("Fuse") + keyOf(reg.kind) + "=" + std::to_string(reg.initialValue) + "\n";

    const std::vector<Option> options = Maker(device).options();
    out += "\n[FuseCount]\nCount=" + std::to_string(options.size()) + "\n";
    for (std::size_t n = 0; n < options.size(); ++n)
        appendOption(out, n, options[n]);
    return out;
}

} // namespace kestrane::atdf
