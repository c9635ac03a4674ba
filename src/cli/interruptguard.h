#pragma once

#include <functional>

class QEventLoop;

namespace kestrane::cli {

// The tools run in a process group of their own, which the terminal's Ctrl+C does not reach: it
// reaches us, and we stop them. While a guard lives, SIGINT and SIGTERM are noted, not fatal.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Whether an interrupt came since the last call.
    static bool takeInterrupt();

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

// Starts a tool run and turns `loop` until the run's end quits it, cancelling the run on Ctrl+C.
// An error from start() becomes a CommandError; a run that ended inside start() (a program that
// cannot be started) needs no turn of the loop.
void runToEnd(QEventLoop& loop, const std::function<void()>& start, const std::function<void()>& cancel,
              const std::function<bool()>& running);

} // namespace kestrane::cli
