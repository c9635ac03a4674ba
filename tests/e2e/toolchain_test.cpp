// A project written through kestrane-cli builds real firmware with avr-gcc, and its "program"
// goal hands avrdude the part, port, programmer and the fuse values chosen with the fuse picker.
#include "e2ehelpers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

struct Chip {
    const char* processor; // as the processor list shows it
    int flashBytes;
    bool hasExtendedFuse;
};

void PrintTo(const Chip& chip, std::ostream* out)
{
    *out << chip.processor;
}

QJsonObject fusesJson(const QStringList& args)
{
    const e2e::Run result = e2e::run(e2e::binary("kestrane-cli"), QStringList{"fuses"} + args + QStringList{"--json"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Bytes of data in an Intel HEX file.
int hexDataBytes(const QByteArray& hex)
{
    int total = 0;
    for (const QByteArray& line : hex.split('\n')) {
        const QByteArray record = line.trimmed();
        if (record.size() >= 11 && record[0] == ':' && record.mid(7, 2) == "00")
            total += record.mid(1, 2).toInt(nullptr, 16);
    }
    return total;
}

class Toolchain : public ::testing::TestWithParam<Chip> {};

} // namespace

TEST_P(Toolchain, BuildsAndProgramsWhatTheProjectSays)
{
    if (!e2e::haveTools({"avr-gcc", "make"}))
        GTEST_SKIP() << "avr-gcc or make is not installed (scripts/setup.sh installs them)";
    const Chip chip = GetParam();

    const e2e::Run processors = e2e::run(e2e::binary("kestrane-cli"), {"processors"});
    ASSERT_EQ(processors.status, 0) << processors.err.toStdString();
    const int position = processors.out.split('\n').indexOf(QString::fromLatin1(chip.processor));
    ASSERT_GE(position, 0) << chip.processor << " is not among the shipped descriptions";

    // Choose a fuse setting the way a user does: click the first value that is not current.
    const QJsonObject initial = fusesJson({chip.processor});
    const QJsonArray lines = initial["lines"].toArray();
    int click = -1;
    for (int i = 0; i < lines.size() && click < 0; ++i)
        if (lines[i].toString().startsWith(" ( )"))
            click = i;
    ASSERT_GE(click, 0) << "no selectable fuse value for " << chip.processor;
    const QJsonObject chosen = fusesJson({chip.processor, "--click", QString::number(click)});
    const QJsonObject fuses = chosen["fuses"].toObject();
    EXPECT_NE(QJsonDocument(fuses).toJson(), QJsonDocument(initial["fuses"].toObject()).toJson());
    const QString mcu = chosen["mcu"].toString();

    QTemporaryDir work;
    const QDir dir(work.path());
    for (const char* name : {"main.c", "spin.S"})
        QFile::copy(QStringLiteral(KESTRANE_TEST_DATA "/firmware/") + name, dir.filePath(name));
    const QString project = dir.filePath("blink.Prj");
    writeFile(
        project,
        QStringLiteral(
            "[Settings]\nMicroBox=%1\nFormat=0\nOptimize=0\nCStd=0\nProgrammer=11\nPort=4\nTarget=main\nTargDir=%2/\n"
            "CCode 0=main\nACode 0=spin.S\n[Prog]\nProg_Flash=1\nProg_EEProm=1\nDisable_Auto_Verify=0\n"
            "[Fuses]\nWrite_Low_Fuses=1\nWrite_High_Fuses=1\nWrite_Extended_Fuses=%3\nWrite_Boot_Fuses=1\n"
            "0=%4\n1=%5\n2=%6\n3=%7\n")
            .arg(position)
            .arg(work.path())
            .arg(chip.hasExtendedFuse ? 1 : 0)
            .arg(fuses["high"].toInt())
            .arg(fuses["low"].toInt())
            .arg(fuses["lock"].toInt())
            .arg(fuses["ext"].toInt())
            .toUtf8());

    const e2e::Run written =
        e2e::run(e2e::binary("kestrane-cli"), {"makefile", project, "-o", dir.filePath("makefile"), "--yes-lockout"});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();

    const e2e::Run build = e2e::run("make", {"all"}, work.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    const int bytes = hexDataBytes(readFile(dir.filePath("main.hex")));
    EXPECT_GT(bytes, 20);
    EXPECT_LE(bytes, chip.flashBytes);
    EXPECT_TRUE(dir.exists("main.eep"));

    const e2e::Run dryRun = e2e::run("make", {"-n", "program"}, work.path());
    ASSERT_EQ(dryRun.status, 0) << dryRun.err.toStdString();
    QString avrdude;
    for (const QString& line : dryRun.out.split('\n'))
        if (line.startsWith("avrdude "))
            avrdude = line.simplified();
    ASSERT_FALSE(avrdude.isEmpty()) << dryRun.out.toStdString();
    QStringList expected{
        "-p " + mcu,
        "-P com1",
        "-c stk500",
        "-U flash:w:main.hex",
        "-U eeprom:w:main.eep",
        QStringLiteral("-U lfuse:w:%1:m").arg(fuses["low"].toInt()),
        QStringLiteral("-U hfuse:w:%1:m").arg(fuses["high"].toInt()),
        QStringLiteral("-U lock:w:%1:m").arg(fuses["lock"].toInt()),
    };
    if (chip.hasExtendedFuse)
        expected << QStringLiteral("-U efuse:w:%1:m").arg(fuses["ext"].toInt());
    for (const QString& part : expected)
        EXPECT_TRUE(avrdude.contains(part)) << part.toStdString() << " not in: " << avrdude.toStdString();
    EXPECT_FALSE(avrdude.contains(" -V")) << "verification stays on unless disabled";
    EXPECT_EQ(avrdude.contains("efuse"), chip.hasExtendedFuse);
    // The lock byte goes last, after flash and fuses.
    EXPECT_GT(avrdude.indexOf("-U lock:"), avrdude.indexOf("-U hfuse:"));
}

INSTANTIATE_TEST_SUITE_P(Chips, Toolchain,
                         ::testing::Values(Chip{"ATmega328P", 32768, true}, Chip{"ATtiny85", 8192, true},
                                           Chip{"ATmega8", 8192, false}, Chip{"ATmega2560", 262144, true},
                                           Chip{"ATtiny13A", 1024, false}),
                         [](const auto& test) { return std::string(test.param.processor); });
