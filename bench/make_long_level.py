#!/usr/bin/env python3
"""Writes a content folder with a level N times as long as TestLong (its beat list and its score
repeated N times), for the load and play-loop figures of scripts/bench.sh.

usage: make_long_level.py CONTENT_DIR OUT_DIR TIMES
Prints the folder's beat list and score paths; the caller renders and builds them."""
import json
import os
import shutil
import sys

content, out, times = sys.argv[1], sys.argv[2], int(sys.argv[3])
name = "TestLong%d" % times
if os.path.exists(out):
    shutil.rmtree(out)
shutil.copytree(content, out, symlinks=False)

beats = json.load(open(os.path.join(content, "levels/TestLong.beats.json")))
score = json.load(open(os.path.join(content, "levels/TestLong.score.json")))
period = sum(a["bars"] for a in score["arrangement"]) * score["beatsPerBar"]


def repeat(values):
    return [v + k * period for k in range(times) for v in values]


beats["comment"] = "TestLong %d times over, for the benchmarks." % times
beats["scene"] = name
beats["levelName"] = name
beats["music"] = "audio/levels/" + name
beats["turnBeats"] = repeat(beats["turnBeats"])
beats["markerTurnBeats"] = repeat(beats["markerTurnBeats"])
beats["gemBeats"] = repeat(beats["gemBeats"])
# Obstacles, markers and crowns stay in the first round: what the figures need is the length
# of the music and of the track.
beats["finish"]["beat"] += (times - 1) * period
# At full speed the cube would end some 6 km out, where single floats no longer keep it on
# the track (it falls off past about 5 km); two thirds of the speed keeps the same taps and objects closer.
beats["speed"] = beats["speed"] * 2 / 3
# A crown needs a straight run around it that the slower track does not give.
beats["crowns"] = []
beats["props"] = []
beats["markers"] = [m for m in beats["markers"] if m["kind"] != "activate"]

score["arrangement"] = score["arrangement"] * times
for n in score["notes"]:
    n["beat"] += (times - 1) * period

levels = os.path.join(out, "levels")
json.dump(beats, open(os.path.join(levels, name + ".beats.json"), "w"), indent=1)
json.dump(score, open(os.path.join(levels, name + ".score.json"), "w"), indent=1)
build = json.load(open(os.path.join(out, "build.json")))
build["scenes"].append("scenes/levels/%s.json" % name)
json.dump(build, open(os.path.join(out, "build.json"), "w"), indent=1)
print(os.path.join(levels, name + ".beats.json"))
print(os.path.join(levels, name + ".score.json"))
print(os.path.join(out, "audio/levels/%s.ogg" % name))
print(os.path.join(out, "scenes/levels/%s.json" % name))
