#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrane::cli {

// Exit statuses scripts can rely on.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

// A failure worth one line on standard error and exit status 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs one command line (without the program name). defaultDir is where descriptions are read
// when --dir is not given: the program's own directory, ending in the separator.
int run(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err);

int runFuses(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out);
int runMakefile(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out);
int runProgrammers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runBuild(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err);
int runProgram(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out,
               std::ostream& err);
int runClean(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err);
int runChip(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err);
int runBoards(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out,
              std::ostream& err);

// A usage error: prints the message and the usage text, and exits 2.
class UsageFailure : public std::runtime_error {
public:
    UsageFailure(const std::string& message, std::string usageText)
        : std::runtime_error(message)
        , usage(std::move(usageText))
    {
    }
    std::string usage;
};

} // namespace kestrane::cli
