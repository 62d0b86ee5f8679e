#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (with --fuzz, the fuzzing ones too). Safe to
# run again.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libx11-dev libbullet-dev libopenal-dev libsndfile1-dev libvorbis-dev libogg-dev nlohmann-json3-dev
      libprotobuf-dev protobuf-compiler libepoxy-dev libfreetype-dev fonts-dejavu-core
      libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
      libegl-mesa0 libgl1-mesa-dri lld python3 clang-format)
# The developer overlay's GUI (Dear ImGui with its SDL2 and OpenGL 3 backends).
pkgs+=(libimgui-dev)
# Music import: onsets and beats, loudness; sox makes the bad-file fixtures of its test.
pkgs+=(libaubio-dev libebur128-dev sox)
# --fuzz adds clang and its libFuzzer runtime, for scripts/fuzz.sh.
[ "${1:-}" = "--fuzz" ] && pkgs+=(clang libclang-rt-dev)
# scripts/bench.sh runs the game in a private X server and clicks through it.
pkgs+=(xvfb xdotool sox python3-numpy)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
