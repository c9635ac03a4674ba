# shellcheck shell=bash
# Shared by the tests written in bash: source it after `set -euo pipefail`.

# Exits 77, which CTest reports as skipped, when one of the tools is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

# Reports a failed check and counts it in $failures, so that one run shows every failure.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
