#!/usr/bin/env bash
# How far Ultra's bloom moves the trail's colour: each level mid-run at Low and at Ultra, and the
# same two frames again with the trail and cube in a flat key colour (no bloom, no FXAA) to find
# exactly which pixels they cover; bloom_hue then compares the colours under that mask.
#   bench/bloom_hue.sh OUT_DIR [LEVEL...]      (build/tonvia and build/bench/bloom_hue)
# With BLOOM_HUE_SHOTS=DIR the Low and Ultra shots are taken from DIR (LEVEL-low.png,
# LEVEL-ultra.png, as docs/levels/hud/ holds them) instead of being rendered again.
set -euo pipefail
out=$1
shift
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(Game4 Game2 Dream FairyTale Cube)
frames=${BLOOM_HUE_FRAMES:-1500}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-2}
key=$(mktemp -d)
trap 'rm -rf "$key"' EXIT
cp -r content "$key/content"
# Key content: bloom and FXAA off at every level, so the key's edges stay hard and exact.
sed -i 's/"bloom": true/"bloom": false/; s/"fxaa": true/"fxaa": false/' "$key/content/quality.json"
shot() {  # content level quality file
    build/tonvia --content "$1" --data-dir "$(mktemp -d -p "$key")" --autoplay "$2" --quality "$3" \
        --screenshot "$4" --frames "$frames" >/dev/null 2>&1 || echo "failed: $4" >&2
}
for level in "${levels[@]}"; do
    echo '{"color": [0, 0, 0, 1], "emission": [0, 1, 0, 1]}' >"$key/content/materials/levels/$level/Line.json"
    if [ -n "${BLOOM_HUE_SHOTS:-}" ]; then
        cp "$BLOOM_HUE_SHOTS/$level-low.png" "$BLOOM_HUE_SHOTS/$level-ultra.png" "$out/"
    else
        shot content "$level" 0 "$out/$level-low.png" &
        shot content "$level" 3 "$out/$level-ultra.png" &
    fi
    shot "$key/content" "$level" 0 "$out/$level-key-low.png" &
    shot "$key/content" "$level" 3 "$out/$level-key-ultra.png" &
    wait
done
build/bench/bloom_hue --content content "$out" "${levels[@]}"
