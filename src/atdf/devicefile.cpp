#include "atdf/devicefile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace kestrane::atdf {

namespace {

// What the XML holds before it is checked: attribute texts, value groups by name.
struct RawField {
    std::string name, caption, mask, values;
};
struct RawRegister {
    std::string name, initval, size;
    std::vector<RawField> fields;
};
struct RawValue {
    std::string value, caption;
};
struct RawModule {
    std::vector<RawRegister> registers;
    std::map<std::string, std::vector<RawValue>> valueGroups;
};
struct RawSegment {
    std::string space, type, size, external;
};
struct RawDevice {
    std::string name, architecture;
    int deviceCount = 0;
    std::vector<RawSegment> segments;              // of every address space
    std::map<std::string, std::string> signatures; // SIGNATURE0... of the SIGNATURES property group
    std::map<std::string, RawModule> modules;      // only FUSE and LOCKBIT
};

[[noreturn]] void fail(const std::string& path, const std::string& problem)
{
    throw std::runtime_error(path + ": " + problem);
}

std::string attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1StringView(name)).toString().toStdString();
}

// Whether the open elements, outermost first, are those named.
bool isAt(const std::vector<QString>& open, std::initializer_list<const char*> names)
{
    if (open.size() != names.size())
        return false;
    return std::equal(names.begin(), names.end(), open.begin(), [](const char* a, const QString& b) {
        return b == QLatin1StringView(a);
    });
}

// The device's memories and signature: the elements below <device> that matter.
bool readDeviceElement(const QXmlStreamReader& xml, const std::vector<QString>& open, RawDevice& device,
                       std::string& space, std::string& propertyGroup)
{
    static const char* const root = "avr-tools-device-file";
    if (isAt(open, {root, "devices", "device", "address-spaces"}))
        return false;
    if (isAt(open, {root, "devices", "device", "address-spaces", "address-space"})) {
        space = attribute(xml, "name");
        return false;
    }
    if (isAt(open, {root, "devices", "device", "address-spaces", "address-space", "memory-segment"})) {
        if (device.deviceCount == 1)
            device.segments.push_back(
                {space, attribute(xml, "type"), attribute(xml, "size"), attribute(xml, "external")});
        return true;
    }
    if (isAt(open, {root, "devices", "device", "property-groups"}))
        return false;
    if (isAt(open, {root, "devices", "device", "property-groups", "property-group"})) {
        propertyGroup = attribute(xml, "name");
        return propertyGroup != "SIGNATURES";
    }
    if (isAt(open, {root, "devices", "device", "property-groups", "property-group", "property"})) {
        if (device.deviceCount == 1)
            device.signatures[attribute(xml, "name")] = attribute(xml, "value");
        return true;
    }
    return true;
}

// Only the device's name, memories and signature and the fuse and lock modules matter; the rest
// is passed over (still checked for being well-formed). Notes the device's name, and the module
// that the elements below the current one belong to (none for a module of no interest).
bool passOver(const QXmlStreamReader& xml, const std::vector<QString>& open, RawDevice& device, RawModule*& module)
{
    if (isAt(open, {"avr-tools-device-file", "devices", "device"})) {
        if (device.deviceCount++ == 0) {
            device.name = attribute(xml, "name");
            device.architecture = attribute(xml, "architecture");
        }
        return false;
    }
    if (open.size() > 3 && open[1] == QLatin1StringView("devices"))
        return false; // readDeviceElement's
    if (isAt(open, {"avr-tools-device-file", "modules", "module"})) {
        const std::string name = attribute(xml, "name");
        module = name == "FUSE" || name == "LOCKBIT" ? &device.modules[name] : nullptr;
        return !module;
    }
    if (open.size() == 2)
        return open[1] != QLatin1StringView("devices") && open[1] != QLatin1StringView("modules");
    return false;
}

// A start element inside a fuse or lock module: a register, its bit fields, value groups.
void readModuleElement(const QXmlStreamReader& xml, const std::vector<QString>& open, RawModule& module,
                       std::vector<RawValue>*& group)
{
    if (isAt(open, {"avr-tools-device-file", "modules", "module", "register-group", "register"})) {
        module.registers.push_back({attribute(xml, "name"), attribute(xml, "initval"), attribute(xml, "size"), {}});
    } else if (isAt(open, {"avr-tools-device-file", "modules", "module", "register-group", "register", "bitfield"})) {
        module.registers.back().fields.push_back(
            {attribute(xml, "name"), attribute(xml, "caption"), attribute(xml, "mask"), attribute(xml, "values")});
    } else if (isAt(open, {"avr-tools-device-file", "modules", "module", "value-group"})) {
        group = &module.valueGroups[attribute(xml, "name")];
    } else if (isAt(open, {"avr-tools-device-file", "modules", "module", "value-group", "value"})) {
        group->push_back({attribute(xml, "value"), attribute(xml, "caption")});
    }
}

