/*
 * Builds the avrdude command lines that read or write a chip's signature, fuses and lock byte,
 * parses the files a read leaves behind, and words what went wrong. chipTarget gathers what the
 * command builders and messages need. A read runs the command of chipReadCommand and then calls
 * readChipFiles with the same directory; the two agree on file names through memoryFile and
 * SignatureFile. No process is started here: the functions return commands, values and texts, or
 * throw std::runtime_error with a message for the user. The command builders do not check the
 * programmer themselves; requireChipProgrammer does that separately.
 */
#include "actions/chipcommands.h"

#include "actions/toolproblems.h"
#include "ini/messagetext.h"
#include "ini/wholefile.h"
#include "makefile/avrdudeswitches.h"
#include "micro/chipbytes.h"
#include "micro/signaturelookup.h"
#include "project/programmers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace kestrane {

namespace {

// A bit clock four times as slow as the one set: avrdude's -B in microseconds, as the field takes it.
std::string slowerBitClock(const std::string& bitClock)
{
    // The floor of the suggestion as well as the fallback: "4" would give 16 and yields "32",
    // while "10" yields "40".
    constexpr double suggested = 32;
    try {
        std::size_t used = 0;
        const double microseconds = std::stod(bitClock, &used);
        // stod stops at the first character it cannot use, so "125kHz" gives 125 without throwing.
        // Comparing the length used with the whole text keeps such a frequency from being taken
        // for microseconds.
        if (used == bitClock.size() && microseconds * 4 > suggested) {
            char text[32];
            // %g drops trailing zeros, so 40 is written "40" and not "40.000000".
            std::snprintf(text, sizeof text, "%g", microseconds * 4);
            return text;
        }
    } catch (const std::exception&) {
        // A frequency ("125kHz") or nothing: the usual slow value.
    }
    return "32";
}

// True when one of the texts occurs anywhere in one of the lines. The search respects letter case,
// so callers list each spelling they want found.
bool anyLineHas(const std::vector<std::string>& lines, std::initializer_list<std::string_view> texts)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::any_of(
            texts.begin(), texts.end(), [&](std::string_view text) { return line.find(text) != std::string::npos; });
    });
}

std::string memoryFile(FuseByteIndex byte)
{
    return std::string(fuseByte(byte).memory);
}

constexpr const char* SignatureFile = "signature";

} // namespace

std::string byteName(FuseByteIndex byte)
{
    switch (byte) {
    case FuseHigh:
        return "high fuse";
    case FuseLow:
        return "low fuse";
    case FuseExt:
        return "extended fuse";
    case FuseBoot:
        return "lock byte";
    case FuseSpare:
        break;
    }
    // Placed after the switch so that a value that is no enumerator gets a name too.
    return "spare byte";
}

