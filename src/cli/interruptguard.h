#pragma once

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

} // namespace kestrane::cli
