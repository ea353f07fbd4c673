#!/usr/bin/env bash
# Renders the PNG icon sizes from the SVG icons (committed, so building needs no renderer).
# Needs rsvg-convert (package librsvg2-bin); run again after changing an SVG.
set -euo pipefail
ICONS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons" && pwd)"
for svg in "$ICONS"/*.svg; do
  name="$(basename "$svg" .svg)"
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$ICONS/hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$ICONS/hicolor/${size}x${size}/$name.png"
  done
done
