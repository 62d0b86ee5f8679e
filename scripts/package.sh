#!/usr/bin/env bash
# Builds the Release game and makes its Debian packages with CPack:
#   ./scripts/package.sh [BUILD_DIR]     (default build-release)
# leaves tonvia_<version>_<arch>.deb (the game) and tonvia-tools_<version>_<arch>.deb (the level
# tools) in BUILD_DIR, checks them with lintian and prints the game's package on the last line.
# Install it with: sudo apt install ./BUILD_DIR/tonvia_*.deb
# With TONVIA_PACKAGE_ONLY=1, BUILD_DIR is an existing build whose programs are packaged as they
# are (the test command packages its own build this way to check the layout);
# TONVIA_DEB_COMPRESSION=gzip packs faster than the default xz.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ "${TONVIA_PACKAGE_ONLY:-0}" != 1 ]; then
  ./scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONVIA_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tonvia tonvia-sim tonvia-synth tonvia-level-builder \
    tonvia-telemetry tonvia_packaging_files
fi
rm -f "$build"/tonvia_*.deb "$build"/tonvia-tools_*.deb
(cd "$build" && cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE="${TONVIA_DEB_COMPRESSION:-xz}" >/dev/null)
# CPack's staging copy of the install is not needed once the packages exist.
rm -rf "$build/_CPack_Packages"
deb=$(ls "$build"/tonvia_*.deb)
if [ "${TONVIA_LINTIAN:-1}" = 1 ]; then
  # Errors fail the packaging; warnings are shown.
  lintian --fail-on error --tag-display-limit 0 "$deb" "$build"/tonvia-tools_*.deb >&2
fi
realpath "$deb"
