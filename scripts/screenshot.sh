#!/usr/bin/env bash
# Starts arvimo under a virtual screen with a window manager and saves a
# screenshot: scripts/screenshot.sh OUT.png [WIDTHxHEIGHT] [SECONDS]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps xvfb xauth openbox imagemagick
arv_build
OUT="${1:?usage: screenshot.sh OUT.png [WIDTHxHEIGHT] [SECONDS]}"
SIZE="${2:-1024x768}"
WAIT="${3:-3}"
DISPLAY_NO=":$((90 + RANDOM % 9))"
Xvfb "$DISPLAY_NO" -screen 0 "${SIZE}x24" -nolisten tcp &
XPID=$!
trap 'kill "$XPID" "${WPID:-}" "${APID:-}" 2>/dev/null || true' EXIT
export DISPLAY="$DISPLAY_NO"
sleep 1
openbox & WPID=$!
bash "$ROOT/scripts/run.sh" & APID=$!
sleep "$WAIT"
import -window root "$OUT"
echo "saved $OUT"
