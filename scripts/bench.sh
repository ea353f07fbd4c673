#!/usr/bin/env bash
# Builds and runs the benchmarks (they print their timings; nothing is asserted).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps
arv_build
export QT_QPA_PLATFORM=offscreen
for b in "$BUILD"/bin/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
