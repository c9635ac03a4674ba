// kestrane-cli build, program and clean: the window's Build menu on the same runner.
#include "cli/cli.h"
#include "cli/interruptguard.h"
#include "cli/processorfiles.h"
#include "cli/lockoutrefusal.h"
#include "cli/projectmakefile.h"

#include "actions/toolaction.h"
#include "project/appfiles.h"

#include <QEventLoop>

namespace kestrane::cli {

namespace {

// Gives the bare word null, without quotes, so that the object stays valid JSON when a size is
// absent.
std::string jsonSize(const std::optional<std::uint64_t>& size)
{
    return size ? std::to_string(*size) : "null";
}

// One object with the bytes used and the sizes (null when the description does not give one).
void writeJson(std::ostream& out, const std::vector<MemoryFigure>& figures)
{
    // Names are matched to figures by position, so the figures have to come as flash, RAM, EEPROM.
    // A shorter list leaves out the later names, and figures past the third are ignored.
    const char* const names[] = {"flash", "ram", "eeprom"};
    out << '{';
    for (std::size_t i = 0; i < figures.size() && i < 3; ++i) {
        out << (i ? ", " : "") << '"' << names[i] << "_used\": " << figures[i].used << ", \"" << names[i]
            << "_size\": " << jsonSize(figures[i].size);
    }
    out << "}\n";
}

// The three commands share this body; `kind` picks the name, the help text and whether --json
// exists. It returns Success or throws: UsageFailure for a wrong number of arguments, CommandError
// with the action's own message when the action fails.
int runAction(ActionKind kind, const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out,
              std::ostream& err)
{
    const std::string command = kind == ActionKind::Build ? "build" : kind == ActionKind::Program ? "program" : "clean";
    QCommandLineParser parser;
    const char* const what = kind == ActionKind::Build     ? "runs make in its target directory, then shows the "
                                                             "memory use."
                             : kind == ActionKind::Program ? "builds it, then runs make program in its target "
                                                             "directory."
                                                           : "runs make clean in its target directory.";
    parser.setApplicationDescription(
        QStringLiteral("Writes the project's makefile into its target directory when it differs (never over a "
                       "makefile\nKestrane did not write), then ")
        + QString::fromLatin1(what));
    parser.addPositionalArgument(QStringLiteral("PROJECT"), QStringLiteral("The project file (.Prj)."));
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Read descriptions from DIR."), QStringLiteral("DIR")});
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the memory use as one JSON object; the tools' output goes to "
                                                 "standard error."));
    // Program builds first, so it has the memory use to give as well.
    const bool takesJson = kind != ActionKind::Clean;
    // For clean the option is not registered, so the parser does not know it there; this is also
    // why `asJson` tests takesJson before asking the parser.
    if (takesJson)
        parser.addOption(json);
    parser.addOption(yesLockoutOption());
    if (!parseArguments(parser, command, args, out))
        return Success;
    if (parser.positionalArguments().size() != 1)
        throw UsageFailure(command + " takes one PROJECT", helpText(parser, command));
    const bool asJson = takesJson && parser.isSet(json);
    // With --json, `out` has to carry the object and nothing else, or a program reading it could
    // not parse it. The tools' lines therefore move to `err`.
    std::ostream& toolOut = asJson ? err : out;

    const std::string projectPath = parser.positionalArguments().front().toStdString();
    const ProjectMakefile made = projectMakefile(projectPath, descriptionDirectory(parser, defaultDir));
    // Stands before the action starts, so that an exception here leaves with no tool run. It
    // applies to build and clean as well as to program.
    refuseUnconfirmedLockouts(made, projectPath, parser.isSet(yesLockoutOption()));
    ActionRequest request;
    request.kind = kind;
    request.directory = withTrailingSeparator(made.project.targetDirectory);
    request.target = made.settings.target;
    request.makefile = made.lines;
    request.sizes = made.processor.description().memory;
    request.programmer = made.project.avrdude.programmer;
    request.port = made.project.avrdude.port;

    // The callbacks below hold references to these three, so they are declared before the action
    // and outlive it.
    QEventLoop loop;
    ActionResult result;
    std::vector<MemoryFigure> memory;
    // The callbacks run while the event loop does. Single lines are flushed one by one, so that
    // progress shows while a tool is still working; a batch of lines is flushed once at its end.
    // The memory figures are only stored here and printed after the run, below the tools' output.
    ToolAction action({[&](const std::string& text) { toolOut << text << std::endl; },
                       [&](const std::string& line, const std::string&) { toolOut << line << std::endl; },
                       [&](const std::vector<std::string>& lines) {
                           for (const std::string& line : lines)
                               toolOut << line << '\n';
                           toolOut.flush();
                       },
                       {},
                       [&](const std::vector<MemoryFigure>& figures) { memory = figures; },
                       [&](const ActionResult& ended) {
                           // The result is stored before the loop is told to quit, because the
                           // code after runToEnd reads it.
                           result = ended;
                           loop.quit();
                       }});
    runToEnd(
        loop, [&] { action.start(request); }, [&] { action.cancel(); }, [&] { return action.running(); });

    // Printed before the result is checked: when program builds and the programming then fails,
    // the memory use still appears ahead of the error. Without figures nothing is printed, not
    // even an empty JSON object.
    if (!memory.empty()) {
        if (asJson) {
            writeJson(out, memory);
        } else {
            for (const MemoryFigure& figure : memory)
                out << figure.text() << '\n';
        }
    }
    if (!result.succeeded)
        throw CommandError(result.error);
    return Success;
}

} // namespace

int runBuild(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    return runAction(ActionKind::Build, args, defaultDir, out, err);
}

int runProgram(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out,
               std::ostream& err)
{
    return runAction(ActionKind::Program, args, defaultDir, out, err);
}

// Has no --json, so the tools' lines go to `out` and `err` stays unused.
int runClean(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    return runAction(ActionKind::Clean, args, defaultDir, out, err);
}

} // namespace kestrane::cli