std::string hexByte(std::uint8_t value)
{
    char text[8];
    // Two digits at least, so 5 becomes "0x05"; the longest result takes five of the eight
    // characters, its terminator included.
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

ChipTarget chipTarget(const std::string& processor, const ProcessorDescription& description,
                      const AvrdudeSettings& avrdude, const std::string& descriptionDir)
{
    // The values follow the order of ChipTarget's members. The first two are both strings, so
    // swapping them would still compile and pass the display name to avrdude as its part.
    return {processor, description.microName, description.signature, chipBytes(description), avrdude, descriptionDir};
}

void requireChipProgrammer(const AvrdudeSettings& avrdude)
{
    if (avrdude.programmer.empty())
        throw std::runtime_error("No programmer is chosen: choose the in-system programmer the chip is wired to on "
                                 "the Programmer page.");
    if (isBootloader(avrdude.programmer))
        throw std::runtime_error(avrdude.programmer
                                 + " uploads through a bootloader, which can neither read nor write fuses and lock "
                                   "bits. Choose the in-system programmer the chip is wired to (usbasp, avrisp2, "
                                   "stk500v1 for an Arduino as ISP, ...) on the Programmer page.");
}

ToolCommand chipReadCommand(const ChipTarget& target, const std::string& directory)
{
    std::vector<std::string> arguments = avrdudeConnectionArguments(target.part, target.avrdude);
    arguments.push_back("-F");
    // Files named relative to the directory avrdude runs in: a path with a colon would split the -U.
    arguments.insert(arguments.end(), {"-U", std::string("signature:r:") + SignatureFile + ":h"});
    // The memory's name doubles as the file's name, which gives "hfuse:r:hfuse:h" for the high
    // fuse. readChipFiles looks for the same names, so a change here must be made there too.
    for (const FuseByteIndex byte : target.bytes)
        arguments.insert(arguments.end(), {"-U", memoryFile(byte) + ":r:" + memoryFile(byte) + ":h"});
    return {"avrdude", arguments, directory};
}

ToolCommand chipWriteCommand(const ChipTarget& target, const FuseBytes& values, const FuseWriteFlags& written)
{
    // Unlike the read, this adds no -F: with it, avrdude would go on to write the fuses of a chip
    // whose signature is not the part's.
    std::vector<std::string> arguments = avrdudeConnectionArguments(target.part, target.avrdude);
    bool any = false;
    // avrdude carries out its -U options in the order given, so this order decides when each byte
    // is written. The lock byte has to come last, because lock bits once set can bar further fuse
    // writes.
    for (const FuseByteIndex byte : MakefileFuseOrder) {
        if (!written[byte])
            continue;
        // Thrown while the command is still being built, so a request with one impossible byte
        // writes none of the others either.
        if (std::find(target.bytes.begin(), target.bytes.end(), byte) == target.bytes.end())
            throw std::runtime_error("The " + target.processor + " has no " + byteName(byte)
                                     + ": untick its Write box (" + std::string(fuseByte(byte).caption)
                                     + ") on the Programmer page.");
        // The "m" format takes the value from the command line itself, as in "hfuse:w:0xD9:m", so
        // no file is needed.
        arguments.insert(arguments.end(), {"-U", memoryFile(byte) + ":w:" + hexByte(values[byte]) + ":m"});
        any = true;
    }
    // Without a -U, avrdude would merely connect and end, which would look like a successful
    // write.
    if (!any)
        throw std::runtime_error("No byte is to be written: tick the Write box of each byte to write on the Programmer "
                                 "page.");
    // The directory stays empty because the command names no files.
    return {"avrdude", arguments, {}};
}

// Splits the text at commas and white space and converts each item. A run of separators counts as
// one, so "0x1e, 0x93\n" gives two bytes.
std::vector<std::uint8_t> parseAvrdudeHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    // Always throws. The text is only a clause, as readChipFiles puts the file's name in front of
    // it.
    const auto refuse = [&] { throw std::runtime_error("it holds " + quotedValue(text) + ", not bytes"); };
    while (at < text.size()) {
        while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) != 0 || text[at] == ','))
            ++at;
        // Only separators were left, such as the newline that ends the file.
        if (at == text.size())
            break;
        const std::size_t end = text.find_first_of(", \t\r\n", at);
        const std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        std::size_t used = 0;
        unsigned long value = 0;
        try {
            // Base 0 lets the prefix choose: "0x1e" is 30, "30" is 30 as well, and "010" is octal,
            // 8.
            value = std::stoul(item, &used, 0);
        } catch (const std::exception&) {
            refuse();
        }
        // stoul ignores what follows the number ("0x1g" gives 1) and accepts a sign, wrapping
        // negative values round, so the length and the sign are tested besides the range. The item
        // has at least one character, since the skipping loop stopped on one that is no separator.
        if (used != item.size() || value > 0xFF || item.front() == '-' || item.front() == '+')
            refuse();
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    if (bytes.empty())
        refuse();
    return bytes;
}

ChipReading readChipFiles(const ChipTarget& target, const std::string& directory)
{
    // The name is appended to the directory as it is, so the directory must end in its separator.
    const auto readBytes = [&](const std::string& name, std::size_t count) {
        const std::string path = directory + name;
        const std::optional<std::string> text = readWholeFile(path);
        if (!text)
            throw std::runtime_error("avrdude did not write " + nativePath(path) + ".");
        // The wrong count is thrown inside the try on purpose: the handler then adds the path to
        // it, just as it does to parseAvrdudeHex's refusals.
        try {
            std::vector<std::uint8_t> bytes = parseAvrdudeHex(*text);
            if (bytes.size() != count)
                throw std::runtime_error("it holds " + std::to_string(bytes.size()) + " bytes, not "
                                         + std::to_string(count));
            return bytes;
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("What avrdude read into " + nativePath(path) + " cannot be used: " + error.what()
                                     + ".");
        }
    };
    ChipReading reading;
    const std::vector<std::uint8_t> signature = readBytes(SignatureFile, 3);
    // readBytes has made sure there are exactly three bytes, so the copy fills the signature and
    // does not run past its end.
    std::copy(signature.begin(), signature.end(), reading.signature.begin());
    for (const FuseByteIndex byte : target.bytes)
        reading.bytes[byte] = readBytes(memoryFile(byte), 1).front();
    return reading;
}

