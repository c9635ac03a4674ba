#include "cli/interruptguard.h"

#include "cli/cli.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <stdexcept>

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

void runToEnd(QEventLoop& loop, const std::function<void()>& start, const std::function<void()>& cancel,
              const std::function<bool()>& running)
{
    const InterruptGuard guard;
    QTimer interruptWatch;
    QObject::connect(&interruptWatch, &QTimer::timeout, &loop, [&] {
        if (InterruptGuard::takeInterrupt())
            cancel();
    });
    interruptWatch.start(50);
    try {
        start();
    } catch (const std::runtime_error& error) {
        throw CommandError(error.what());
    }
    if (running())
        loop.exec();
}

} // namespace kestrane::cli
