#pragma once

#include "actions/memoryuse.h"
#include "actions/outputline.h"
#include "actions/toolprocess.h"
#include "micro/description.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrane {

// Build, Program and Clean: the makefile brought up to date, then make (and avr-size) run in the
// target directory, one step after the other, stopping at the first that fails.

enum class ActionKind { Build, Program, Clean };

// "Build", "Program", "Clean"
const char* actionName(ActionKind kind);

struct ActionRequest {
    ActionKind kind = ActionKind::Build;
    std::string directory;             // TargDir, ending in the separator
    std::string target;                // TARGET: the firmware is <target>.elf there
    std::vector<std::string> makefile; // what the project makes now
    MemorySizes sizes;                 // the processor's, as far as its description knows them
    bool replaceOtherMakefile = false; // the user agreed to replace an edited or foreign makefile
    std::string programmer;            // avrdude's id and port, to tell why an upload failed
    std::string port;
};

// One step: a command, and whether its output is avr-size's listing of the firmware.
struct ActionStep {
    ToolCommand command;
    bool memoryCheck = false;
};

// The steps of an action: make all; make all, the memory check and make program; make clean.
std::vector<ActionStep> actionSteps(const ActionRequest& request);

struct ActionResult {
    bool succeeded = false;
    bool cancelled = false;
    int exitStatus = 0; // of the step that failed
    std::int64_t milliseconds = 0;
    std::string error; // what failed, why, and what to do
};

struct ActionEvents {
    // What Kestrane did itself: "Wrote <path>".
    std::function<void(const std::string& text)> notice;
    std::function<void(const std::string& commandLine, const std::string& directory)> stepStarted;
    std::function<void(const std::vector<std::string>& lines)> lines;
    std::function<void(const ToolProgress& progress)> progress;
    std::function<void(const std::vector<MemoryFigure>& figures)> memory;
    std::function<void(const ActionResult& result)> finished;
};

// Runs steps through a ToolProcess. Callbacks come from the event loop; finished comes once per
// start. Do not destroy the runner inside its own callbacks.
class ToolAction {
public:
    explicit ToolAction(ActionEvents events);
    ~ToolAction();
    ToolAction(const ToolAction&) = delete;
    ToolAction& operator=(const ToolAction&) = delete;

    // Checks what the action needs (the tools, the directory, the makefile), then starts it.
    // Throws std::runtime_error for a missing tool or directory, MakefileNotOurs for a makefile
    // it must not replace unasked; nothing has run then.
    void start(const ActionRequest& request);
    // Any steps: for commands other than make's (avrdude's own, for one).
    void startSteps(std::vector<ActionStep> steps);
    void cancel();
    bool running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kestrane
