#!/usr/bin/env bash
# Practice, replays and the ghost in a real window, for docs/practice-replays/:
#   tools/frontend/take_practice_shots.sh [CONTENT_DIR]
# One autoplay run of Beginning on Easy first reaches every crown and leaves its best run.
set -euo pipefail
content=${1:-content}
. "$(dirname "$0")/find_xplay.sh"
export XPLAY_DIR=${XPLAY_DIR:-/tmp/xplay-shots} ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
out=docs/practice-replays
data=$(mktemp -d)
trap '$X stop >/dev/null 2>&1 || true; rm -rf "$data"' EXIT
mkdir -p "$out"
build/tonvia-sim --content "$content" --data-dir "$data" --autoplay Game4 >/dev/null 2>&1
shot() { sleep "${2:-1.5}"; $X shot "$out/$1.png" >/dev/null; }
launch() {
    $X start --size 1280x720 -- build/tonvia --content "$content" --data-dir "$data" >/dev/null
    sleep 6
}
# PLAY on Beginning's card opens the difficulty popup, Easy chosen (its best run is there).
popup() { $X click 640 570; }
launch
# The consent form of a fresh data folder.
$X click 640 586
sleep 1.5
popup; shot difficulty_popup
$X click 373 559; shot practice_chooser
# Crown 2 loads to its start; the tap starts the count-in. No turn then: the cube runs off.
$X click 736 360; sleep 5
$X key space; shot practice_hud 3.3
shot practice_again_from_crown 8
$X click 795 506; sleep 5
# The popup by keys: Left and Right from PLAY.
popup; sleep 1.5
$X key Left; shot keys_practice_focused 0.8
$X key Right; sleep 0.5
$X key Right; shot keys_watch_focused 0.8
# A normal run from PLAY, let run off at the first turn; its death may bring an advert first.
$X key Left; sleep 0.5
$X key Return; sleep 5
$X key space; sleep 16
$X key Right; shot death_panel_practice 0.8
$X key Return; shot death_panel_chooser 1.0
$X stop >/dev/null
# The best run plays by itself.
launch
popup; sleep 1.5
$X click 906 559; shot watch_best_run 7
$X stop >/dev/null
# The ghost on: one early turn takes the player's cube off the track while the ghost keeps to it.
echo '{"setPref": {"key": "GHOST", "int": 1}}' | build/tonvia-sim --content "$content" --data-dir "$data" --script - >/dev/null
launch
popup; sleep 1.5
$X click 640 559; sleep 5
$X key space; sleep "${GHOST_TURN_AT:-1.0}"
$X key space; shot ghost "${GHOST_SHOT_AFTER:-0.6}"