RawDevice readRaw(QIODevice& input, const std::string& path)
{
    QXmlStreamReader xml(&input);
    RawDevice device;
    std::vector<QString> open; // names of the elements enclosing the current one
    RawModule* module = nullptr;
    std::vector<RawValue>* group = nullptr;
    std::string space, propertyGroup;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        open.push_back(xml.name().toString());
        if (open.size() == 1 && open[0] != QLatin1StringView("avr-tools-device-file"))
            fail(path, "not an AVR device file (its root element is <" + open[0].toStdString() + ">)");

        const bool insideDevice = open.size() > 3 && open[1] == QLatin1StringView("devices");
        if (passOver(xml, open, device, module)
            || (insideDevice && readDeviceElement(xml, open, device, space, propertyGroup))) {
            open.pop_back();
            xml.skipCurrentElement();
        } else if (module && !insideDevice) {
            readModuleElement(xml, open, *module, group);
        }
    }
    if (xml.hasError())
        fail(path,
             "not well-formed XML: " + xml.errorString().toStdString() + " (line " + std::to_string(xml.lineNumber())
                 + ", column " + std::to_string(xml.columnNumber()) + ")");
    return device;
}

// "0x1F" or "31"; nothing else.
unsigned parseNumber(const std::string& text, const std::string& path, const std::string& what)
{
    bool ok = false;
    const QString value = QString::fromStdString(text);
    const bool hex = value.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive);
    const unsigned number = (hex ? value.mid(2) : value).toUInt(&ok, hex ? 16 : 10);
    if (!ok || (hex && value.size() == 2))
        fail(path, what + " \"" + text + "\" is not a number");
    return number;
}

RegisterKind fuseRegisterKind(const std::string& name, const std::string& path)
{
    if (name == "LOW")
        return RegisterKind::Low;
    if (name == "HIGH")
        return RegisterKind::High;
    if (name == "EXTENDED")
        return RegisterKind::Extended;
    fail(path, "fuse register " + name + " is not LOW, HIGH or EXTENDED; only classic AVRs are supported");
}

bool plainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

BitField makeField(const RawField& raw, const RawModule& module, const std::string& registerName,
                   const std::string& path)
{
    BitField field;
    field.name = raw.name;
    field.caption = raw.caption;
    const std::string where = "bit field " + registerName + "." + raw.name;
    if (!plainName(raw.name))
        fail(path,
             "a bit field of register " + registerName + " has the name \"" + raw.name
                 + "\", which is not a plain name of letters and digits");
    field.mask = parseNumber(raw.mask, path, where + " mask");
    if (field.mask == 0 || field.mask > 0xFF)
        fail(path, where + " has the mask " + raw.mask + ", which is not within one byte");
    if (raw.values.empty())
        return field;

    field.enumerated = true;
    const auto group = module.valueGroups.find(raw.values);
    if (group == module.valueGroups.end())
        fail(path, where + " names the value group " + raw.values + ", which the file does not have");
    const int shift = lowestBit(field.mask);
    for (const RawValue& rawValue : group->second) {
        const unsigned value = parseNumber(rawValue.value, path, where + " value");
        if (value > 0xFF || ((value << shift) & ~field.mask) != 0)
            fail(path, where + " value " + rawValue.value + " does not fit its mask " + raw.mask);
        const bool repeated = std::any_of(
            field.values.begin(), field.values.end(), [value](const FieldValue& v) { return v.value == value; });
        if (repeated)
            fail(path, where + " lists the value " + rawValue.value + " twice");
        field.values.push_back({value, rawValue.caption});
    }
    return field;
}

FuseRegister makeRegister(RegisterKind kind, const RawRegister& raw, const RawModule& module, const std::string& path)
{
    FuseRegister reg;
    reg.kind = kind;
    if (!raw.size.empty() && parseNumber(raw.size, path, "register " + raw.name + " size") != 1)
        fail(path, "register " + raw.name + " is not one byte long");
    if (raw.initval.empty())
        fail(path, "register " + raw.name + " gives no initial value (initval)");
    reg.initialValue = parseNumber(raw.initval, path, "register " + raw.name + " initval");
    if (reg.initialValue > 0xFF)
        fail(path, "register " + raw.name + " initval " + raw.initval + " is not within one byte");
    unsigned used = 0;
    for (const RawField& rawField : raw.fields) {
        BitField field = makeField(rawField, module, raw.name, path);
        if (field.mask & used)
            fail(path, "bit field " + raw.name + "." + field.name + " shares bits with another field");
        used |= field.mask;
        reg.fields.push_back(std::move(field));
    }
    return reg;
}

