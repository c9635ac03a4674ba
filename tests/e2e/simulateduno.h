#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

// The simulated Arduino Uno of tests/e2e/upload, with optiboot, for tests that upload firmware.
#ifdef KESTRANE_UNO_SIMULATOR

// The simulator for the length of a test; stopped and reaped however the test ends.
class SimulatedUno {
public:
    explicit SimulatedUno(const QString& uartLog)
    {
        // Its own time limit outlasts any test and still ends it should we be killed.
        process_.start(QStringLiteral(KESTRANE_UNO_SIMULATOR),
                       {QStringLiteral(KESTRANE_UNO_BOOTLOADER), uartLog, QStringLiteral("120")});
        const QDeadlineTimer deadline(10000);
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
            process_.waitForReadyRead(100);
        port_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }

    ~SimulatedUno()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // The board's serial port; empty when the simulator did not start.
    const QString& port() const { return port_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // What the simulator reported so far (resets, the opening of its port, failures).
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
