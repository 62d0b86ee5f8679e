#!/usr/bin/env bash
# Where speed stands, in one table. Builds in release mode into its own folder (build-bench/, or
# $BENCH_BUILD_DIR), makes a level ten times as long as TestLong, runs every figure
# $BENCH_RUNS times (default 7) and prints each as median (min-max) beside its goal and its
# reference. Whole-process figures are timed from outside, from start to exit; the others by
# bench/speed_report and bench/physics_bench, one fresh process per sample.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-7}
jobs=${BENCH_JOBS:-4}

echo "bench: release build in $dir" >&2
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONVIA_BENCH=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target tonvia tonvia-sim tonvia-synth tonvia-level-builder speed_report physics_bench \
  >"$dir/bench-build.log" 2>&1 || { tail -40 "$dir/bench-build.log"; exit 1; }

echo "bench: writing the 10x level" >&2
long="$dir/bench-content"
paths=$(python3 bench/make_long_level.py "$root/content" "$long" 10)
beats=$(sed -n 1p <<<"$paths"); score=$(sed -n 2p <<<"$paths"); music=$(sed -n 3p <<<"$paths"); scene=$(sed -n 4p <<<"$paths")
"$dir/tonvia-synth" "$score" -o "$music" >/dev/null
"$dir/tonvia-level-builder" "$beats" -o "$scene" --content "$long" >/dev/null

echo "bench: measuring ($runs runs each)" >&2
BIN="$dir" CONTENT="$root/content" LONG="$long" RUNS="$runs" python3 - <<'PY'
import json, os, statistics, subprocess, time

b, content, long, runs = os.environ["BIN"], os.environ["CONTENT"], os.environ["LONG"], int(os.environ["RUNS"])
sim = os.path.join(b, "tonvia-sim")

def wall(cmd):
    t0 = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    t = time.perf_counter() - t0
    if p.returncode != 0:
        raise SystemExit("bench: %s failed:\n%s" % (" ".join(cmd), p.stdout.decode()[-2000:]))
    return t, p.stdout.decode()

def timed(cmd):
    wall(cmd)  # warm-up: the files in the page cache, as on a second start
    return [wall(cmd)[0] for _ in range(runs)]

def report(cmd):
    out = []
    for _ in range(runs):
        _, text = wall(cmd)
        out.append(json.loads(text.strip().splitlines()[-1]))
    return out

def stats(xs):
    return statistics.median(xs), min(xs), max(xs)

rows = []
def row(figure, xs, unit, goal, ok, reference):
    m, lo, hi = stats(xs)
    rows.append((figure, unit(m), "%s-%s" % (unit(lo).split()[0], unit(hi)), goal, "yes" if ok(m) else "NO", reference))

sec = lambda s: "%.3f s" % s
ms = lambda v: "%.1f ms" % v
times = lambda v: "%.0fx" % v

# Whole processes, from outside.
music_long = report([os.path.join(b, "bench", "speed_report"), "play", content, "TestLong"])
music_s = music_long[0]["music_s"]
play10 = report([os.path.join(b, "bench", "speed_report"), "play", long, "TestLong10"])
music10_s = play10[0]["music_s"]
for r in music_long + play10:
    if r["percentage"] != 100:
        raise SystemExit("bench: an autoplay run did not reach 100 %%: %s" % r)

auto = timed([sim, "--autoplay", "TestLong"])
row("autoplay TestLong, whole process", [music_s / t for t in auto], times, ">= 1000x", lambda v: v >= 1000,
    "music %.1f s; median %s" % (music_s, sec(statistics.median(auto))))
row("  the same, play loop alone", [music_s * 1000 / r["play_ms"] for r in music_long], times, ">= 1600x",
    lambda v: v >= 1600, "median %s" % ms(statistics.median(r["play_ms"] for r in music_long)))
