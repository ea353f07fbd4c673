#!/usr/bin/env bash
# Takes the user guide's pictures: every main screen on a demo account set,
# shown under a virtual screen of 1024x768 with a window manager, saved to
# docs/images/ as 8-bit palette PNG no wider than the guide window.
#   scripts/guide-shots.sh [DISPLAY]   (default: a free number from :90)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps xvfb xauth openbox imagemagick
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${ARV_BUILD_TYPE:-RelWithDebInfo}" ${ARV_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" --target guide_shots
DISPLAY_NO="${1:-:$((90 + RANDOM % 9))}"
RAW="$(mktemp -d)"
Xvfb "$DISPLAY_NO" -screen 0 1024x768x24 -nolisten tcp &
XPID=$!
trap 'kill "${WPID:-}" "$XPID" 2>/dev/null || true; rm -rf "$RAW"' EXIT
export DISPLAY="$DISPLAY_NO"
sleep 1
openbox & WPID=$!
sleep 1
ARV_GUIDE_PROGRAM_DIR="$ROOT" "$BUILD/bin/guide_shots" "$RAW"
mkdir -p "$ROOT/docs/images"
for f in "$RAW"/*.png; do
  convert "$f" -resize '720x>' -colors 256 "PNG8:$ROOT/docs/images/$(basename "$f")"
done
ls -l "$ROOT/docs/images"
