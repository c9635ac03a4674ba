/*
 * Turns the argument vector into one SimulatorOptions, or throws std::invalid_argument at the
 * first thing it cannot accept. A single pass collects the sketch path and the option values. Fuse
 * bytes wait in a side array until the pass ends, because which fuses exist and what they default
 * to depends on the chip, which a later argument may still change. Numeric text goes through one
 * range-checked parser.
 */
#include "simulatoroptions.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

const char* const simulatorUsage =
    "usage: isp_simulator SKETCH.hex [--target CHIP|none] [--low BYTE] [--high BYTE] [--ext BYTE] [--lock BYTE]\n"
    "                     [--crystal HZ] [--idle-miso BYTE] [--dump FILE] [--seconds SECONDS]\n";

namespace {

// Base 0 lets the prefix choose the radix: "0x62" gives 98, "98" gives 98 and "010" gives 8.
// `maximum` is inclusive.
unsigned long number(std::string_view option, const std::string& text, unsigned long maximum)
{
    char* end = nullptr;
    // strtoul sets errno on overflow but never clears it, so an old error would otherwise reject
    // good input.
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // Empty text parses as 0 with `end` at the terminator, so it needs its own test. strtoul also
    // accepts a minus sign and negates the result as unsigned, hence the look at the first
    // character.
    if (text.empty() || *end != '\0' || errno != 0 || value > maximum || text[0] == '-')
        throw std::invalid_argument(std::string(option) + " takes a number up to " + std::to_string(maximum)
                                    + ", not \"" + text + "\"");
    return value;
}

constexpr const char* fuseNames[TargetFuseCount] = {"low", "high", "extended"};

std::uint8_t byteValue(std::string_view option, const std::string& text)
{
    return static_cast<std::uint8_t>(number(option, text, 0xFF));
}

} // namespace

SimulatorOptions parseSimulatorOptions(int argc, char* argv[])
{
    SimulatorOptions options;
    options.target = findTargetChip("ATtiny85");
    // An empty optional means the option was not given, which keeps an explicit 0xFF distinct from
    // the factory default.
    std::optional<std::uint8_t> fuses[TargetFuseCount];
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, 2) != "--") {
            if (!options.sketchHex.empty())
                throw std::invalid_argument("one sketch only, not also \"" + std::string(argument) + "\"");
            options.sketchHex = argument;
            continue;
        }
        // Each option takes a value, and the next argument is consumed as that value even if it
        // begins with "--".
        if (i + 1 == argc)
            throw std::invalid_argument(std::string(argument) + " needs a value");
        const std::string value = argv[++i];
        if (argument == "--target") {
            options.target = value == "none" ? nullptr : findTargetChip(value);
            if (value != "none" && !options.target)
                throw std::invalid_argument("no target chip \"" + value + "\"; there are " + targetChipNames()
                                            + ", and none");
        } else if (argument == "--low") {
            fuses[LowFuse] = byteValue(argument, value);
        } else if (argument == "--high") {
            fuses[HighFuse] = byteValue(argument, value);
        } else if (argument == "--ext") {
            fuses[ExtendedFuse] = byteValue(argument, value);
        } else if (argument == "--lock") {
            options.lock = byteValue(argument, value);
        } else if (argument == "--crystal") {
            options.crystalHz = static_cast<std::uint32_t>(number(argument, value, 100'000'000));
        } else if (argument == "--idle-miso") {
            options.idleMiso = byteValue(argument, value);
        } else if (argument == "--dump") {
            options.dumpPath = value;
        } else if (argument == "--seconds") {
            options.timeLimit = static_cast<double>(number(argument, value, 86400));
            if (options.timeLimit <= 0)
                throw std::invalid_argument("--seconds must be above 0");
        } else {
            throw std::invalid_argument("unknown option " + std::string(argument));
        }
    }
    if (options.sketchHex.empty())
        throw std::invalid_argument("no sketch given");
    if (!options.target) {
        for (const auto& fuse : fuses)
            if (fuse)
                throw std::invalid_argument("fuse values need a target chip");
        return options;
    }
    for (int byte = 0; byte < TargetFuseCount; ++byte) {
        if (fuses[byte] && !options.target->hasFuse(static_cast<TargetFuse>(byte)))
            throw std::invalid_argument(std::string(options.target->name) + " has no " + fuseNames[byte] + " fuse");
        // With ATtiny85 and only "--low 0xE2", this gives 0xE2, 0xDF and 0xFF: the first from the
        // command line, the others from the factory.
        options.fuses[byte] = fuses[byte].value_or(options.target->factoryFuses[byte]);
    }
    return options;
}
