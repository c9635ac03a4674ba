// kestrane-cli makefile: what "Create Makefile" then "Save MakeFile" write for a project file.
#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "ini/messagetext.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "micro/fusepicker.h"
#include "project/processorchoice.h"
#include "project/project.h"

#include <QFileInfo>

namespace kestrane::cli {

namespace {

// The window reads a missing project as all defaults; here that is a mistyped name. A project
// that is there but cannot be read fails with the reason.
Project readProjectOrFail(const std::string& path)
{
    if (!QFileInfo::exists(QString::fromStdString(path)))
        throw CommandError("project " + path + " does not exist");
    return loadProjectFile(path);
}

} // namespace

int runMakefile(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads a project file as the window loads it and writes the makefile that \"Create Makefile\" and\n"
        "\"Save MakeFile\" would write, to FILE or standard output."));
    parser.addPositionalArgument(QStringLiteral("PROJECT"), QStringLiteral("The project file (.Prj)."));
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Read descriptions from DIR."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("I"),
                      QStringLiteral("Add an include directory after the project's (repeatable)."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("o"), QStringLiteral("Write the makefile to FILE."), QStringLiteral("FILE")});
    if (!parseArguments(parser, "makefile", args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure("makefile takes one PROJECT", helpText(parser, "makefile"));

    const std::string projectPath = parser.positionalArguments().front().toStdString();
    Project project = readProjectOrFail(projectPath);
    const std::string dir = descriptionDirectory(parser, defaultDir);
    const auto processors = processorsIn(dir);
    const ProcessorChoice choice = chooseProcessor(project, processorNames(processors));
    if (!choice.missingName.empty())
        throw CommandError("project " + projectPath + " names processor " + quotedValue(choice.missingName)
                           + ", which has no description in " + dir);
    if (choice.position < 0)
        throw CommandError("project " + projectPath + " selects no processor");
    FusePicker processor;
    processor.load(loadProcessor(dir, processors[choice.position]));
    processor.setBytes(project.avrdude.fuses);

    std::vector<std::string> includeDirs = project.includeDirs.value_or(std::vector<std::string>{});
    for (const QString& include : parser.values(QStringLiteral("I")))
        includeDirs.push_back(include.toStdString());
    project.includeDirs = includeDirs;
    const std::vector<std::string> lines =
        generateMakefile(makefileSettings(project, processor, mainCFileExists(project)));
    if (parser.isSet(QStringLiteral("o"))) {
        saveMakefile(parser.value(QStringLiteral("o")).toStdString(), lines);
        return Success;
    }
    for (const std::string& line : lines)
        out << line << '\n';
    return Success;
}

} // namespace kestrane::cli
