// kestrane-cli chip read and chip write: the chip's signature, fuses and lock byte through avrdude.
#include "cli/cli.h"
#include "cli/interruptguard.h"
#include "cli/lockoutrefusal.h"
#include "cli/processorfiles.h"
#include "cli/projectmakefile.h"

#include "actions/chipaction.h"
#include "micro/fuselist.h"
#include "micro/lockout.h"
#include "micro/signaturelookup.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace kestrane::cli {

namespace {

// Gives one line such as "high 217 0xD9" followed by the binary form. The name is copied into a
// std::string because "%s" needs a terminating zero; that copy lives until snprintf has returned.
// Text beyond 63 characters would be cut.
std::string byteLine(FuseByteIndex byte, std::uint8_t value)
{
    char buffer[64];
    std::snprintf(buffer,
                  sizeof buffer,
                  "%s %d 0x%02X %s",
                  std::string(fuseByte(byte).cliName).c_str(),
                  value,
                  value,
                  byteToBin(value).c_str());
    return buffer;
}

// The chip as a project reaches it.
struct ProjectChip {
    // Kept beside the target because a write also needs the project's fuse settings and the
    // processor's options.
    ProjectProcessor loaded;
    ChipTarget target;
};

// The caller must have checked that there is one positional argument, since front() on an empty
// list is undefined. The project is loaded first, as the target is built from its processor and
// avrdude settings.
ProjectChip projectChip(const QCommandLineParser& parser, const std::string& defaultDir)
{
    const std::string dir = descriptionDirectory(parser, defaultDir);
    ProjectChip chip{projectProcessor(parser.positionalArguments().front().toStdString(), dir), {}};
    chip.target =
        chipTarget(chip.loaded.processorName, chip.loaded.processor.description(), chip.loaded.project.avrdude, dir);
    return chip;
}

// Runs a read or a write to its end, avrdude's lines going to `toolOut`; Ctrl+C cancels it.
ChipResult runChip(const std::function<void(ChipAction&)>& start, std::ostream& toolOut)
{
    // Loop and result are declared before the action, whose callbacks refer to both. The result is
    // filled in by the last callback, which then ends the loop.
    QEventLoop loop;
    ChipResult result;
    ChipAction action({[&](const std::string& commandLine) { toolOut << commandLine << std::endl; },
                       [&](const std::vector<std::string>& lines) {
                           for (const std::string& line : lines)
                               toolOut << line << '\n';
                           toolOut.flush();
                       },
                       {},
                       [&](const ChipResult& ended) {
                           result = ended;
                           loop.quit();
                       }});
    // `start` chooses between a read and a write; waiting, cancelling and output are the same for
    // both.
    runToEnd(
        loop, [&] { start(action); }, [&] { action.cancel(); }, [&] { return action.running(); });
    return result;
}

// The signature is the one read from the chip, while the name after it comes from the project.
// Bytes without a value are left out rather than shown as 0 or 255.
void printReading(std::ostream& out, const ChipTarget& target, const ChipReading& reading)
{
    out << "signature " << signatureText(reading.signature) << ' ' << target.processor << '\n';
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (reading.bytes[byte])
            out << byteLine(byte, *reading.bytes[byte]) << '\n';
}

// QJsonObject keeps its keys sorted, so "fuses" comes before "signature" and the bytes do not
// follow ShownFuseOrder. Readers should go by key.
void printJson(std::ostream& out, const ChipReading& reading)
{
    QJsonObject fuses;
    // The name is passed with its length, so it needs no terminating zero.
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (reading.bytes[byte])
            fuses.insert(QString::fromLatin1(fuseByte(byte).cliName.data(),
                                             static_cast<qsizetype>(fuseByte(byte).cliName.size())),
                         *reading.bytes[byte]);
    const QJsonObject object{{QStringLiteral("signature"), QString::fromStdString(signatureText(reading.signature))},
                             {QStringLiteral("fuses"), fuses}};
    // The indented form already ends in a line break, so none is added.
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// Shared by read and write, so that projectChip finds the same argument and --dir in both.
void addCommonOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("PROJECT"), QStringLiteral("The project file (.Prj)."));
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Read descriptions from DIR."), QStringLiteral("DIR")});
}

