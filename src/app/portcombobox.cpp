#include "app/portcombobox.h"

#include "ini/storedtext.h"
#include "project/choices.h"

#include <QCollator>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int FixedEntries = static_cast<int>(kestrane::PortChoices.size());

// What avrdude's -P takes for a serial port: its device file here, its name ("COM3") on Windows.
QStringList serialPortsPresent()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        ports << info.portName();
#else
        ports << info.systemLocation();
#endif
    }
    QCollator numbersInOrder; // ttyUSB2 before ttyUSB10
    numbersInOrder.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), numbersInOrder);
    ports.removeDuplicates();
    return ports;
}

} // namespace

PortComboBox::PortComboBox(QWidget* parent)
    : QComboBox(parent)
{
    for (const std::string_view entry : kestrane::PortChoices)
        addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // a typed port is the project's, not a new entry
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setCurrentIndex(-1);
}

std::string PortComboBox::port() const
{
    return std::string(kestrane::withoutBlanks(currentText().toStdString()));
}

void PortComboBox::selectPort(const std::string& port)
{
    const QString text = QString::fromStdString(port);
    const int entry = text.isEmpty() ? -1 : findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(entry);
    if (entry < 0)
        setEditText(text);
}

void PortComboBox::showPopup()
{
    listSerialPorts();
    QComboBox::showPopup();
}

void PortComboBox::listSerialPorts()
{
    const QString shown = currentText();
    {
        const QSignalBlocker quiet(this);
        while (count() > FixedEntries)
            removeItem(count() - 1);
        for (const QString& port : serialPortsPresent())
            if (findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                addItem(port);
    }
    selectPort(shown.toStdString());
}
