#!/usr/bin/env bash
# Builds the four programs and the Debian package arvimo_<version>_<arch>.deb with CPack,
# then checks it with lintian and appstreamcli (installed here only: the package's checkers,
# no build dependency); errors of either fail the script, lintian's warnings are shown.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arv_install_deps lintian appstream
# Installing must not wait for the tests and benchmarks to build.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${ARV_BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target arvimo arvcfg arvctl arvinst
OUT="${ARV_PACKAGE_DIR:-$BUILD/package}"
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
rm -rf "$OUT/_CPack_Packages"
DEB="$(ls -t "$OUT"/arvimo_*.deb | head -1)"
lintian --fail-on error "$DEB"
CONTENTS="$(mktemp -d)"
trap 'rm -rf "$CONTENTS"' EXIT
dpkg-deb -x "$DEB" "$CONTENTS"
appstreamcli validate --no-net "$CONTENTS"/usr/share/metainfo/*.metainfo.xml
echo "$DEB"
