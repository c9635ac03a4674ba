#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it as dpkg would install it and checks what a
# user gets: the files in their places, the dependencies, Debian's own checks (lintian, AppStream),
# and installed programs that run and leave their directory as installed.
#   check_deb.sh CPACK BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a tool is missing (scripts/setup.sh installs them).
set -euo pipefail
cpack=$1 build=$2 source=$3

# shellcheck source=../common/checks.sh
source "$(dirname "$0")/../common/checks.sh"
require_tools dpkg-deb dpkg-shlibdeps file lintian appstreamcli gzip

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "FAIL: expected one .deb, cpack made ${#debs[@]}"
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kestrane ] || fail "Package is '$(field Package)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
case $(field Section) in electronics | devel) ;; *) fail "Section is '$(field Section)'" ;; esac
depends=$(field Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libstdc++6 libc6; do
  [[ ", $depends" == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
recommends=$(field Recommends)
for tool in gcc-avr avr-libc binutils-avr make avrdude xdg-utils; do
  [[ ", $recommends," == *", $tool,"* ]] || fail "Recommends lacks $tool: $recommends"
done

root=$scratch/root
dpkg-deb --extract "$deb" "$root"

# Everything the package holds must be one of these; a stray install rule shows up here.
while IFS= read -r path; do
  case $path in
    usr/bin/kestrane | usr/bin/kestrane-cli) ;;
    usr/lib/kestrane/kestrane | usr/lib/kestrane/kestrane-cli) ;;
    usr/lib/kestrane/*.Dat | usr/lib/kestrane/NA.gif | usr/lib/kestrane/SP12.gif) ;;
    usr/lib/kestrane/ISP.gif | usr/lib/kestrane/Bootloader.gif | usr/lib/kestrane/Boards.ini) ;;
    usr/share/applications/org.kestrane.Kestrane.desktop) ;;
    usr/share/metainfo/org.kestrane.kestrane.metainfo.xml) ;;
    usr/share/doc/kestrane/copyright | usr/share/doc/kestrane/changelog.gz) ;;
    usr/share/man/man1/kestrane.1.gz | usr/share/man/man1/kestrane-cli.1.gz) ;;
    usr/share/lintian/overrides/kestrane) ;;
    usr/share/icons/hicolor/scalable/apps/org.kestrane.Kestrane.svg) ;;
    usr/share/icons/hicolor/*x*/apps/org.kestrane.Kestrane.png) ;;
    *) fail "unexpected file in the package: /$path" ;;
  esac
done < <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)

for program in kestrane kestrane-cli; do
  link=$root/usr/bin/$program
  target=$(readlink -f "$link" || true)
  if [ ! -L "$link" ] || [ "$target" != "$root/usr/lib/kestrane/$program" ]; then
    fail "/usr/bin/$program does not lead to /usr/lib/kestrane/$program"
  elif ! file "$target" | grep -q 'ELF .* executable'; then
    fail "/usr/lib/kestrane/$program is not an executable: $(file -b "$target")"
  fi
done
for picture in NA.gif SP12.gif ISP.gif Bootloader.gif; do
  cmp -s "$source/resources/$picture" "$root/usr/lib/kestrane/$picture" || fail "$picture is missing or differs"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.kestrane.Kestrane.png" ] || fail "no ${size}x${size} icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/org.kestrane.Kestrane.svg" ] || fail "no scalable icon"
desktop=$root/usr/share/applications/org.kestrane.Kestrane.desktop
if [ -f "$desktop" ]; then
  grep -qx 'Exec=kestrane' "$desktop" || fail "the desktop entry does not start kestrane"
  grep -qx 'Icon=org.kestrane.Kestrane' "$desktop" || fail "the desktop entry does not name the icon"
else
  fail "no desktop entry"
fi
metainfo=$root/usr/share/metainfo/org.kestrane.kestrane.metainfo.xml
if [ -f "$metainfo" ]; then
  remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1 | grep -E '^[EWIP]: ' || true)
  [ -z "$remarks" ] || fail "appstreamcli validate --pedantic: $remarks"
else
  fail "no AppStream metadata"
fi
cmp -s "$source/boards/Boards.ini" "$root/usr/lib/kestrane/Boards.ini" || fail "Boards.ini is missing or differs"
for page in kestrane kestrane-cli; do
  manual=$root/usr/share/man/man1/$page.1.gz
  if [ -f "$manual" ]; then
    warnings=$(gzip -dc "$manual" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 > /dev/null || true)
    [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
  else
    fail "no manual page for $page"
  fi
done

# Debian's checks, every tag but those the overrides explain (the programs keep their files in
# /usr/lib/kestrane): no changelog, manual page or hardening missing, nothing pedantic.
status=0
lintian --info --display-experimental --pedantic --tag-display-limit 0 \
  --fail-on error,warning,info,pedantic,experimental "$deb" > "$scratch/lintian.log" 2>&1 || status=$?
tags=$(grep -v 'running with root privileges' "$scratch/lintian.log" || true)
[ "$status" -eq 0 ] && [ -z "$tags" ] || fail "lintian (status $status): $tags"
copyright=$root/usr/share/doc/kestrane/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
  for license in GPL-3+ Apache-2.0; do
    grep -qx "License: $license" "$copyright" || fail "the copyright file names no $license terms"
  done
else
  fail "no /usr/share/doc/kestrane/copyright"
fi

# The installed command, run as a user would: from elsewhere, with the system's Qt and no build tree
# in reach. It must find the descriptions installed beside it.
for description in "$source"/descriptions/*.Dat; do basename "$description" .Dat; done | sort > "$scratch/expected"
if (cd "$scratch" && env -u LD_LIBRARY_PATH HOME="$scratch" "$root/usr/bin/kestrane-cli" processors) \
    > "$scratch/listed" 2> "$scratch/errors"; then
  sort "$scratch/listed" | diff -u "$scratch/expected" - > "$scratch/difference" ||
    fail "the installed kestrane-cli lists other processors than descriptions/ holds:
$(cat "$scratch/difference")"
else
  fail "the installed kestrane-cli processors failed: $(cat "$scratch/errors")"
fi
# The window has no way to end by itself: still running after a few seconds is a good start.
status=0
(cd "$scratch" && env -u LD_LIBRARY_PATH HOME="$scratch" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/kestrane") > "$scratch/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the installed kestrane ended with status $status: $(cat "$scratch/window.log")"
# Whoever runs them (root can write there), the programs leave their directory as installed.
stray=$(cd "$root" && find . -newer "$deb" ! -type d | sed 's|^\./||')
[ -z "$stray" ] || fail "the installed programs wrote into the installed tree: $stray"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checked: $(grep -c . "$scratch/listed") processors listed by the installed kestrane-cli"
