#!/usr/bin/env python3
"""The game a player runs, measured from its own frame log: tonvia in a real X window (a private
Xvfb, Mesa), OpenAL Soft on its null output so the audio engine really mixes.

  window_bench.py TONVIA [--runs N] [--json] [--worst N] [--only route|cube|start] [--keep DIR]

Rows: start to first frame (--boot and --scene Cube), the longest frame and the frame-time p99
across boot -> menu -> level -> HOME -> level (driven by clicks), the same for the main thread's
own CPU time (what a loaded machine does not stretch: Mesa renders on threads of its own), peak
resident memory at the menu, in each level visit and in Cube. Each figure is the median of N runs
(min-max beside it). --worst N prints each route's N longest frames with where they went (the frame
log's phase columns)."""
import argparse, json, os, shutil, signal, statistics, subprocess, sys, tempfile, time

W, H = 1280, 720
WORST = 0
KEEP = None
PLAY_CARD, PLAY_POPUP, TAP_START, HOME, NO_CONSENT = (640, 570), (640, 560), (640, 220), (75, 645), (640, 587)


class Display:
    def __init__(self):
        for n in range(150, 250):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                break
        self.name = ":%d" % n
        self.proc = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "%dx%dx24" % (W, H), "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                break
            time.sleep(0.05)

    def click(self, xy):
        env = dict(os.environ, DISPLAY=self.name)
        subprocess.run(["xdotool", "mousemove", str(xy[0]), str(xy[1]), "click", "1"], env=env, check=True)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


PHASES = ("input", "activate", "start", "fixed", "update", "routines", "late", "destroy", "audio", "render",
          "poll", "swap", "all-threads-cpu")


def read_log(path):
    rows = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) >= 6:
                rows.append((float(p[0]), float(p[1]), p[2], None if p[3] == "-" else float(p[3]), int(p[4]),
                             float(p[5]), int(p[9]) if len(p) >= 10 else 0,
                             [float(x) for x in p[10:10 + len(PHASES)]]))
    return rows


def worst(rows, n):
    """The n longest frames, each with its index, scene, wall and CPU ms and its phases."""
    out = []
    for i in sorted(range(len(rows)), key=lambda i: -rows[i][1])[:n]:
        r = rows[i]
        phases = " ".join("%s %.1f" % (k, v) for k, v in zip(PHASES, r[7]) if v >= 0.3)
        out.append("frame %d %s: %.1f ms (cpu %.1f): %s" % (i, r[2], r[1], r[5], phases))
    return out


