#!/usr/bin/env bash
# Runs the .clang-tidy checks over src/ with a configured build's compile_commands.json; every
# finding is an error:
#   scripts/tidy.sh [BUILD_DIR]     build/ if left out
# CLANG_TIDY names another clang-tidy binary (run-clang-tidy comes with it, Debian package clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "scripts/tidy.sh: no $build/compile_commands.json: configure a preset first (cmake --preset dev)" >&2
  exit 2
fi
run_tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$run_tidy" ]; then
  echo "scripts/tidy.sh: run-clang-tidy is not installed (Debian package clang-tidy)" >&2
  exit 2
fi
clang_tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
# Only what clang-tidy finds is shown: not the command of each file, nor the counts of the
# warnings it looked at in headers outside src/.
set +e
"$run_tidy" -quiet -clang-tidy-binary "$clang_tidy" -p "$build" -j "$(nproc)" "$PWD/src/" 2>&1 |
  grep -v -e "^$clang_tidy " -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "scripts/tidy.sh: clang-tidy found problems in src/ (above)" >&2
fi
exit "$status"
