// Serial ports named as a person recognises them: what the device is, and the stable names udev
// gives it.
#include "common/files.h"
#include "project/serialports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kestrane::SerialPort;

namespace {

// Builds a port with only the details a case needs; an omitted vendor or product id stays unset,
// which is not the same as zero.
SerialPort port(const std::string& device, const std::string& description = {}, const std::string& manufacturer = {},
                std::optional<std::uint16_t> vendor = {}, std::optional<std::uint16_t> product = {})
{
    SerialPort p;
    p.device = device;
    p.description = description;
    p.manufacturer = manufacturer;
    p.vendorId = vendor;
    p.productId = product;
    return p;
}

} // namespace

TEST(SerialPorts, LabelsSayWhatThePortIs)
{
    // The description is preferred, then the manufacturer. The ids are four hex digits each, so
    // 0x0043 shows as 0043, in parentheses after a text and bare without one. They appear only as
    // a pair: ttyS0 has a vendor but no product, so its label is the device name alone.
    const struct {
        SerialPort port;
        const char* label;
    } cases[] = {
        {port("/dev/ttyACM0", "Arduino Uno", "Arduino (www.arduino.cc)", 0x2341, 0x0043),
         "/dev/ttyACM0 \u2014 Arduino Uno (2341:0043)"},
        {port("/dev/ttyUSB0", "", "FTDI", 0x0403, 0x6001), "/dev/ttyUSB0 \u2014 FTDI (0403:6001)"},
        {port("/dev/ttyUSB1", "", "", 0x1a86, 0x7523), "/dev/ttyUSB1 \u2014 1a86:7523"},
        {port("/dev/ttyS0", "", "", 0x1a86), "/dev/ttyS0"},
        {port("/dev/ttyS1"), "/dev/ttyS1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrane::serialPortLabel(c.port, c.port.device), c.label);
    // The second argument is the name to show, so a port can be listed under a stable name and
    // still say what it is.
    EXPECT_EQ(kestrane::serialPortLabel(cases[0].port, "/dev/serial/by-id/usb-Arduino_Uno-if00"),
              "/dev/serial/by-id/usb-Arduino_Uno-if00 \u2014 Arduino Uno (2341:0043)");
}

// Devices in number order, each once, with the by-id links that lead to each; links to other
// devices and plain files in the directory are no names of theirs.
TEST(SerialPorts, StableNamesFromTheLinksThatLeadToEachDevice)
{
    // Plain files under a temporary root take the place of devices, so the test needs no hardware.
    QTemporaryDir root;
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("dev/serial/by-id"));
    for (const char* device : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0"})
        writeFile(dir.filePath(QStringLiteral("dev/") + device), "");
    const QString byId = dir.filePath("dev/serial/by-id");
    // A relative target counts from the directory of the link, so this one leads to dev/ttyACM0.
    // The next link is absolute, and the one after it leads to ttyUSB9, which was not created.
    ASSERT_TRUE(QFile::link("../../ttyACM0", byId + "/usb-Arduino__www.arduino.cc__0043_7523-if00"));
    ASSERT_TRUE(QFile::link(dir.filePath("dev/ttyUSB2"), byId + "/usb-FTDI_FT232R_A50285BI-if00-port0"));
    ASSERT_TRUE(QFile::link("../../ttyUSB9", byId + "/usb-gone-if00-port0"));
    writeFile(byId + "/not-a-link", "");

    std::vector<SerialPort> found;
    // Out of order and with ttyUSB2 twice, so that both sorting and merging have work to do.
    for (const char* device : {"ttyUSB10", "ttyACM0", "ttyUSB2", "ttyS0", "ttyUSB2"})
        found.push_back(port(dir.filePath(QStringLiteral("dev/") + device).toStdString()));
    const std::vector<SerialPort> ports = kestrane::withStableNames(found, byId.toStdString());

    std::vector<std::string> devices;
    for (const SerialPort& p : ports)
        devices.push_back(QFileInfo(QString::fromStdString(p.device)).fileName().toStdString());
    // Numbers compare by value: as plain text, ttyUSB10 would come before ttyUSB2. The indexes
    // used below follow this order.
    EXPECT_EQ(devices, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB2", "ttyUSB10"}));
    // The stable name is the path of the link itself, not of the device it leads to.
    EXPECT_EQ(ports[0].stableNames,
              std::vector<std::string>{(byId + "/usb-Arduino__www.arduino.cc__0043_7523-if00").toStdString()});
    EXPECT_EQ(ports[2].stableNames,
              std::vector<std::string>{(byId + "/usb-FTDI_FT232R_A50285BI-if00-port0").toStdString()});
    EXPECT_TRUE(ports[1].stableNames.empty());
    EXPECT_TRUE(ports[3].stableNames.empty());

    // Without a by-id directory the ports are still returned, just without stable names.
    EXPECT_TRUE(kestrane::withStableNames(found, dir.filePath("nowhere").toStdString())[0].stableNames.empty());
}

// The ports of this machine, whatever they are: each a device there is, once.
TEST(SerialPorts, ThisMachinesPorts)
{
    // A machine with no serial ports passes too: the loop does not run and the list stays empty.
    std::vector<std::string> devices;
    for (const SerialPort& p : kestrane::serialPorts()) {
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(p.device))) << p.device;
        // Both sides are resolved to their final file, since a stable name is a link and differs
        // from the device path as text.
        for (const std::string& name : p.stableNames)
            EXPECT_EQ(QFileInfo(QString::fromStdString(name)).canonicalFilePath(),
                      QFileInfo(QString::fromStdString(p.device)).canonicalFilePath());
        devices.push_back(p.device);
    }
    // std::unique returns the end only if it found no equal neighbours to remove.
    EXPECT_EQ(std::unique(devices.begin(), devices.end()), devices.end());
}
