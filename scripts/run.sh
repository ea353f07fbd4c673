#!/usr/bin/env bash
# Installs what is missing, builds, prepares an embedded account set and starts arvimo.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps
arv_build
BIN="$BUILD/bin"
CONFIG="$BIN/arvcfgpz.ini"
# A default settings file for the embedded engine (data folder beside the programs).
if [[ ! -f "$CONFIG" ]]; then
  printf '[数据库引擎]\r\n引擎=sqlite\r\n数据目录=data\r\n' > "$CONFIG"
fi
# The first account set, when the data folder holds none.
if [[ -z "$("$BIN/arvctl" --config "$CONFIG" list)" ]]; then
  "$BIN/arvctl" --config "$CONFIG" create 种植业_测试账套
fi
exec "$BIN/arvimo" "$@"
