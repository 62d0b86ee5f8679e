#!/usr/bin/env bash
# Beginning at its start under each colour-vision setting, for docs/colour-vision/:
#   tools/frontend/take_colour_vision_shots.sh [CONTENT_DIR]
# The setting is stored through the game's own preference store; rendered headless.
set -euo pipefail
content=${1:-content}
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-2}
out=docs/colour-vision
names=(off deuteranopia protanopia tritanopia)
for mode in 0 1 2 3; do
    data=$(mktemp -d)
    echo "{\"setPref\": {\"key\": \"COLOUR_VISION\", \"int\": $mode}}" |
        build/tonvia-sim --content "$content" --data-dir "$data" --script - >/dev/null
    build/tonvia --content "$content" --data-dir "$data" --scene Game4 --screenshot "$out/beginning-${names[$mode]}.png" \
        --frames 90 >/dev/null 2>&1 || echo "failed: ${names[$mode]}" >&2
    rm -rf "$data"
done
