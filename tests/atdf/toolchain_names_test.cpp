// The processor names of the shipped descriptions go to avr-gcc (-mmcu) and avrdude (-p); the
// installed tools must know them, apart from the few that these versions lack.
#include "descriptionchecks.h"
#include "micro/description.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string Shipped = std::string(KESTRANE_SOURCE_DIR) + "/descriptions";

// avr-gcc 5.4 has no device specs for the ATmega324PB, and takes the ATtiny11, 12 and 15 (no
// data memory) for assembler only.
const std::set<std::string> AvrGccLacks = {"atmega324pb", "attiny11", "attiny12", "attiny15"};
const std::set<std::string> AvrGccAssemblerOnly = {"attiny11", "attiny12", "attiny15"};

// Debian's avrdude 7.1 lacks these; later avrdude releases know them.
const std::set<std::string> AvrdudeLacks = {"at90pwm1",
                                            "at90pwm161",
                                            "at90pwm81",
                                            "atmega16hva",
                                            "atmega16hvb",
                                            "atmega16hvbrevb",
                                            "atmega16m1",
                                            "atmega32c1",
                                            "atmega32hvb",
                                            "atmega32hvbrevb",
                                            "atmega64c1",
                                            "atmega64hve2",
                                            "atmega8hva"};

std::vector<std::string> shippedNames()
{
    std::vector<std::string> names;
    for (const std::string& path : atdftest::descriptionFiles(Shipped))
        names.push_back(kestrane::loadDescriptionFile(path).microName);
    return names;
}

// Runs avr-gcc's preprocessor once per name, a few at a time; gives the names it refused. The
// driver reads the device's specs before it preprocesses, so -E refuses an unknown name as -c does,
// at half the cost.
std::set<std::string> refusedByAvrGcc(const std::vector<std::string>& names, const QStringList& args,
                                      const QString& source)
{
    std::set<std::string> refused;
    constexpr std::size_t Batch = 4;
    for (std::size_t first = 0; first < names.size(); first += Batch) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (std::size_t i = first; i < std::min(first + Batch, names.size()); ++i) {
            auto gcc = std::make_unique<QProcess>();
            const QString name = QString::fromStdString(names[i]);
            gcc->start("avr-gcc",
                       QStringList{"-mmcu=" + name} + args + QStringList{"-E", source, "-o", QProcess::nullDevice()});
            running.push_back(std::move(gcc));
        }
        for (std::size_t i = 0; i < running.size(); ++i) {
            QProcess& gcc = *running[i];
            if (!gcc.waitForFinished(30000) || gcc.exitStatus() != QProcess::NormalExit || gcc.exitCode() != 0)
                refused.insert(names[first + i]);
        }
    }
    return refused;
}

TEST(ToolchainNames, AvrGccKnowsEveryProcessor)
{
    if (QStandardPaths::findExecutable("avr-gcc").isEmpty())
        GTEST_SKIP() << "avr-gcc is not installed (scripts/setup.sh installs it)";
    QTemporaryDir dir;
    const QString c = dir.filePath("main.c");
    const QString assembler = dir.filePath("main.S");
    {
        QFile file(c);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int main(void) { return 0; }\n");
    }
    {
        QFile file(assembler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\tnop\n");
    }

    std::vector<std::string> names;
    for (const std::string& name : shippedNames())
        if (!AvrGccLacks.count(name))
            names.push_back(name);
    ASSERT_GE(names.size(), 150u);
    EXPECT_EQ(refusedByAvrGcc(names, {"-x", "c"}, c), std::set<std::string>());

    const std::vector<std::string> assemblerOnly(AvrGccAssemblerOnly.begin(), AvrGccAssemblerOnly.end());
    EXPECT_EQ(refusedByAvrGcc(assemblerOnly, {"-x", "assembler-with-cpp"}, assembler), std::set<std::string>());

    // The check is worth something only while avr-gcc refuses a name it does not know.
    EXPECT_EQ(refusedByAvrGcc({"atmega9999"}, {"-x", "c"}, c), std::set<std::string>{"atmega9999"});
}

TEST(ToolchainNames, AvrdudeKnowsEveryProcessor)
{
    if (QStandardPaths::findExecutable("avrdude").isEmpty())
        GTEST_SKIP() << "avrdude is not installed (scripts/setup.sh installs it)";
    // "avrdude -p ?" lists "  id = NAME" lines; the names are compared without regard to case.
    QProcess avrdude;
    avrdude.start("avrdude", {"-p", "?"});
    ASSERT_TRUE(avrdude.waitForFinished(30000));
    std::set<std::string> parts;
    const QString listing = QString::fromLocal8Bit(avrdude.readAllStandardOutput() + avrdude.readAllStandardError());
    for (const QString& line : listing.split('\n')) {
        const auto equals = line.indexOf('=');
        if (equals > 0)
            parts.insert(line.mid(equals + 1).trimmed().section(' ', 0, 0).toLower().toStdString());
    }
    ASSERT_GT(parts.size(), 100u) << listing.toStdString();

    std::set<std::string> unknown;
    for (const std::string& name : shippedNames())
        if (!parts.count(name) && !AvrdudeLacks.count(name))
            unknown.insert(name);
    EXPECT_EQ(unknown, std::set<std::string>());
}

} // namespace
