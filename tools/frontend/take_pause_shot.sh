#!/usr/bin/env bash
# Paused over a running level in a real window, then the count-in once the focus is back:
#   tools/frontend/take_pause_shot.sh [WxH] [NAME] [CONTENT_DIR]   -> docs/paused-NAME.png (16x9, 21x9)
# The focus really leaves the game: a second window is opened and handed the X input focus
# (found by its class, as it names no process), which the game hears as a focus loss.
set -euo pipefail
size=${1:-1280x720}
name=${2:-$size}
content=${3:-content}
. "$(dirname "$0")/find_xplay.sh"
export XPLAY_DIR=${XPLAY_DIR:-/tmp/xplay-shots}
data=$(mktemp -d)
trap 'rm -rf "$data"; $X stop >/dev/null 2>&1 || true' EXIT
window=()
[ "$size" = 1280x720 ] || window=(--size "$size")
$X start --size "$size" -- build/tonvia --content "$content" --data-dir "$data" --scene Game4 "${window[@]}" >/dev/null
sleep 3.5
# A first launch: the consent form, answered with Consent.
W=${size%x*}
H=${size#*x}
$X click $((W / 2)) $((H * 483 / 720)) >/dev/null
sleep 1
DISPLAY=$(cat "$XPLAY_DIR/display")
export DISPLAY
$X unfocus >/dev/null 2>&1 || true
$X key space
sleep 1.5
# The other window goes to the bottom-right corner, clear of the HUD along the top edge.
xdotool search --class xmessage | tail -n 1 | xargs -r -I{} xdotool windowmove {} $((W - 210)) $((H - 70))
xdotool search --class xmessage | tail -n 1 | xargs -r xdotool windowfocus
sleep 0.8
$X shot "docs/paused-$name.png"
$X focus
sleep 1.2
$X shot "/tmp/paused-countin-$size.png"
