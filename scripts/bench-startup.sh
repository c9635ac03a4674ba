#!/usr/bin/env bash
# Builds the start-up benchmark in a Release build of its own and runs it:
#   scripts/bench-startup.sh [--rounds N]        N interleaved rounds of every case (30)
#   scripts/bench-startup.sh --stalls [N]        the event loop's stalls, N runs on each platform (10)
#   scripts/bench-startup.sh --fixture DIR       only make the cases' directories, for profiling by hand
# The build directory is build-release beside the sources, or $KESTRANE_BENCH_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRANE_BENCH_BUILD_DIR:-$root/build-release}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" --preset release -B "$build_dir" "${launcher[@]}"
fi
cmake --build "$build_dir" --target kestrane_startup_bench kestrane-cli
exec "$build_dir/kestrane_startup_bench" "$@"
