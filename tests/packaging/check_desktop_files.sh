#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metadata as desktops and software centres read them,
# and checks that every PNG icon has the size its directory names.
#   check_desktop_files.sh PACKAGING_DIR
# Exits 77 (skipped) when a validator is missing (scripts/setup.sh installs them).
set -euo pipefail
packaging=$1

for tool in desktop-file-validate appstreamcli identify; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

failures=0
desktop-file-validate "$packaging/org.kestrane.Kestrane.desktop" || failures=$((failures + 1))
appstreamcli validate --no-net --explain "$packaging/org.kestrane.Kestrane.metainfo.xml" || failures=$((failures + 1))

shopt -s nullglob
icons=("$packaging"/icons/hicolor/*x*/apps/org.kestrane.Kestrane.png)
[ ${#icons[@]} -gt 0 ] || { echo "FAIL: no PNG icons"; failures=$((failures + 1)); }
for icon in "${icons[@]}"; do
  named=$(basename "$(dirname "$(dirname "$icon")")")
  actual=$(identify -format '%wx%h' "$icon")
  [ "$actual" = "$named" ] || { echo "FAIL: $icon is $actual"; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ]
