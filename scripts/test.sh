#!/usr/bin/env bash
# Installs what is missing, builds Kestrane with its tests and runs every test:
#   scripts/test.sh [PRESET]      the main build's preset: dev (build/, the default) or ci (build-ci/)
# Beside the main build, the fuzz targets are built by clang (build-fuzz/; ctest runs each for a
# bounded time), clang-tidy checks src/ (scripts/tidy.sh) and the unit, window and command-line tests
# run again under the sanitizers (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
bash scripts/setup.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"

case $preset in
  ci) build_dir=build-ci ;;
  *) build_dir=build ;;
esac
bash scripts/tidy.sh "$build_dir"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
