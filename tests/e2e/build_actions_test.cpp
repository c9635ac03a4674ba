// kestrane-cli build, program and clean with the real tools: the blink for an ATtiny85 built from a
// project file, its memory use as avr-size sees it, a fuse change that changes F_CPU, a makefile
// Kestrane did not write left alone, Ctrl+C during a build, and an upload through the simulated Uno.
#include "e2ehelpers.h"
#include "simulateduno.h"

#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The blink of tests/e2e/data/blink for an ATtiny85 on its factory fuses (1 MHz: CKDIV8 on).
class CliBlink : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::haveTools({"avr-gcc", "make", "avr-size"}))
            GTEST_SKIP() << "avr-gcc, make or avr-size is not installed (scripts/setup.sh installs them)";
        const int attiny85 = e2e::processorIndex(QStringLiteral("ATtiny85"));
        ASSERT_GE(attiny85, 0);
        const QDir from(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
        dir.mkpath(QStringLiteral("include"));
        for (const char* name : {"main.c", "led.c", "include/led.h"})
            ASSERT_TRUE(QFile::copy(from.filePath(name), dir.filePath(name))) << name;
        kestrane::IniFile ini(project().toStdString());
        ini.writeInteger("Settings", "MicroBox", attiny85);
        ini.writeString("Settings", "Target", "main");
        ini.writeString("Settings", "TargDir", (work.path() + '/').toStdString());
        ini.writeString("Settings", "CCode 0", "led");
        ini.writeString("Settings", "IncDir 0", "include");
        setFuses(ini, 0x62);
        ini.updateFile();
    }

    static void setFuses(kestrane::IniFile& ini, int low)
    {
        ini.writeInteger("Fuses", "0", 0xDF);
        ini.writeInteger("Fuses", "1", low);
        ini.writeInteger("Fuses", "2", 0xFF);
        ini.writeInteger("Fuses", "3", 0xFF);
    }

    QString project() const { return dir.filePath(QStringLiteral("blink.Prj")); }

    e2e::Run cli(const QStringList& args,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const
    {
        return e2e::run(e2e::binary("kestrane-cli"), args, work.path(), environment);
    }

    QTemporaryDir work;
    QDir dir{work.path()};
};

// avr-size's own summary: "Program:    86 bytes" and "Data:   0 bytes".
qint64 avrSizeFigure(const QString& summary, const char* label)
{
    const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(": +(\\d+) bytes"));
    const auto match = pattern.match(summary);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

TEST_F(CliBlink, BuildWritesTheMakefileRunsMakeAndShowsTheMemoryUse)
{
    const e2e::Run build = cli({QStringLiteral("build"), project()});
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    EXPECT_TRUE(build.out.startsWith(QStringLiteral("Wrote ") + dir.filePath(QStringLiteral("makefile"))))
        << build.out.toStdString();
    EXPECT_TRUE(build.out.contains(QStringLiteral("\nmake all\n"))) << build.out.toStdString();
    EXPECT_TRUE(build.out.contains(QStringLiteral("-DF_CPU=1000000UL"))) << build.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("main.hex"))));

    const e2e::Run json = cli({QStringLiteral("build"), project(), QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject memory = QJsonDocument::fromJson(json.out.toUtf8()).object();
    ASSERT_FALSE(memory.isEmpty()) << "standard output is not one JSON object: " << json.out.toStdString();
    const e2e::Run size = e2e::run(QStringLiteral("avr-size"),
                                   {QStringLiteral("-C"), QStringLiteral("--mcu=attiny85"), QStringLiteral("main.elf")},
                                   work.path());
    ASSERT_EQ(size.status, 0) << size.err.toStdString();
    EXPECT_EQ(memory[QStringLiteral("flash_used")].toInteger(), avrSizeFigure(size.out, "Program"));
    EXPECT_EQ(memory[QStringLiteral("ram_used")].toInteger(), avrSizeFigure(size.out, "Data"));
    EXPECT_GT(memory[QStringLiteral("flash_used")].toInteger(), 0);
    EXPECT_EQ(memory[QStringLiteral("flash_size")].toInteger(), 8192);
    EXPECT_EQ(memory[QStringLiteral("ram_size")].toInteger(), 512);
    EXPECT_EQ(memory[QStringLiteral("eeprom_used")].toInteger(), 0);
    EXPECT_EQ(memory[QStringLiteral("eeprom_size")].toInteger(), 512);
    // The tools' output went to standard error, the line form of the figures nowhere.
    EXPECT_TRUE(json.err.contains(QStringLiteral("make all"))) << json.err.toStdString();
    EXPECT_FALSE(json.out.contains(QStringLiteral("Flash:")));

    const QString flashLine = QStringLiteral("Flash: %1 of 8,192 bytes (").arg(avrSizeFigure(size.out, "Program"));
    EXPECT_TRUE(build.out.contains(flashLine)) << build.out.toStdString();
    EXPECT_TRUE(build.out.contains(QStringLiteral("EEPROM: 0 of 512 bytes (0.0%)"))) << build.out.toStdString();

    const e2e::Run clean = cli({QStringLiteral("clean"), project()});
    ASSERT_EQ(clean.status, 0) << clean.out.toStdString() << clean.err.toStdString();
    EXPECT_TRUE(clean.out.contains(QStringLiteral("make clean"))) << clean.out.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("main.hex"))));
    EXPECT_FALSE(clean.out.contains(QStringLiteral("Flash:")));
}

