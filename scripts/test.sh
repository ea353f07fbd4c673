#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a
# throwaway PostgreSQL cluster (started and removed around ctest).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps
bash "$ROOT/scripts/check-layers.sh"
ARV_CMAKE_ARGS="-DARV_WERROR=ON ${ARV_CMAKE_ARGS:-}" arv_build

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d); export XDG_RUNTIME_DIR; chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# The PostgreSQL tests must not skip: they fail when the server cannot be reached.
export ARV_REQUIRE_PG=1
if [[ $(id -u) -eq 0 ]]; then
  install -d -o postgres -g postgres -m 2775 /run/postgresql
fi
pg_virtualenv -t -i '--encoding=UTF8 --locale=C.UTF-8' -o fsync=off \
  ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -j"$(nproc)" "$@"
