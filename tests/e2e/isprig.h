#pragma once

#include "e2ehelpers.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace kestrane {
class IniFile;
}

// The simulated in-system programmer for tests that read and write chips (tests/e2e/isp): an Arduino
// Uno running Debian's ArduinoISP sketch, with a model of the target chip on its SPI wires.
namespace e2e {

// What the target's memories hold.
struct ChipMemories {
    QString chip;      // "ATtiny85" and the like, or "none" when no chip is on the wires
    QString signature; // six hex digits, "1e930b"
    // "low", "high" and "ext" for the fuse bytes the chip has, and "lock"; bits a byte lacks read as 1.
    std::map<std::string, int> bytes;
    QByteArray flash;
    QByteArray eeprom;
};

// The rig for the length of a test; stopped and reaped however the test ends. avrdude reaches it
// with `-c stk500v1 -b 19200 -P port()`, a project through configureProject().
class IspRig {
public:
    static constexpr const char* programmer = "stk500v1";
    static constexpr const char* baud = "19200";

    // Why the rig cannot run on this machine; empty when it can.
    static QString missing();

    // The target: "ATtiny85", "ATmega328P", "ATtiny13A", or "none" for open wires. Further options of
    // isp_simulator (tests/e2e/isp/main.cpp) set its bytes and surroundings, e.g.
    // {"--high", "0xD7", "--lock", "0xFC"} or {"--low", "0xFF", "--crystal", "16000000"}.
    explicit IspRig(const QString& target, const QStringList& options = {});
    ~IspRig();
    IspRig(const IspRig&) = delete;
    IspRig& operator=(const IspRig&) = delete;

    // The programmer's serial port; empty when the rig did not start (reports() says why).
    const QString& port() const { return port_; }
    bool running() const { return process_.state() == QProcess::Running; }

    // What the target's memories hold now. A failure to get them fails the test and gives empty memories.
    ChipMemories memories();

    // The programmer, port and baud rate of a project that programs through the rig.
    void configureProject(kestrane::IniFile& project) const;

    // avrdude with the rig as programmer, for `part` ("t85", "m328p"), ended after `seconds`.
    Run avrdude(const QString& part, const QStringList& arguments, int seconds = 120) const;

    // What the rig reported so far: the target's programming, refusals, the opening of the port.
    QString reports();

private:
    QString readLine(int timeoutMs);

    QTemporaryDir work_;
    QProcess process_;
    QString port_;
    QString reports_;
};

} // namespace e2e
