#pragma once

#include "micro/description.h"
#include "micro/processorlist.h"

#include <QCommandLineParser>

#include <string>
#include <vector>

namespace kestrane::cli {

// The description directory a command works on: --dir, else the program's directory.
std::string descriptionDirectory(const QCommandLineParser& parser, const std::string& defaultDir);

// The processors in the window's order; throws CommandError when the directory holds none.
std::vector<DescriptionFile> processorsIn(const std::string& dir);

// The description file of a processor named as the list shows it, or in another letter case
// ("attiny85" for "ATtiny85") when no name matches exactly.
DescriptionFile findProcessor(const std::string& dir, const std::string& processor);
ProcessorDescription loadProcessor(const std::string& dir, const DescriptionFile& file);

// Parses a command's arguments or throws UsageFailure; handles --help by printing and returning false.
bool parseArguments(QCommandLineParser& parser, const std::string& command, const std::vector<std::string>& args,
                    std::ostream& out);
// The command's help, its usage line naming the program and the command.
std::string helpText(const QCommandLineParser& parser, const std::string& command);

} // namespace kestrane::cli
