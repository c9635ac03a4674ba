#include "makefile/generator.h"

#include "makefile/avrdudeswitches.h"
#include "makefile/makefiletext.h"
#include "makefile/ownmakefile.h"
#include "makefile/template.h"
#include "project/programmers.h"
#include "project/sourceentries.h"

#include "ini/wholefile.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace kestrane {

namespace {

#ifdef _WIN32
constexpr std::string_view LineEnd = "\r\n";
#else
constexpr std::string_view LineEnd = "\n";
#endif

// Every text of the settings that goes into the makefile, under the name the window shows it by:
// each must be a plain name. The port may hold colons ("usb:001:004", "net:host:2000").
void checkTexts(const MakefileSettings& s)
{
    // The placeholder for a description without a name is the program's own text.
    if (s.microName != UnnamedProcessor)
        checkAvrdudeName("The processor name (MCU)", s.microName);
    checkPlainName("Output Format", s.format);
    checkTargetName("Target C file", s.target);
    checkPlainName("C Standard", s.cStandard);
    checkPlainName("Optimization level", s.optimize);
    for (const std::string& file : s.cFiles)
        checkSourceName("C Files entry", file);
    for (const std::string& file : s.asmFiles)
        checkSourceName("Assembly Files entry", file);
    checkAvrdudeName("Programmer", s.avrdude.programmer);
    checkPlainName("Port", s.avrdude.port, ":");
}

// The makefile being built and the position where the next line goes in.
class MakefileText {
public:
    explicit MakefileText(std::vector<std::string> lines)
        : lines_(std::move(lines))
    {
    }

    // Moves the insertion point to the last line beginning with the key; to 0 when none does.
    void findLine(std::string_view key)
    {
        at_ = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (std::string_view(lines_[i]).starts_with(key))
                at_ = i;
    }

    void addLine(std::string text)
    {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at_), std::move(text));
        ++at_;
    }

    // An option: the comments that explain it, its line (commented out when it is off) and a blank.
    void addOption(std::initializer_list<std::string> comments, bool active, const std::string& option)
    {
        for (const std::string& comment : comments)
            addLine(comment);
        addLine(active ? option : "#" + option);
        addLine(" ");
    }

    void replaceLine(std::string text)
    {
        if (at_ < lines_.size())
            lines_[at_] = std::move(text);
        else
            lines_.push_back(std::move(text));
        ++at_;
    }

    // The files of one list: the first in place of the line "<variable> =", the others below
    // it, each as "<variable> += <file>". An empty list leaves the line as it is.
    void putList(const std::string& variable, const std::vector<std::string>& files,
                 std::string (*withSuffix)(std::string_view))
    {
        findLine(variable + " =");
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string line = variable;
            line += i == 0 ? " = " : " += ";
            line += withSuffix(files[i]);
            if (i == 0)
                replaceLine(std::move(line));
            else
                addLine(std::move(line));
        }
    }

    std::vector<std::string>& lines() { return lines_; }

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

std::string includeDirectories(const std::vector<std::string>& directories)
{
    std::string line = "EXTRAINCDIRS = ";
    for (const std::string& directory : directories)
        line += " " + quotedIncludeDirectory("Include directory", directory);
    return line;
}

void replaceAssignments(std::vector<std::string>& lines, const MakefileSettings& s)
{
    const std::array<std::pair<std::string_view, std::string>, 7> replacements{{
        {"MCU =", "MCU = " + s.microName},
        {"F_CPU =", "F_CPU = " + std::to_string(s.cpuFrequency)},
        {"FORMAT =", "FORMAT = " + s.format},
        {"TARGET =", "TARGET = " + s.target},
        {"CSTANDARD =", "CSTANDARD = -std=" + s.cStandard},
        {"OPT =", "OPT = " + s.optimize},
        {"EXTRAINCDIRS =", includeDirectories(s.includeDirs)},
    }};
    for (std::string& line : lines) {
        for (const auto& [key, replacement] : replacements) {
            if (std::string_view(line).starts_with(key)) {
                line = replacement;
                break;
            }
        }
    }
}

