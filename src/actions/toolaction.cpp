/*
 * Runs a build, an upload or a clean as a queue of commands, one process at a time, and reports
 * through the callbacks in ActionEvents. start checks the request, brings the makefile up to date
 * and passes the steps to startSteps. When a process ends, stepEnded either finishes the action or
 * calls nextStep, which finishes it successfully once the queue is empty. Output reaches received
 * and partialLine in between. Once the first step is under way, the result is handed over through
 * finish.
 */
#include "actions/toolaction.h"

#include "actions/makefilesync.h"
#include "actions/toolproblems.h"
#include "ini/wholefile.h"

#include <deque>
#include <stdexcept>

namespace kestrane {

namespace {

// The lines of a step kept for explaining its failure: the end of the output is what tells.
constexpr std::size_t KeptLines = 400;

// The compiler and avr-size are asked for along with make because the steps of a build run them;
// clean needs make alone.
std::vector<NeededTool> toolsFor(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Build:
        return {MakeTool, CompilerTool, SizeTool};
    case ActionKind::Program:
        return {MakeTool, CompilerTool, SizeTool, AvrdudeTool};
    case ActionKind::Clean:
        return {MakeTool};
    }
    return {};
}

} // namespace

const char* actionName(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Build:
        return "Build";
    case ActionKind::Program:
        return "Program";
    case ActionKind::Clean:
        return "Clean";
    }
    return "";
}

std::vector<ActionStep> actionSteps(const ActionRequest& request)
{
    const auto make = [&](const char* goal) { return ActionStep{{"make", {goal}, request.directory}, false}; };
    // The true marks the step whose output checkMemory evaluates.
    const ActionStep size{{"avr-size", {"-A", request.target + ".elf"}, request.directory}, true};
    switch (request.kind) {
    case ActionKind::Build:
        return {make("all"), size};
    case ActionKind::Program:
        // The size step stands between build and upload, so firmware that does not fit ends the
        // action before make program starts.
        return {make("all"), size, make("program")};
    case ActionKind::Clean:
        return {make("clean")};
    }
    return {};
}

class ToolAction::Impl {
public:
    // The callbacks hold this, so an Impl must not move; ToolAction keeps it on the heap through
    // impl_.
    explicit Impl(ActionEvents events)
        : events_(std::move(events))
        , process_({[this](const std::vector<std::string>& lines) { received(lines); },
                    [this](const std::string& partial) { partialLine(partial); },
                    [this](const ToolExit& exit) { stepEnded(exit); }})
    {
    }

    // The checks and the makefile come before startSteps sets running_, so an exception from them
    // leaves the action idle and start can be called again.
    void start(const ActionRequest& request)
    {
        if (running_)
            throw std::runtime_error("Another action is still running.");
        // The target names the .elf file that the size step reads; clean has no such step.
        if (request.kind != ActionKind::Clean && request.target.empty())
            throw std::runtime_error("The project has no Target (the main C file): choose the main C file on the "
                                     "Files page.");
        requireTools(toolsFor(request.kind));
        requireWorkingDirectory(request.directory);
        sizes_ = request.sizes;
        programmer_ = request.programmer;
        port_ = request.port;
        // syncMakefile stands first in the condition so that it runs even when nobody listens for
        // notices. It must come before the steps, as make reads the file it writes.
        if (syncMakefile(request.directory, request.makefile, request.replaceOtherMakefile) && events_.notice)
            events_.notice("Wrote " + nativePath(request.directory + "makefile"));
        startSteps(actionSteps(request));
    }

    void startSteps(std::vector<ActionStep> steps)
    {
        // Tested again because startSteps can also be called directly, without start and its
        // checks.
        if (running_)
            throw std::runtime_error("Another action is still running.");
        steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
        running_ = true;
        cancelled_ = false;
        elapsed_ = 0;
        nextStep();
    }

    void cancel()
    {
        if (!running_)
            return;
        // Remembered here as well, because the process may end by itself before the cancel reaches
        // it; stepEnded then still stops instead of starting the next step.
        cancelled_ = true;
        process_.cancel();
    }

    bool running() const { return running_; }

private:
    void nextStep()
    {
        if (steps_.empty()) {
            finish({true, false, 0, elapsed_, {}});
            return;
        }
        current_ = std::move(steps_.front());
        steps_.pop_front();
        // Cleared for each step, so that a failure is explained, and the memory use computed, from
        // that step's own output.
        kept_.clear();
        sizeOutput_.clear();
        // Told before the process starts, so the command line precedes its output.
        if (events_.stepStarted)
            events_.stepStarted(commandLineText(current_.command), current_.command.directory);
        process_.start(current_.command);
    }

