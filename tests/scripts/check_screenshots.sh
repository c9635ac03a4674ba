#!/usr/bin/env bash
# Runs scripts/make-screenshots.sh into a scratch directory and checks that it makes every picture
# the README shows, each a PNG of the window (1100 by 600 inside, plus its frame).
#   check_screenshots.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a tool the script needs is missing (scripts/setup.sh installs them).
set -euo pipefail
build=$1 source=$2

# shellcheck source=../common/checks.sh
source "$(dirname "$0")/../common/checks.sh"
require_tools Xvfb openbox xdotool import convert identify

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash "$source/scripts/make-screenshots.sh" "$build" "$scratch"

shown=$(grep -o 'docs/screenshots/[a-z-]*\.png' "$source/README.md" | sed 's|.*/||' | sort -u || true)
made=$(cd "$scratch" && printf '%s\n' *.png | sort)
[ -n "$shown" ] || fail "the README shows no screenshot"
[ "$shown" = "$made" ] || fail "the README shows: ${shown//$'\n'/ }; the script makes: ${made//$'\n'/ }"

for name in $made; do
  picture=$scratch/$name
  [ -s "$picture" ] || { fail "$name is empty"; continue; }
  read -r width height < <(identify -format '%w %h\n' "$picture")
  # The frame openbox draws adds a border and a title bar.
  if [ "$width" -lt 1100 ] || [ "$width" -gt 1140 ] || [ "$height" -lt 600 ] || [ "$height" -gt 680 ]; then
    fail "$name is ${width}x$height"
  fi
  [ -e "$source/docs/screenshots/$name" ] || fail "docs/screenshots/$name is not committed"
done

[ "$failures" -eq 0 ]
