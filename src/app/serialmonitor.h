#pragma once

#include <QByteArray>
#include <QStringDecoder>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;

// The serial monitor: opens a port at a chosen baud rate, shows what the board prints (as text, or
// as hex bytes) and sends a typed line with a chosen line ending. Programming a board needs its
// port: releasePort() lets go of it and resumePort() opens it again as it was.
class SerialMonitor : public QWidget {
    Q_OBJECT
public:
    explicit SerialMonitor(QWidget* parent);
    ~SerialMonitor() override;

    // Opens the port at the baud rate chosen; throws std::runtime_error naming the port and the
    // system's reason when it cannot.
    void openPort(const QString& port);
    void closePort();
    bool isOpen() const;
    // The port open now, or the one to reopen after a release; empty when none.
    QString port() const { return port_; }

    // Before another program uses the port (avrdude writing the board): closes it and remembers it.
    void releasePort();
    // After it: opens the released port again. Returns false, and says why in the monitor, when it cannot.
    bool resumePort();

    // Sends the typed line with the chosen line ending and empties the field; throws
    // std::runtime_error when no port is open or the port refuses the bytes.
    void sendLine();

signals:
    // The user asks to open the monitor on the project's port.
    void openRequested();
    // The user sends the typed line (Enter or "Send").
    void sendRequested();

private:
    void readArrived();
    void portFailed();
    void showReceived(const QByteArray& bytes);
    void showAllReceived();
    void showState(const QString& text);

    QSerialPort* serial_ = nullptr;
    QString port_;
    bool released_ = false;
    // What arrived, for showing it again in the other view; the oldest bytes go past the limit.
    QByteArray received_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    bool lastWasCarriageReturn_ = false;
    int hexColumn_ = 0;

    QComboBox* MonitorBaud = nullptr;
    QPushButton* MonitorOpen = nullptr;
    QCheckBox* MonitorHex = nullptr;
    QPushButton* MonitorClear = nullptr;
    QLabel* MonitorState = nullptr;
    QPlainTextEdit* MonitorText = nullptr;
    QLineEdit* MonitorInput = nullptr;
    QComboBox* MonitorLineEnding = nullptr;
    QPushButton* MonitorSend = nullptr;
};
