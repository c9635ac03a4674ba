#!/usr/bin/env bash
# Formats our C++ (src/, tests/ and bench/, not the tests' data) by .clang-format:
#   scripts/format.sh            rewrites the files that need it
#   scripts/format.sh --check    changes nothing; lists the files that need it and fails if any do
# Formatting differs between clang-format versions; the layout was tuned with version 14, Debian 12's.
# CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case ${1:-} in
  --check) check=true ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
clang_format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$clang_format" ]; then
  echo "scripts/format.sh: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find src tests bench -path '*/data' -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)

if ! $check; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi
# One run over every file: each place to change is a diagnostic that starts with the file's name.
report=$("$clang_format" --dry-run --style=file "${files[@]}" 2>&1 >/dev/null) || {
  echo "$report" >&2
  exit 2
}
unformatted=$(grep -o '^[^:]*:[0-9]*:[0-9]*: \(warning\|error\): code should be clang-formatted' <<< "$report" |
  cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "$unformatted"
  echo "$(grep -c . <<< "$unformatted") file(s) differ from .clang-format; scripts/format.sh rewrites them" >&2
  exit 1
fi