bool nothingAnswered(const ChipSignature& signature)
{
    return signature == ChipSignature{0, 0, 0} || signature == ChipSignature{0xFF, 0xFF, 0xFF};
}

std::string nothingAnsweredMessage(const ChipSignature& signature, const std::string& bitClock)
{
    const std::string slower = slowerBitClock(bitClock);
    return "Nothing answered: the chip's signature reads 0x" + signatureText(signature)
           + ". Check the wiring from the programmer to the chip (MISO, MOSI, SCK, RESET and GND), that the chip "
             "has power, and for a chip on a slow clock (128 kHz, or 1 MHz with the clock divided by 8) set a "
             "slower Bit clock on the Programmer page: try "
           + slower + " (avrdude -B " + slower + ").";
}

std::string signatureMismatchMessage(const ChipTarget& target, const ChipSignature& signature,
                                     const std::vector<std::string>& processors)
{
    std::string which;
    // Joins the names as "A", "A or B" or "A, B or C".
    for (std::size_t i = 0; i < processors.size(); ++i)
        which += (i == 0 ? "" : i + 1 == processors.size() ? " or " : ", ") + processors[i];
    // A description without a signature simply leaves the parenthesis out of both messages.
    const std::string expected = target.signature ? " (0x" + signatureText(*target.signature) + ")" : "";
    if (processors.empty())
        return "The chip's signature 0x" + signatureText(signature) + " is not the " + target.processor + "'s"
               + expected + ", and no processor description has it. Check which chip is wired to the programmer.";
    // front() needs at least one processor; the empty list has returned above.
    return "The chip is an " + which + ": its signature 0x" + signatureText(signature) + " is not the "
           + target.processor + "'s" + expected + ". Select the " + processors.front()
           + " as the processor, or wire the " + target.processor + " to the programmer.";
}

// The tests run from the particular to the general and the first match wins, so moving one changes
// which cause is told when the output fits several.
std::optional<std::string> explainChipFailure(const std::vector<std::string>& lines, const ChipTarget& target)
{
    const std::string& programmer = target.avrdude.programmer;
    if (anyLineHas(lines, {"programmer id", "Can't find programmer"}))
        return "avrdude does not know the programmer " + quotedValue(programmer)
               + ": choose another on the Programmer page (kestrane-cli programmers lists those it knows).";
    // The port's and the USB programmer's problems are told as for an upload.
    if (auto port = explainAvrdudeFailure(lines);
        port && anyLineHas(lines, {"ser_open()", "open port", "open device", "USB"}))
        return port;
    // Also reached when explainAvrdudeFailure did find a cause but no line speaks of a port, a
    // device or USB; that cause is held back until the end.
    if (auto noAnswer = explainNoAnswer(lines, programmer, target.avrdude.port))
        return noAnswer;
    if (anyLineHas(lines, {"Expected signature for"}))
        return "The chip's signature is not the " + target.processor
               + "'s: read the chip to see which processor it is, and select that one.";
    // The later search leaves out the first word, so "signature = 0xffffff" matches both spellings
    // listed here.
    if (anyLineHas(lines,
                   {"Device signature = 0x000000",
                    "device signature = 0x000000",
                    "Device signature = 0xffffff",
                    "device signature = 0xffffff",
                    "target doesn't answer",
                    "initialization failed",
                    "program enable"}))
        return nothingAnsweredMessage(anyLineHas(lines, {"signature = 0xffffff"}) ? ChipSignature{0xFF, 0xFF, 0xFF}
                                                                                  : ChipSignature{0, 0, 0},
                                      target.avrdude.bitClock);
    // No chip-specific cause fitted, so the general explanation is given after all, if there is
    // one.
    return explainAvrdudeFailure(lines);
}

} // namespace kestrane
