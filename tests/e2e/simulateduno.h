#pragma once

#include "ini/inifile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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

// The ticker firmware copied into dir with a project that uploads it to the board at port through
// its bootloader; returns the project file's path. processor is ATmega328P's place in the list.
inline QString writeTickerProject(const QDir& dir, int processor, const QString& port)
{
    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/tests/e2e/upload/firmware/ticker.c"), dir.filePath("ticker.c"));
    const QString project = dir.filePath(QStringLiteral("ticker.Prj"));
    kestrane::IniFile ini(project.toStdString());
    ini.writeInteger("Settings", "MicroBox", processor);
    ini.writeString("Settings", "Target", "ticker");
    ini.writeString("Settings", "TargDir", (dir.path() + '/').toStdString());
    ini.writeString("Settings", "ProgrammerName", "arduino");
    ini.writeString("Settings", "PortName", port.toStdString());
    ini.writeString("Prog", "Baud", "115200");
    ini.writeBool("Prog", "Prog_Flash", true);
    ini.updateFile();
    return project;
}

#endif
