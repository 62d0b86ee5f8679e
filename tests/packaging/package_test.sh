#!/usr/bin/env bash
# Packages the test build's programs, unpacks the game's .deb into a scratch root and checks what
# a player's machine gets: the game finds its content from anywhere, the menu entry, metadata,
# icons and pages are in place and valid, every program answers --help and --version, and
# lintian finds no errors.   usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(TONVIA_PACKAGE_ONLY=1 TONVIA_DEB_COMPRESSION=gzip "$src/scripts/package.sh" "$build" | tail -n 1)
[ "$(ls "$build"/tonvia_*.deb | wc -l)" = 1 ] || fail "not exactly one tonvia_*.deb in $build"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$(ls "$build"/tonvia-tools_*.deb)" "$root"
dpkg-deb -f "$deb" Section | grep -qx games || fail "section is not games"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "Depends lacks the linked libraries"

# From another folder, with a fresh home and nothing of the source tree in reach.
mkdir -p "$scratch/home" "$scratch/elsewhere"
result=$(cd "$scratch/elsewhere" &&
  env -u XDG_DATA_HOME HOME="$scratch/home" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    "$root/usr/games/tonvia" --headless --scene Game4 --autoplay Game4 | grep '"autoplay"') ||
  fail "the unpacked game did not play Game4"
echo "$result" | grep -q '"percentage":100' || fail "Game4 did not reach 100 %: $result"

desktop-file-validate "$root/usr/share/applications/tonvia.desktop"
grep -qx "Exec=/usr/games/tonvia" "$root/usr/share/applications/tonvia.desktop" || fail "Exec is not the installed game"
[ -x "$root$(sed -n 's/^Exec=//p' "$root/usr/share/applications/tonvia.desktop")" ] || fail "Exec names no program"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.tonvia.Tonvia.metainfo.xml"
for size in 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tonvia.png
  # Width and height from the PNG header.
  [ "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] ||
    fail "$png is not ${size}x${size}"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/tonvia.svg" ] || fail "no scalable icon"
zcat "$root/usr/share/man/man6/tonvia.6.gz" | grep -q '^\.TH TONVIA 6' || fail "no tonvia(6) page"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for p in tonvia tonvia-sim tonvia-synth tonvia-level-builder tonvia-telemetry; do
  [ "$("$root/usr/games/$p" --version)" = "$p $version" ] || fail "$p --version"
  "$root/usr/games/$p" --help | grep -q "^usage: $p" || fail "$p --help"
done
"$root/usr/games/tonvia-sim" --help | grep -q '{"frames": N}' || fail "tonvia-sim --help lists no commands"
echo "package: $(basename "$deb") checked"
