#!/usr/bin/env bash
# Builds and runs every benchmark at one size, on both engines, and writes
# their tables (Markdown) to one file. Nothing is asserted.
#
#   scripts/bench.sh                 # 200,000 ledger rows, tables in build/bench-results.md
#   ARV_BENCH_ROWS=1000000 scripts/bench.sh
#   ARV_BENCH_ENGINES=sqlite scripts/bench.sh
#
# The size: ARV_BENCH_ROWS funds-ledger rows (default 200000) for the ledger,
# booking, report, list and maintenance benchmarks (rows per account set for
# the summary); the personnel benchmark uses ARV_BENCH_ROWS/40 employees and the
# temporary-wage benchmark ARV_BENCH_ROWS/2 entries. PostgreSQL runs in a throwaway cluster (pg_virtualenv) unless PGHOST
# is set.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROWS="${ARV_BENCH_ROWS:-200000}"
ENGINES="${ARV_BENCH_ENGINES:-sqlite postgresql}"
OUT="${ARV_BENCH_OUT:-$BUILD/bench-results.md}"
export ARV_BENCH_ROWS="$ROWS"  # bench_maintenance takes its size from here
export QT_QPA_PLATFORM=offscreen

# One line per benchmark: the program and its arguments at that size.
# To add a benchmark, add a line (engine-independent ones set ONCE=1 before the name).
BENCHES=(
  "bench_booking $ROWS 200"
  "bench_booking_clients $ROWS 3"
  "bench_funds $ROWS"
  "bench_personnel $((ROWS / 40))"
  "ONCE=1 bench_reports $ROWS"
  "ONCE=1 bench_startup 5"
  "ONCE=1 bench_account_sets"
  "ONCE=1 bench_sheet $ROWS"
  "bench_db $ROWS 300"
  "bench_funds_screen $ROWS 3"
  "bench_temp_wages $((ROWS / 2))"
  "bench_maintenance"
  "bench_summary $ROWS"
)

run_engine() {  # engine
  local engine=$1 line once prog
  for line in "${BENCHES[@]}"; do
    once=0
    [[ $line == ONCE=1\ * ]] && { once=1; line=${line#ONCE=1 }; }
    [[ $once == 1 && $engine != sqlite ]] && continue
    prog=${line%% *}
    [[ -x "$BUILD/bin/$prog" ]] || { echo "skipped $prog (not built)" >&2; continue; }
    echo "== $prog ($engine)" >&2
    { echo; echo "### $line ($engine)"; echo; echo '```'; } >>"$OUT"
    # shellcheck disable=SC2086
    ARV_BENCH_ENGINE=$engine "$BUILD/bin/"$line >>"$OUT" 2>&1 || echo "(failed: $?)" >>"$OUT"
    echo '```' >>"$OUT"
  done
}

if [[ "${1:-}" == --engine ]]; then  # inside the throwaway cluster
  run_engine "$2"
  exit 0
fi

arv_install_deps
ARV_CMAKE_ARGS="-DARV_BENCH=ON ${ARV_CMAKE_ARGS:-}" arv_build
{ echo "# Benchmarks at $ROWS ledger rows"; echo; echo "$(date -u '+%F %T UTC'), $(nproc) cores"; } >"$OUT"
for engine in $ENGINES; do
  if [[ $engine == postgresql && -z "${PGHOST:-}" ]]; then
    pg_virtualenv -i '--encoding=UTF8 --locale=C.UTF-8' -o fsync=off "$0" --engine postgresql
  else
    run_engine "$engine"
  fi
done
echo "tables written to $OUT" >&2
