// kestrane-cli chip read and chip write: the chip's signature, fuses and lock byte through avrdude.
#include "cli/cli.h"
#include "cli/interruptguard.h"
#include "cli/processorfiles.h"
#include "cli/projectmakefile.h"

#include "actions/chipaction.h"
#include "micro/fuselist.h"
#include "micro/signaturelookup.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace kestrane::cli {

namespace {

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
    ProjectProcessor loaded;
    ChipTarget target;
};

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
    const InterruptGuard guard;
    QTimer interruptWatch;
    QObject::connect(&interruptWatch, &QTimer::timeout, &loop, [&] {
        if (InterruptGuard::takeInterrupt())
            action.cancel();
    });
    interruptWatch.start(50);
    try {
        start(action);
    } catch (const std::runtime_error& error) {
        throw CommandError(error.what());
    }
    if (action.running())
        loop.exec();
    return result;
}

void printReading(std::ostream& out, const ChipTarget& target, const ChipReading& reading)
{
    out << "signature " << signatureText(reading.signature) << ' ' << target.processor << '\n';
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (reading.bytes[byte])
            out << byteLine(byte, *reading.bytes[byte]) << '\n';
}

void printJson(std::ostream& out, const ChipReading& reading)
{
    QJsonObject fuses;
    for (const FuseByteIndex byte : ShownFuseOrder)
        if (reading.bytes[byte])
            fuses.insert(QString::fromLatin1(fuseByte(byte).cliName.data(),
                                             static_cast<qsizetype>(fuseByte(byte).cliName.size())),
                         *reading.bytes[byte]);
    const QJsonObject object{{QStringLiteral("signature"), QString::fromStdString(signatureText(reading.signature))},
                             {QStringLiteral("fuses"), fuses}};
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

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
    const ChipResult result = runChip([&](ChipAction& action) { action.startRead(chip.target); }, asJson ? err : out);
    if (!result.succeeded)
        throw CommandError(result.error);
    if (asJson)
        printJson(out, *result.reading);
    else
        printReading(out, chip.target, *result.reading);
    return Success;
}

const char* const ChipUsage = "Usage: kestrane-cli chip read PROJECT.Prj [OPTIONS]\n"
                              "\n"
                              "  chip read PROJECT.Prj [--json]        read the signature, fuses and lock byte\n";

} // namespace

int runChip(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        throw UsageFailure("chip needs read", ChipUsage);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args.front() == "read")
        return runChipRead(rest, defaultDir, out, err);
    if (args.front() == "--help" || args.front() == "-h") {
        out << ChipUsage;
        return Success;
    }
    throw UsageFailure("unknown chip command " + args.front(), ChipUsage);
}

} // namespace kestrane::cli
