// kestrane-cli fuses: the fuse picker without a window.
#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "ini/messagetext.h"
#include "micro/fusefilter.h"
#include "micro/fusepicker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>

namespace kestrane::cli {

namespace {

// Decimal, or hexadecimal with a 0x prefix; 0 to 255.
std::uint8_t parseByte(const QString& text, const std::string& option)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const bool hex = trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    const int value = hex ? trimmed.mid(2).toInt(&ok, 16) : trimmed.toInt(&ok, 10);
    if (!ok)
        throw CommandError("value " + quotedValue(text.toStdString()) + " for --" + option + " is not a number");
    if (value < 0 || value > 255)
        throw CommandError("value " + quotedValue(text.toStdString()) + " for --" + option
                           + " is out of range (0 to 255)");
    return static_cast<std::uint8_t>(value);
}

int parseLine(const QString& text)
{
    bool ok = false;
    const int line = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw CommandError("line " + quotedValue(text.toStdString()) + " for --click is not a number");
    return line;
}

QString optionName(const FuseByte& byte)
{
    return QString::fromLatin1(byte.cliName.data(), static_cast<qsizetype>(byte.cliName.size()));
}

std::string byteLine(const FuseByte& byte, std::uint8_t value)
{
    char buffer[64];
    std::snprintf(buffer,
                  sizeof buffer,
                  "%s %d 0x%02X %s",
                  std::string(byte.cliName).c_str(),
                  value,
                  value,
                  byteToBin(value).c_str());
    return buffer;
}

std::string clockLine(std::optional<std::uint32_t> clock)
{
    return clock ? "clock " + std::to_string(*clock) + " Hz" : "clock unknown (external)";
}

// The list's lines, less those of the options the filter leaves out.
std::vector<std::string> shownLines(const FusePicker& picker, const FuseFilter& filter)
{
    std::vector<std::string> shown;
    const std::vector<std::string>& lines = picker.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto option = static_cast<std::size_t>(picker.lineMap()[i]);
        if (filter.isEmpty() || filter.matches(picker.options()[option].Description))
            shown.push_back(lines[i]);
    }
    return shown;
}

void printJson(std::ostream& out, const std::string& processor, const FusePicker& picker, const FuseFilter& filter)
{
    QJsonArray lines;
    for (const std::string& line : shownLines(picker, filter))
        lines.append(QString::fromStdString(line));
    QJsonObject bytes;
    for (const FuseByteIndex index : ShownFuseOrder)
        bytes.insert(optionName(fuseByte(index)), picker.bytes()[index]);
    const std::optional<std::uint32_t> clock = picker.clock();
    const QJsonObject object{
        {QStringLiteral("processor"), QString::fromStdString(processor)},
        {QStringLiteral("mcu"), QString::fromStdString(picker.microName())},
        {QStringLiteral("version"), QString::fromStdString(picker.version())},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("fuses"), bytes},
        {QStringLiteral("clock_hz"), clock ? QJsonValue(static_cast<qint64>(*clock)) : QJsonValue()},
    };
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

int runFuses(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads a processor's description with every fuse byte 255 (with --factory: the vendor's values), applies\n"
        "the given bytes, then each click in order (a line number of the list as it stands then, counted from 0),\n"
        "and prints the list lines as the window shows them, the bytes high, low, ext and lock in decimal, hex\n"
        "and binary, and the clock they select."));
    parser.addPositionalArgument(QStringLiteral("PROCESSOR"),
                                 QStringLiteral("Processor name as 'processors' lists it."));
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Read descriptions from DIR."), QStringLiteral("DIR")});
    for (const FuseByteIndex index : ShownFuseOrder) {
        const QString name = optionName(fuseByte(index));
        parser.addOption(
            {name, QStringLiteral("Start with this %1 byte (decimal or 0x hex).").arg(name), QStringLiteral("N")});
    }
    parser.addOption({QStringLiteral("factory"), QStringLiteral("Start with the description's factory bytes.")});
    parser.addOption(
        {QStringLiteral("click"), QStringLiteral("Click list line LINE (repeatable)."), QStringLiteral("LINE")});
    parser.addOption({QStringLiteral("filter"),
                      QStringLiteral("Print only the lines of the options whose text holds all these words, as the\n"
                                     "window's filter does (CKSEL and clock: every option that decides the clock).\n"
                                     "--click still counts the lines of the whole list."),
                      QStringLiteral("WORDS")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    if (!parseArguments(parser, "fuses", args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure("fuses takes one PROCESSOR", helpText(parser, "fuses"));

    const std::string dir = descriptionDirectory(parser, defaultDir);
    const DescriptionFile file = findProcessor(dir, parser.positionalArguments().front().toStdString());
    const std::string& processor = file.processor; // as the list spells it, whatever the letter case typed
    FusePicker picker;
    picker.load(loadProcessor(dir, file));
    if (parser.isSet(QStringLiteral("factory"))) {
        if (!picker.factoryBytes())
            throw CommandError("description " + dir + file.fileName + " has no factory settings ([Factory])");
        picker.setBytes(*picker.factoryBytes());
    }
    FuseBytes fuses = picker.bytes();
    for (const FuseByteIndex index : ShownFuseOrder) {
        const FuseByte& byte = fuseByte(index);
        if (parser.isSet(optionName(byte)))
            fuses[index] = parseByte(parser.value(optionName(byte)), std::string(byte.cliName));
    }
    picker.setBytes(fuses);

    for (const QString& clickText : parser.values(QStringLiteral("click"))) {
        const int line = parseLine(clickText);
        const std::size_t lineCount = picker.lines().size();
        if (!picker.click(line))
            throw CommandError("line " + std::to_string(line) + " is not in the fuse list of " + quotedValue(processor)
                               + " (" + std::to_string(lineCount) + " lines)");
    }

    const FuseFilter filter(parser.value(QStringLiteral("filter")).toStdString());
    if (parser.isSet(QStringLiteral("json"))) {
        printJson(out, processor, picker, filter);
        return Success;
    }
    for (const std::string& line : shownLines(picker, filter))
        out << line << '\n';
    for (const FuseByteIndex index : ShownFuseOrder)
        out << byteLine(fuseByte(index), picker.bytes()[index]) << '\n';
    out << clockLine(picker.clock()) << '\n';
    return Success;
}

} // namespace kestrane::cli
