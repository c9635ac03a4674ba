/*
 * Lists the machine's serial ports and makes their display text. serialPorts turns what Qt reports
 * into SerialPort values through portOf, then hands them to withStableNames, which sorts them,
 * drops neighbours with the same device and attaches the links that lead to each one.
 * serialPortLabel works on a finished entry and the name to show for it.
 */
#include "project/serialports.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cstdio>

namespace kestrane {

namespace {

// Where udev puts the links named after the USB device: vendor, product and serial number.
constexpr const char* SerialById = "/dev/serial/by-id";

std::string hexId(std::uint16_t id)
{
    // Four hex digits and the closing null: a 16-bit id never needs more, and 0x403 is padded to
    // "0403".
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the run of digits from `at`.
std::size_t digitsEnd(const std::string& text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The two numbers of the digit runs [i, endA) of a and [j, endB) of b compared: below 0, 0 or above.
int compareNumbers(const std::string& a, std::size_t i, std::size_t endA, const std::string& b, std::size_t j,
                   std::size_t endB)
{
    // Leading zeros don't count, but the last digit stays, so "000" compares as "0".
    while (i + 1 < endA && a[i] == '0')
        ++i;
    while (j + 1 < endB && b[j] == '0')
        ++j;
    // Without leading zeros the longer run is the larger number. Nothing is converted to an
    // integer, so a long run of digits can't overflow.
    if (endA - i != endB - j)
        return endA - i < endB - j ? -1 : 1;
    return a.compare(i, endA - i, b, j, endB - j);
}

// Names with their numbers in number order: ttyUSB2 before ttyUSB10. (QCollator's numeric mode
// needs ICU, which not every Qt has.)
bool numbersInOrder(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t endA = digitsEnd(a, i);
            const std::size_t endB = digitsEnd(b, j);
            // Equal numbers such as "07" and "7" decide nothing; the comparison goes on behind
            // both runs.
            if (const int order = compareNumbers(a, i, endA, b, j, endB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
        } else if (a[i] != b[j]) {
            return a[i] < b[j];
        } else {
            ++i;
            ++j;
        }
    }
    // One name is used up here, and the one with less left comes first: "ttyS" before "ttyS0".
    return a.size() - i < b.size() - j;
}

SerialPort portOf(const QSerialPortInfo& info)
{
    SerialPort port;
#ifdef Q_OS_WIN
    port.device = info.portName().toStdString();
#else
    // The full path, e.g. /dev/ttyUSB0, which withStableNames needs to match the links' targets.
    port.device = info.systemLocation().toStdString();
#endif
    port.description = info.description().trimmed().toStdString();
    port.manufacturer = info.manufacturer().trimmed().toStdString();
    if (info.hasVendorIdentifier())
        port.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier())
        port.productId = info.productIdentifier();
    port.serialNumber = info.serialNumber().toStdString();
    return port;
}

} // namespace

std::vector<SerialPort> withStableNames(std::vector<SerialPort> found, const std::string& byIdDirectory)
{
    std::sort(found.begin(), found.end(), [](const SerialPort& a, const SerialPort& b) {
        return numbersInOrder(a.device, b.device);
    });
    found.erase(std::unique(found.begin(),
                            found.end(),
                            [](const SerialPort& a, const SerialPort& b) { return a.device == b.device; }),
                found.end());

    const QDir byId(QString::fromStdString(byIdDirectory));
    // The links lead to device files, which Qt lists only with QDir::System. A directory that
    // doesn't exist gives no links, and the ports keep their device names alone.
    const QFileInfoList links = byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (SerialPort& port : found) {
        // Both sides are compared as canonical paths, so a link matches however its target is
        // written. The path is empty when no such file exists, and the port then gets no stable
        // names.
        const QString device = QFileInfo(QString::fromStdString(port.device)).canonicalFilePath();
        if (device.isEmpty())
            continue;
        for (const QFileInfo& link : links)
            if (link.isSymLink() && link.canonicalFilePath() == device)
                port.stableNames.push_back(link.absoluteFilePath().toStdString());
    }
    return found;
}

std::vector<SerialPort> serialPorts()
{
    std::vector<SerialPort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found.push_back(portOf(info));
    return withStableNames(std::move(found), SerialById);
}

std::string serialPortLabel(const SerialPort& port, const std::string& name)
{
    std::string what = !port.description.empty() ? port.description : port.manufacturer;
    if (port.vendorId && port.productId) {
        const std::string ids = hexId(*port.vendorId) + ":" + hexId(*port.productId);
        // The ids stand in parentheses behind a text, "USB Serial (0403:6001)", or alone when the
        // port has neither description nor manufacturer.
        what += what.empty() ? ids : " (" + ids + ")";
    }
    return what.empty() ? name : name + " \u2014 " + what;
}

} // namespace kestrane
