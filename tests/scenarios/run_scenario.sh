#!/usr/bin/env bash
# Runs one scenario script through tonvia-sim. A first line "# args: ..." gives extra arguments.
# The script passes when tonvia-sim exits 0; its checks are "expect" / "until" commands.
set -euo pipefail
sim=$1
script=$2
args=$(sed -n '1s/^# args: //p' "$script")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# shellcheck disable=SC2086
if ! "$sim" $args --script "$script" >"$out" 2>&1; then
  cat "$out"
  exit 1
fi
tail -n 20 "$out"
