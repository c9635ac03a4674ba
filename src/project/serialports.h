#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// A serial port as a person recognises it: what the system knows of the device behind it.
struct SerialPort {
    std::string device;       // as avrdude's -P takes it: "/dev/ttyACM0" ("COM3" on Windows)
    std::string description;  // what the device says it is, e.g. "Arduino Uno"; may be empty
    std::string manufacturer; // e.g. "Arduino (www.arduino.cc)"; may be empty
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::string serialNumber;
    // The links in /dev/serial/by-id that lead to the device: names that stay the same whichever
    // order boards are plugged in, and so the ones worth keeping in a project.
    std::vector<std::string> stableNames;
};

// The serial ports present now, in the order of their device names (ttyUSB2 before ttyUSB10).
std::vector<SerialPort> serialPorts();

// The ports found, each with the stable names that lead to it from byIdDirectory, sorted as
// serialPorts() sorts them, each device once. serialPorts() is this with what Qt finds and
// /dev/serial/by-id.
std::vector<SerialPort> withStableNames(std::vector<SerialPort> found, const std::string& byIdDirectory);

// A list entry for the port under one of its names (its device or a stable name): the name, then
// what the port is, e.g. "/dev/ttyACM0 — Arduino Uno (2341:0043)"; the name alone when nothing
// is known of it.
std::string serialPortLabel(const SerialPort& port, const std::string& name);

} // namespace kestrane
