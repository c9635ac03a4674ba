#pragma once

#include <chrono>
#include <cstdint>

// Keeps a simulation to the wall clock: it runs in whole slices, far faster than the chip, and waits
// for the clock between them. It never falls more than a set lag behind: after a stall the simulation
// goes on from where it is rather than rushing through the missed time, which would cut the
// firmware's timeouts short.
class WallClockPacing {
public:
    WallClockPacing(std::uint32_t clockHz, std::uint64_t sliceCycles, std::uint64_t maxLagCycles);

    // Wall time since the pacing began.
    double elapsedSeconds() const;

    // The cycles to run now, given how many have run: a whole slice when it is due, or else none
    // after waiting until it is.
    std::uint64_t cyclesDue(std::uint64_t cyclesRun);

private:
    using Clock = std::chrono::steady_clock;
    std::uint32_t clockHz_;
    std::uint64_t sliceCycles_;
    std::uint64_t maxLagCycles_;
    Clock::time_point start_ = Clock::now();
    std::uint64_t lagCycles_ = 0; // cycles of wall time given up after stalls
};
