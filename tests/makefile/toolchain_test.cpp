// A generated makefile against the real tool chain: Debian's avr-gcc builds a small C and
// assembler project with it, and its "program" goal hands avrdude what the settings say.
#include "common/files.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "micro/fusepicker.h"
#include "makerun.h"
#include "micro/description.h"
#include "ini/wholefile.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using kestrane::MakefileSettings;

// MicroName is "no name" until a processor description is loaded; the processor comes in as
// a command-line variable, which overrides the makefile's own MCU line.
MakeRun make(const QString& directory, const QStringList& goals)
{
    return runMake(directory, QStringList{QStringLiteral("MCU=atmega328p")} + goals);
}

// Intel HEX: every record well formed with a correct checksum, data present, an end record last.
void expectSaneIntelHex(const QByteArray& hex, int minimumDataBytes)
{
    const QList<QByteArray> records = hex.trimmed().split('\n');
    ASSERT_FALSE(records.isEmpty());
    int dataBytes = 0;
    for (QByteArray record : records) {
        record = record.trimmed();
        ASSERT_TRUE(record.startsWith(':')) << record.toStdString();
        const QByteArray bytes = QByteArray::fromHex(record.mid(1));
        ASSERT_GE(bytes.size(), 5) << record.toStdString();
        ASSERT_EQ(bytes.size(), 5 + static_cast<unsigned char>(bytes[0])) << record.toStdString();
        unsigned sum = 0;
        for (char byte : bytes)
            sum += static_cast<unsigned char>(byte);
        EXPECT_EQ(sum & 0xff, 0u) << "checksum of " << record.toStdString();
        if (bytes[3] == 0)
            dataBytes += static_cast<unsigned char>(bytes[0]);
    }
    EXPECT_EQ(records.last().trimmed(), ":00000001FF");
    EXPECT_GE(dataBytes, minimumDataBytes);
}

// The avrdude command line that "make -n program" shows, split into its words.
QStringList avrdudeCommand(const QString& makeOutput)
{
    for (const QString& line : makeOutput.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("avrdude ")))
            return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

// The processor the firmware is built for, as its description names it.
kestrane::ProcessorDescription atmega328p()
{
    kestrane::ProcessorDescription description;
    description.microName = "atmega328p";
    return description;
}

class RealToolChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"make", "avr-gcc", "avr-objcopy"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs the AVR tool chain)";
        ASSERT_TRUE(project.isValid());
        const QDir fixture(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
        for (const char* file : {"main.c", "leds.c", "add.s", "Toggle.S", "include/board.h"}) {
            const QString name = QString::fromLatin1(file);
            QDir().mkpath(QFileInfo(path(name)).path());
            ASSERT_TRUE(QFile::copy(fixture.filePath(name), path(name))) << name.toStdString();
        }
    }

    QString path(const QString& name) const { return project.filePath(name); }

    // The lists as the window holds them: suffixes cut off where the window cuts them.
    MakefileSettings settings() const
    {
        MakefileSettings s;
        s.format = "ihex";
        s.target = "main";
        s.cStandard = "gnu99";
        s.optimize = "s";
        s.cFiles = {"main", "leds"};
        s.asmFiles = {"add", "Toggle.S"};
        s.includeDirs = {path(QStringLiteral("include")).toStdString()};
        s.avrdude.programmer = "stk500";
        s.avrdude.port = "com1";
        s.avrdude.writeFlash = true;
        s.avrdude.writeEeprom = true;
        s.avrdude.fuses = {217, 228, 63, 253, 255};
        s.avrdude.writeFuses[kestrane::FuseLow] = true;
        s.avrdude.writeFuses[kestrane::FuseHigh] = true;
        s.avrdude.writeFuses[kestrane::FuseBoot] = true;
        return s;
    }

    void save(const MakefileSettings& s) const
    {
        kestrane::saveMakefile(path(QStringLiteral("makefile")).toStdString(), kestrane::generateMakefile(s));
    }

    QTemporaryDir project;
};

