#!/usr/bin/env bash
# Installs the build into a scratch root and checks the package layout.
set -euo pipefail
BUILD="$1"
# The one version, as the programs report it.
VERSION="$("$BUILD/bin/arvctl" --version | sed 's/^arvctl //')"
[[ -n "$VERSION" ]] || { echo "FAIL: arvctl --version" >&2; exit 1; }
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
  # PNG sizes beside the SVG, each a PNG of its size.
  for s in 16 22 24 32 48 64 128 256; do
    png="$ROOT/usr/share/icons/hicolor/${s}x${s}/apps/$p.png"
    [[ -f "$png" ]] || fail "icon $p ${s}x${s}"
    [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "icon $p ${s}x${s} is no PNG"
    [[ "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')" == "${s}x${s}" ]] ||
      fail "icon $p ${s}x${s} has another size"
  done
done
# A short man page for each program, naming its options and exit status.
for p in arvimo arvcfg arvctl arvinst; do
  man="$ROOT/usr/share/man/man1/$p.1.gz"
  [[ -f "$man" ]] || fail "man page $p"
  page="$(gzip -dc "$man")"
  grep -q "^\.TH ${p^^} 1 .*\"arvimo $VERSION\"" <<<"$page" || fail "man page $p: title or version"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
    grep -qx "\.SH $section" <<<"$page" || fail "man page $p: section $section"
  done
  grep -qF -- '\-\-version' <<<"$page" || fail "man page $p: --version"
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$man" 2>&1 >/dev/null | grep . && fail "man page $p: formatting warnings"
  fi
done
# Machine-readable copyright and a changelog whose last entry is this version.
DOC="$ROOT/usr/share/doc/arvimo"
[[ "$(stat -c %a "$DOC/copyright")" == 644 ]] || fail "copyright file"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$DOC/copyright" ||
  fail "copyright format"
grep -qx 'License: GPL-3.0-or-later' "$DOC/copyright" || fail "copyright licence"
[[ -f "$DOC/changelog.gz" ]] || fail "changelog"
gzip -dc "$DOC/changelog.gz" | head -1 | grep -q "^arvimo ($VERSION) " || fail "changelog: first entry is not $VERSION"
gzip -dc "$DOC/changelog.gz" | grep -q '^ -- Arvimo Project <maintainers@arvimo.org>  ' || fail "changelog: maintainer line"
# AppStream metadata of the main program, its screenshots pictures of the guide.
META="$ROOT/usr/share/metainfo/org.arvimo.arvimo.metainfo.xml"
[[ -f "$META" ]] || fail "AppStream metadata"
grep -q "<release version=\"$VERSION\"" "$META" || fail "AppStream release $VERSION"
grep -q '<launchable type="desktop-id">arvimo.desktop</launchable>' "$META" || fail "AppStream launchable"
for lang in name summary; do
  grep -q "<$lang>" "$META" && grep -q "<$lang xml:lang=\"zh_CN\">" "$META" || fail "AppStream $lang in English and Chinese"
done
grep -q '<p xml:lang="zh_CN">' "$META" || fail "AppStream description in Chinese"
shots=$(grep -o '<image>[^<]*</image>' "$META" | sed 's|.*/docs/images/||; s|</image>||')
[[ -n "$shots" ]] || fail "AppStream screenshots"
for shot in $shots; do
  [[ -f "$ROOT/usr/share/arvimo/docs/images/$shot" ]] || fail "AppStream screenshot $shot is no picture of the guide"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --no-color "$META" >/dev/null || { appstreamcli validate --no-net "$META" >&2; fail "AppStream validation"; }
fi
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
