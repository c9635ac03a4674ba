// kestrane-cli programmers: the window's programmer list, checked against the installed avrdude.
#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "project/avrdudeprogrammers.h"
#include "project/programmers.h"

namespace kestrane::cli {

int runProgrammers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the programmers in the window's order, one a line: the avrdude id, its description\n"
                       "and, where the installed avrdude does not know the id, ")
        + QString::fromUtf8(UnknownToAvrdude.data(), static_cast<qsizetype>(UnknownToAvrdude.size())) + '.');
    if (!parseArguments(parser, "programmers", args, out))
        return Success;
    if (!parser.positionalArguments().isEmpty())
        throw UsageFailure("programmers takes no arguments", helpText(parser, "programmers"));

    const AvrdudeProgrammers avrdude = askAvrdudeProgrammers(findAvrdude(), AvrdudeTimeLimit);
    if (avrdude.status == AvrdudeProgrammers::Status::NotInstalled)
        err << "kestrane-cli: avrdude is not on the PATH, so no programmer is checked against it\n";
    else if (avrdude.status == AvrdudeProgrammers::Status::Failed)
        err << "kestrane-cli: " << avrdude.problem << ", so no programmer is checked against it\n";
    for (const Programmer& programmer : Programmers) {
        out << programmerEntry(programmer);
        if (avrdude.unknown(programmer.id))
            out << ' ' << UnknownToAvrdude;
        out << '\n';
    }
    return Success;
}

} // namespace kestrane::cli
