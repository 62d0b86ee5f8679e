#!/usr/bin/env bash
# The menu shots that need their own data folder, in a real window at 1280x720:
#   tools/frontend/take_music_card_shots.sh [CONTENT_DIR]
#     -> docs/frontend/{menu-locked-card,settings-sync-reset,your-music-empty,your-music-importing,
#        your-music-cancelled,your-music-level}-1280x720.png, docs/dev-overlay-1280x720.png
set -euo pipefail
content=${1:-content}
. "$(dirname "$0")/find_xplay.sh"
export XPLAY_DIR=${XPLAY_DIR:-/tmp/xplay-shots} ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
out=docs/frontend
# Short folder names: the empty card prints the music folder's path.
work=$(mktemp -d /tmp/tonvia.XXXX)
# The game first, so nothing writes into the folders while they go.
trap '$X stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
shot() { sleep "${2:-1.5}"; $X shot "$1" >/dev/null; }
# Starts the game on a data folder and answers the first launch's consent form.
launch() {
    local data=$1
    shift
    $X start --size 1280x720 -- build/tonvia --content "$content" --data-dir "$data" "$@" >/dev/null
    sleep 6
    $X click 640 483
    sleep 1.5
}
# One card on, letting the page turn finish.
next_card() { $X click 1013 380; sleep 1.5; }
# Turns to the menu's last card, the player's own music, quickly (an import in the background
# is under way), and takes the pointer off the buttons.
to_music_card() {
    for _ in 1 2 3 4 5; do $X click 1013 380; sleep 0.4; done
    sleep 1
    $X move 1100 600
}

# A player with some progress (as in take_screenshots.sh): Dream, two cards on, is still locked.
progress=$work/player
mkdir -p "$progress"
build/tonvia-sim --content "$content" --data-dir "$progress" --script - >/dev/null <<'JSON'
{"setPref": {"key": "STRSBEGEASY", "int": 3}}
{"setPref": {"key": "PRCTBEGEASY", "int": 100}}
{"setPref": {"key": "STRSBEGNRML", "int": 2}}
{"setPref": {"key": "PRCTBEGNRML", "int": 86}}
{"setPref": {"key": "STRSGDNEASY", "int": 1}}
{"setPref": {"key": "PRCTGDNEASY", "int": 54}}
JSON
launch "$progress"
# By keys, which focus the locked card's first button.
$X key Right; sleep 1.5
$X key Right; shot "$out/menu-locked-card-1280x720.png"
# The settings page from the gear, then back.
$X click 1227 53; shot "$out/settings-sync-reset-1280x720.png"
$X key Escape; sleep 1
# With no track of the player's own, the card says how to add one.
to_music_card; shot "$out/your-music-empty-1280x720.png" 0.5
$X stop >/dev/null

# Three tracks of the player's own, one of them ("Long mix") imported from a file since gone, and
# a long file waiting in the music folder: the game starts analysing it at once.
music=$work/music
src=$work/src
mkdir -p "$music/music" "$src"
levels=$content/audio/levels
sox "$levels/Cube.ogg" "$levels/Dream.ogg" "$levels/FairyTale.ogg" "$levels/Game2.ogg" "$levels/Game4.ogg" \
    "$levels/Cube.ogg" "$src/Long mix.ogg" trim 0 620
# Just under the 20 minutes an import takes, so it is still under way when the card is reached.
sox "$src/Long mix.ogg" "$src/Long mix.ogg" "$music/music/Long mix 2.ogg" trim 0 1190
for f in "$levels/Game2.ogg" "$levels/TestLong.ogg" "$src/Long mix.ogg"; do
    build/tonvia-sim --content "$content" --data-dir "$music" --import "$f" >/dev/null 2>&1
done
rm "$src/Long mix.ogg"
$X start --size 1280x720 -- build/tonvia --content "$content" --data-dir "$music" >/dev/null
sleep 3.5
$X click 640 483
sleep 0.8
to_music_card
# The tracks go by id: the card opens on TestLong, Long mix is next.
$X click 820 570; shot "$out/your-music-importing-1280x720.png" 0.6
$X click 809 178; shot "$out/your-music-cancelled-1280x720.png" 0.8
# The Garden music's own level, from its card's PLAY and the difficulty popup's PLAY.
sleep 3
$X click 820 570; sleep 1
$X click 640 570; sleep 1.5
$X click 640 559; shot "$out/your-music-level-1280x720.png" 7
$X stop >/dev/null

# The developer overlay (F3) over Beginning's run, a few seconds in.
launch "$work/overlay" --scene Game4
$X key F3; sleep 0.5
$X key space; shot docs/dev-overlay-1280x720.png 3
