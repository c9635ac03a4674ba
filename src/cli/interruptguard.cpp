#include "cli/interruptguard.h"

#include <atomic>
#include <csignal>

namespace kestrane::cli {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void noteInterrupt(int)
{
    interrupted = true;
}

} // namespace

InterruptGuard::InterruptGuard()
{
    interrupted = false;
    previousInt_ = std::signal(SIGINT, noteInterrupt);
    previousTerm_ = std::signal(SIGTERM, noteInterrupt);
}

InterruptGuard::~InterruptGuard()
{
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
}

bool InterruptGuard::takeInterrupt()
{
    return interrupted.exchange(false);
}

} // namespace kestrane::cli
