#!/usr/bin/env bash
# Retakes the level shots at the top of docs/: the test level at its start and mid-run at Low and
# Ultra, the result card of a finished and of a failed run, and the continue offer, each at
# 16:9, 21:9 and 4:3. Rendered headless (SDL's offscreen driver), frames 1/60 s from the load.
#   tools/frontend/take_docs_shots.sh [CONTENT_DIR]
set -euo pipefail
content=${1:-content}
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-2}
shot() {  # file size frames options...
    local file=$1 size=$2 frames=$3
    shift 3
    build/tonvia --content "$content" --data-dir "$(mktemp -d)" --size "$size" --screenshot "docs/$file" \
        --frames "$frames" "$@" >/dev/null 2>&1 || echo "failed: $file" >&2
}
shot screenshot-low.png 1280x720 60 --scene TestLong --quality 0 &
shot screenshot-ultra.png 1280x720 60 --scene TestLong --quality 3 &
shot screenshot-play-low.png 1280x720 600 --autoplay TestLong --quality 0 &
wait
shot screenshot-play-ultra.png 1280x720 600 --autoplay TestLong --quality 3 &
# TestShort ends at about frame 1460; the card's stars, count-up and buttons are in by 2000 (a
# plain --autoplay shot stops at the end of the run, --autoplay-for plays on).
for aspect in 16x9:1280x720 21x9:1680x720 4x3:960x720; do
    name=${aspect%%:*}
    size=${aspect#*:}
    shot "result-complete-$name.png" "$size" 2000 --autoplay TestShort --autoplay-for 1000 &
    shot "result-death-$name.png" "$size" 560 --autoplay TestShort --autoplay-for 2 &
    wait
    # A fall after the first crown of the long test level brings the continue offer.
    shot "continue-$name.png" "$size" 2200 --autoplay TestLong --autoplay-for 30
done
wait
