#!/usr/bin/env python3
"""Practice on every level and difficulty: after one full run has reached the crowns, a practice
from the start and from each crown reaches 100 % by autoplay, and the store holds exactly what it
held before the practice runs."""
import json
import subprocess
import sys

sim = sys.argv[1]
levels = ["Game4", "Game2", "Dream", "FairyTale", "Cube"]
lines = []
for level in levels:
    for d in range(3):
        lines.append({"autoplay": level, "difficulty": d})
        lines.append({"prefs": True})
        lines += [{"autoplay": level, "difficulty": d, "practice": k} for k in range(4)]
        lines.append({"prefs": True})
script = "".join(json.dumps(line) + "\n" for line in lines)
run = subprocess.run([sim, "--log-level", "error", "--script", "-"], input=script, capture_output=True, text=True)
out = [json.loads(l) for l in run.stdout.splitlines() if l.startswith("{")]
failures = []
if run.returncode != 0:
    failures.append("tonvia-sim exited %d: %s" % (run.returncode, run.stdout[-2000:]))
results = [o for o in out if "autoplay" in o]
stores = [o["prefs"] for o in out if "prefs" in o]
if len(results) != 15 * 5 or len(stores) != 30:
    failures.append("expected 75 runs and 30 store dumps, got %d and %d" % (len(results), len(stores)))
for r in results:
    if r.get("percentage") != 100:
        failures.append("did not reach 100 %%: %s" % json.dumps(r))
    if "practice" in r and r.get("stars") != 0:
        failures.append("practice earned stars: %s" % json.dumps(r))
for i in range(0, len(stores) - 1, 2):
    before, after = stores[i], stores[i + 1]
    if before != after:
        changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
        failures.append("practice changed the store (%s): %s" % (results[i // 2 * 5]["autoplay"], changed))
for f in failures:
    print(f)
print("%d passed, %d failed" % (len(results) - len(failures), len(failures)))
sys.exit(1 if failures else 0)