auto10 = timed([sim, "--content", long, "--autoplay", "TestLong10"])
row("autoplay 10x level, whole process", [music10_s / t for t in auto10], times, ">= 1000x", lambda v: v >= 1000,
    "music %.1f s; median %s" % (music10_s, sec(statistics.median(auto10))))
row("  the same, play loop alone", [music10_s * 1000 / r["play_ms"] for r in play10], times, "-",
    lambda v: True, "median %s" % ms(statistics.median(r["play_ms"] for r in play10)))

loads = report([os.path.join(b, "bench", "speed_report"), "load", content, "TestLong"])
loads10 = report([os.path.join(b, "bench", "speed_report"), "load", long, "TestLong10"])
row("TestLong load, request to first frame, cold", [r["cold_ms"] for r in loads], ms, "<= 15 ms",
    lambda v: v <= 15, "warm load %s" % ms(statistics.median(r["warm_ms"] for r in loads)))
row("10x level load, cold", [r["cold_ms"] for r in loads10], ms, "<= 50 ms", lambda v: v <= 50,
    "warm load %s" % ms(statistics.median(r["warm_ms"] for r in loads10)))
# The reference adds the same frame by the main thread's own CPU time: a scheduler tick given to
# another process lands in a frame's wall time.
def frame_ref(rs):
    return "warm %s; by thread CPU time cold %s, warm %s" % (
        ms(statistics.median(r["warm_longest_frame_ms"] for r in rs)),
        ms(statistics.median(r["cold_longest_frame_cpu_ms"] for r in rs)),
        ms(statistics.median(r["warm_longest_frame_cpu_ms"] for r in rs)))
row("longest main-thread frame, TestLong async load", [r["cold_longest_frame_ms"] for r in loads], ms, "<= 4 ms",
    lambda v: v <= 4, frame_ref(loads))
row("longest main-thread frame, 10x async load", [r["cold_longest_frame_ms"] for r in loads10], ms, "<= 4 ms",
    lambda v: v <= 4, frame_ref(loads10))

# Physics: our layer and raw Bullet on the same world, in turns within one process, so that a
# burst of load on a shared machine falls on both sides alike.
p = subprocess.run([os.path.join(b, "bench", "physics_bench"), "--benchmark_filter=^BM_PhysicsWorldVsRaw$",
                    "--benchmark_repetitions=%d" % runs, "--benchmark_format=json", "--benchmark_min_time=0.2"],
                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
bm = [x for x in json.loads(p.stdout)["benchmarks"] if x.get("run_type") == "iteration"]
ours = [x["ours_us"] for x in bm]
raw = [x["raw_us"] for x in bm]
row("physics step, our layer vs raw Bullet", [x["ours/raw"] for x in bm], lambda v: "%.2fx" % v, "<= 1.05x",
    lambda v: v <= 1.05, "raw Bullet %.2f us/step, ours %.2f us" % (statistics.median(raw), statistics.median(ours)))

bare = timed([sim])
true = timed(["/bin/true"])
row("bare tonvia-sim, start to exit", [t * 1000 for t in bare], ms, "<= 10 ms", lambda v: v <= 10,
    "an empty process %s" % ms(statistics.median(true) * 1000))

head = ("figure", "median", "min-max", "goal", "met", "reference")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
print(line(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
print("%d runs each on %d processors, load average %.1f" % (runs, os.cpu_count(), os.getloadavg()[0]))
PY

# The game a player runs: tonvia in a window (a private Xvfb with Mesa), sound on OpenAL Soft's
# null output, every figure from the game's own frame log.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  echo "bench: the windowed game ($runs runs each)" >&2
  python3 bench/window_bench.py "$dir/tonvia" --runs "$runs"
  echo "bench: sync on the sound as written by OpenAL Soft's wave writer (Cube's perfect run, about 2 minutes)" >&2
  /usr/bin/python3 bench/sync_bench.py "$dir/tonvia" "$root/content"
else
  echo "bench: no Xvfb or xdotool (scripts/install-deps.sh): windowed rows skipped" >&2
fi
