#include "makefile/avrdudeswitches.h"

#include "ini/messagetext.h"

#include <regex>
#include <stdexcept>

namespace kestrane {

namespace {

// The patterns are compiled on first use: as globals, every start of every program that links the
// core would pay for compiling them (a third of kestrane-cli --help).

// Up to 999 999 999: avrdude keeps the rate in an int.
const std::regex& baudRatePattern()
{
    static const std::regex pattern("[1-9][0-9]{0,8}");
    return pattern;
}

// A decimal number, then nothing (microseconds) or the units avrdude knows, in the letter cases it
// takes: "hz" in any case, and before it "k" or "M"/"m".
const std::regex& bitClockPattern()
{
    static const std::regex pattern("([0-9]+\\.?[0-9]*|\\.[0-9]+)([hH][zZ]|[kMm][hH][zZ])?");
    return pattern;
}

bool hasNonZeroDigit(const std::string& text)
{
    return text.find_first_of("123456789") != std::string::npos;
}

} // namespace

std::string baudSwitch(const std::string& baud)
{
    if (!std::regex_match(baud, baudRatePattern()))
        throw std::runtime_error("Baud rate " + quotedValue(baud)
                                 + " is not one avrdude takes: give a whole number of bits "
                                   "per second without leading zeros, such as 115200, or leave it empty.");
    return "-b " + baud;
}

std::string bitClockSwitch(const std::string& bitClock)
{
    std::smatch parts;
    if (!std::regex_match(bitClock, parts, bitClockPattern()) || !hasNonZeroDigit(parts[1].str()))
        throw std::runtime_error("Bit clock " + quotedValue(bitClock)
                                 + " is not one avrdude takes: give a period in "
                                   "microseconds above 0, such as 10 or 1.5, or a frequency such as 125kHz, "
                                   "or leave it empty.");
    return "-B " + bitClock;
}

std::vector<std::string> avrdudeConnectionArguments(const std::string& part, const AvrdudeSettings& avrdude)
{
    std::vector<std::string> arguments{"-p", part};
    if (!avrdude.port.empty())
        arguments.insert(arguments.end(), {"-P", avrdude.port});
    arguments.insert(arguments.end(), {"-c", avrdude.programmer});
    // The switch and its value as two arguments, as the shell splits the makefile's line.
    const auto addSwitch = [&](const std::string& text) {
        const std::size_t blank = text.find(' ');
        arguments.push_back(text.substr(0, blank));
        arguments.push_back(text.substr(blank + 1));
    };
    if (!avrdude.baud.empty())
        addSwitch(baudSwitch(avrdude.baud));
    if (!avrdude.bitClock.empty())
        addSwitch(bitClockSwitch(avrdude.bitClock));
    if (avrdude.increaseVerbosity)
        arguments.insert(arguments.end(), {"-v", "-v"});
    return arguments;
}

} // namespace kestrane
