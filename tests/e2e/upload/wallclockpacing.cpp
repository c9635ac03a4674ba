#include "wallclockpacing.h"

#include <thread>

WallClockPacing::WallClockPacing(std::uint32_t clockHz, std::uint64_t sliceCycles, std::uint64_t maxLagCycles)
    : clockHz_(clockHz)
    , sliceCycles_(sliceCycles)
    , maxLagCycles_(maxLagCycles)
{
}

double WallClockPacing::elapsedSeconds() const
{
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

std::uint64_t WallClockPacing::cyclesDue(std::uint64_t cyclesRun)
{
    auto due = static_cast<std::uint64_t>(elapsedSeconds() * clockHz_) - lagCycles_;
    if (due > cyclesRun + maxLagCycles_) {
        lagCycles_ += due - cyclesRun - maxLagCycles_;
        due = cyclesRun + maxLagCycles_;
    }
    if (due >= cyclesRun + sliceCycles_)
        return sliceCycles_;
    std::this_thread::sleep_for(std::chrono::nanoseconds((cyclesRun + sliceCycles_ - due) * 1'000'000'000 / clockHz_));
    return 0;
}
