#include "isprig.h"

#include "common/files.h"

#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace e2e {

namespace {

// Starting takes a second of simulated time for the sketch to set itself up; a loaded machine
// may take much longer.
constexpr int startTimeoutMs = 60000;
constexpr int dumpTimeoutMs = 30000;

} // namespace

QString IspRig::missing()
{
#ifdef KESTRANE_ISP_SIMULATOR
    if (!haveTools({"avrdude", "timeout"}))
        return QStringLiteral("avrdude or timeout is not installed (scripts/setup.sh installs them)");
    return {};
#else
    return QStringLiteral("The simulated in-system programmer was not built: " KESTRANE_ISP_TEST_MISSING
                          " missing when configuring (scripts/setup.sh installs or fetches it)");
#endif
}

IspRig::IspRig(const QString& target, const QStringList& options)
{
#ifdef KESTRANE_ISP_SIMULATOR
    // Its own time limit outlasts any test and still ends it should we be killed; so does the end
    // of its standard input.
    process_.start(QStringLiteral(KESTRANE_ISP_SIMULATOR),
                   QStringList{QStringLiteral(KESTRANE_ARDUINOISP_HEX),
                               "--target",
                               target,
                               "--dump",
                               work_.filePath("memories"),
                               "--seconds",
                               "900"}
                       + options);
    port_ = readLine(startTimeoutMs);
#else
    Q_UNUSED(target);
    Q_UNUSED(options);
#endif
}

IspRig::~IspRig()
{
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QString IspRig::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
        process_.waitForReadyRead(100);
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
}

ChipMemories IspRig::memories()
{
    ChipMemories memories;
    process_.write("dump\n");
    process_.waitForBytesWritten(dumpTimeoutMs);
    const QString answer = readLine(dumpTimeoutMs);
    if (answer != QLatin1String("dumped")) {
        ADD_FAILURE() << "the rig gave no memory dump: " << answer.toStdString() << "\n" << reports().toStdString();
        return memories;
    }
    for (const QByteArray& line : readFile(work_.filePath("memories")).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const QString name = QString::fromLatin1(line.left(space));
        const QByteArray value = line.mid(space + 1);
        if (name == QLatin1String("chip"))
            memories.chip = QString::fromLatin1(value);
        else if (name == QLatin1String("signature"))
            memories.signature = QString::fromLatin1(value);
        else if (name == QLatin1String("flash"))
            memories.flash = QByteArray::fromHex(value);
        else if (name == QLatin1String("eeprom"))
            memories.eeprom = QByteArray::fromHex(value);
        else
            memories.bytes[name.toStdString()] = value.toInt(nullptr, 16);
    }
    return memories;
}

void IspRig::configureProject(kestrane::IniFile& project) const
{
    project.writeString("Settings", "ProgrammerName", programmer);
    project.writeString("Settings", "PortName", port_.toStdString());
    project.writeString("Prog", "Baud", baud);
}

Run IspRig::avrdude(const QString& part, const QStringList& arguments, int seconds) const
{
    // Should the programmer stop answering, avrdude would wait on the port for long: `timeout` ends it.
    return run(
        "timeout",
        QStringList{
            "-k", "5", QString::number(seconds), "avrdude", "-c", programmer, "-b", baud, "-P", port_, "-p", part}
            + arguments,
        {},
        QProcessEnvironment::systemEnvironment(),
        (seconds + 30) * 1000);
}

QString IspRig::reports()
{
    reports_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return reports_;
}

} // namespace e2e
