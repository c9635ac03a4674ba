#!/usr/bin/env bash
# Installs what is missing, builds Kestrane with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

# The fuzz targets need clang's libFuzzer: a build of their own, which ctest runs for a bounded time.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKESTRANE_BUILD_FUZZERS=ON \
  -DKESTRANE_BUILD_TESTS=OFF -DKESTRANE_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz -j "$jobs" --target kestrane_fuzzers

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_FUZZ_BUILD_DIR="$PWD/build-fuzz"
cmake --build build -j "$jobs"

ctest --test-dir build --output-on-failure -j "$jobs"
