// The descriptions the program ships: each loads cleanly and behaves as its texts say, and they
// are what the converter makes of the vendor's device files.
#include "atdf/descriptionmaker.h"
#include "descriptionchecks.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

#include <string>

using namespace kestrane;

namespace {

const std::string Shipped = std::string(KESTRANE_SOURCE_DIR) + "/descriptions";

std::string baseName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

TEST(ShippedDescriptions, AllClassicAvrsAreThere)
{
    const auto files = atdftest::descriptionFiles(Shipped);
    EXPECT_GE(files.size(), 157u);
    for (const char* name : {"ATmega328P", "ATtiny85", "AT90CAN128", "ATtiny11", "ATmega16HVBrevB", "ATmega2560"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Shipped + "/" + name + ".Dat"))) << name;
}

// The memory use of a build is measured against these; the signature identifies the chip.
TEST(ShippedDescriptions, GiveMemorySizesAndSignature)
{
    for (const std::string& path : atdftest::descriptionFiles(Shipped)) {
        const ProcessorDescription d = loadDescriptionFile(path);
        EXPECT_GT(d.memory.flash.value_or(0), 0u) << path;
        EXPECT_TRUE(d.memory.ram && d.memory.eeprom) << path;
        EXPECT_TRUE(d.signature) << path;
    }
    const struct {
        const char* name;
        std::uint32_t flash, ram;
        std::uint32_t eeprom;
        ChipSignature signature;
    } known[] = {
        {"ATtiny85", 8192, 512, 512, {0x1E, 0x93, 0x0B}},
        {"ATmega328P", 32768, 2048, 1024, {0x1E, 0x95, 0x0F}},
        {"ATmega2560", 262144, 8192, 4096, {0x1E, 0x98, 0x01}},
        {"ATtiny11", 1024, 0, 0, {0x1E, 0x90, 0x04}}, // registers only, no EEPROM
    };
    for (const auto& k : known) {
        const ProcessorDescription d = loadDescriptionFile(Shipped + "/" + k.name + ".Dat");
        EXPECT_EQ(d.memory.flash, k.flash) << k.name;
        EXPECT_EQ(d.memory.ram, k.ram) << k.name;
        EXPECT_EQ(d.memory.eeprom, k.eeprom) << k.name;
        EXPECT_EQ(d.signature, k.signature) << k.name;
    }
}

TEST(ShippedDescriptions, LoadWithTheirNameAndVersionAndNoErrorOption)
{
    const std::string version = ", kestrane-atdf " + std::to_string(atdf::ConverterVersion);
    for (const std::string& path : atdftest::descriptionFiles(Shipped)) {
        const ProcessorDescription d = loadDescriptionFile(path);
        const std::string name = baseName(path);
        EXPECT_EQ(d.microName, QString::fromStdString(name).toLower().toStdString()) << path;
        EXPECT_EQ(d.version, name + ".atdf" + version) << path;
        EXPECT_GT(d.options.size(), 10u) << path;
        for (const TFuseRecord& option : d.options)
            EXPECT_NE(option.Description, "Error") << path;
    }
}

TEST(ShippedDescriptions, BehaveAsTheirTextsSay)
{
    // One line per value at every value of every field, and clicks that keep to their field.
    for (const std::string& path : atdftest::descriptionFiles(Shipped)) {
        const auto problems = atdftest::checkDescription(loadDescriptionFile(path), atdftest::factoryBytes(path));
        if (!problems.empty())
            ADD_FAILURE() << path << ": " << problems.size() << " problems, the first: " << problems.front();
    }
}

TEST(ShippedDescriptions, FactoryValuesTheVendorDoesNotListAreShown)
{
    struct Case {
        const char* processor;
        const char* line;
    };
    const Case cases[] = {
        {"ATtiny1634", "(*) BODLEVEL: value 7, not listed by the vendor"},
        {"ATtiny441", "(*) BODLEVEL: value 7, not listed by the vendor"},
        {"ATtiny841", "(*) BODLEVEL: value 7, not listed by the vendor"},
        {"ATtiny48", "(*) SUT_CKSEL: value 0x22, not listed by the vendor"},
        {"ATtiny88", "(*) SUT_CKSEL: value 0x22, not listed by the vendor"},
    };
    for (const Case& c : cases) {
        const std::string path = Shipped + "/" + c.processor + ".Dat";
        const auto lines = buildFuseList(loadDescriptionFile(path).options, atdftest::factoryBytes(path)).lines;
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(" ") + c.line), lines.end()) << c.processor;
    }
}

// Where the vendor's device files are at hand, the shipped descriptions must be exactly what
// the converter makes of them now. KESTRANE_ATDF_DIR says they must be at hand (CI sets it), so
// that a wrong path fails instead of skipping unseen.
TEST(ShippedDescriptions, AreUpToDateWithTheVendorFiles)
{
    const bool required = qEnvironmentVariableIsSet("KESTRANE_ATDF_DIR");
    const QString atdfDir =
        required ? qEnvironmentVariable("KESTRANE_ATDF_DIR") : QString(KESTRANE_SOURCE_DIR) + "/../shared/atdf";
    const QStringList atdfFiles = QDir(atdfDir).entryList({"*.atdf"}, QDir::Files, QDir::Name);
    if (atdfFiles.isEmpty() && required)
        FAIL() << "KESTRANE_ATDF_DIR is set, but " << atdfDir.toStdString() << " holds no device files";
    if (atdfFiles.isEmpty())
        GTEST_SKIP() << "no device files in " << atdfDir.toStdString() << " (set KESTRANE_ATDF_DIR)";

    std::set<std::string> made;
    for (const QString& file : atdfFiles) {
        const atdf::DeviceFile device = atdf::readDeviceFile(QDir(atdfDir).filePath(file).toStdString());
        const std::string shipped = Shipped + "/" + atdf::descriptionFileName(device);
        made.insert(shipped);
        EXPECT_TRUE(atdf::makeDescription(device) == atdftest::readWholeFile(shipped))
            << shipped << " is out of date: run scripts/make-descriptions.sh";
    }
    const auto shipped = atdftest::descriptionFiles(Shipped);
    EXPECT_EQ(made, std::set<std::string>(shipped.begin(), shipped.end()));
}

} // namespace
