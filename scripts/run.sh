#!/usr/bin/env bash
# Installs what is missing, builds, prepares an embedded account set and starts arvimo.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps
arv_build
BIN="$BUILD/bin"
# A default settings file for the embedded engine, and the first account set.
[[ -f "$BIN/arvcfgpz.ini" ]] || "$BIN/arvctl" init-config --config "$BIN/arvcfgpz.ini"
if [[ -z "$("$BIN/arvctl" --config "$BIN/arvcfgpz.ini" list)" ]]; then
  "$BIN/arvctl" --config "$BIN/arvcfgpz.ini" create 种植业_测试账套
fi
exec "$BIN/arvimo" "$@"
