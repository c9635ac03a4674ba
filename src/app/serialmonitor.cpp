#include "app/serialmonitor.h"

#include "app/controlbuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>

namespace {

constexpr std::array<const char*, 11> BaudRates{
    "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "250000"};
// The speed of Arduino's own examples and of most boards' first sketch.
constexpr int DefaultBaudEntry = 4;
// Line endings, in the order of the list: none, LF, CR, CR LF.
constexpr std::array<const char*, 4> LineEndings{"No line ending", "LF", "CR", "CR LF"};
constexpr int DefaultLineEnding = 1;
// Kept for the other view: a board printing all day would fill the memory.
constexpr qsizetype MaxKeptBytes = 1 << 20;
constexpr int MaxShownLines = 10000;
constexpr int HexBytesPerLine = 16;

std::string reasonFor(const QSerialPort& serial)
{
    return serial.errorString().toStdString();
}

// What a choice of the line ending list adds to a sent line.
QByteArray lineEnding(int choice)
{
    switch (choice) {
    case 1:
        return "\n";
    case 2:
        return "\r";
    case 3:
        return "\r\n";
    default:
        return {};
    }
}

} // namespace

SerialMonitor::SerialMonitor(QWidget* parent)
    : QWidget(parent)
    , serial_(new QSerialPort(this))
{
    MonitorBaud = named(new QComboBox(this), "MonitorBaud");
    MonitorBaud->setEditable(true);
    for (const char* rate : BaudRates)
        MonitorBaud->addItem(QString::fromLatin1(rate));
    MonitorBaud->setCurrentIndex(DefaultBaudEntry);
    MonitorBaud->setValidator(new QIntValidator(1, 100000000, MonitorBaud));
    MonitorOpen = named(new QPushButton(QStringLiteral("Open"), this), "MonitorOpen");
    MonitorOpen->setToolTip(QStringLiteral("Open the project's port at this baud rate, or close it"));
    MonitorHex = named(new QCheckBox(QStringLiteral("Hex"), this), "MonitorHex");
    MonitorHex->setToolTip(QStringLiteral("Show the bytes received as hex numbers"));
    MonitorClear = named(new QPushButton(QStringLiteral("Clear"), this), "MonitorClear");
    MonitorState = named(new QLabel(QStringLiteral("Closed"), this), "MonitorState");
    MonitorText = named(new QPlainTextEdit(this), "MonitorText");
    MonitorText->setReadOnly(true);
    MonitorText->setMaximumBlockCount(MaxShownLines);
    MonitorText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MonitorInput = named(new QLineEdit(this), "MonitorInput");
    MonitorInput->setPlaceholderText(QStringLiteral("A line to send"));
    MonitorLineEnding = named(new QComboBox(this), "MonitorLineEnding");
    for (const char* ending : LineEndings)
        MonitorLineEnding->addItem(QString::fromLatin1(ending));
    MonitorLineEnding->setCurrentIndex(DefaultLineEnding);
    MonitorSend = named(new QPushButton(QStringLiteral("Send"), this), "MonitorSend");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Baud"), this));
    top->addWidget(MonitorBaud);
    top->addWidget(MonitorOpen);
    top->addWidget(MonitorHex);
    top->addWidget(MonitorClear);
    top->addWidget(MonitorState, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MonitorInput, 1);
    bottom->addWidget(MonitorLineEnding);
    bottom->addWidget(MonitorSend);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MonitorText, 1);
    layout->addLayout(bottom);

    connect(MonitorOpen, &QPushButton::clicked, this, [this] {
        if (isOpen() || released_)
            closePort();
        else
            emit openRequested();
    });
    connect(MonitorSend, &QPushButton::clicked, this, &SerialMonitor::sendRequested);
    connect(MonitorInput, &QLineEdit::returnPressed, this, &SerialMonitor::sendRequested);
    connect(MonitorHex, &QCheckBox::toggled, this, &SerialMonitor::showAllReceived);
    connect(MonitorClear, &QPushButton::clicked, this, [this] {
        received_.clear();
        showAllReceived();
    });
    connect(serial_, &QSerialPort::readyRead, this, &SerialMonitor::readArrived);
    connect(serial_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A board unplugged while open: the port is gone, the monitor says so and lets go.
        if (error == QSerialPort::ResourceError)
            portFailed();
    });
}

SerialMonitor::~SerialMonitor() = default;