// CKDIV8 off: the clock goes from 1 to 8 MHz, the makefile follows, and so does every object.
TEST_F(CliBlink, AFuseChangeRebuildsWithTheNewClock)
{
    const e2e::Run first = cli({QStringLiteral("build"), project()});
    ASSERT_EQ(first.status, 0) << first.out.toStdString() << first.err.toStdString();
    {
        kestrane::IniFile ini(project().toStdString());
        setFuses(ini, 0xE2);
        ini.updateFile();
    }
    const e2e::Run second = cli({QStringLiteral("build"), project()});
    ASSERT_EQ(second.status, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Wrote "))) << second.out.toStdString();
    for (const char* compiled : {"Compiling C: main.c", "Compiling C: led.c", "Linking: main.elf"})
        EXPECT_TRUE(second.out.contains(QString::fromLatin1(compiled))) << compiled;
    EXPECT_TRUE(second.out.contains(QStringLiteral("-DF_CPU=8000000UL"))) << second.out.toStdString();
    EXPECT_FALSE(second.out.contains(QStringLiteral("-DF_CPU=1000000UL")));

    // Nothing changed: nothing written, nothing compiled.
    const e2e::Run third = cli({QStringLiteral("build"), project()});
    ASSERT_EQ(third.status, 0);
    EXPECT_FALSE(third.out.contains(QStringLiteral("Wrote "))) << third.out.toStdString();
    EXPECT_FALSE(third.out.contains(QStringLiteral("Compiling C:"))) << third.out.toStdString();
}

TEST_F(CliBlink, AMakefileKestraneDidNotWriteIsLeftAlone)
{
    const QByteArray mine = "# my own\nall:\n\techo mine\n";
    writeFile(dir.filePath(QStringLiteral("makefile")), mine);
    for (const char* command : {"build", "program", "clean"}) {
        const e2e::Run run = cli({QString::fromLatin1(command), project()});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_TRUE(run.err.contains(dir.filePath(QStringLiteral("makefile")) + " was not written by Kestrane"))
            << command << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("mine"))) << "make ran for " << command;
        EXPECT_EQ(readFile(dir.filePath(QStringLiteral("makefile"))), mine) << command;
    }
}

TEST_F(CliBlink, ACompileErrorFailsWithTheCompilersMessage)
{
    writeFile(dir.filePath(QStringLiteral("led.c")), "#include \"led.h\"\nvoid led_init(void) { nonsense }\n");
    const e2e::Run build = cli({QStringLiteral("build"), project()});
    EXPECT_EQ(build.status, 1);
    EXPECT_TRUE(build.out.contains(QRegularExpression(QStringLiteral("led.c:2:\\d+: error:"))))
        << build.out.toStdString();
    EXPECT_TRUE(build.err.contains(QStringLiteral("kestrane-cli: make all failed with exit status 2")))
        << build.err.toStdString();
    EXPECT_FALSE(build.out.contains(QStringLiteral("Flash:")));
}

TEST_F(CliBlink, AMissingToolIsNamedWithItsPackage)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), work.path());
    const e2e::Run build = cli({QStringLiteral("build"), project()}, environment);
    EXPECT_EQ(build.status, 1);
    EXPECT_TRUE(build.err.contains(QStringLiteral("make is not installed"))) << build.err.toStdString();
    EXPECT_TRUE(build.err.contains(QStringLiteral("sudo apt install make"))) << build.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("makefile"))));
}

