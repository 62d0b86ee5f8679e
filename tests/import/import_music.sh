#!/usr/bin/env bash
# A player's music through tonvia-sim: each shipped track imported as if it were the player's
# (under an awkward name), every difficulty of one played to 100 % with 3 stars, a missed tap
# dies, records per difficulty survive a restart and a re-import under another name, and each
# bad file is refused with one line naming it, leaving the data folder as it was.
set -euo pipefail
sim=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
fail() { echo "FAIL: $*"; exit 1; }
field() { python3 -c "import json,sys; j=json.loads(sys.argv[1]); print(json.dumps(j.get(sys.argv[2])))" "$1" "$2"; }
passed=0

# --- every shipped track, imported once, every turn on the music and every difficulty easier
declare -A tempo=([Game4]=96 [Game2]=108 [Dream]=116 [FairyTale]=126 [Cube]=138)
for level in Game4 Game2 Dream FairyTale Cube; do
  song="$work/my \$ong 'é' ($level).ogg"
  cp "$content/audio/levels/$level.ogg" "$song"
  line=$("$sim" --data-dir "$data" --import "$song" 2>/dev/null) || fail "$level: $line"
  python3 - "$line" "$level" "${tempo[$level]}" <<'PY' || fail "$level import: $line"
import json, sys
j = json.loads(sys.argv[1])
# The tempo the track was written at, to half a percent.
assert abs(j["bpm"] - float(sys.argv[3])) <= 0.005 * float(sys.argv[3]), (j["bpm"], sys.argv[3])
taps, turns = j["taps"], j["turnTimes"]
assert len(j["imported"]) == 16 and j["title"].endswith("(%s)" % sys.argv[2]), j["title"]
assert 100 < j["seconds"] < 110 and 90 < j["bpm"] < 145, j
assert taps[0] < taps[1] <= taps[2] and taps[0] >= 20, taps
for d in range(3):
    assert len(turns[d]) == taps[d] and turns[d] == sorted(turns[d])
gaps = [min(b - a for a, b in zip(t, t[1:])) for t in turns]
assert gaps[0] > gaps[1] > gaps[2] - 1e-9, gaps
assert j["beats"].startswith("/") and j["beats"].endswith(".beats.json")
PY
  echo "$level: $(field "$line" bpm) bpm, taps $(field "$line" taps)"
  eval "id_$level=$(field "$line" imported)"
  passed=$((passed + 1))
done

# --- the tempo of music at another sample rate, and played faster or slower than any level
while IFS='|' read -r level effect want; do
  # shellcheck disable=SC2086
  sox "$content/audio/levels/$level.ogg" "$work/changed.flac" $effect
  line=$("$sim" --data-dir "$work/tempo" --import "$work/changed.flac" 2>/dev/null) || fail "$level $effect: $line"
  python3 -c "import json,sys; b=json.loads(sys.argv[1])['bpm']; assert abs(b-$want)<=0.005*$want, b" "$line" ||
    fail "$level $effect: $(field "$line" bpm) bpm, not $want"
  passed=$((passed + 1))
done <<TABLE
Cube|rate 48000|138
FairyTale|tempo -m 1.25|157.5
Dream|tempo -m 0.7|81.2
TABLE
rm -rf "$work/tempo" "$work/changed.flac"

# --- play one on every difficulty, miss a tap, restart and look at the records
id=$(echo "$id_Game4" | tr -d '"')
cat >"$work/play.jsonl" <<JSONL
{"autoplay": "$id", "difficulty": 0}
{"expect": "#GameManager.levelPercentage", "equals": 100}
{"expect": "#GameManager.levelStarsEarned", "equals": 3}
{"autoplay": "$id", "difficulty": 1}
{"expect": "#GameManager.levelStarsEarned", "equals": 3}
{"autoplay": "$id", "difficulty": 2}
{"expect": "#GameManager.levelPercentage", "equals": 100}
{"expect": "#GameManager.levelStarsEarned", "equals": 3}
{"autoplay": "$id", "difficulty": 1, "miss": 20}
{"expect": "#GameManager.gameOver", "equals": true}
{"expect": "#GameManager.levelPercentage", "atMost": 60}
JSONL
"$sim" --data-dir "$data" --script "$work/play.jsonl" >"$work/play.out" 2>&1 || { cat "$work/play.out"; fail "autoplay"; }
passed=$((passed + 1))

