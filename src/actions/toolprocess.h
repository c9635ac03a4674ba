#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrane {

// One program to run: make, avrdude, avr-size; the directory it runs in.
struct ToolCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::string directory;
};

// The command as a person would type it: arguments with blanks or quotes quoted for the shell.
std::string commandLineText(const ToolCommand& command);

// How a run ended.
struct ToolExit {
    bool started = true; // false: the program could not be started (startError says why)
    std::string startError;
    bool cancelled = false; // stopped by cancel()
    bool crashed = false;   // ended by a signal it was not sent by us
    int status = 0;         // the exit status when it ended by itself
    std::int64_t milliseconds = 0;

    bool succeeded() const { return started && !cancelled && !crashed && status == 0; }
};

// Runs one program in its own process group, so that cancel() stops everything it started (make's
// compilers, avrdude). Its standard output and error come as one stream, in the order written,
// split into lines (line ends dropped). Works through the Qt event loop of the thread it lives in:
// the callbacks come from there, and nothing blocks.
class ToolProcess {
public:
    struct Callbacks {
        std::function<void(const std::vector<std::string>& lines)> lines;
        // The line being written, not yet ended: a progress bar grows here.
        std::function<void(const std::string& text)> partialLine;
        std::function<void(const ToolExit& exit)> finished;
    };

    explicit ToolProcess(Callbacks callbacks);
    ~ToolProcess(); // a run still going is stopped, its whole group with it
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Starts the command; the program is looked up in PATH. Tools' messages come in English, so
    // that what they say can be understood. Only one run at a time.
    void start(const ToolCommand& command);
    // Asks the whole group to end, and kills it half a second later if it has not.
    void cancel();
    bool running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the command to its end in a local event loop, gathering its lines: for short steps and
// for tests.
struct ToolOutput {
    std::vector<std::string> lines;
    ToolExit exit;
};
ToolOutput runToEnd(const ToolCommand& command);

} // namespace kestrane
