#!/usr/bin/env bash
# The out-of-cubes card over a level and the house ad its advert button plays, in a real window:
#   tools/frontend/take_card_shots.sh [CONTENT_DIR]
#     -> docs/out-of-cubes-1280x720.png, docs/house-ad-rewarded.png
set -euo pipefail
content=${1:-content}
. "$(dirname "$0")/find_xplay.sh"
export XPLAY_DIR=${XPLAY_DIR:-/tmp/xplay-shots}
data=$(mktemp -d)
trap 'rm -rf "$data"; $X stop >/dev/null 2>&1 || true' EXIT
# A player whose last cube is spent.
echo '{"setPref": {"key": "cubes", "int": 0}}' | build/tonvia-sim --content "$content" --data-dir "$data" --script - >/dev/null
$X start --size 1280x720 -- build/tonvia --content "$content" --data-dir "$data" --scene Game4 >/dev/null
sleep 3.5
# A first launch: the consent form, answered with Consent.
$X click 640 483 >/dev/null
sleep 1
# The start tap with no cube left opens the card.
$X key space
sleep 1.5
$X shot docs/out-of-cubes-1280x720.png >/dev/null
# Its +5 CUBES button plays a rewarded advert: the desktop stand-in's house ad.
$X click 545 435 >/dev/null
sleep 1.2
$X shot docs/house-ad-rewarded.png >/dev/null