class Game:
    def __init__(self, exe, display, args, work):
        self.log = os.path.join(work, "frames.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        data = os.path.join(work, "data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        env = dict(os.environ, DISPLAY=display.name, ALSOFT_DRIVERS="null")
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen([exe, "--data-dir", data, "--frame-log", self.log] + args, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def frames(self):
        return read_log(self.log) if os.path.exists(self.log) else []

    def wait_for(self, done, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            rows = self.frames()
            if done(rows):
                return rows
            time.sleep(0.05)
        raise SystemExit("window bench: the game did not get there in %d s" % timeout)

    def wait_scene(self, scene, frames_in=1, timeout=30):
        def there(rows):
            n = 0
            for r in reversed(rows):
                if r[2] != scene:
                    break
                n += 1
            return n >= frames_in
        self.wait_for(there, timeout)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            shutil.copy(self.log, os.path.join(KEEP, "frames-%d.log" % len(os.listdir(KEEP))))
        return self.frames()


def first_frame(exe, display, args, work):
    g = Game(exe, display, args, work)
    rows = g.wait_for(lambda r: len(r) > 0)
    g.stop()
    return (rows[0][0] - g.t0) * 1000


def p99(xs):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, int(round(0.99 * (len(xs) - 1))))]


def route(exe, display, work, level="Game4"):
    g = Game(exe, display, ["--boot"], work)
    g.wait_scene("Menu2", 240)  # the boot screen has faded and presses go through
    display.click(NO_CONSENT)  # a fresh data folder asks first
    time.sleep(0.5)
    for _ in range(2):
        display.click(PLAY_CARD)
        time.sleep(1.0)
        display.click(PLAY_POPUP)
        g.wait_scene(level, 240)
        if _ == 0:
            display.click(HOME)
            g.wait_scene("Menu2", 240)
    display.click(TAP_START)
    time.sleep(3)
    rows = g.stop()
    frames = [r[1] for r in rows]
    # The first drawn frame of each level visit is allowed more (shader and mesh work on Mesa).
    firsts = {i for i in range(1, len(rows)) if rows[i][2] == level and rows[i - 1][2] != level}
    rest = [r[1] for i, r in enumerate(rows) if i not in firsts and i > 0]
    cpu = [r[5] for r in rows]
    cpu_rest = [r[5] for i, r in enumerate(rows) if i not in firsts and i > 0]
    # Everything the process did per frame, the driver's rasteriser threads included (what a
    # frame costs wherever it runs), at the menu and in the level once they have settled.
    work = {}
    for scene in ("Menu2", level):
        xs = [r[7][12] for r in rows if r[2] == scene and len(r[7]) > 12]
        work[scene] = statistics.median(xs[60:]) if len(xs) > 120 else 0.0
    menu = max((r[4] for r in rows if r[2] == "Menu2"), default=0) / 1024
    menu_own = max((r[6] for r in rows if r[2] == "Menu2"), default=0) / 1024
    visits, cur = [], None
    for r in rows:
        if r[2] == level:
            if cur is None:
                cur = 0
                visits.append(0)
            visits[-1] = max(visits[-1], r[4] / 1024)
        else:
            cur = None
    return {"worst": worst(rows, WORST), "work_menu_ms": work["Menu2"], "work_level_ms": work[level],
            "longest_ms": max(frames), "longest_outside_first_ms": max(rest), "p99_ms": p99(frames),
            "frames": len(frames), "rss_menu_mb": menu, "own_menu_mb": menu_own, "rss_level_mb": visits, "cpu_longest_ms": max(cpu),
            "cpu_longest_outside_first_ms": max(cpu_rest), "cpu_p99_ms": p99(cpu)}


def cube_rss(exe, display, work):
    g = Game(exe, display, ["--scene", "Cube"], work)
    g.wait_for(lambda r: len(r) > 60)
    display.click(NO_CONSENT)
    time.sleep(0.5)
    display.click(TAP_START)
    time.sleep(4)
    rows = g.stop()
    return max(r[4] for r in rows) / 1024, max(r[6] for r in rows) / 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tonvia")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--worst", type=int, default=0)
    ap.add_argument("--keep", help="copy every frame log into this folder")
    ap.add_argument("--only", choices=("route", "cube", "start"))
    a = ap.parse_args()
    global WORST, KEEP
    WORST, KEEP = a.worst, a.keep
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit("window bench: needs %s (scripts/install-deps.sh)" % tool)
    display = Display()
    work = tempfile.mkdtemp(prefix="tonvia-window-bench-")
    try:
        some = lambda part, f: [f() for _ in range(a.runs)] if a.only in (None, part) else [0.0]
        boot = some("start", lambda: first_frame(a.tonvia, display, ["--boot"], work))
        cube = some("start", lambda: first_frame(a.tonvia, display, ["--scene", "Cube"], work))
        routes = some("route", lambda: route(a.tonvia, display, work))
        cubes = some("cube", lambda: cube_rss(a.tonvia, display, work))
        if a.only and a.only != "route":
            routes = [{k: 0.0 for k in ("longest_ms", "longest_outside_first_ms", "p99_ms", "cpu_longest_ms",
                                        "cpu_longest_outside_first_ms", "cpu_p99_ms", "rss_menu_mb",
                                        "own_menu_mb", "work_menu_ms", "work_level_ms")} |
                      {"rss_level_mb": [0.0, 0.0], "worst": []}]
        if a.only and a.only != "cube":
            cubes = [(0.0, 0.0)]
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    out = {"first_frame_boot_ms": boot, "first_frame_cube_ms": cube, "routes": routes,
           "rss_cube_mb": [c[0] for c in cubes], "own_cube_mb": [c[1] for c in cubes],
           "load": open("/proc/loadavg").read().split()[:3]}
    if a.json:
        print(json.dumps(out))
        return

    def row(name, xs, unit, goal):
        m = statistics.median(xs)
        print("| %s | %.1f %s | %.1f-%.1f | %s |" % (name, m, unit, min(xs), max(xs), goal))

    print("| figure (windowed, sound on: null output) | median | min-max | goal |")
    print("|---|---|---|---|")
    row("start to first frame, --boot", boot, "ms", "")
    row("start to first frame, --scene Cube", cube, "ms", "<= 150 ms")
    row("longest frame, boot -> menu -> level -> HOME -> level", [r["longest_ms"] for r in routes], "ms", "<= 8 ms")
    row("  the same outside a level's first drawn frame", [r["longest_outside_first_ms"] for r in routes], "ms",
        "<= 4 ms")
    row("frame-time p99 over that route", [r["p99_ms"] for r in routes], "ms", "")
    row("main-thread CPU, longest frame of that route", [r["cpu_longest_ms"] for r in routes], "ms", "")
    row("  the same outside a level's first drawn frame", [r["cpu_longest_outside_first_ms"] for r in routes], "ms",
        "")
    row("main-thread CPU, frame p99", [r["cpu_p99_ms"] for r in routes], "ms", "")
    row("all threads' CPU per frame, median at the menu", [r["work_menu_ms"] for r in routes], "ms", "")
    row("  the same in Game4", [r["work_level_ms"] for r in routes], "ms", "")
    row("peak resident at the menu", [r["rss_menu_mb"] for r in routes], "MB", "<= 120 MB")
    for i in range(2):
        row("peak resident in Game4, visit %d" % (i + 1), [r["rss_level_mb"][i] for r in routes], "MB", "<= 120 MB")
    row("peak resident in Cube", out["rss_cube_mb"], "MB", "<= 120 MB")
    # Mesa's software renderer maps its LLVM and driver code (some 60 MB of file pages) into the
    # game: the same figures without file-backed pages say what the game itself holds.
    if any(r["own_menu_mb"] for r in routes):
        row("  the game's own (not file-backed) at the menu", [r["own_menu_mb"] for r in routes], "MB", "")
        row("  the same in Cube", out["own_cube_mb"], "MB", "")
    for i, r in enumerate(routes):
        for w in r["worst"]:
            print("route %d, %s" % (i + 1, w))
    print("load average during the runs: %s" % " ".join(out["load"]))


if __name__ == "__main__":
    main()
