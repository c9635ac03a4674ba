#!/usr/bin/env bash
# Fetches the ArduinoISP example sketch that the in-system programmer tests run on their simulated
# Arduino. It comes from Debian's arduino package, which is downloaded and unpacked, not installed:
# installing it would pull in Java. The sketch is kept in the user's cache, outside any checkout and
# build tree, so every checkout and fresh build uses one copy and `git clean` or a new build directory
# does not fetch it again:
#   ${XDG_CACHE_HOME:-~/.cache}/kestrane/ArduinoISP/ArduinoISP.ino
# Where it cannot be fetched (no Debian archive, no network), it says so and exits 0: the tests skip.
set -euo pipefail

target_dir="${XDG_CACHE_HOME:-$HOME/.cache}/kestrane/ArduinoISP"
sketch="$target_dir/ArduinoISP.ino"
member=usr/share/doc/arduino/examples/11.ArduinoISP/ArduinoISP/ArduinoISP.ino

if [ -s "$sketch" ]; then
  exit 0
fi

skip() {
  echo "The ArduinoISP sketch was not fetched ($1): the in-system programmer tests will skip." >&2
  exit 0
}

command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || skip "apt-get and dpkg-deb are needed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! apt-get download arduino >download.log 2>&1; then
  # A fresh machine may not have read the archive's package lists yet.
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo -n)
  "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 || true
  apt-get download arduino >download.log 2>&1 || skip "apt-get download arduino: $(tail -n 1 download.log)"
fi
dpkg-deb -x arduino_*.deb unpacked || skip "dpkg-deb could not unpack the arduino package"
[ -s "unpacked/$member" ] || skip "the arduino package holds no $member"

mkdir -p "$target_dir"
cp "unpacked/$member" "$target_dir/ArduinoISP.ino.new"
cp unpacked/usr/share/doc/arduino/copyright "$target_dir/copyright" 2>/dev/null || true
dpkg-deb -f arduino_*.deb Version >"$target_dir/version"
mv "$target_dir/ArduinoISP.ino.new" "$sketch"
echo "Fetched the ArduinoISP sketch of arduino $(cat "$target_dir/version") into $target_dir"
