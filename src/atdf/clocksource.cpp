#include "atdf/clocksource.h"

#include "atdf/optiontext.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

namespace kestrane::atdf {

namespace {

// Frequencies that the vendor's captions leave out or give for something other than the
// system clock, as the data sheets' clock chapters state them. A row applies to the devices it
// names (none: every device) and to the values whose tidied caption begins with its text; the
// first row that applies wins.
struct ClockFact {
    const char* devices; // blank-separated device names
    std::string_view captionStart;
    std::uint32_t hz;
};

const ClockFact Facts[] = {
    // The PLL as system clock: its 64 MHz output divided by 4.
    {"ATtiny25 ATtiny45 ATtiny85 ATtiny261 ATtiny261A ATtiny461 ATtiny461A ATtiny861 ATtiny861A ATtiny26",
     "PLL Clock",
     16'000'000},
    {"AT90PWM81 AT90PWM161", "PLL/4; PLLin: RC8", 16'000'000},
    // ATtiny15 compatibility mode trims the RC oscillator to 6.4 MHz and runs the system on a
    // quarter of it, as the ATtiny15 did.
    {"ATtiny25 ATtiny45 ATtiny85", "ATtiny15 Comp:", 1'600'000},
    // The ATtiny15 always runs on its 1.6 MHz RC oscillator: its CKSEL picks a start-up time.
    {"ATtiny15", "", 1'600'000},
    // The ATtiny11's RC oscillator runs at 1 MHz; the ATtiny12's is calibrated to 1.2 MHz.
    {"ATtiny11", "Internal RC Oscillator", 1'000'000},
    {"ATtiny12", "Internal RC Ocsillator", 1'200'000},
    // "Int. RC Osc." without a frequency: the calibrated oscillator, 16 MHz on the radio chips
    // and 8 MHz on every other megaAVR the vendor captions so.
    {"ATmega128RFA1 ATmega64RFR2 ATmega128RFR2 ATmega256RFR2 ATmega644RFR2 ATmega1284RFR2 ATmega2564RFR2",
     "Int. RC Osc.;",
     16'000'000},
    {"", "Int. RC Osc.;", 8'000'000},
};

bool namesDevice(const char* devices, const std::string& deviceName)
{
    std::istringstream names(devices);
    bool any = false;
    for (std::string name; names >> name; any = true)
        if (name == deviceName)
            return true;
    return !any;
}

// The frequency a caption's first part gives for a source inside the chip: "Int. RC Osc. 8 MHz",
// "Int. 128kHz RC Osc.", "WD. Osc. 128 kHz", "RC8 MHz", "PLL clock 16 MHz". Ranges and external
// sources ("Ext. RC Osc. 0.9 MHz - 3.0 MHz", "XOSC3-8MHz") give nothing.
std::optional<std::uint32_t> captionClock(const std::string& caption)
{
    const QString source = QString::fromStdString(caption.substr(0, caption.find(';')));
    static const QRegularExpression inside(QStringLiteral("Int\\.|Internal|RC|WD|PLL"));
    if (!source.contains(inside) || source.contains(QLatin1StringView("Ext")))
        return std::nullopt;
    static const QRegularExpression frequency(QStringLiteral("(\\d+(?:\\.\\d+)?) ?([MkK])Hz"));
    auto matches = frequency.globalMatch(source);
    if (!matches.hasNext())
        return std::nullopt;
    const QRegularExpressionMatch match = matches.next();
    if (matches.hasNext())
        return std::nullopt;
    const double unit = match.captured(2) == QLatin1StringView("M") ? 1e6 : 1e3;
    const long long hz = std::llround(match.captured(1).toDouble() * unit);
    if (hz < 1 || hz > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(hz);
}

} // namespace

std::optional<std::uint32_t> internalClock(const std::string& deviceName, const BitField& field,
                                           const FieldValue& value)
{
    if (field.name.find("CKSEL") == std::string::npos)
        return std::nullopt;
    const std::string caption = tidyCaption(value.caption);
    for (const ClockFact& fact : Facts)
        if (namesDevice(fact.devices, deviceName) && caption.starts_with(fact.captionStart))
            return fact.hz;
    return captionClock(caption);
}

OutsideClock outsideClock(const BitField& field, const FieldValue& value)
{
    if (field.name.find("CKSEL") == std::string::npos)
        return OutsideClock::None;
    // The source is the caption's first part, "Ext. Crystal Osc. 8.0- MHz; Start-up time ...";
    // for the PLL, what it runs from: "PLL/4; PLLin: XOSC; ...", "PLL clock /4; PLL input: Ext. Clock".
    const QStringList parts = QString::fromStdString(tidyCaption(value.caption)).split(QLatin1Char(';'));
    QString source = parts.value(0);
    const QString input = parts.value(1).trimmed();
    if (source.contains(QLatin1StringView("PLL"))
        && (input.startsWith(QLatin1StringView("PLLin:")) || input.startsWith(QLatin1StringView("PLL input:"))))
        source = input;
    const auto holds = [&source](const char* word) { return source.contains(QLatin1StringView(word)); };
    // The radio chips' transceiver oscillator runs a crystal too; the full-swing oscillator runs
    // either, as the caption's later part says.
    if (holds("Crystal") || holds("XOSC") || holds("Tranceiver"))
        return OutsideClock::Crystal;
    if (holds("Res."))
        return OutsideClock::Resonator;
    if (holds("Full Swing"))
        return parts.join(QLatin1Char(';')).contains(QLatin1StringView("Ceramic res")) ? OutsideClock::Resonator
                                                                                       : OutsideClock::Crystal;
    if (holds("Ext. RC") || holds("External RC"))
        return OutsideClock::RcNetwork;
    if (holds("Ext. Clock") || holds("External Clock") || holds("Ext. CK"))
        return OutsideClock::Clock;
    return OutsideClock::None;
}

unsigned clockDivisor(const BitField& field)
{
    const bool divides = field.name == "CKDIV8" && tidyCaption(field.caption).starts_with("Divide clock by 8");
    return divides ? 8 : 0;
}

} // namespace kestrane::atdf