void SerialMonitor::openPort(const QString& port)
{
    if (port.trimmed().isEmpty())
        throw std::runtime_error("The serial monitor needs a port: choose one on the Programmer page");
    bool isNumber = false;
    const int baud = MonitorBaud->currentText().toInt(&isNumber);
    if (!isNumber || baud <= 0)
        throw std::runtime_error("The serial monitor's baud rate " + MonitorBaud->currentText().toStdString()
                                 + " is no number of bits per second");
    closePort();
    serial_->setPortName(port);
    if (!serial_->open(QIODevice::ReadWrite))
        throw std::runtime_error("Cannot open the serial port " + port.toStdString() + ": " + reasonFor(*serial_));
    if (!serial_->setBaudRate(baud)) {
        const std::string reason = reasonFor(*serial_);
        serial_->close();
        throw std::runtime_error("Cannot set the serial port " + port.toStdString() + " to " + std::to_string(baud)
                                 + " baud: " + reason);
    }
    port_ = port;
    released_ = false;
    MonitorOpen->setText(QStringLiteral("Close"));
    showState(QStringLiteral("Open: %1 at %2 baud").arg(port).arg(baud));
}

void SerialMonitor::closePort()
{
    if (serial_->isOpen())
        serial_->close();
    released_ = false;
    MonitorOpen->setText(QStringLiteral("Open"));
    showState(QStringLiteral("Closed"));
}

bool SerialMonitor::isOpen() const
{
    return serial_->isOpen();
}

void SerialMonitor::releasePort()
{
    if (!serial_->isOpen())
        return;
    serial_->close();
    released_ = true;
    showState(QStringLiteral("%1 is let go while the board is programmed").arg(port_));
}

bool SerialMonitor::resumePort()
{
    if (!released_)
        return true;
    try {
        openPort(port_);
        return true;
    } catch (const std::exception& error) {
        // The user may close the monitor, or open it again once the port is back.
        released_ = false;
        MonitorOpen->setText(QStringLiteral("Open"));
        showState(QString::fromStdString(error.what()));
        return false;
    }
}

void SerialMonitor::sendLine()
{
    if (!serial_->isOpen())
        throw std::runtime_error("The serial monitor is not open: open it on a port first");
    const QByteArray bytes = MonitorInput->text().toUtf8() + lineEnding(MonitorLineEnding->currentIndex());
    if (serial_->write(bytes) != bytes.size())
        throw std::runtime_error("Cannot send to the serial port " + port_.toStdString() + ": " + reasonFor(*serial_));
    MonitorInput->clear();
}

void SerialMonitor::readArrived()
{
    const QByteArray bytes = serial_->readAll();
    received_ += bytes;
    if (received_.size() > MaxKeptBytes)
        received_.remove(0, received_.size() - MaxKeptBytes);
    showReceived(bytes);
}

void SerialMonitor::portFailed()
{
    const QString reason = serial_->errorString();
    serial_->close();
    released_ = false;
    MonitorOpen->setText(QStringLiteral("Open"));
    showState(QStringLiteral("%1 was lost: %2").arg(port_, reason));
}

// Appends at the end, following it only when the user had not scrolled up to read.
void SerialMonitor::showReceived(const QByteArray& bytes)
{
    QString text;
    if (MonitorHex->isChecked()) {
        for (const char byte : bytes) {
            text += QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
            text += ++hexColumn_ == HexBytesPerLine ? QLatin1Char('\n') : QLatin1Char(' ');
            hexColumn_ %= HexBytesPerLine;
        }
    } else {
        // Boards end lines with CR LF, or either alone: each is one line end.
        const QString decoded = decoder_.decode(bytes);
        for (const QChar c : decoded) {
            if (c == QLatin1Char('\r'))
                text += QLatin1Char('\n');
            else if (c != QLatin1Char('\n') || !lastWasCarriageReturn_)
                text += c;
            lastWasCarriageReturn_ = c == QLatin1Char('\r');
        }
    }
    QScrollBar* scroll = MonitorText->verticalScrollBar();
    const bool atEnd = scroll->value() == scroll->maximum();
    QTextCursor end(MonitorText->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (atEnd)
        scroll->setValue(scroll->maximum());
}

void SerialMonitor::showAllReceived()
{
    MonitorText->clear();
    decoder_.resetState();
    lastWasCarriageReturn_ = false;
    hexColumn_ = 0;
    showReceived(received_);
}

void SerialMonitor::showState(const QString& text)
{
    MonitorState->setText(text);
}
