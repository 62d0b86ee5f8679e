#!/usr/bin/env bash
# Fuzzes the scene, template and material readers with libFuzzer (clang) for SECONDS (default 60):
#   ./scripts/fuzz.sh [SECONDS]      a crash is saved in tests/fuzz/crashes/, which the test
#                                    command replays from then on; commit it with the fix
#   ./scripts/fuzz.sh --seed         rebuilds the seed corpus tests/fuzz/corpus/ from content/
# Each input is one selector byte (0 scene, 1 template, 2 material) and then the file's text.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--seed" ]; then
  rm -f tests/fuzz/corpus/*
  # The two long levels only slow every run down; the short one and the rest cover the readers.
  find content/scenes content/templates content/materials -name '*.json' -size -60k | sort | while read -r f; do
    case "$f" in
      content/templates/*) sel='\001' ;;
      content/materials/*) sel='\002' ;;
      *) sel='\000' ;;
    esac
    out="tests/fuzz/corpus/$(echo "${f#content/}" | tr '/' '_')"
    { printf "$sel"; cat "$f"; } > "$out"
  done
  ls tests/fuzz/corpus | wc -l
  exit 0
fi

secs=${1:-60}
./scripts/install-deps.sh --fuzz
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVIA_FUZZ=ON \
  -DTONVIA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target content_fuzz
mkdir -p build-fuzz/corpus tests/fuzz/crashes
# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
./build-fuzz/content_fuzz -max_total_time="$secs" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=tests/fuzz/crashes/ build-fuzz/corpus tests/fuzz/corpus
