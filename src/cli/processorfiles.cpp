#include "cli/processorfiles.h"

#include "cli/cli.h"
#include "ini/messagetext.h"
#include "project/appfiles.h"
#include "project/processorchoice.h"

#include <QDir>
#include <QFileInfo>

namespace kestrane::cli {

namespace {

// A name that the processor list could show: no directory part, not a hidden file's. Only such a
// name is looked for as a file of its own.
bool couldBeListed(const std::string& processor)
{
    return !processor.empty() && processor.front() != '.'
           && processor.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

} // namespace

std::string descriptionDirectory(const QCommandLineParser& parser, const std::string& defaultDir)
{
    if (!parser.isSet(QStringLiteral("dir")))
        return defaultDir;
    return withTrailingSeparator(parser.value(QStringLiteral("dir")).toStdString());
}

std::vector<DescriptionFile> processorsIn(const std::string& dir)
{
    if (!QDir(QString::fromStdString(dir)).exists())
        throw CommandError("description directory " + dir + " does not exist");
    auto files = listDescriptionFiles(dir);
    if (files.empty())
        throw CommandError("no processor descriptions (*.Dat) in " + dir);
    return files;
}

ProcessorDescription loadProcessor(const std::string& dir, const DescriptionFile& file)
{
    return loadDescriptionFile(dir + file.fileName);
}

DescriptionFile findProcessor(const std::string& dir, const std::string& processor)
{
    // A name typed as the list shows it costs one look-up; the listing, which grows with the
    // directory, is needed only when the file's suffix is spelled otherwise (".dat", ".DAT").
    if (couldBeListed(processor)) {
        const std::string fileName = processor + ".Dat";
        if (QFileInfo(QString::fromStdString(dir + fileName)).isFile())
            return {processor, fileName};
    }
    const std::vector<DescriptionFile> files = processorsIn(dir);
    const int position = processorPosition(processorNames(files), processor);
    if (position >= 0)
        return files[static_cast<std::size_t>(position)];
    throw CommandError("processor " + quotedValue(processor) + " does not exist in " + dir);
}

std::string helpText(const QCommandLineParser& parser, const std::string& command)
{
    // Qt names the program by its path and knows nothing of commands: the usage line says what to type.
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
    if (text.startsWith(QStringLiteral("Usage: ")) && options > 0)
        text.replace(7, options - 7, QString::fromStdString("kestrane-cli " + command));
    return text.toStdString();
}

bool parseArguments(QCommandLineParser& parser, const std::string& command, const std::vector<std::string>& args,
                    std::ostream& out)
{
    QStringList arguments{QStringLiteral("kestrane-cli")};
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(arguments))
        throw UsageFailure(parser.errorText().toStdString(), helpText(parser, command));
    if (parser.isSet(help)) {
        out << helpText(parser, command);
        return false;
    }
    return true;
}

} // namespace kestrane::cli
