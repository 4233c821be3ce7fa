#!/usr/bin/env bash
# Makes the benchmark's real pictures, from files Debian ships, as PNG files
# whose sides are powers of two, in FOLDER:
#   photo.png     a photograph (mate-backgrounds, nature/Wood.jpg), its centre
#                 2048 x 1920 mirrored out to 2048 x 2048
#   painting.png  a painting (mate-backgrounds, abstract/Elephants_3840x2160.jpg),
#                 its centre 2048 x 2048
#   wallpaper.png an RGBA wallpaper on a transparent field (mate-backgrounds,
#                 abstract/Arc-Colors-Transparent-Wallpaper.png), its centre 2048 x 1024
#   logo.png      an RGBA logo, as Debian ships it (desktop-base,
#                 debian-logos/logo-256.png: 256 x 256, a palette with alpha)
#   scripts/bench-real-images.sh FOLDER
set -euo pipefail
out="$1"
mate=/usr/share/backgrounds/mate
mkdir -p "$out"
convert "$mate/nature/Wood.jpg" -gravity center -crop 2048x1920+0+0 +repage \
  -virtual-pixel mirror -set option:distort:viewport 2048x2048+0-64 -distort SRT 0 +repage "$out/photo.png"
convert "$mate/abstract/Elephants_3840x2160.jpg" -gravity center -crop 2048x2048+0+0 +repage "$out/painting.png"
convert "$mate/abstract/Arc-Colors-Transparent-Wallpaper.png" -gravity center -crop 2048x1024+0+0 +repage \
  "PNG32:$out/wallpaper.png"
cp /usr/share/desktop-base/debian-logos/logo-256.png "$out/logo.png"
