#!/usr/bin/env bash
# Installs what building, running and testing Kestrane needs on Debian 12, skipping what is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-serialport-dev                            # the serial ports the Port list offers
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  gcc-avr avr-libc binutils-avr avrdude
  libsimavr-dev libsimavrparts1 arduino-core-avr
  simavr gdb-avr                                # make debug: the firmware in the simulator under avr-gdb
  xvfb openbox wmctrl xdotool imagemagick x11-utils
  xdg-utils                                     # xdg-open shows the diagrams and the home page
  dpkg-dev file desktop-file-utils appstream    # making and checking the Debian package
  lintian binutils                              # Debian's own checks of the package; objcopy
  clang-format clang-tidy                       # scripts/format.sh and the .clang-tidy checks
  e2fsprogs                                     # mkfs.ext3: saves tested on a loop-mounted ext3 image
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sketch of the simulated in-system programmer, from a Debian package that is not installed.
bash "$(dirname "$0")/fetch-arduinoisp.sh"
