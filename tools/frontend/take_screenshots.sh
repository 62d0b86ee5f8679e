#!/usr/bin/env bash
# Takes the front end's screenshots for docs/frontend/ in a real window at one size:
#   tools/frontend/take_screenshots.sh 2560x1080 [CONTENT_DIR]
# A player with some progress (Beginning done, Garden half way) so the cards show records, and
# one track of their own (the Garden music) on the "Your music" card.
set -euo pipefail
size=${1:-1280x720}
content=${2:-content}
W=${size%x*}
H=${size#*x}
. "$(dirname "$0")/find_xplay.sh"
export XPLAY_DIR=${XPLAY_DIR:-/tmp/xplay-shots}
out=docs/frontend
data=$(mktemp -d)
trap 'rm -rf "$data"; $X stop >/dev/null 2>&1 || true' EXIT
mkdir -p "$out"
# Progress written through the game's own preference store.
build/tonvia-sim --content "$content" --data-dir "$data" --script - >/dev/null <<'JSON'
{"setPref": {"key": "STRSBEGEASY", "int": 3}}
{"setPref": {"key": "PRCTBEGEASY", "int": 100}}
{"setPref": {"key": "STRSBEGNRML", "int": 2}}
{"setPref": {"key": "PRCTBEGNRML", "int": 86}}
{"setPref": {"key": "STRSGDNEASY", "int": 1}}
{"setPref": {"key": "PRCTGDNEASY", "int": 54}}
JSON
build/tonvia-sim --content "$content" --data-dir "$data" --import "$content/audio/levels/Game2.ogg" >/dev/null 2>&1
# Screen position of a point given in the 1920x1080 reference, from the centre (y up); the
# canvas matches the height, so one scale serves both axes.
at() { awk -v W="$W" -v H="$H" -v x="$1" -v y="$2" 'BEGIN { s = H / 1080; printf "%d %d", W / 2 + x * s, H / 2 - y * s }'; }
# From the top-right corner.
corner() { awk -v W="$W" -v H="$H" -v x="$1" -v y="$2" 'BEGIN { s = H / 1080; printf "%d %d", W - x * s, y * s }'; }
shot() { sleep "${2:-1.5}"; $X shot "$out/$1-$size.png" >/dev/null; }
window=()
[ "$size" = 1280x720 ] || window=(--size "$size")
$X start --size "$size" -- build/tonvia --content "$content" --data-dir "$data" "${window[@]}" >/dev/null
shot boot 1.0
sleep 5
# The consent form of the first launch: consent, so the menu is in front.
shot consent 0
[ "$size" = 1280x720 ] && cp "$out/consent-$size.png" docs/consent-form.png
$X click $(at 0 -185)
sleep 0.6
shot menu 0.5
$X click $(at 0 -315); shot difficulty
$X click $(at 0 20); shot difficulty-normal 0.5
$X click $(at 560 320); sleep 0.9
$X click $(corner 340 80); shot shop 1.6
$X click $(at 580 340); sleep 0.9
$X click $(corner 80 80); shot settings
# The Sound page, from the button at the settings card's top-left corner, and back by Done.
$X click $(at -520 365); shot sound
$X click $(at 220 -290); sleep 0.8
# Calibrate, at the right end of the sync row.
$X click $(at 489 75); sleep 0.3
for _ in 1 2 3 4 5; do $X key space; sleep 0.5; done
shot calibration 0.2
# Back to the menu with Escape: calibration, then settings.
$X key Escape; sleep 0.6
$X key Escape; sleep 0.6
# Two cards on: Dream, still locked with this progress. Each page turn is let finish first.
$X click $(at 560 -30); sleep 1.5
$X click $(at 560 -30); shot locked-card 1.5
$X click $(at 0 -280); shot try-for-free 0.9
$X key Escape; sleep 0.6
$X click $(corner 210 80); shot skins 1.0
$X key Escape; sleep 0.8
# Three more cards on: the player's own music.
for _ in 1 2 3; do $X click $(at 560 -30); sleep 1.5; done
shot your-music-card 0.5
# Its PLAY opens the difficulty popup for the track.
$X click $(at 0 -315); shot your-music-difficulty
$X key Escape; sleep 0.8
# Escape with nothing left to back out of asks before quitting.
$X key Escape; shot quit-confirm 1.0
