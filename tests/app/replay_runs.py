#!/usr/bin/env python3
"""Replays: a run's stored taps play the same result line again at 1/30, 1/60 and 1/144 s; a
truncated, edited, renamed, other-version or changed-level replay is refused with one message; a
damaged best-run file is set aside with one warning."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sim = sys.argv[1]
content = sys.argv[2]
failures = []
checks = 0


def run(*args):
    p = subprocess.run([sim, "--log-level", "warning", *args], capture_output=True, text=True)
    return p.returncode, [l for l in p.stdout.splitlines() if l.startswith("{")]


def results(lines):
    return [l for l in lines if l.startswith('{"autoplay"')]


def check(ok, what):
    global checks
    checks += 1
    if not ok:
        failures.append(what)


def fnv(text):
    h = 1469598103934665603
    for b in text.encode():
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


data = tempfile.mkdtemp()
try:
    # A perfect run and one that misses a beat and dies, on two levels.
    for scene, diff, miss, key in [("Game4", 2, None, "BEGHARD"), ("Dream", 0, 12, "DRMEASY")]:
        cmd = ["--data-dir", data, "--script", "-"]
        line = {"autoplay": scene, "difficulty": diff}
        if miss is not None:
            line["miss"] = miss
        p = subprocess.run([sim, "--log-level", "error", *cmd], input=json.dumps(line) + "\n",
                           capture_output=True, text=True)
        made = results(p.stdout.splitlines())
        made = json.loads(made[0]) if made else None
        if made:
            made.pop("missed", None)
        replay = os.path.join(data, "replays", key + ".replay")
        check(os.path.exists(replay), "no replay written for " + key)
        for dt in ("0.0333333333333", "0.0166666666667", "0.00694444444444"):
            rc, out = run("--data-dir", data, "--replay", replay, "--dt", dt)
            got = results(out)
            check(made is not None and got and json.loads(got[0]) == made,
                  "%s at dt %s: %s, the run made %s" % (key, dt, got, made))

    good = os.path.join(data, "replays", "BEGHARD.replay")
    text = open(good).read()
    body = text[:text.rindex(',"check"')] + "}"

    def refused(name, new_text, extra=()):
        path = os.path.join(data, name)
        with open(path, "w") as f:
            f.write(new_text)
        rc, out = run("--data-dir", data, "--replay", path, *extra)
        errors = [l for l in out if l.startswith('{"error"')]
        check(rc != 0 and len(errors) == 1 and "refused" in errors[0] and not results(out),
              "%s was not refused with one message: %s" % (name, out))

    refused("cut.json", text[: len(text) // 2])
    refused("edited.json", text.replace(text[text.index('"taps":[') + 8], "9", 1))
    other = body.replace('"game":"tonvia-1"', '"game":"tonvia-0"')
    refused("old.json", other[:-1] + ',"check":"%s"}' % fnv(other))
    refused("DRMEASY.replay", text)
    # The same level with one byte more in its scene is another level.
    changed = os.path.join(data, "content")
    shutil.copytree(content, changed)
    with open(os.path.join(changed, "scenes", "levels", "Game4.json"), "a") as f:
        f.write("\n")
    refused("changed.json", text, ("--content", changed))

    # A damaged best run is set aside, with one warning, and the next run's is kept.
    with open(good, "w") as f:
        f.write('{"format":1,"ga')
    p = subprocess.run([sim, "--log-level", "warning", "--data-dir", data, "--script", "-"],
                       input='{"autoplay": "Game4", "difficulty": 2}\n', capture_output=True, text=True)
    warnings = [l for l in p.stdout.splitlines() if '"warning"' in l and "Replay" in l]
    check(p.returncode == 0 and len(warnings) == 1, "damaged replay: %s" % warnings)
    check(os.path.exists(good + ".damaged") and open(good).read().startswith('{"format":1,"game"'),
          "the damaged replay was not set aside and replaced")
finally:
    shutil.rmtree(data, ignore_errors=True)

for f in failures:
    print(f)
print("%d passed, %d failed" % (checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
