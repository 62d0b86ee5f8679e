#!/usr/bin/env bash
# Installs, builds and runs every test: a normal build (its thread_tests under ThreadSanitizer), then
# the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Check -DTONVIA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The sanitizer build is a unity build (files compiled in batches of eight): it costs 40 % less CPU.
# A file whose file-local names clash with another's in its batch goes in cmake/unity-alone.txt.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTONVIA_SANITIZE=ON -DTONVIA_BENCH=OFF -DTONVIA_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
cmake --build build-asan -j "$jobs"
# The checks of the tree itself (formatting, layers, the clang pass, the package's layout) ran above;
# so did the quit signals, whose windowed game leaks in the GL driver's JIT code, where no stack
# can be read to tell it apart (the display-loss test takes the quit path under the sanitizers).
# Leaks inside the system's libraries (GL driver, SDL, the session bus, the Vorbis decoder) are theirs.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/app/lsan-driver.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(format_check|clang_syntax|package|quit_signals|layers_.*)$'
