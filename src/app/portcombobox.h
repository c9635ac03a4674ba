#pragma once

#include <QComboBox>

#include <string>

// The port list: the fixed entries at their stored positions ("lpt1" … "com4", "usb"), then the
// serial ports present, found when the owner asks and again each time the list opens. The user may
// type any port.
class PortComboBox : public QComboBox {
public:
    explicit PortComboBox(QWidget* parent);

    // The port as shown, typed or chosen, without the ASCII blanks around it.
    std::string port() const;
    // Shows a port: selects the entry that equals it, or shows it as typed.
    void selectPort(const std::string& port);

    // The entries after the fixed ones become the serial ports present now; what the box shows stays.
    void listSerialPorts();

    void showPopup() override;
};
