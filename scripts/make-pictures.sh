#!/usr/bin/env bash
# Draws the diagram pictures the program shows for the "Diagram" button:
#   resources/NA.gif          no diagram for the selected programmer
#   resources/SP12.gif        the standard 6-pin and 10-pin AVR ISP connector pin-outs, for the sp12
#   resources/ISP.gif         the same headers for today's in-system programmers
#   resources/Bootloader.gif  the serial connection and reset of a bootloader upload
# Needs ImageMagick (convert) and, for the intended look, the DejaVu fonts.
set -euo pipefail

out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources"}
mkdir -p "$out"

font=DejaVu-Sans
bold=DejaVu-Sans-Bold
# The whole list first: grep -q leaving the pipe early would fail the pipeline under pipefail.
fonts=$(convert -list font 2>/dev/null || true)
if ! grep -q "Font: $font\$" <<< "$fonts"; then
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

# The two ISP headers side by side, their tops at y, and the legend of the pin names below them.
isp_headers() {
  local y=$1
  draw black "$bold" 18 middle 170 "$y" "6-pin ISP"
  header 114 $((y + 18)) MISO VCC SCK MOSI RESET GND
  draw black "$bold" 18 middle 470 "$y" "10-pin ISP"
  header 414 $((y + 18)) MOSI VCC NC GND RESET GND SCK GND MISO GND
  draw black "$font" 13 start 40 $((y + 278)) "MOSI: data to the target     MISO: data from the target     SCK: serial clock"
  draw black "$font" 13 start 40 $((y + 298)) "RESET: target reset     VCC: target supply     GND: ground     NC: not connected"
}

args=()
draw black "$bold" 22 middle 320 38 "AVR ISP connector pin-outs"
draw black "$font" 14 middle 320 64 "For the sp12 and other in-system programmers."
draw black "$font" 14 middle 320 84 "Header on the target board, seen from above; pin 1 has the square pad."
isp_headers 132
convert -size 640x450 xc:white "${args[@]}" -colors 64 "$out/SP12.gif"

args=()
draw black "$bold" 22 middle 320 38 "In-system programming: the ISP header"
draw black "$font" 14 middle 320 64 "usbasp, usbtiny, avrisp2, stk500v2, Atmel-ICE, PICkit, Arduino as ISP and the like."
draw black "$font" 14 middle 320 84 "Header on the target board, seen from above; pin 1 has the square pad."
isp_headers 132
draw black "$font" 13 start 40 470 "Plug the cable of the programmer into the header; 6-to-10-pin adapters join the two kinds."
draw black "$font" 13 start 40 490 "The target needs its supply: from its own, or from the programmer where it offers one."
draw black "$font" 13 start 40 510 "A chip clocked at 128 kHz or 1 MHz needs a slow ISP clock: set Bit clock, e.g. 125kHz."
convert -size 640x530 xc:white "${args[@]}" -colors 64 "$out/ISP.gif"

# One pin of a box: a short stub from the box edge at x towards dx, and the name on the inner side.
pin() {   # x y dx name anchor
  args+=(-stroke black -strokewidth 2 -draw "line $1,$2 $(($1 + $3)),$2")
  draw black "$bold" 15 "$5" $(($1 - $3 / 3)) $(($2 + 5)) "$4"
}
wire() {   # colour x1 y1 x2 y2
  args+=(-fill none -stroke "$1" -strokewidth 3 -draw "line $2,$3 $4,$5")
}

args=()
draw black "$bold" 22 middle 320 38 "Bootloader uploads: serial line and reset"
draw black "$font" 14 middle 320 64 "arduino, avr109, butterfly, wiring and urclock talk to a bootloader on the chip."
args+=(-fill '#f0f0f0' -stroke '#1a1a1a' -strokewidth 2 -draw "roundrectangle 40,100 210,330 8,8"
       -draw "roundrectangle 430,100 600,330 8,8")
draw black "$bold" 15 middle 125 124 "USB-serial adapter"
draw black "$font" 13 middle 125 142 "(on the board, or a cable)"
draw black "$bold" 15 middle 515 124 "AVR"
draw black "$font" 13 middle 515 142 "(e.g. ATmega328P)"
pin 210 180 20 DTR end
pin 210 220 20 TXD end
pin 210 260 20 RXD end
pin 210 300 20 GND end
pin 430 180 -20 RESET start
pin 430 220 -20 RXD start
pin 430 260 -20 TXD start
pin 430 300 -20 GND start
wire '#1060c0' 230 220 410 220
wire '#1060c0' 230 260 410 260
wire '#505050' 230 300 410 300
# DTR through a 100 nF capacitor to RESET, which a 10 kOhm resistor holds at VCC.
wire '#c02020' 230 180 306 180
args+=(-stroke '#c02020' -strokewidth 3 -draw "line 306,166 306,194" -draw "line 316,166 316,194")
wire '#c02020' 316 180 410 180
draw '#c02020' "$font" 13 middle 311 210 "100 nF"
args+=(-fill white -stroke '#1a1a1a' -strokewidth 2 -draw "rectangle 370,124 386,162")
wire '#1a1a1a' 378 162 378 180
wire '#1a1a1a' 378 124 378 108
draw black "$font" 13 end 366 112 "VCC"
draw black "$font" 13 start 392 148 "10k"
draw black "$font" 13 start 40 370 "Arduino boards carry this wiring: plug in the USB cable and choose its port as Port,"
draw black "$font" 13 start 40 390 "e.g. /dev/ttyACM0 or /dev/ttyUSB0. avrdude resets the chip through DTR, and the"
draw black "$font" 13 start 40 410 "bootloader listens for a moment before it starts the firmware."
draw black "$font" 13 start 40 440 "Baud: 115200 for optiboot on an Uno, 57600 for older boards."
draw black "$font" 13 start 40 470 "A bootloader writes flash and EEPROM only: fuses and lock bits need an ISP programmer."
convert -size 640x500 xc:white "${args[@]}" -colors 64 "$out/Bootloader.gif"

args=(-fill none -stroke '#808080' -strokewidth 2 -draw "roundrectangle 8,8 471,211 10,10")
draw black "$bold" 22 middle 240 70 "No diagram available"
draw black "$font" 14 middle 240 110 "There is no wiring diagram for the"
draw black "$font" 14 middle 240 130 "selected programmer."
draw '#505050' "$font" 12 middle 240 170 "The documentation of the programmer shows its connections."
convert -size 480x220 xc:white "${args[@]}" -colors 32 "$out/NA.gif"

echo "Wrote NA.gif, SP12.gif, ISP.gif and Bootloader.gif in $out"