TEST_F(RealToolChain, BuildsTheFirmwareAndLeavesTheSourcesAlone)
{
    save(settings());
    const MakeRun build = make(project.path(), {QStringLiteral("all")});
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();

    expectSaneIntelHex(readFile(path(QStringLiteral("main.hex"))), 64);
    const QByteArray eeprom = readFile(path(QStringLiteral("main.eep")));
    expectSaneIntelHex(eeprom, 1);
    EXPECT_TRUE(eeprom.startsWith(":010000005A")) << eeprom.toStdString(); // start_count at address 0
    for (const char* name : {"obj/main.o", "obj/leds.o", "obj/add.o", "obj/Toggle.o", "main.lss", "main.sym"})
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(name)))) << name;

    // The assembler listings land in the object directory, never over a source.
    const QDir fixture(QStringLiteral(KESTRANE_TEST_DATA "/blink"));
    for (const QString name : {"add.s", "Toggle.S", "main.c"})
        EXPECT_EQ(readFile(path(name)), readFile(fixture.filePath(name))) << name.toStdString();

    const MakeRun clean = make(project.path(), {QStringLiteral("clean")});
    ASSERT_EQ(clean.exitCode, 0) << clean.output.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("main.hex"))));
    for (const QString name : {"add.s", "Toggle.S", "main.c", "leds.c"})
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
}

