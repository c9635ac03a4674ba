#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metadata as desktops and software centres read them,
# and checks that every PNG icon has the size its directory names.
#   check_desktop_files.sh PACKAGING_DIR
# Exits 77 (skipped) when a validator is missing (scripts/setup.sh installs them).
set -euo pipefail
packaging=$1

# shellcheck source=../common/checks.sh
source "$(dirname "$0")/../common/checks.sh"
require_tools desktop-file-validate appstreamcli identify

desktop-file-validate "$packaging/org.kestrane.Kestrane.desktop" || fail "the desktop entry"
# --pedantic: even the remarks a software centre only notes are errors here.
appstreamcli validate --pedantic --no-net --explain "$packaging/org.kestrane.kestrane.metainfo.xml" ||
  fail "the AppStream metadata"
# A remark does not change the exit status: it must not be there at all.
remarks=$(appstreamcli validate --pedantic --no-net "$packaging/org.kestrane.kestrane.metainfo.xml" 2>&1 |
  grep -E '^[EWIP]: ' || true)
[ -z "$remarks" ] || fail "AppStream remarks: $remarks"

shopt -s nullglob
icons=("$packaging"/icons/hicolor/*x*/apps/org.kestrane.Kestrane.png)
[ ${#icons[@]} -gt 0 ] || fail "no PNG icons"
for icon in "${icons[@]}"; do
  named=$(basename "$(dirname "$(dirname "$icon")")")
  actual=$(identify -format '%wx%h' "$icon")
  [ "$actual" = "$named" ] || fail "$icon is $actual"
done

[ "$failures" -eq 0 ]