// The compiler waits for a header that is a named pipe nobody writes: a build that would never end.
// Ctrl+C (SIGINT to kestrane-cli) stops it, and the compiler with it, within a second.
TEST_F(CliBlink, InterruptStopsALongBuildAndEverythingItStarted)
{
    const QString fifo = dir.filePath(QStringLiteral("slow.h"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    writeFile(dir.filePath(QStringLiteral("led.c")), "#include \"slow.h\"\n");
    QProcess cli;
    cli.setWorkingDirectory(work.path());
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(e2e::binary("kestrane-cli"), {QStringLiteral("build"), project()});
    QByteArray output;
    const QDeadlineTimer compiling(60000);
    while (!output.contains("Compiling C: led.c") && !compiling.hasExpired() && cli.state() != QProcess::NotRunning) {
        cli.waitForReadyRead(100);
        output += cli.readAll();
    }
    ASSERT_TRUE(output.contains("Compiling C: led.c")) << output.toStdString();
    QThread::msleep(300); // the compiler reaches the header
    const auto readers = [&] {
        const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    ASSERT_TRUE(readers()) << "the compiler never opened the header";

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 1500);
    output += cli.readAll();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(output.contains("make all was cancelled")) << output.toStdString();
    EXPECT_FALSE(readers()) << "the compiler still runs";
}

TEST(BuildActions, ProgramBuildsAndUploadsThroughTheUnosBootloader)
{
#ifndef KESTRANE_UNO_SIMULATOR
    GTEST_SKIP() << "The simulated Uno was not built: " KESTRANE_UPLOAD_TEST_MISSING
                    " missing when configuring (scripts/setup.sh installs it)";
#else
    if (!e2e::haveTools({"avr-gcc", "make", "avrdude", "avr-size"}))
        GTEST_SKIP() << "avr-gcc, make, avr-size or avrdude is not installed (scripts/setup.sh installs them)";
    QTemporaryDir work;
    const QDir dir(work.path());
    SimulatedUno uno(dir.filePath(QStringLiteral("uart.log")));
    ASSERT_FALSE(uno.port().isEmpty()) << "the simulator gave no port: " << uno.reports().toStdString();
    const int atmega328p = e2e::processorIndex(QStringLiteral("ATmega328P"));
    ASSERT_GE(atmega328p, 0);

    const QString project = writeTickerProject(dir, atmega328p, uno.port());

    const e2e::Run program = e2e::run(e2e::binary("kestrane-cli"),
                                      {QStringLiteral("program"), project},
                                      work.path(),
                                      QProcessEnvironment::systemEnvironment(),
                                      120000);
    const std::string text = (program.out + program.err).toStdString();
    ASSERT_EQ(program.status, 0) << text << uno.reports().toStdString();
    const qsizetype built = program.out.indexOf(QStringLiteral("Linking: ticker.elf"));
    const qsizetype measured = program.out.indexOf(QStringLiteral("avr-size -A ticker.elf"));
    const qsizetype uploaded = program.out.indexOf(QStringLiteral("make program"));
    EXPECT_TRUE(built >= 0 && built < measured && measured < uploaded) << text;
    EXPECT_TRUE(program.out.contains(QRegularExpression(QStringLiteral("\\d+ bytes of flash verified")))) << text;
    EXPECT_TRUE(program.out.contains(QStringLiteral("Flash: "))) << text;
#endif
}

// A port where no bootloader answers (a pseudo terminal nobody reads): avrdude gives up, and the
// message says what to check.
TEST_F(CliBlink, ABootloaderThatDoesNotAnswerIsExplained)
{
    if (!e2e::haveTools({"avrdude"}))
        GTEST_SKIP() << "avrdude is not installed (scripts/setup.sh installs it)";
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string port = ::ptsname(terminal);
    {
        kestrane::IniFile ini(project().toStdString());
        ini.writeString("Settings", "ProgrammerName", "arduino");
        ini.writeString("Settings", "PortName", port);
        ini.writeString("Prog", "Baud", "115200");
        ini.writeBool("Prog", "Prog_Flash", true);
        ini.updateFile();
    }
    // One attempt instead of avrdude's ten: the message is the same, in a tenth of the time.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAKEFLAGS"), QStringLiteral("AVRDUDE=avrdude\\ -xattempts=1"));
    const e2e::Run program = cli({QStringLiteral("program"), project()}, environment);
    // As build gives it: the memory use as the one object on standard output, the tools' output on
    // standard error, even when the upload then fails.
    const e2e::Run json = cli({QStringLiteral("program"), project(), QStringLiteral("--json")}, environment);
    ::close(terminal);
    EXPECT_EQ(json.status, 1);
    const QJsonObject memory = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_GT(memory[QStringLiteral("flash_used")].toInteger(), 0) << json.out.toStdString();
    EXPECT_EQ(memory[QStringLiteral("flash_size")].toInteger(), 8192);
    EXPECT_TRUE(json.err.contains(QStringLiteral("make program"))) << json.err.toStdString();
    EXPECT_TRUE(json.err.contains(QStringLiteral("The bootloader does not answer."))) << json.err.toStdString();
    EXPECT_EQ(program.status, 1);
    EXPECT_TRUE(program.out.contains(QStringLiteral("Flash: "))) << "no build before the upload";
    EXPECT_TRUE(program.err.contains(QStringLiteral("kestrane-cli: make program failed with exit status 2.")))
        << program.err.toStdString();
    EXPECT_TRUE(program.err.contains(QStringLiteral("The bootloader does not answer. Check the port, and the board's "
                                                    "reset")))
        << program.out.toStdString() << program.err.toStdString();
}

} // namespace
