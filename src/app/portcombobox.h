#pragma once

#include <QComboBox>
#include <QFutureWatcher>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace kestrane {
struct SerialPort;
}

// The port list: first the serial ports present, each under its device name and its stable names
// and shown with what it is ("/dev/ttyACM0 — Arduino Uno (2341:0043)"), then "usb", and after a
// separator the entries of the time of printer-port cables and COM1 to COM4. The ports are found
// when the owner asks and again each time the list opens, on a worker thread: the scan makes
// thousands of file system calls, and the list opens at once with the ports it had, taking in the
// answer when it comes. An entry's text, what the box shows once it is chosen, is the port's name
// alone; the user may type any port.
class PortComboBox : public QComboBox {
public:
    explicit PortComboBox(QWidget* parent);

    // The port as shown, typed or chosen, without the ASCII blanks around it.
    std::string port() const;
    // Shows a port: selects the entry that names it, or shows it as typed.
    void selectPort(const std::string& port);

    // Looks for the serial ports present now (a scan of the system's devices, on a worker thread)
    // and shows them when the answer comes; a scan under way already is answer enough.
    void listSerialPorts();
    // The serial ports' entries become these; what the box shows stays.
    void showSerialPorts(const std::vector<kestrane::SerialPort>& ports);

    void showPopup() override;

private:
    int serialEntries_ = 0;
    // The entries' names and labels, so that an answer that changes nothing leaves the list alone.
    QStringList shownEntries_;
    QFutureWatcher<std::optional<std::vector<kestrane::SerialPort>>>* scan_ = nullptr;
};
