#!/usr/bin/env bash
# A logout (SIGHUP), Ctrl-C (SIGINT) or a system shutdown (SIGTERM) ends the windowed game as
# closing its window does: exit status 0 and the telemetry batch of the session's last seconds
# written after the signal.   usage: quit_signals_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
export ALSOFT_DRIVERS=null
unset SDL_VIDEODRIVER

for sig in TERM INT HUP; do
  data=$scratch/$sig
  "$build/tonvia" --data-dir "$data" >"$scratch/$sig.log" 2>&1 &
  pid=$!
  # The first batch is written a few seconds into the session: the loop is running by then.
  for _ in $(seq 300); do compgen -G "$data/telemetry/*-0.tvbatch" >/dev/null && break; sleep 0.1; done
  compgen -G "$data/telemetry/*-0.tvbatch" >/dev/null || fail "SIG$sig: the game wrote no first batch"
  # A second more, so there are frames no batch holds yet.
  sleep 1
  sent=$(date +%s%3N)
  kill -"$sig" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "SIG$sig: the game was still running 10 s after the signal"
  fi
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" = 0 ] || fail "SIG$sig: exit status $rc"
  last=0
  for f in "$data"/telemetry/*.tvbatch; do
    w=$("$build/tonvia-telemetry" "$f" | sed -n 's/.*"written_unix_ms": "\([0-9]*\)".*/\1/p')
    [ "$w" -gt "$last" ] && last=$w
  done
  [ "$last" -ge "$sent" ] || fail "SIG$sig: no batch written after the signal (sent $sent, last batch $last)"
  [ -s "$data/prefs.db" ] || fail "SIG$sig: no store"
done
echo "quit signals: TERM, INT and HUP end the game with status 0 and write the last batch"
