#pragma once

#include <QString>

// Runs every case of the start-up benchmark in turn, round after round, in directories made under
// a temporary one, and prints the medians and the paired ratios against their goals.
int runStartupBenchmark(const QString& ownProgram, int rounds);

// Runs the stall probe rounds times on each platform and prints each step's longest stalls.
int runStallBenchmark(const QString& ownProgram, int rounds);

// Makes the benchmark's directories under dir and prints each case's command, to run one by hand
// (under a profiler, say).
int writeStartupFixture(const QString& ownProgram, const QString& dir);