    void received(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            kept_.push_back(line);
            if (kept_.size() > KeptLines)
                kept_.pop_front();
            // Kept whole, unlike kept_, because a dropped line could be a section. The line feeds
            // are put back since memoryUseFromSections reads line by line.
            if (current_.memoryCheck)
                (sizeOutput_ += line) += '\n';
        }
        if (events_.lines)
            events_.lines(lines);
        // avrdude ends its bar with the line: the last state of it is the one to show.
        for (const std::string& line : lines)
            partialLine(line);
    }

    void partialLine(const std::string& text)
    {
        if (const auto progress = avrdudeProgress(text); progress && events_.progress)
            events_.progress(*progress);
    }

    void stepEnded(const ToolExit& exit)
    {
        elapsed_ += exit.milliseconds;
        const std::string command = commandLineText(current_.command);
        // Tested first: a process that never started has no exit status, so the result carries -1.
        if (!exit.started) {
            finish({false, false, -1, elapsed_, command + " could not be started: " + exit.startError});
            return;
        }
        if (exit.cancelled || cancelled_) {
            finish({false, true, exit.status, elapsed_, command + " was cancelled."});
            return;
        }
        if (!exit.succeeded()) {
            std::string error = exit.crashed
                                    ? command + " crashed."
                                    : command + " failed with exit status " + std::to_string(exit.status) + ".";
            if (current_.command.program == "make" && !current_.command.arguments.empty()
                && current_.command.arguments.front() == "program") {
                // Only the step that uploads gets avrdude's explanation; a failed compilation
                // would gain nothing from it.
                const std::vector<std::string> lines(kept_.begin(), kept_.end());
                if (const auto hint = explainAvrdudeFailure(lines, programmer_, port_))
                    error += " " + *hint;
            }
            finish({false, false, exit.status, elapsed_, error});
            return;
        }
        // checkMemory has already called finish when it returns false. Going on to nextStep would
        // find the queue emptied and report success as well.
        if (current_.memoryCheck && !checkMemory())
            return;
        nextStep();
    }

    // Shows the memory use; a memory over its size fails the action, and no upload follows.
    bool checkMemory()
    {
        std::vector<MemoryFigure> figures;
        try {
            figures = memoryFigures(memoryUseFromSections(sizeOutput_), sizes_);
        } catch (const std::exception& error) {
            // Unusable output fails the action too, so nothing is uploaded without its size having
            // been checked.
            finish({false, false, 0, elapsed_, std::string("The memory use is not known: ") + error.what()});
            return false;
        }
        // Reported before the limits are tested, so the figures are shown for firmware that is too
        // large as well.
        if (events_.memory)
            events_.memory(figures);
        for (const MemoryFigure& figure : figures) {
            if (figure.overfull()) {
                finish({false,
                        false,
                        0,
                        elapsed_,
                        "The firmware does not fit: " + figure.text()
                            + ". Make it smaller (Optimization s, fewer "
                              "or smaller variables) or choose a processor with more memory."});
                return false;
            }
        }
        return true;
    }

    void finish(const ActionResult& result)
    {
        // The state is reset before the callback, so a handler of finished sees running() as false
        // and is not refused when it starts another action.
        running_ = false;
        steps_.clear();
        if (events_.finished)
            events_.finished(result);
    }

    ActionEvents events_;
    ToolProcess process_;
    std::deque<ActionStep> steps_;
    ActionStep current_;
    std::deque<std::string> kept_;
    std::string sizeOutput_;
    // Taken from the request by start, since the memory check and the explanation of a failed
    // upload come only after start has returned.
    MemorySizes sizes_;
    std::string programmer_;
    std::string port_;
    // Milliseconds added up over the steps run so far, not just the current one.
    std::int64_t elapsed_ = 0;
    bool running_ = false;
    bool cancelled_ = false;
};

ToolAction::ToolAction(ActionEvents events)
    : impl_(std::make_unique<Impl>(std::move(events)))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl, which only this file
// has.
ToolAction::~ToolAction() = default;

void ToolAction::start(const ActionRequest& request)
{
    impl_->start(request);
}

void ToolAction::startSteps(std::vector<ActionStep> steps)
{
    impl_->startSteps(std::move(steps));
}

void ToolAction::cancel()
{
    impl_->cancel();
}

bool ToolAction::running() const
{
    return impl_->running();
}

} // namespace kestrane
