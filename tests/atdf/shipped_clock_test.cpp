// The system clock the shipped descriptions tell for given fuse bytes, against the data sheets'
// clock tables, and the clock keys of every shipped description.
#include "descriptionchecks.h"
#include "ini/inifile.h"
#include "micro/clock.h"
#include "micro/description.h"
#include "micro/fuselist.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <optional>
#include <set>
#include <string>

using namespace kestrane;

namespace {

const std::string Shipped = std::string(KESTRANE_SOURCE_DIR) + "/descriptions";

std::string pathOf(const std::string& processor)
{
    return Shipped + "/" + processor + ".Dat";
}

std::string baseName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

TEST(ShippedClock, FuseBytesGiveTheDataSheetClock)
{
    // The low fuse byte; the other bytes stay at the factory values.
    struct Case {
        const char* processor;
        std::uint8_t low;
        std::optional<std::uint32_t> hz;
    };
    const std::optional<std::uint32_t> unknown;
    const Case cases[] = {
        // RC oscillator 8 MHz, CKDIV8 programmed or not; PLL 16 MHz; watchdog oscillator 128 kHz;
        // ATtiny15 compatibility mode; external clock and crystal.
        {"ATtiny85", 0x62, 1'000'000},
        {"ATtiny85", 0xE2, 8'000'000},
        {"ATtiny85", 0xF1, 16'000'000},
        {"ATtiny85", 0x71, 2'000'000},
        {"ATtiny85", 0xE4, 128'000},
        {"ATtiny85", 0xE3, 1'600'000},
        {"ATtiny85", 0xE0, unknown},
        {"ATtiny85", 0xFF, unknown},
        {"ATmega328P", 0x62, 1'000'000},
        {"ATmega328P", 0xE2, 8'000'000},
        {"ATmega328P", 0xE3, 128'000},
        {"ATmega328P", 0x63, 16'000},
        {"ATmega328P", 0xFF, unknown},
        {"ATmega328P", 0xF7, unknown},
        // The ATmega8's four RC frequencies, without a divider.
        {"ATmega8", 0xE1, 1'000'000},
        {"ATmega8", 0xE2, 2'000'000},
        {"ATmega8", 0xE3, 4'000'000},
        {"ATmega8", 0xE4, 8'000'000},
        {"ATmega8", 0xEF, unknown},
        {"ATtiny13A", 0x6A, 1'200'000},
        {"ATtiny13A", 0x7A, 9'600'000},
        {"ATtiny13A", 0x79, 4'800'000},
        {"ATtiny13A", 0x7B, 128'000},
        {"ATtiny13A", 0x78, unknown},
        {"ATtiny2313", 0x64, 1'000'000},
        {"ATtiny2313", 0xE2, 4'000'000},
        {"ATtiny2313", 0xE6, 128'000},
        {"ATtiny26", 0xE1, 1'000'000},
        {"ATtiny26", 0xE4, 8'000'000},
        {"ATtiny26", 0x61, 16'000'000},
        {"ATtiny26", 0xEF, unknown},
        {"ATtiny861", 0xE1, 16'000'000},
        {"ATtiny84", 0xE4, 128'000},
        {"ATtiny15", 0x5C, 1'600'000},
        {"ATtiny12", 0x52, 1'200'000},
        {"ATtiny11", 0xF4, 1'000'000},
        {"ATtiny11", 0xF5, unknown},
        {"ATmega2560", 0x62, 1'000'000},
        {"ATmega2560", 0xE2, 8'000'000},
        {"ATmega2560", 0xE3, 128'000},
        {"ATmega32U4", 0x5E, unknown},
        {"ATmega128RFA1", 0x62, 2'000'000},
        {"ATmega128RFA1", 0xE2, 16'000'000},
        {"AT90PWM3B", 0xE3, 16'000'000},
        {"AT90PWM3B", 0xE1, unknown},
        {"AT90PWM81", 0xE1, 16'000'000},
        {"AT90PWM81", 0xE6, 1'000'000},
        {"AT90PWM81", 0xE5, unknown},
        {"ATtiny1634", 0xE4, 32'000},
        {"ATtiny1634", 0x62, 1'000'000},
        {"ATtiny841", 0xE4, unknown},  // the ULP oscillator's frequency is set in the extended byte
        {"ATtiny43U", 0xE1, unknown},  // no PLL, though the vendor's caption names one
        {"ATtiny88", 0x6E, 1'000'000}, // the factory byte of the data sheet
    };
    for (const Case& c : cases) {
        const std::string path = pathOf(c.processor);
        FuseBytes bytes = atdftest::factoryBytes(path);
        bytes[FuseLow] = c.low;
        EXPECT_EQ(selectedClock(loadDescriptionFile(path).options, bytes), c.hz)
            << c.processor << " low 0x" << std::hex << int(c.low);
    }
}

TEST(ShippedClock, FactoryBytesGiveAKnownClock)
{
    const std::set<std::string> unknownAtTheFactory = {
        // Shipped set for an external crystal (low 0x5E).
        "AT90USB1286",
        "AT90USB1287",
        "AT90USB162",
        "AT90USB646",
        "AT90USB647",
        "AT90USB82",
        "ATmega8U2",
        "ATmega16U2",
        "ATmega32U2",
        // Their fuses choose start-up times only: the vendor's files name no clock source.
        "ATmega406",
        "ATmega8HVA",
        "ATmega16HVA",
        "ATmega16HVB",
        "ATmega16HVBrevB",
        "ATmega32HVB",
        "ATmega32HVBrevB",
        "ATmega64HVE2",
        // The vendor's factory value (low 0x62) is none of the clock sources it lists.
        "ATtiny48",
        "ATtiny88",
    };
    std::set<std::string> unknown;
    for (const std::string& path : atdftest::descriptionFiles(Shipped))
        if (!selectedClock(loadDescriptionFile(path).options, atdftest::factoryBytes(path)))
            unknown.insert(baseName(path));
    EXPECT_EQ(unknown, unknownAtTheFactory);
}

// The option's words after its marker and field name, up to the first ";", blanks squeezed.
std::string clockSource(const std::string& text)
{
    std::string squeezed = QString::fromStdString(text).simplified().toStdString();
    const std::size_t colon = squeezed.find(": ");
    squeezed = colon == std::string::npos ? std::string() : squeezed.substr(colon + 2);
    return squeezed.substr(0, squeezed.find(';'));
}

TEST(ShippedClock, KeysStandOnTheLinesThatSelectAndEveryInternalOscillatorHasOne)
{
    static const QRegularExpression internal(QStringLiteral("Int\\.|Internal|WD|RC ?\\d"));
    // The ATtiny441/841's ULP oscillator runs at the frequency the extended byte's ULPOSCSEL sets.
    const std::set<std::pair<std::string, std::string>> noFrequency = {{"ATtiny441", "Int. ULP Osc."},
                                                                       {"ATtiny841", "Int. ULP Osc."}};
    int clocks = 0;
    for (const std::string& path : atdftest::descriptionFiles(Shipped)) {
        const std::string processor = baseName(path);
        for (const TFuseRecord& option : loadDescriptionFile(path).options) {
            const std::string& text = option.Description;
            const std::string source = clockSource(text);
            const bool selecting =
                text.starts_with("(*) ") && text.substr(0, text.find(':')).find("CKSEL") != std::string::npos;
            if (option.Clock != 0) {
                ++clocks;
                EXPECT_TRUE(selecting) << processor << ": Clock on \"" << text << "\"";
            }
            if (option.ClockDivide != 0) {
                EXPECT_TRUE(text.starts_with("[on]  CKDIV8: ") && option.ClockDivide == 8) << processor << ": " << text;
            }
            const bool namesOscillator =
                QString::fromStdString(source).contains(internal) && source.find("Ext") == std::string::npos;
            if (selecting && namesOscillator && !noFrequency.count({processor, source})) {
                EXPECT_NE(option.Clock, 0u) << processor << ": no Clock on \"" << text << "\"";
            }
        }
    }
    EXPECT_GT(clocks, 800);
}

// What a reader that does not know the clock keys makes of a description with them: exactly what
// it made of the description before.
bool sameExceptClock(const TFuseRecord& a, const TFuseRecord& b)
{
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.Description == b.Description && same(a.MatchCare, b.MatchCare) && same(a.MatchZero, b.MatchZero)
           && same(a.ExclCare, b.ExclCare) && same(a.ExclZero, b.ExclZero) && same(a.ClickSet, b.ClickSet)
           && same(a.ClickKeep, b.ClickKeep);
}

TEST(ShippedClock, ClockKeysChangeNothingElse)
{
    static const QRegularExpression clockKeys(QStringLiteral("^Clock(Divide)?=.*\\n"),
                                              QRegularExpression::MultilineOption);
    int withKeys = 0;
    for (const std::string& path : atdftest::descriptionFiles(Shipped)) {
        const QString text = QString::fromStdString(atdftest::readWholeFile(path));
        const QString withoutKeys = QString(text).remove(clockKeys);
        withKeys += withoutKeys.size() < text.size();
        const ProcessorDescription d = readDescription(IniFile::fromText(text.toStdString()));
        const ProcessorDescription old = readDescription(IniFile::fromText(withoutKeys.toStdString()));
        EXPECT_EQ(d.version, old.version);
        EXPECT_EQ(d.microName, old.microName);
        ASSERT_EQ(d.options.size(), old.options.size()) << path;
        for (std::size_t n = 0; n < d.options.size(); ++n) {
            EXPECT_TRUE(sameExceptClock(d.options[n], old.options[n])) << path << " Fuse " << n;
            EXPECT_EQ(old.options[n].Clock, 0u);
        }
        const FuseBytes factory = atdftest::factoryBytes(path);
        EXPECT_EQ(buildFuseList(d.options, factory).lines, buildFuseList(old.options, factory).lines) << path;
    }
    EXPECT_GT(withKeys, 140);
}

} // namespace