// "make clean" deletes the assembler output of C sources, but never an assembler source of the
// project, even one named like a C source.
TEST_F(RealToolChain, CleanKeepsAnAssemblerSourceNamedLikeACSource)
{
    MakefileSettings s = settings();
    s.asmFiles.push_back("leds"); // leds.s beside leds.c
    save(s);
    QFile source(path(QStringLiteral("leds.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("; hand-written\n");
    source.close();
    QFile generated(path(QStringLiteral("main.s"))); // what "make main.s" leaves behind
    ASSERT_TRUE(generated.open(QIODevice::WriteOnly));
    generated.close();

    const MakeRun clean = make(project.path(), {QStringLiteral("clean")});
    ASSERT_EQ(clean.exitCode, 0) << clean.output.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("leds.s"))), QByteArray("; hand-written\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("main.s"))));
}

// Target typed with its ".c" is the main C file all the same: it is compiled, and the firmware
// takes its name without the suffix.
TEST_F(RealToolChain, TargetTypedWithItsSuffixBuildsTheMainCFile)
{
    kestrane::Project blink;
    blink.target = "main.c";
    blink.targetDirectory = project.path().toStdString() + "/";
    blink.cFiles = {"leds"};
    blink.asmFiles = {"add", "Toggle.S"};
    blink.includeDirs = std::vector<std::string>{path(QStringLiteral("include")).toStdString()};
    kestrane::FusePicker processor;
    processor.load(atmega328p());
    save(kestrane::makefileSettings(blink, processor, kestrane::mainCFileExists(blink)));

    const MakeRun build = make(project.path(), {QStringLiteral("all")});
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();
    expectSaneIntelHex(readFile(path(QStringLiteral("main.hex"))), 64);
}

// A project from Windows names its main file and its folder in its code page: the makefile gets
// the bytes, and make finds the main file and builds the firmware under its name.
TEST_F(RealToolChain, NamesInAnotherCodePageReachMakeAsTheirBytes)
{
    const std::string folder = project.path().toStdString() + "/Z\xE4hler/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "M\xFCller.c") << "int main(void) { return 0; }\n";
    std::ofstream(folder + "blink.Prj") << "[Settings]\r\nTarget=M\xFCller\r\nTargDir=" << folder << "\r\n";
    const kestrane::Project blink = kestrane::loadProjectFile(folder + "blink.Prj");
    kestrane::FusePicker processor;
    processor.load(atmega328p());
    kestrane::saveMakefile(
        folder + "makefile",
        kestrane::generateMakefile(kestrane::makefileSettings(blink, processor, kestrane::mainCFileExists(blink))));

    const MakeRun build = runMakeIn(folder, {"all"});
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();
    EXPECT_TRUE(kestrane::isRegularFile(folder + "M\xFCller.hex"));
    EXPECT_TRUE(kestrane::isRegularFile(folder + "obj/M\xFCller.o"));
}

TEST_F(RealToolChain, ProgramHandsAvrdudeTheWindowsSettings)
{
    MakefileSettings s = settings();
    for (bool disableVerify : {false, true}) {
        SCOPED_TRACE(disableVerify ? "verify disabled" : "verify on");
        s.avrdude.disableAutoVerify = disableVerify;
        save(s);
        const MakeRun dryRun = make(project.path(), {QStringLiteral("-n"), QStringLiteral("program")});
        ASSERT_EQ(dryRun.exitCode, 0) << dryRun.output.toStdString();
        const QStringList command = avrdudeCommand(dryRun.output);

        QStringList expected{QStringLiteral("avrdude"),
                             QStringLiteral("-p"),
                             QStringLiteral("atmega328p"),
                             QStringLiteral("-P"),
                             QStringLiteral("com1"),
                             QStringLiteral("-c"),
                             QStringLiteral("stk500")};
        if (disableVerify)
            expected << QStringLiteral("-V");
        expected << QStringLiteral("-U") << QStringLiteral("flash:w:main.hex") << QStringLiteral("-U")
                 << QStringLiteral("eeprom:w:main.eep") << QStringLiteral("-U") << QStringLiteral("lfuse:w:228:m")
                 << QStringLiteral("-U") << QStringLiteral("hfuse:w:217:m") << QStringLiteral("-U")
                 << QStringLiteral("lock:w:63:m");
        EXPECT_EQ(command, expected) << dryRun.output.toStdString();
    }
}

// Without a port the programmer's default port is used: "-P" followed by nothing would take "-c"
// for the port, and avrdude would then find no programmer.
TEST_F(RealToolChain, ProgramWithoutAPortLeavesOutThePortSwitch)
{
    MakefileSettings s = settings();
    s.avrdude.port = "";
    s.avrdude.programmer = "usbasp";
    save(s);
    const MakeRun dryRun = make(project.path(), {QStringLiteral("-n"), QStringLiteral("program")});
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.output.toStdString();
    const QStringList command = avrdudeCommand(dryRun.output).mid(0, 5);
    EXPECT_EQ(command,
              (QStringList{QStringLiteral("avrdude"),
                           QStringLiteral("-p"),
                           QStringLiteral("atmega328p"),
                           QStringLiteral("-c"),
                           QStringLiteral("usbasp")}))
        << dryRun.output.toStdString();

    // A port set by hand in the makefile still reaches avrdude.
    const MakeRun withPort =
        make(project.path(), {QStringLiteral("-n"), QStringLiteral("program"), QStringLiteral("AVRDUDE_PORT=usb")});
    ASSERT_EQ(withPort.exitCode, 0) << withPort.output.toStdString();
    EXPECT_EQ(
        avrdudeCommand(withPort.output).mid(3, 4),
        (QStringList{QStringLiteral("-P"), QStringLiteral("usb"), QStringLiteral("-c"), QStringLiteral("usbasp")}));
}

// A project folder copied elsewhere builds there as it is, and its project still names its own
// files after the original is gone: the include directory inside it is stored relative to it.
TEST_F(RealToolChain, ProjectFolderBuildsWhereverItIsMoved)
{
    kestrane::Project blink;
    blink.target = "main";
    blink.targetDirectory = project.path().toStdString() + "/";
    blink.cFiles = {"leds"};
    blink.asmFiles = {"add", "Toggle.S"};
    blink.includeDirs = std::vector<std::string>{path(QStringLiteral("include")).toStdString()};
    kestrane::saveProjectFile(path(QStringLiteral("blink.Prj")).toStdString(), blink);
    kestrane::FusePicker processor;
    processor.load(atmega328p());
    save(kestrane::makefileSettings(blink, processor, kestrane::mainCFileExists(blink)));

    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("blink copy"));
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), project.path(), moved});
    ASSERT_TRUE(copy.waitForFinished() && copy.exitCode() == 0);
    ASSERT_TRUE(project.remove());

    const MakeRun build = make(moved, {QStringLiteral("all")});
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();
    expectSaneIntelHex(readFile(moved + QStringLiteral("/main.hex")), 64);

    // Read where it now is, the project names the moved folder, and its makefile builds there too.
    const kestrane::Project read = kestrane::loadProjectFile((moved + QStringLiteral("/blink.Prj")).toStdString());
    EXPECT_EQ(read.targetDirectory, moved.toStdString() + "/");
    EXPECT_EQ(read.includeDirs, std::vector<std::string>{moved.toStdString() + "/include"});
    ASSERT_EQ(make(moved, {QStringLiteral("clean")}).exitCode, 0);
    kestrane::saveMakefile(
        (moved + QStringLiteral("/makefile")).toStdString(),
        kestrane::generateMakefile(kestrane::makefileSettings(read, processor, kestrane::mainCFileExists(read))));
    const MakeRun again = make(moved, {QStringLiteral("all")});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    expectSaneIntelHex(readFile(moved + QStringLiteral("/main.hex")), 64);
}

