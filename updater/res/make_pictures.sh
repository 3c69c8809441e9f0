#!/usr/bin/env bash
# Draws the update client's window icon (freshet.ico, 32 and 16 pixels) and
# its animated picture (freshet.gif, resource GIF 130, 64 x 64) with
# ImageMagick. The picture: a globe, an arrow that drops from it into a tray frame by
# frame, and a flash over the tray. The frames use what the player must get
# right: a first frame that stays (no disposal), small frames at their own
# place with "restore previous" (3), a last frame with "restore background"
# (2), transparent pixels, and delays of 4 hundredths or less (drawn 100 ms).
#     make_pictures.sh OUTDIR
set -euo pipefail
outdir=${1:?usage: make_pictures.sh OUTDIR}
out=$outdir/freshet.gif
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The scene: globe above, tray below, on a transparent ground.
convert -size 64x64 xc:none \
  -fill '#2a63c4' -stroke '#163f87' -strokewidth 1 -draw 'circle 32,19 32,3' \
  -fill none -stroke '#9cc3ff' -draw 'ellipse 32,19 7,16 0,360' -draw 'line 16,19 48,19' \
  -draw 'line 19,11 45,11' -draw 'line 19,27 45,27' \
  -stroke '#5a5a5a' -strokewidth 2 -fill '#d9d9d9' \
  -draw 'polyline 12,48 12,60 52,60 52,48' \
  "$work/scene.png"

# The arrow, 14 x 16 on its own transparent ground.
convert -size 14x16 xc:none -fill '#21a336' -stroke '#146b22' -strokewidth 1 \
  -draw 'polygon 4,0 9,0 9,8 13,8 7,15 6,15 0,8 4,8' "$work/arrow.png"

# The flash over the tray.
convert -size 30x12 xc:none -fill '#ffd21f' -stroke '#c79a00' \
  -draw 'polygon 15,0 18,4 29,6 18,8 15,11 12,8 0,6 12,4' "$work/flash.png"

convert -loop 0 \
  -dispose None -delay 40 -page 64x64+0+0 "$work/scene.png" \
  -dispose Previous -delay 12 -page 64x64+25+14 "$work/arrow.png" \
  -dispose Previous -delay 10 -page 64x64+25+22 "$work/arrow.png" \
  -dispose Previous -delay 8 -page 64x64+25+30 "$work/arrow.png" \
  -dispose Previous -delay 3 -page 64x64+25+38 "$work/arrow.png" \
  -dispose Background -delay 50 -page 64x64+17+47 "$work/flash.png" \
  "$out"

# The icon: the globe with the arrow over it.
convert "$work/scene.png" -crop 36x36+14+1 +repage \
  \( "$work/arrow.png" -resize 20x23 \) -geometry +8+12 -composite \
  -define icon:auto-resize=32,16 "$outdir/freshet.ico"