int runChipRead(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out,
                std::ostream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the chip's signature, its fuse bytes and lock byte with avrdude, through the project's programmer,\n"
        "port, baud rate and bit clock, and prints them as 'fuses' does: high, low, ext and lock in decimal, hex\n"
        "and binary (the bytes the processor lacks left out)."));
    addCommonOptions(parser);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object: \"signature\" and \"fuses\"; avrdude's "
                                                 "output goes to standard error."));
    parser.addOption(json);
    if (!parseArguments(parser, "chip read", args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure("chip read takes one PROJECT", helpText(parser, "chip read"));
    const bool asJson = parser.isSet(json);

    const ProjectChip chip = projectChip(parser, defaultDir);
    // With --json avrdude's lines move to `err`, leaving `out` to the object.
    const ChipResult result = runChip([&](ChipAction& action) { action.startRead(chip.target); }, asJson ? err : out);
    // Has to come before the reading is used: `reading` is optional, and the code below
    // dereferences it without a further test.
    if (!result.succeeded)
        throw CommandError(result.error);
    if (asJson)
        printJson(out, *result.reading);
    else
        printReading(out, chip.target, *result.reading);
    return Success;
}

// The chip's bytes as a read gave them; a byte it lacks as 255, as its unused bits read.
FuseBytes chipBytesOf(const ChipReading& reading)
{
    // Entries that ShownFuseOrder does not name keep the 255 set here.
    FuseBytes bytes{255, 255, 255, 255, 255};
    for (const FuseByteIndex byte : ShownFuseOrder)
        bytes[byte] = reading.bytes[byte].value_or(255);
    return bytes;
}

// Works in a fixed order: refuse what cannot be written, read the chip, weigh the change, show it,
// write, and print what was read back. It takes no `err`, because avrdude's lines and the results
// all go to `out`.
int runChipWrite(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the chip, then writes the project's fuse bytes and lock byte whose Write box is ticked, verified,\n"
        "and reads them back. A change that can cut you off from the chip (SPIEN cleared, RSTDISBL or DWEN set,\n"
        "lock bits set, an external clock source) is refused unless --yes-lockout is given."));
    addCommonOptions(parser);
    const QCommandLineOption yesLockout = yesLockoutOption();
    parser.addOption(yesLockout);
    if (!parseArguments(parser, "chip write", args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure("chip write takes one PROJECT", helpText(parser, "chip write"));

    const ProjectChip chip = projectChip(parser, defaultDir);
    const AvrdudeSettings& settings = chip.loaded.project.avrdude;
    // What cannot be written is refused before the chip is read.
    chipWriteCommand(chip.target, settings.fuses, settings.writeFuses);

    // The read gives the chip's present bytes, without which the risk of the change could not be
    // judged. If it fails, nothing is written.
    const ChipResult read = runChip([&](ChipAction& action) { action.startRead(chip.target); }, out);
    if (!read.succeeded)
        throw CommandError(read.error);
    const FuseBytes before = chipBytesOf(*read.reading);
    // Starts as a copy, so a byte whose Write box is not ticked counts as unchanged. If the chip's
    // high byte is 0xD9 and the project has 0xDA, `after` holds 0xDA when high is ticked and 0xD9
    // otherwise.
    FuseBytes after = before;
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (settings.writeFuses[byte])
            after[byte] = settings.fuses[byte];
    const std::vector<LockoutRisk> risks =
        lockoutRisks(chip.loaded.processor.options(), before, after, settings.writeFuses);
    // Tested before the write starts, since a lockout could not be taken back through the same
    // programmer afterwards. With --yes-lockout the risks are passed over without a message.
    if (!risks.empty() && !parser.isSet(yesLockout))
        throw CommandError("refused: this write can lock you out of the chip:\n" + lockoutMessage(risks)
                           + "\nGive --yes-lockout to write it all the same.");

    // Shown ahead of the write, so the old values are on record even if it fails midway. A ticked
    // byte is listed even when its value stays the same.
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (settings.writeFuses[byte])
            out << fuseByte(byte).cliName << ' ' << hexByte(before[byte]) << " -> " << hexByte(after[byte]) << '\n';
    // Gets the project's bytes together with the ticks, not `after`, which served the comparison
    // and the lines above.
    const ChipResult written =
        runChip([&](ChipAction& action) { action.startWrite(chip.target, settings.fuses, settings.writeFuses); }, out);
    // A reading is printed even when the write did not succeed, so the user sees the chip's state
    // before the error. It may be absent, hence the test.
    if (written.reading) {
        out << "read back:\n";
        printReading(out, chip.target, *written.reading);
    }
    if (!written.succeeded)
        throw CommandError(written.error);
    return Success;
}

const char* const ChipUsage = "Usage: kestrane-cli chip read|write PROJECT.Prj [OPTIONS]\n"
                              "\n"
                              "  chip read PROJECT.Prj [--json]         read the signature, fuses and lock byte\n"
                              "  chip write PROJECT.Prj [--yes-lockout] write the bytes whose Write box is ticked\n";

} // namespace

// Picks the subcommand by the first word and passes on the rest: "read", "P.Prj", "--json" reaches
// runChipRead as "P.Prj", "--json". The helper of the same name above differs in its parameters.
int runChip(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    // Must come first, as begin() + 1 and front() below need at least one argument.
    if (args.empty())
        throw UsageFailure("chip needs read or write", ChipUsage);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args.front() == "read")
        return runChipRead(rest, defaultDir, out, err);
    if (args.front() == "write")
        return runChipWrite(rest, defaultDir, out);
    // Covers help asked for in place of a subcommand; after read or write, the option goes to that
    // command's own parser.
    if (args.front() == "--help" || args.front() == "-h") {
        out << ChipUsage;
        return Success;
    }
    // Matching is exact, so "Read" or "READ" ends here too.
    throw UsageFailure("unknown chip command " + args.front(), ChipUsage);
}

} // namespace kestrane::cli
