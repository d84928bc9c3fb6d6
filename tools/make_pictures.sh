#!/usr/bin/env bash
# Renders the game's drawn pictures from their SVG sources with ImageMagick (convert):
#   assets/ui/hand/{tap_up,tap_down,drag}.png   the tutorial hand
#   assets/ui/result/star.png                    the stars of the completion display
#   assets/effects/textures/sparkle.png          the sparkle of the star effect
#   assets/ui/buttons/retry.png                  the retry button
#   assets/ui/buttons/undo.png                   the undo button
# The tap pictures put the fingertip at 10 % across and half way up, the drag picture at 45 %
# across and 90 % up: the pivots the hand uses for its tap and drag demonstrations.
set -euo pipefail
cd "$(dirname "$0")/../assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
png() { convert "$1" -strip -depth 8 "PNG32:$2"; }

convert -density 384 -background none ui/hand/hand_source.svg "$work/hand_4x.png"
tilt() {  # scale, fingertip x and y (at four times the size), output
    convert "$work/hand_4x.png" -virtual-pixel transparent -set option:distort:viewport 1120x1120+0+0 \
        -filter Lanczos -distort SRT "356,40 $1 -40 $2,$3" -resize 25% "$4"
}
tilt 0.76 160 590 "$work/tap_up.png"
tilt 0.70 112 560 "$work/tap_hand_down.png"
convert -background none ui/hand/tap_marks_source.svg "$work/tap_marks.png"
convert "$work/tap_hand_down.png" "$work/tap_marks.png" -compose over -composite "$work/tap_down.png"
convert "$work/hand_4x.png" -filter Lanczos -resize 20% "$work/drag.png"
for name in tap_up tap_down drag; do png "$work/$name.png" "ui/hand/$name.png"; done

convert -density 192 -background none ui/result/star_source.svg -resize 50% "$work/star.png"
png "$work/star.png" ui/result/star.png

convert -density 384 -background none effects/textures/sparkle_source.svg -resize 25% "$work/sparkle_core.png"
convert -size 64x64 radial-gradient:'rgba(255,255,255,0.55)'-'rgba(255,255,255,0)' "$work/halo.png"
convert "$work/halo.png" "$work/sparkle_core.png" -compose over -composite "$work/sparkle.png"
png "$work/sparkle.png" effects/textures/sparkle.png

convert -density 384 -background none ui/buttons/retry_source.svg -resize 25% "$work/retry.png"
png "$work/retry.png" ui/buttons/retry.png

convert -density 384 -background none ui/buttons/undo_source.svg -resize 25% "$work/undo.png"
png "$work/undo.png" ui/buttons/undo.png
