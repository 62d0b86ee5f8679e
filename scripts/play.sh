#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tonvia tonvia-sim
exec ./build/tonvia "$@"
