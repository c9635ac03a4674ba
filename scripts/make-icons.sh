#!/usr/bin/env bash
# Renders the program's icon, packaging/icons/hicolor/scalable/apps/org.kestrane.Kestrane.svg, as the PNGs
# beside it in the usual hicolor sizes. The PNGs are committed so that building needs no SVG renderer.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail

icons="$(cd "$(dirname "$0")/.." && pwd)/packaging/icons/hicolor"
svg="$icons/scalable/apps/org.kestrane.Kestrane.svg"

for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$icons/${size}x${size}/apps/org.kestrane.Kestrane.png"
done
echo "Wrote the PNG icons under $icons"
