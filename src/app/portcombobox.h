#pragma once

#include <QComboBox>

#include <string>

// The port list: the fixed entries at their stored positions ("lpt1" … "com4", "usb"), then the
// serial ports present now, found again each time the list opens. The user may type any port.
class PortComboBox : public QComboBox {
public:
    explicit PortComboBox(QWidget* parent);

    // The port as shown, typed or chosen, without surrounding blanks.
    std::string port() const;
    // Shows a port: selects the entry that equals it, or shows it as typed.
    void selectPort(const std::string& port);

    void showPopup() override;

private:
    void listSerialPorts();
};