# A second name for the same audio: the same id, the records still there after a restart.
cp "$content/audio/levels/Game4.ogg" "$work/renamed.ogg"
line=$("$sim" --data-dir "$data" --import "$work/renamed.ogg" 2>/dev/null) || fail "re-import: $line"
[ "$(field "$line" imported | tr -d '"')" = "$id" ] || fail "re-import gave another id: $line"
echo '{"prefs": "*"}' >"$work/prefs.jsonl"
"$sim" --data-dir "$data" --script "$work/prefs.jsonl" >"$work/prefs.out" 2>&1 || fail "prefs"
python3 - "$work/prefs.out" "$id" <<'PY' || fail "records: $(cat "$work/prefs.out")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith('{"prefs"')]
p = lines[-1]["prefs"]
for code in ("EASY", "NRML", "HARD"):
    assert p["STRSUSR%s%s" % (sys.argv[2], code)] == 3 and p["PRCTUSR%s%s" % (sys.argv[2], code)] == 100, p
assert not any(k.startswith(("STRSBEG", "PRCTBEG")) for k in p), p
PY
passed=$((passed + 1))

# A track whose file has gone says so and keeps its records.
rm "$work/renamed.ogg" "$work/my \$ong 'é' (Game4).ogg"
echo "{\"autoplay\": \"$id\", \"difficulty\": 0}" >"$work/gone.jsonl"
"$sim" --data-dir "$data" --script "$work/gone.jsonl" >"$work/gone.out" 2>&1 && fail "a track with no file played"
grep -q "is missing" "$work/gone.out" || fail "missing track: $(tail -1 "$work/gone.out")"
"$sim" --data-dir "$data" --script "$work/prefs.jsonl" | grep -q "STRSUSR${id}HARD\":3" || fail "records lost"
passed=$((passed + 1))

# --- bad input: one error line naming the file, exit 1, nothing written
bad=$work/bad
mkdir -p "$bad"
echo "not music at all" >"$bad/notes.mp3"
head -c 4000 "$content/audio/levels/Game2.ogg" >"$bad/cut short.ogg"
sox -n -r 22050 -c 1 "$bad/silence.wav" trim 0 40
sox -n -r 22050 -c 1 "$bad/hum.wav" synth 40 sine 220
sox "$content/audio/levels/Game2.ogg" -r 22050 "$bad/short.wav" trim 0 12
sox -n -r 8000 -c 1 "$bad/long.wav" synth 1230 sine 440 vol 0.1
mkdir -p "$bad/a folder.ogg"
ln -s "$bad/nowhere.ogg" "$bad/dangling.ogg"
touch "$work/file"
cp "$content/audio/levels/Game4.ogg" "$bad/good.ogg"
while IFS='|' read -r file reason dir; do
  d=${dir:-$work/baddata}
  out=$("$sim" --data-dir "$d" --import "$bad/$file" 2>/dev/null) && fail "$file was accepted"
  python3 - "$out" "$file" "$reason" <<'PY' || fail "$file: $out"
import json, sys
lines = sys.argv[1].strip().split("\n")
assert len(lines) == 1, lines
e = json.loads(lines[0])["error"]
assert sys.argv[2] in e and sys.argv[3] in e, e
PY
  [ ! -e "$d/imported" ] || [ -z "$(ls -A "$d/imported")" ] || fail "$file left $(ls -A "$d/imported")"
  passed=$((passed + 1))
done <<TABLE
notes.mp3|not an audio file|
cut short.ogg|damaged|
silence.wav|silent|
hum.wav|no beat|
short.wav|shorter than 30 seconds|
long.wav|longer than 20 minutes|
a folder.ogg|is a folder|
dangling.ogg|link to nothing|
missing.ogg|does not exist|
good.ogg|not writable|$work/file/data
TABLE
echo "$passed passed, 0 failed"
