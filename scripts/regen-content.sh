#!/usr/bin/env bash
# Regenerates every level's music and scene from its sources in content/levels/:
#   <Scene>.score.json  -> content/audio/levels/<Scene>.ogg   (tonvia-synth)
#   content/sfx/<Name>.score.json -> content/audio/sfx/<Name>.ogg (the sound effects)
#   <Scene>.beats.json  -> content/scenes/levels/<Scene>.json (tonvia-level-builder, which checks
#                          every turn against the score's onsets and the track's room)
# The same sources give the same bytes, so a clean tree stays clean. With --pictures it also
# draws each level track's spectrogram into docs/levels/ (needs sox).
#   scripts/regen-content.sh [--pictures] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
pictures=0
if [ "${1:-}" = "--pictures" ]; then pictures=1; shift; fi
build=${1:-build}
cmake --build "$build" --target tonvia-synth tonvia-level-builder tonvia-music-check >/dev/null

levels="Game4 Game2 Dream FairyTale Cube"
for score in content/levels/*.score.json; do
  name=$(basename "$score" .score.json)
  "$build/tonvia-synth" "$score" -o "content/audio/levels/$name.ogg"
done
# The game's sound effects, from their own small scores.
for score in content/sfx/*.score.json; do
  name=$(basename "$score" .score.json)
  "$build/tonvia-synth" "$score" -o "content/audio/sfx/$name.ogg"
done
for beats in content/levels/*.beats.json; do
  "$build/tonvia-level-builder" "$beats"
done
# The level tracks' measurements (stereo, loudness, true peak, envelopes, turn onsets).
"$build/tonvia-music-check" || true
if [ "$pictures" = 1 ]; then
  mkdir -p docs/levels
  for name in $levels; do
    sox "content/audio/levels/$name.ogg" -n remix 1,2 spectrogram -x 1000 -y 300 -z 90 -t "$name" \
      -o "docs/levels/$name-spectrogram.png"
  done
fi
