#!/usr/bin/env bash
# Draws the two diagram pictures the program shows for the "Diagram" button:
#   resources/NA.gif    no diagram for the selected programmer
#   resources/SP12.gif  the standard 6-pin and 10-pin AVR ISP connector pin-outs
# Needs ImageMagick (convert) and, for the intended look, the DejaVu fonts.
set -euo pipefail

out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources"}
mkdir -p "$out"

font=DejaVu-Sans
bold=DejaVu-Sans-Bold
if ! convert -list font 2>/dev/null | grep -q "Font: $font\$"; then
  font=Helvetica
  bold=Helvetica-Bold
fi

pitch=44       # distance between pin centres
pad=13         # pad radius
args=()        # the drawing commands of the picture being made

draw() {   # fill font size anchor x y text
  args+=(-stroke none -fill "$1" -font "$2" -pointsize "$3" -draw "text-anchor $4 text $5,$6 '$7'")
}

# A dual-row header whose body's top left corner is at x,y, followed by its pin names.
# Pins are numbered as on the board: 1 top left, 2 top right, 3 below 1, and so on.
header() {
  local x=$1 y=$2
  shift 2
  local rows=$(($# / 2))
  local width=$((2 * pitch + 24)) height=$((rows * pitch + 12))
  local left=$((x + 12 + pitch / 2)) right=$((x + 12 + pitch + pitch / 2))
  args+=(-fill '#3a3a3a' -stroke '#1a1a1a' -strokewidth 2
         -draw "roundrectangle $x,$y $((x + width)),$((y + height)) 6,6")
  local row=0 number=1 column name colour cy
  while [ $# -gt 0 ]; do
    cy=$((y + 6 + pitch / 2 + row * pitch))
    for column in "$left" "$right"; do
      name=$1
      shift
      args+=(-fill '#e0b020' -stroke '#806010' -strokewidth 1)
      if [ "$number" -eq 1 ]; then
        args+=(-draw "rectangle $((column - pad)),$((cy - pad)) $((column + pad)),$((cy + pad))")
      else
        args+=(-draw "circle $column,$cy $((column + pad)),$cy")
      fi
      draw black "$bold" 13 middle "$column" $((cy + 5)) "$number"
      case $name in
        GND) colour='#505050' ;;
        VCC) colour='#b00000' ;;
        NC) colour='#909090' ;;
        *) colour=black ;;
      esac
      if [ "$column" -eq "$left" ]; then
        draw "$colour" "$bold" 16 end $((x - 14)) $((cy + 6)) "$name"
      else
        draw "$colour" "$bold" 16 start $((x + width + 14)) $((cy + 6)) "$name"
      fi
      number=$((number + 1))
    done
    row=$((row + 1))
  done
}

args=()
draw black "$bold" 22 middle 320 38 "AVR ISP connector pin-outs"
draw black "$font" 14 middle 320 64 "For the sp12 and other in-system programmers."
draw black "$font" 14 middle 320 84 "Header on the target board, seen from above; pin 1 has the square pad."
draw black "$bold" 18 middle 170 132 "6-pin ISP"
header 114 150 MISO VCC SCK MOSI RESET GND
draw black "$bold" 18 middle 470 132 "10-pin ISP"
header 414 150 MOSI VCC NC GND RESET GND SCK GND MISO GND
draw black "$font" 13 start 40 410 "MOSI: data to the target     MISO: data from the target     SCK: serial clock"
draw black "$font" 13 start 40 430 "RESET: target reset     VCC: target supply     GND: ground     NC: not connected"
convert -size 640x450 xc:white "${args[@]}" -colors 64 "$out/SP12.gif"

args=(-fill none -stroke '#808080' -strokewidth 2 -draw "roundrectangle 8,8 471,211 10,10")
draw black "$bold" 22 middle 240 70 "No diagram available"
draw black "$font" 14 middle 240 110 "There is no wiring diagram for the"
draw black "$font" 14 middle 240 130 "selected programmer."
draw '#505050' "$font" 12 middle 240 170 "The documentation of the programmer shows its connections."
convert -size 480x220 xc:white "${args[@]}" -colors 32 "$out/NA.gif"

echo "Wrote $out/NA.gif and $out/SP12.gif"
