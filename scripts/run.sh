#!/usr/bin/env bash
# Installs what is missing, builds the window and kestrane-cli (not the tests) and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kestrane kestrane-cli
exec build/kestrane "$@"
