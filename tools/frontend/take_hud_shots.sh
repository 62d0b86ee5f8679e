#!/usr/bin/env bash
# Renders a level's HUD at the moments a player reads it: the start, two points of the run, the
# finish pad, just after a crash and the result or continue card that follows.
#   tools/frontend/take_hud_shots.sh LEVEL OUT_DIR [WxH] [CONTENT_DIR]
# Frames are 1/60 s from the level's load; the finish frame comes from a headless run.
set -euo pipefail
level=$1
out=$2
size=${3:-1280x720}
content=${4:-content}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-1}
# When the perfect run is over, in frames of the windowed run.
end=$(printf '{"autoplay":"%s","difficulty":0}\n{"get":"Time.unscaledTime"}\n' "$level" |
    build/tonvia-sim --content "$content" --script - | grep '"value"' | tail -n 1 |
    sed 's/.*: *\([0-9.]*\).*/\1/' | awk '{ printf "%d", $1 * 60 }')
shot() {  # name frames [extra options]
    local name=$1 frames=$2
    shift 2
    build/tonvia --content "$content" --size "$size" --autoplay "$level" --screenshot "$out/$level-$name-$size.png" \
        --frames "$frames" "$@" >/dev/null 2>&1 || echo "failed: $name" >&2
}
shot start 40
shot run1 $((end * 3 / 10))
shot run2 $((end * 6 / 10))
shot finish $((end + 10)) --autoplay-for 1000
shot death $((25 * 60 + 50)) --autoplay-for 25
shot after-death $((25 * 60 + 300)) --autoplay-for 25
echo "$level: finish at frame $end"
