#!/usr/bin/env bash
# Formats every C++ file of the tree with the project's .clang-format (clang-format 14, as Debian 12
# ships it); `--check` changes nothing and lists the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$fmt" ] || { echo "format.sh: clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app engine game korvex sdk tests tools bench -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--check" ]; then
  # One line per file that differs; the files are checked in parallel.
  bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 sh -c \
          'for f; do "$0" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$fmt")
  if [ -n "$bad" ]; then
    echo "$bad"
    echo "$(echo "$bad" | wc -l) of ${#files[@]} files differ from .clang-format: run scripts/format.sh" >&2
    exit 1
  fi
  echo "all ${#files[@]} files match .clang-format"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$fmt" --style=file -i
fi