// Flash: the program space's FLASH segment (the boot sections lie inside it). RAM: the data
// space's segments of the chip's own RAM. EEPROM: its segment, when there is one.
MemorySizes memorySizes(const RawDevice& raw, const std::string& path)
{
    MemorySizes sizes;
    for (const RawSegment& segment : raw.segments) {
        const auto size = [&] { return parseNumber(segment.size, path, segment.type + " segment size"); };
        if (segment.space == "prog" && segment.type == "flash")
            sizes.flash = std::max(sizes.flash, size());
        else if (segment.space == "data" && segment.type == "ram" && segment.external != "true")
            sizes.ram += size();
        else if (segment.space == "eeprom" && segment.type == "eeprom")
            sizes.eeprom = std::max(sizes.eeprom, size());
    }
    return sizes;
}

// All three bytes or none.
std::optional<std::array<unsigned, 3>> signature(const RawDevice& raw, const std::string& path)
{
    if (raw.signatures.empty())
        return std::nullopt;
    std::array<unsigned, 3> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string key = "SIGNATURE" + std::to_string(i);
        const auto found = raw.signatures.find(key);
        if (found == raw.signatures.end())
            fail(path, raw.name + " gives SIGNATURE0 to SIGNATURE2 only in part: no " + key);
        bytes[i] = parseNumber(found->second, path, key);
        if (bytes[i] > 0xFF)
            fail(path, raw.name + " " + key + " " + found->second + " is not within one byte");
    }
    return bytes;
}

DeviceFile check(const RawDevice& raw, const std::string& path)
{
    if (raw.deviceCount == 0)
        fail(path, "the file describes no device");
    if (raw.deviceCount > 1)
        fail(path, "the file describes more than one device");
    if (!plainName(raw.name))
        fail(path, "the device name \"" + raw.name + "\" is not a plain name of letters and digits");
    if (raw.architecture != "AVR8")
        fail(path, raw.name + " is not a classic AVR (architecture \"" + raw.architecture + "\")");

    DeviceFile device;
    device.path = path;
    device.deviceName = raw.name;
    device.memory = memorySizes(raw, path);
    device.signature = signature(raw, path);

    const auto fuses = raw.modules.find("FUSE");
    if (fuses == raw.modules.end() || fuses->second.registers.empty())
        fail(path, raw.name + " has no fuse registers");
    for (const RawRegister& reg : fuses->second.registers) {
        const RegisterKind kind = fuseRegisterKind(reg.name, path);
        const bool repeated = std::any_of(
            device.registers.begin(), device.registers.end(), [kind](const FuseRegister& r) { return r.kind == kind; });
        if (repeated)
            fail(path, "fuse register " + reg.name + " appears twice");
        device.registers.push_back(makeRegister(kind, reg, fuses->second, path));
    }
    const bool hasLow = std::any_of(device.registers.begin(), device.registers.end(), [](const FuseRegister& r) {
        return r.kind == RegisterKind::Low;
    });
    if (!hasLow)
        fail(path, raw.name + " has no LOW fuse register");

    const auto lock = raw.modules.find("LOCKBIT");
    if (lock == raw.modules.end() || lock->second.registers.size() != 1
        || lock->second.registers.front().name != "LOCKBIT")
        fail(path, raw.name + " has no single LOCKBIT register");
    device.registers.push_back(makeRegister(RegisterKind::Lock, lock->second.registers.front(), lock->second, path));

    std::stable_sort(device.registers.begin(),
                     device.registers.end(),
                     [](const FuseRegister& a, const FuseRegister& b) { return a.kind < b.kind; });
    return device;
}

} // namespace

int lowestBit(unsigned mask)
{
    int bit = 0;
    while (bit < 31 && !(mask & (1u << bit)))
        ++bit;
    return bit;
}

DeviceFile parseDeviceFile(QIODevice& input, const std::string& path)
{
    return check(readRaw(input, path), path);
}

DeviceFile readDeviceFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, "cannot be read: " + file.errorString().toStdString());
    return parseDeviceFile(file, path);
}

} // namespace kestrane::atdf
