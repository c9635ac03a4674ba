// kestrane-cli makefile: what "Create Makefile" then "Save MakeFile" write for a project file.
#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "cli/lockoutrefusal.h"
#include "cli/projectmakefile.h"
#include "makefile/generator.h"

namespace kestrane::cli {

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
    parser.addOption(yesLockoutOption());
    if (!parseArguments(parser, "makefile", args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure("makefile takes one PROJECT", helpText(parser, "makefile"));

    std::vector<std::string> extraIncludeDirs;
    for (const QString& include : parser.values(QStringLiteral("I")))
        extraIncludeDirs.push_back(include.toStdString());
    const std::string projectPath = parser.positionalArguments().front().toStdString();
    const ProjectMakefile made =
        projectMakefile(projectPath, descriptionDirectory(parser, defaultDir), extraIncludeDirs);
    refuseUnconfirmedLockouts(made, projectPath, parser.isSet(yesLockoutOption()));
    const std::vector<std::string>& lines = made.lines;
    if (parser.isSet(QStringLiteral("o"))) {
        saveMakefile(parser.value(QStringLiteral("o")).toStdString(), lines);
        return Success;
    }
    for (const std::string& line : lines)
        out << line << '\n';
    return Success;
}

} // namespace kestrane::cli
