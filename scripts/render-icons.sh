#!/usr/bin/env bash
# Regenerates the committed icon pictures from the two SVG drawings in data/icons/. The 16 pixel
# pictures come from the pixel-by-pixel drawing, every other size from the scalable one. Needs
# rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail

icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

source_for() {
    if (($1 == 16)); then echo "$icons/halvent-16.svg"; else echo "$icons/halvent.svg"; fi
}

for n in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/hicolor/${n}x${n}/apps"
    rsvg-convert -w "$n" -h "$n" "$(source_for "$n")" \
        -o "$icons/hicolor/${n}x${n}/apps/net.halvent.Halvent.png"
done

# 16-colour pictures for the window and the about box: drawn without smoothing, so every pixel takes
# one of the drawing's own few colours and the palette image keeps them exactly. The @2x picture is
# the 32 pixel one for screens scaled by two.
palette_picture() { # size, output
    sed '/shape-rendering/!s/<svg /<svg shape-rendering="crispEdges" /' "$(source_for "$1")" >"$tmp/$1.svg"
    rsvg-convert -w "$1" -h "$1" "$tmp/$1.svg" -o "$tmp/$1.png"
    convert "$tmp/$1.png" +dither -colors 16 \
        -define png:exclude-chunks=date,time +set date:create +set date:modify "PNG8:$2"
}
palette_picture 16 "$icons/halvent-16.png"
palette_picture 32 "$icons/halvent-32.png"
palette_picture 64 "$icons/halvent-32@2x.png"