// "make debug" runs the firmware in simavr and attaches avr-gdb, which stops at main(); here
// avr-gdb runs without a prompt, goes on to the breakpoint and ends.
TEST_F(RealToolChain, DebugStopsAtMainInTheSimulator)
{
    for (const char* tool : {"simavr", "avr-gdb"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs simavr and gdb-avr)";
    save(settings());
    const MakeRun debug =
        make(project.path(), {QStringLiteral("debug"), QStringLiteral("DEBUG_GDB_OPTIONS=-batch -ex continue -ex bt")});
    ASSERT_EQ(debug.exitCode, 0) << debug.output.toStdString();
    EXPECT_TRUE(debug.output.contains(QStringLiteral("Breakpoint 1, main ()"))) << debug.output.toStdString();
    EXPECT_TRUE(debug.output.contains(QRegularExpression(QStringLiteral("#0 +main \\(\\) at main.c"))))
        << debug.output.toStdString();
}

// Goals that cannot work here say why instead of failing with a shell's or a tool's error.
TEST_F(RealToolChain, GoalsThatCannotWorkSayWhy)
{
    save(settings());
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("debug"), QStringLiteral("SIMAVR=no-simavr-here")},
         "make debug: no-simavr-here is missing (Debian package simavr)"},
        {{QStringLiteral("debug"), QStringLiteral("AVRGDB=no-avr-gdb-here")},
         "make debug: no-avr-gdb-here is missing (Debian package gdb-avr)"},
        {{QStringLiteral("coff")}, "make coff: binutils-avr writes no COFF any more; use main.elf"},
        {{QStringLiteral("extcoff")}, "make extcoff: binutils-avr writes no COFF any more; use main.elf"},
    };
    for (const auto& c : cases) {
        const MakeRun run = make(project.path(), c.arguments);
        EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.message))) << run.output.toStdString();
    }
    // The makefile's own list of goals advertises only those that work.
    const QByteArray makefile = readFile(path(QStringLiteral("makefile")));
    EXPECT_FALSE(makefile.contains("# make coff")) << makefile.toStdString();
    EXPECT_FALSE(makefile.contains("# make extcoff"));
    EXPECT_TRUE(makefile.contains("# make debug = Run the firmware in simavr"));
}

} // namespace

namespace {

// Every object depends on the makefile: a new clock, or any other change of it, compiles the
// sources again, though none of them changed, and the firmware is linked anew.
TEST_F(RealToolChain, AChangedMakefileRebuildsTheFirmware)
{
    MakefileSettings s = settings();
    s.cpuFrequency = 1000000;
    save(s);
    const MakeRun first = make(project.path(), {QStringLiteral("all")});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const MakeRun unchanged = make(project.path(), {QStringLiteral("all")});
    EXPECT_FALSE(unchanged.output.contains(QStringLiteral("Compiling C:"))) << unchanged.output.toStdString();

    s.cpuFrequency = 8000000;
    save(s);
    const MakeRun again = make(project.path(), {QStringLiteral("all")});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    for (const char* expected : {"Compiling C: main.c",
                                 "Compiling C: leds.c",
                                 "Assembling: Toggle.S",
                                 "Linking: main.elf",
                                 "-DF_CPU=8000000UL"})
        EXPECT_TRUE(again.output.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                          << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(QStringLiteral("-DF_CPU=1000000UL"))) << again.output.toStdString();
}

// The size step uses avr-size, which every Linux tool chain has, and shows the memory use.
TEST_F(RealToolChain, SizeStepShowsTheMemoryUse)
{
    save(settings());
    const MakeRun build = make(project.path(), {QStringLiteral("all")});
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();
    EXPECT_TRUE(build.output.contains(QRegularExpression(QStringLiteral("Program: +\\d+ bytes"))))
        << build.output.toStdString();
    EXPECT_FALSE(build.output.contains(QStringLiteral("avr-mem.sh"))) << build.output.toStdString();
}

} // namespace
