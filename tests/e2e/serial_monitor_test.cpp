// The window's serial monitor against a simulated Uno running a sketch that says it is ready and
// sends back what it receives.
#include "app/serialmonitor.h"
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

#ifdef KESTRANE_ECHO_SKETCH

// The simulator running the sketch, for the length of a test.
class EchoingUno {
public:
    explicit EchoingUno(const QString& uartLog)
    {
        process_.start(
            QStringLiteral(KESTRANE_UNO_SIMULATOR),
            {QStringLiteral("--sketch"), QStringLiteral(KESTRANE_ECHO_SKETCH), uartLog, QStringLiteral("120")});
        const QDeadlineTimer deadline(10000);
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
            process_.waitForReadyRead(100);
        port_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~EchoingUno()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    const QString& port() const { return port_; }
    // What the simulator reported so far: "terminal opened", "terminal closed" and failures.
    QString reports()
    {
        reports_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return reports_;
    }

private:
    QProcess process_;
    QString port_;
    QString reports_;
};

#endif

} // namespace

TEST(SerialMonitor, ShowsWhatTheBoardPrintsSendsALineAndLetsGoForProgramming)
{
#ifndef KESTRANE_ECHO_SKETCH
    GTEST_SKIP() << "The simulated Uno was not built: " KESTRANE_UPLOAD_TEST_MISSING
                    " missing when configuring (scripts/setup.sh installs it)";
#else
    QTemporaryDir work;
    EchoingUno uno(work.filePath("uart.log"));
    ASSERT_FALSE(uno.port().isEmpty()) << "the simulator gave no port: " << uno.reports().toStdString();

    ProgramDir program;
    program.write("ATmega328P.dat", "[Micro]\nName=ATmega328P\n[FuseCount]\nCount=0\n");
    ScriptedUi ui;
    const auto window = program.openWindow(ui);
    typeInto(control<QComboBox>(*window, "PortBox"), uno.port());
    chooseMenuEntry(*window, "ShowSerialMonitor");
    EXPECT_TRUE(control<QDockWidget>(*window, "SerialMonitorPanel")->isVisible());

    auto* baud = control<QComboBox>(*window, "MonitorBaud");
    baud->setCurrentIndex(baud->findText(QStringLiteral("115200")));
    press(*window, "MonitorOpen");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    auto* text = control<QPlainTextEdit>(*window, "MonitorText");
    const auto shows = [text](const QString& expected) {
        return QTest::qWaitFor([&] { return text->toPlainText() == expected; }, 10000);
    };
    ASSERT_TRUE(shows("Echo ready\n")) << text->toPlainText().toStdString() << uno.reports().toStdString();

    // Each line with its chosen ending, which the text view shows as line ends and the hex view as
    // the bytes sent.
    auto* ending = control<QComboBox>(*window, "MonitorLineEnding");
    for (const auto& [line, lineEnding] :
         {std::pair{"hi", "CR LF"}, {"a", "No line ending"}, {"b", "LF"}, {"c", "CR"}}) {
        typeText(control(*window, "MonitorInput"), QString::fromLatin1(line));
        ending->setCurrentIndex(ending->findText(QString::fromLatin1(lineEnding)));
        press(*window, "MonitorSend");
        EXPECT_TRUE(control<QLineEdit>(*window, "MonitorInput")->text().isEmpty());
    }
    EXPECT_TRUE(shows("Echo ready\nhi\nab\nc\n")) << text->toPlainText().toStdString();
    click(control(*window, "MonitorHex"));
    EXPECT_EQ(text->toPlainText(), "45 63 68 6F 20 72 65 61 64 79 0D 0A 68 69 0D 0A\n61 62 0A 63 0D ");

    // Let go for programming: the board sees its port closed; opened again, it restarts.
    auto* monitor = control<SerialMonitor>(*window, "SerialMonitor");
    monitor->releasePort();
    EXPECT_FALSE(monitor->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return uno.reports().contains("terminal closed"); }, 10000))
        << uno.reports().toStdString();
    EXPECT_TRUE(monitor->resumePort());
    EXPECT_TRUE(monitor->isOpen());
    click(control(*window, "MonitorHex"));
    EXPECT_TRUE(shows("Echo ready\nhi\nab\nc\nEcho ready\n"))
        << text->toPlainText().toStdString() << uno.reports().toStdString();
    EXPECT_EQ(uno.reports().count("terminal opened"), 2) << uno.reports().toStdString();

    // Closed from the panel, the port is free.
    press(*window, "MonitorOpen");
    EXPECT_FALSE(monitor->isOpen());
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
#endif
}