// The avrdude settings, in place of the template's empty "AVRDUDE_FLAGS =".
void putAvrdudeBlock(MakefileText& text, const AvrdudeSettings& avrdude)
{
    text.findLine("AVRDUDE_FLAGS =");
    text.addLine(" ");
    text.replaceLine("AVRDUDE_PROGRAMMER = " + avrdude.programmer);
    text.addLine(" ");
    text.addLine("AVRDUDE_PORT = " + avrdude.port);
    text.addLine(" ");
    // With no port, a bare "-P" would take "-c" for the port and avrdude would find no programmer;
    // it then uses the programmer's own default port ("usb" for USB ones).
    if (avrdude.port.empty())
        text.addLine("AVRDUDE_FLAGS = -p $(MCU) $(if $(AVRDUDE_PORT),-P $(AVRDUDE_PORT)) -c $(AVRDUDE_PROGRAMMER)");
    else
        text.addLine("AVRDUDE_FLAGS = -p $(MCU) -P $(AVRDUDE_PORT) -c $(AVRDUDE_PROGRAMMER)");
    text.addLine(" ");
    if (!avrdude.baud.empty())
        text.addOption({"# Speed of the serial line to the programmer or bootloader"},
                       true,
                       "AVRDUDE_FLAGS += " + baudSwitch(avrdude.baud));
    if (!avrdude.bitClock.empty())
        text.addOption({"# ISP bit clock: slower for a chip that runs at 128 kHz or 1 MHz"},
                       true,
                       "AVRDUDE_FLAGS += " + bitClockSwitch(avrdude.bitClock));
    text.addOption({"# Uncomment the following if you do /not/ wish a verification to be",
                    "# performed after programming the device."},
                   avrdude.disableAutoVerify,
                   "AVRDUDE_FLAGS += -V");
    text.addOption({"# Writing the flash data"}, avrdude.writeFlash, "AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex");
    text.addOption({"# Writing the eeprom data"}, avrdude.writeEeprom, "AVRDUDE_FLAGS += -U eeprom:w:$(TARGET).eep");
    text.addOption({"# Increase verbosity level.  Please use this when submitting bug",
                    std::string("# reports about avrdude. See <") + AvrdudePageAddress + ">",
                    "# to submit bug reports."},
                   avrdude.increaseVerbosity,
                   "AVRDUDE_FLAGS += -v -v");
    text.addOption({"# Run processor after programming"}, avrdude.runAfterProgramming, "AVRDUDE_FLAGS += -E noreset");
    // "Enable Cycle Counter" keeps its box, but avrdude 7 stops at -y, so the switch is never active.
    text.addOption({"# The erase cycle counter (\"Enable Cycle Counter\") needs -y, which avrdude 7",
                    "# refuses (\"erase cycle counter no longer supported\"): the switch stays a",
                    "# comment whether the box is ticked or not."},
                   false,
                   "AVRDUDE_ERASE_COUNTER = -y");
    // Through a bootloader fuse reads give 0 and writes fail or "verify" a 0: no fuse line is active.
    const bool bootloader = isBootloader(avrdude.programmer);
    if (bootloader) {
        text.addLine("# " + avrdude.programmer + " uploads through a bootloader, which cannot write fuses or lock");
        text.addLine("# bits: the lines below stay comments whatever the Write boxes say.");
        text.addLine(" ");
    }
    for (const FuseByteIndex byte : MakefileFuseOrder) {
        const FuseByte& row = fuseByte(byte);
        text.addOption({std::string(row.makefileComment)},
                       avrdude.writeFuses[byte] && !bootloader,
                       std::string(row.makefileVariable) + " += -U " + std::string(row.memory)
                           + ":w:" + std::to_string(avrdude.fuses[byte]) + ":m");
    }
}

} // namespace

std::vector<std::string> generateMakefile(const MakefileSettings& settings)
{
    checkTexts(settings);
    MakefileText text(makefileTemplate());
    replaceAssignments(text.lines(), settings);
    text.putList("SRC", settings.cFiles, cSourceFile);
    text.putList("ASRC", settings.asmFiles, asmSourceFile);
    putAvrdudeBlock(text, settings.avrdude);
    markAsOwnMakefile(text.lines());
    return std::move(text.lines());
}

void saveMakefile(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        (text += line) += LineEnd;
    try {
        replaceWholeFile(path, text);
    } catch (const FileError& error) {
        throw std::runtime_error("Cannot create file " + nativePath(path) + ": " + error.reason());
    }
}

} // namespace kestrane
