#include "cli/cli.h"

#include "cli/processorfiles.h"
#include "version.h"

#include <exception>

namespace kestrane::cli {

namespace {

const char* const Usage = "Usage: kestrane-cli COMMAND [OPTIONS]\n"
                          "\n"
                          "Commands:\n"
                          "  processors [--dir DIR]     list the processor names, one a line, in the window's order\n"
                          "  fuses PROCESSOR [...]      show the fuse options in effect and the fuse bytes\n"
                          "  makefile PROJECT.Prj [...] write the makefile of a project\n"
                          "  programmers                list the programmers and mark those avrdude does not know\n"
                          "  boards                     list the board presets and what each sets up\n"
                          "  build PROJECT.Prj [--json] run make in the project's folder; the memory use\n"
                          "  program PROJECT.Prj [...]  build, then make program (avrdude)\n"
                          "  clean PROJECT.Prj          run make clean in the project's folder\n"
                          "  chip read PROJECT.Prj      read the chip's signature, fuses and lock byte (avrdude)\n"
                          "  chip write PROJECT.Prj     write the bytes whose Write box is ticked, then read back\n"
                          "  --version                  print the release\n"
                          "\n"
                          "Run 'kestrane-cli COMMAND --help' for the options of a command.\n";

int runProcessors(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the processors whose descriptions lie in the directory."));
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Read descriptions from DIR."), QStringLiteral("DIR")});
    if (!parseArguments(parser, "processors", args, out))
        return Success;
    if (!parser.positionalArguments().isEmpty())
        throw UsageFailure("processors takes no arguments", helpText(parser, "processors"));
    for (const DescriptionFile& file : processorsIn(descriptionDirectory(parser, defaultDir)))
        out << file.processor << '\n';
    return Success;
}

} // namespace

int run(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    try {
        if (args.empty())
            throw UsageFailure("no command given", Usage);
        const std::string& command = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "--help" || command == "-h" || command == "help") {
            out << Usage;
            return Success;
        }
        if (command == "--version") {
            out << "kestrane-cli " << Version << '\n';
            return Success;
        }
        if (command == "processors")
            return runProcessors(rest, defaultDir, out);
        if (command == "fuses")
            return runFuses(rest, defaultDir, out);
        if (command == "makefile")
            return runMakefile(rest, defaultDir, out);
        if (command == "programmers")
            return runProgrammers(rest, out, err);
        if (command == "build")
            return runBuild(rest, defaultDir, out, err);
        if (command == "program")
            return runProgram(rest, defaultDir, out, err);
        if (command == "clean")
            return runClean(rest, defaultDir, out, err);
        if (command == "chip")
            return runChip(rest, defaultDir, out, err);
        if (command == "boards")
            return runBoards(rest, defaultDir, out, err);
        throw UsageFailure("unknown command " + command, Usage);
    } catch (const UsageFailure& failure) {
        err << "kestrane-cli: " << failure.what() << "\n\n" << failure.usage;
        return UsageError;
    } catch (const std::exception& error) {
        err << "kestrane-cli: " << error.what() << '\n';
        return Failure;
    }
}

} // namespace kestrane::cli
