#!/usr/bin/env bash
# The shipped game links no scriptable test double: tonvia-sim and the tests do.
set -euo pipefail
bin=$1
syms=$(nm -C "$bin" | grep -E 'TestDouble|sdk::testing|AnswerThread' || true)
if [ -n "$syms" ]; then
  echo "$bin holds test-double code:"
  echo "$syms" | head -20
  exit 1
fi
echo "no test-double symbol in $bin"
