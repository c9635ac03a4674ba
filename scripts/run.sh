#!/usr/bin/env bash
# Installs what is missing, builds Kestrane and kestrane-cli (no tests, no benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev
cmake --build --preset program
exec build/kestrane "$@"
