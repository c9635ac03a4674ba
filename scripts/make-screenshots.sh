#!/usr/bin/env bash
# Takes the README's pictures of the window from the built program, driven as a user drives it:
#   files.png        the Files page of the blink example (ATtiny85, main + led, an include directory)
#   programmer.png   the Programmer page: programmer, port, fuse bytes, F_CPU and the fuse list
#   fuse-filter.png  the fuse list filtered for "CKSEL", on the clock the fuses choose
#   makefile.png     the Makefile page after "Create Makefile"
# Usage: scripts/make-screenshots.sh [BUILD_DIR [OUT_DIR]]  (defaults: build, docs/screenshots)
# Starts its own X server (Xvfb) with openbox, so it needs no display; needs wmctrl, xdotool and ImageMagick.
# The program runs from a scratch copy, so no state of yours is read or changed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root/docs/screenshots}"
out=$(cd "${2:-$root/docs/screenshots}" && pwd)

# The window's inside in the pictures, wide enough for a whole fuse line, on a larger screen.
width=1100
height=600
screen_width=1280
screen_height=800

for tool in Xvfb openbox wmctrl xdotool import convert; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$build/kestrane" ] || { echo "No program at $build/kestrane: build it first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work" ${demo:+"$demo"}
}
trap cleanup EXIT

# The program with the files it keeps beside itself; its Settings.ini and History.Lst land here too.
mkdir -p "$work/program" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/kestrane" "$build"/*.Dat "$build"/*.gif "$work/program/"

# The demo project, as the window saves it after choosing the processor, the factory fuses, the main
# C file, one more C file and the include directory, with a USBasp on USB. It lives at a fixed path
# that the pictures show, among the few standard folders of /var/tmp; runs take turns with it.
exec 9> /var/tmp/kestrane-demo.lock
flock -w 600 9 || { echo "Another run holds /var/tmp/kestrane-demo.lock" >&2; exit 1; }
demo=/var/tmp/kestrane-demo
rm -rf "$demo"
mkdir -m 755 "$demo"
project=$demo/blink
mkdir -p "$project/include"
cp "$root/tests/e2e/data/blink/main.c" "$root/tests/e2e/data/blink/led.c" "$project/"
cp "$root/tests/e2e/data/blink/include/led.h" "$project/include/"
cat > "$project/blink.Prj" << EOF
[Settings]
MicroName=ATtiny85
ProgrammerName=usbasp
PortName=usb
Target=main
TargDir=$project/
CCode 0=led
IncDir 0=$project/include/
[Prog]
Prog_Flash=1
[Fuses]
0=223
1=98
2=255
3=255
EOF

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE

# Xvfb picks a free display number and writes it to fd 3. -noreset: an X server otherwise starts
# over whenever its last client leaves (xdpyinfo below does), turning clients away meanwhile.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 9>&- &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
# On a loaded machine a first client can still be turned away for a moment after Xvfb names its
# display (openbox then gives up at once): wait until the server serves one.
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo > /dev/null 2>&1 || { echo "Xvfb does not answer on $DISPLAY:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
start_openbox() {
  openbox > "$work/openbox.log" 2>&1 9>&- &
  openbox_pid=$!
  pids+=("$openbox_pid")
}
start_openbox
# A window mapped before openbox manages the screen may never count as shown: wait for it, and
# start it again should it have given up.
for _ in $(seq 100); do
  wmctrl -m > /dev/null 2>&1 && break
  kill -0 "$openbox_pid" 2> /dev/null || start_openbox
  sleep 0.1
done
wmctrl -m > /dev/null 2>&1 || { echo "openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }

(cd "$work" && exec "$work/program/kestrane") > "$work/kestrane.log" 2>&1 9>&- &
pids+=($!)

# Waits for a window whose title matches, and prints its id.
window_titled() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}
window=$(window_titled '^Kestrane ') || { echo "The window did not appear:" >&2; cat "$work/kestrane.log" >&2; exit 1; }
xdotool windowsize --sync "$window" "$width" "$height"
xdotool windowmove --sync "$window" 20 20
xdotool windowactivate --sync "$window"
# The pointer off the window: no hover marks, no tooltips.
away() { xdotool mousemove $((screen_width - 1)) $((screen_height - 1)); }
away

# Writes the window with its frame to OUT_DIR/$1 once it has not changed for a second (a directory
# tree fills in and scrolls in steps), as a small PNG without time stamps.
shoot() {
  local previous=$work/previous.ppm current=$work/current.ppm unchanged=0
  import -window "$window" -frame "$previous"
  for _ in $(seq 40); do
    sleep 0.25
    import -window "$window" -frame "$current"
    if cmp -s "$previous" "$current"; then
      unchanged=$((unchanged + 1))
      [ "$unchanged" -ge 4 ] && break
    else
      unchanged=0
      mv "$current" "$previous"
    fi
  done
  convert "$previous" -depth 8 +dither -colors 256 -strip -define png:compression-level=9 "PNG8:$out/$1"
  echo "$out/$1"
}

# Presses keys one at a time, as a person does, giving the window time to act on each.
press() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.2
  done
}

# Project > Load, the project's path typed into the dialog.
press ctrl+o
timeout 30 xdotool search --sync --onlyvisible --name '^Open$' > /dev/null
xdotool type --delay 10 "$project/blink.Prj"
press Return
window_titled '^blink\.Prj ' > /dev/null
shoot files.png

press ctrl+Tab
shoot programmer.png

# Ctrl+F to the filter; Down goes on to the list, Ctrl+Down to the line of the option in effect.
press ctrl+f
xdotool type --delay 20 CKSEL
press Down ctrl+Down
shoot fuse-filter.png

# Create Makefile, then the Makefile page, turned on to the processor and clock lines.
press ctrl+m ctrl+Tab
xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
sleep 0.3
xdotool click --repeat 15 --delay 50 5   # three lines a turn: line 46 on top
away
shoot makefile.png
