// A real upload: firmware built through the makefile Kestrane writes goes onto a simulated Arduino Uno
// with `make program`, through the board's own bootloader (optiboot) and Debian's avrdude, and then runs.
#include "e2ehelpers.h"
#include "simulateduno.h"

#include "common/files.h"

#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <tuple>
#include <vector>

namespace {

#ifdef KESTRANE_UNO_SIMULATOR

// One start of the firmware; the flash image that avrdude reads back for verifying holds the text
// without the value and the line end, so it does not count.
const QRegularExpression startBanner(QStringLiteral("Ticker started, MCUSR=0x[0-9A-F]{2}\r\n"));

int startsIn(const QString& output)
{
    int starts = 0;
    for (auto match = startBanner.globalMatch(output); match.hasNext(); match.next())
        ++starts;
    return starts;
}

#endif

} // namespace

TEST(Upload, MakeProgramPutsFirmwareOnAnUnoThroughItsBootloader)
{
#ifndef KESTRANE_UNO_SIMULATOR
    GTEST_SKIP() << "The simulated Uno was not built: " KESTRANE_UPLOAD_TEST_MISSING
                    " missing when configuring (scripts/setup.sh installs it)";
#else
    if (!e2e::haveTools({"avr-gcc", "make", "avrdude", "timeout"}))
        GTEST_SKIP() << "avr-gcc, make, avrdude or timeout is not installed (scripts/setup.sh installs them)";

    QTemporaryDir work;
    const QDir dir(work.path());
    const QString uartLog = dir.filePath("uart.log");
    SimulatedUno uno(uartLog);
    ASSERT_FALSE(uno.port().isEmpty()) << "the simulator gave no port: " << uno.reports().toStdString();

    const e2e::Run processors = e2e::run(e2e::binary("kestrane-cli"), {"processors"});
    ASSERT_EQ(processors.status, 0) << processors.err.toStdString();
    const int processor = processors.out.split('\n').indexOf(QStringLiteral("ATmega328P"));
    ASSERT_GE(processor, 0) << "ATmega328P is not among the shipped descriptions";

    // The project names the board's bootloader, its port (the pseudo terminal, a port the user types)
    // and the bootloader's speed: `make program` needs nothing on its command line.
    const std::vector<std::tuple<const char*, const char*, QString>> programmerKeys{
        {"Settings", "ProgrammerName", "arduino"}, {"Settings", "PortName", uno.port()}, {"Prog", "Baud", "115200"}};

    QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/tests/e2e/upload/firmware/ticker.c"), dir.filePath("ticker.c"));
    const QString project = dir.filePath("ticker.Prj");
    kestrane::IniFile ini(project.toStdString());
    ini.writeInteger("Settings", "MicroBox", processor);
    ini.writeString("Settings", "Target", "ticker");
    ini.writeString("Settings", "TargDir", (work.path() + '/').toStdString());
    ini.writeString("Settings", "CCode 0", "ticker");
    for (const auto& [section, key, value] : programmerKeys)
        ini.writeString(section, key, value.toStdString());
    ini.writeBool("Prog", "Prog_Flash", true);
    // Ticked, yet left out: a bootloader cannot write fuses or lock bits.
    for (const char* fuse : {"Write_Low_Fuses", "Write_High_Fuses", "Write_Extended_Fuses", "Write_Boot_Fuses"})
        ini.writeBool("Fuses", fuse, true);
    ini.updateFile();

    const e2e::Run written =
        e2e::run(e2e::binary("kestrane-cli"), {"makefile", project, "-o", dir.filePath("makefile"), "--yes-lockout"});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const e2e::Run build = e2e::run("make", {"all"}, work.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();

    // Should the board stop answering, avrdude would wait on the terminal forever: `timeout` ends it
    // together with make.
    const e2e::Run upload = e2e::run(
        "timeout", {"-k", "5", "60", "make", "program"}, work.path(), QProcessEnvironment::systemEnvironment(), 90000);
    const std::string uploadText = (upload.out + upload.err).toStdString();
    ASSERT_EQ(upload.status, 0) << uploadText << uno.reports().toStdString();
    EXPECT_TRUE(upload.out.contains(" -P " + uno.port() + " -c arduino -b 115200 ")) << uploadText;
    EXPECT_TRUE(upload.err.contains(QRegularExpression("\\d+ bytes of flash written"))) << uploadText;
    EXPECT_TRUE(upload.err.contains(QRegularExpression("\\d+ bytes of flash verified"))) << uploadText;
    EXPECT_FALSE(upload.out.contains(QRegularExpression("-U (lfuse|hfuse|efuse|lock):"))) << uploadText;

    // The bootloader hands over to the firmware once avrdude is done; then it must run undisturbed.
    // A bootloader that leaves the watchdog running restarts it every 16 ms, each start a banner.
    const QDeadlineTimer started(5000);
    while (startsIn(QString::fromLatin1(readFile(uartLog))) == 0 && !started.hasExpired())
        QThread::msleep(50);
    QThread::msleep(2500);
    const QString output = QString::fromLatin1(readFile(uartLog));
    const qsizetype start = output.indexOf(startBanner);
    ASSERT_GE(start, 0) << "the firmware never started: " << uno.reports().toStdString();
    const QString firmwareOutput = output.mid(start);
    EXPECT_EQ(startsIn(firmwareOutput), 1) << firmwareOutput.left(2000).toStdString() << uno.reports().toStdString();
    // A line every 250 ms: about ten in 2.5 s; fewer on a loaded machine, where the simulation may lag.
    EXPECT_TRUE(firmwareOutput.contains("tick 1\r\ntick 2\r\ntick 3\r\ntick 4\r\n")) << firmwareOutput.toStdString();
    EXPECT_TRUE(uno.running()) << uno.reports().toStdString();
#endif
}
