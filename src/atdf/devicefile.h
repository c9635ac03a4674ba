#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

namespace kestrane::atdf {

// The fuse and lock registers of one classic AVR, as the vendor's device file (.atdf) gives them.

enum class RegisterKind { Low, High, Extended, Lock };

struct FieldValue {
    unsigned value = 0; // relative to the field's lowest mask bit
    std::string caption;
};

struct BitField {
    std::string name;
    std::string caption;
    unsigned mask = 0;              // within the register's 8 bits; need not be contiguous
    bool enumerated = false;        // the file names a value group for it
    std::vector<FieldValue> values; // the group's values, in the file's order
};

struct FuseRegister {
    RegisterKind kind = RegisterKind::Low;
    unsigned initialValue = 0xFF; // the factory value
    std::vector<BitField> fields;
};

// The memories a firmware fills, in bytes: the flash, the RAM inside the chip (external RAM
// is the board's), the EEPROM; 0 where the file gives none.
struct MemorySizes {
    unsigned flash = 0;
    unsigned ram = 0;
    unsigned eeprom = 0;
};

struct DeviceFile {
    std::string path;       // as given, for messages
    std::string deviceName; // e.g. "ATmega328P"
    MemorySizes memory;
    std::optional<std::array<unsigned, 3>> signature; // the bytes the chip answers with, when given
    std::vector<FuseRegister> registers;              // sorted: low, high, extended, lock
};

// Reads and checks a device file. Throws std::runtime_error whose message names the file when
// it cannot be read, is not well-formed XML, or does not describe a classic AVR's fuses.
DeviceFile readDeviceFile(const std::string& path);
DeviceFile parseDeviceFile(QIODevice& input, const std::string& path);

// The lowest set bit of a mask, which the values of its field are counted from.
int lowestBit(unsigned mask);

} // namespace kestrane::atdf
