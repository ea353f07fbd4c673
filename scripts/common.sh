# Shared by run.sh, test.sh and bench.sh: install what is missing, then build.
# shellcheck shell=bash
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ARV_BUILD_DIR:-$ROOT/build}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

ARV_PACKAGES=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libsodium-dev libqrencode-dev libsqlite3-dev libpq-dev
  libxlsxwriter-dev libzip-dev
  fonts-wqy-microhei poppler-utils zbar-tools
  postgresql postgresql-common)

# arv_install_deps [extra package…]: the project's packages plus a script's own.
arv_install_deps() {
  local missing=() p
  for p in "${ARV_PACKAGES[@]}" "$@"; do
    # Only missing packages: naming an installed one would upgrade it.
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q ' installed$' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

arv_build() {
  # ARV_CMAKE_ARGS: extra configure options (the test script turns warnings into errors).
  # shellcheck disable=SC2086
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${ARV_BUILD_TYPE:-RelWithDebInfo}" \
    ${ARV_CMAKE_ARGS:-} >/dev/null
  cmake --build "$BUILD" -j"$(nproc)"
}
