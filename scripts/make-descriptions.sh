#!/usr/bin/env bash
# Regenerates descriptions/ from a directory of the vendor's device files (.atdf).
#   scripts/make-descriptions.sh [ATDF_DIR]      ATDF_DIR defaults to ../shared/atdf beside the checkout
# The converter, kestrane-atdf, is built first in build/ (or in $KESTRANE_BUILD_DIR).
# Every description in descriptions/ is replaced, and only when every device file converted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
atdf_dir=$(cd "${1:-$root/../shared/atdf}" && pwd)
build_dir=${KESTRANE_BUILD_DIR:-$root/build}

shopt -s nullglob
files=("$atdf_dir"/*.atdf)
if [ ${#files[@]} -eq 0 ]; then
  echo "No .atdf files in $atdf_dir" >&2
  exit 1
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" --preset dev -B "$build_dir"
fi
cmake --build "$build_dir" --target kestrane-atdf

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$build_dir/kestrane-atdf" "$fresh" "${files[@]}" > /dev/null

rm -f "$root"/descriptions/*.Dat
cp "$fresh"/*.Dat "$root/descriptions/"
echo "Wrote ${#files[@]} descriptions to $root/descriptions"
