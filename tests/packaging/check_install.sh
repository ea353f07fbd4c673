#!/usr/bin/env bash
# Installs the build into a scratch root and checks the package layout.
set -euo pipefail
BUILD="$1"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
for p in arvimo arvcfg arvctl arvinst; do
  [[ -x "$ROOT/usr/bin/$p" ]] || fail "program $p"
done
for p in arvimo arvcfg arvinst; do
  [[ -f "$ROOT/usr/share/applications/$p.desktop" ]] || fail "desktop entry $p"
  grep -qx "Exec=$p" "$ROOT/usr/share/applications/$p.desktop" || fail "Exec of $p"
  grep -qx "Icon=$p" "$ROOT/usr/share/applications/$p.desktop" || fail "Icon of $p"
  [[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$p.svg" ]] || fail "icon $p"
done
[[ -f "$ROOT/usr/share/arvimo/docs/user-guide.md" ]] || fail "user guide"
# Every picture the guide names is installed beside it.
for pic in $(grep -o '](images/[^)]*)' "$ROOT/usr/share/arvimo/docs/user-guide.md" | sed 's/^](//; s/)$//'); do
  [[ -f "$ROOT/usr/share/arvimo/docs/$pic" ]] || fail "guide picture $pic"
done
[[ "$(stat -c %a "$ROOT/etc/arvimo/deploy.ini")" == 640 ]] || fail "deploy.ini mode $(stat -c %a "$ROOT/etc/arvimo/deploy.ini")"
# No usable server password ships: arvinst makes one per server.
grep -qx 'password=' "$ROOT/etc/arvimo/deploy.ini" || fail "a server password ships in deploy.ini"
grep -q '^引擎=sqlite' "$ROOT/etc/arvimo/arvcfgpz.ini" || fail "embedded engine by default"
grep -q '^数据目录=~/' "$ROOT/etc/arvimo/arvcfgpz.ini" || fail "data folder in the user's home"
echo "package layout ok"
