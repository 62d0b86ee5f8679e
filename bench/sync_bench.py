#!/usr/bin/python3
"""Sync measured on the sound actually played: tonvia plays a level's perfect run in a window
(--autoplay: the level's turn times fed as a watched run's taps, so every turn goes through the
level's own per-frame path) with OpenAL Soft's wave writer as its output. The writer writes the
mixed sound to a file as it mixes it, paced by the steady clock as a sound card would take it.
The game logs its music clock and the device clock every frame (--frame-log) and every turn with
its steady-clock moment (--turn-log). Afterwards each turn's clip moment is found in the written
file by cross-correlation with the song (resampled by the run's pitch), and the moment the cube
turned is compared with the moment that sound was written.

  sync_bench.py TONVIA CONTENT [--scene Cube] [--difficulty 1] [--effects] [--json]

"As written": the moment the writer's clock put the sample out (sample n of the file at device
second n / rate, placed on the steady clock through the device clock the game logs). "As heard":
as written plus the output latency the device reports, which is when a sound card with that
buffer plays it; the game's clock aims at this one, since a player hears the card, not the mixer.
The wave writer itself has no buffer after the mixer, so on it "as written" is what comes out.

The sound effects are muted (--effects keeps them): the turn's own click would sit on the very
onset being located. Prints, per level, the turns compared, the offset's p99 of |offset| and
median, its drift over the level (a line fitted through the offsets, first turn to last), the
start offset (the first turn), as written and as heard; and the same for every onset of the song
against the music clock alone."""
import argparse, json, os, shutil, signal, statistics, struct, subprocess, sys, tempfile, time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bench import Display, read_log  # noqa: E402

HALF = 1024  # samples each side of the moment matched
SEARCH = 0.1  # seconds each side of where the game's clock puts it
LEARNT = 60  # seconds the clock takes to learn the device's rate (DeviceTimeline: 30 blocks of 2 s)


def read_wave(path):
    """The writer's file, also when the game was ended before it could close it."""
    data = open(path, "rb").read() if os.path.exists(path) else b""
    if data.find(b"data") < 0:
        raise SystemExit("sync bench: the wave writer wrote no sound to %s (%d bytes)" % (path, len(data)))
    body = data[data.find(b"data") + 8:]
    channels, rate, bits, fmt_tag, at = 2, 44100, 32, 3, 12
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if cid == b"fmt ":
            fmt_tag, channels, rate = struct.unpack("<HHI", data[at + 8:at + 16])
            bits = struct.unpack("<H", data[at + 22:at + 24])[0]
        if cid == b"data":
            body = data[at + 8:]
            break
        at += 8 + size
    kind = np.float32 if bits == 32 and fmt_tag in (3, 0xFFFE) else np.int16
    body = body[:len(body) // (channels * np.dtype(kind).itemsize) * channels * np.dtype(kind).itemsize]
    x = np.frombuffer(body, dtype=kind).astype(np.float64)
    if kind == np.int16:
        x /= 32768.0
    return x.reshape(-1, channels).mean(axis=1), rate


def decode(path, rate):
    raw = subprocess.run(["sox", path, "-t", "f32", "-r", str(rate), "-c", "1", "-"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=True).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64)


def onsets(x, rate):
    """Clip seconds where the sound's energy jumps: the drum hits and note starts of the song."""
    hop = rate // 100
    n = len(x) // hop
    e = np.sqrt((x[:n * hop].reshape(n, hop) ** 2).mean(axis=1)) + 1e-6
    rise = np.log(e[1:] / e[:-1])
    out, last = [], -1.0
    for i in range(1, len(rise) - 1):
        t = (i + 1) * hop / rate
        if rise[i] > 0.7 and rise[i] >= rise[i - 1] and rise[i] >= rise[i + 1] and e[i + 1] > 0.02 and t - last > 0.15:
            out.append(t)
            last = t
    return out


def level_taps(content, scene, difficulty):
    """The taps the level stores for the difficulty, clip seconds (as LevelBeats::tapsFor)."""
    path = os.path.join(content, "scenes", "levels", scene + ".json")
    for obj in json.load(open(path)).get("objects", []):
        for c in obj.get("components", []):
            if c.get("type") == "LevelBeats":
                own = c.get(("easyTurnTimes", "normalTurnTimes", "hardTurnTimes")[difficulty]) or []
                return sorted(own or c.get("turnTimes", []))
    return []


class Written:
    """Where a clip moment of the song lies in the written file, on the steady clock."""

    def __init__(self, played, source, rate, pitch, host_minus_device):
        self.played, self.source, self.rate, self.pitch, self.hmd = played, source, rate, pitch, host_minus_device
        self.min_score = float(os.environ.get("SYNC_MIN_SCORE", "0.8"))

    def find(self, clip, guess_host):
        """Steady seconds at which clip second `clip` was written, or None when it does not match."""
        rate, p = self.rate, self.pitch
        # The song as the device plays it: one output sample steps `pitch` samples through the clip.
        at = clip * rate + np.arange(-HALF, HALF) * p
        if at[0] < 0 or at[-1] >= len(self.source) - 1:
            return None
        ref = np.interp(at, np.arange(len(self.source)), self.source)
        guess = int(round((guess_host - self.hmd) * rate))
        lo = guess - int(SEARCH * rate) - HALF
        seg = self.played[max(lo, 0):guess + int(SEARCH * rate) + HALF]
        if lo < 0 or len(seg) < 2 * HALF + 1 or (ref ** 2).sum() < 1e-9:
            return None
        corr = np.correlate(seg, ref, mode="valid")
        energy = np.sqrt(np.convolve(seg ** 2, np.ones(2 * HALF), mode="valid") * (ref ** 2).sum()) + 1e-12
        score = corr / energy
        best = int(np.argmax(score))
        if score[best] < self.min_score:
            return None  # something else was playing over it
        # A parabola through the peak and its neighbours: the match to a fraction of a sample.
        frac = 0.0
        if 0 < best < len(score) - 1:
            a, b, c = score[best - 1], score[best], score[best + 1]
            if a - 2 * b + c < 0:
                frac = 0.5 * (a - c) / (a - 2 * b + c)
        return (lo + best + frac + HALF) / rate + self.hmd


def figures(clip, off, latency_ms):
    """As written, and as heard (the reported latency later)."""
    clip, off = np.array(clip), np.array(off)
    slope = np.polyfit(clip, off, 1)[0] if len(clip) >= 2 else 0.0
    out = {"n": len(off), "span": float(clip[-1] - clip[0]), "drift": float(slope * (clip[-1] - clip[0]))}
    for name, o in (("written", off), ("heard", off - latency_ms)):
        out[name] = {"p99": float(np.percentile(np.abs(o), 99)), "median": float(np.median(o)), "start": float(o[0])}
    return out


def run(a, scene, difficulty):
    song = os.path.join(a.content, "audio", "levels", scene + ".ogg")
    length = float(subprocess.run(["soxi", "-D", song], stdout=subprocess.PIPE, check=True).stdout)
    taps = level_taps(a.content, scene, difficulty)
    work = tempfile.mkdtemp(prefix="tonvia-sync-bench-")
    display = Display()
    load = os.getloadavg()
    try:
        wav, log, turns_log, conf = (os.path.join(work, f) for f in ("played.wav", "frames.log", "turns.log",
                                                                      "alsoft.conf"))
        with open(conf, "w") as f:
            f.write("[general]\ndrivers = wave\n[wave]\nfile = %s\n" % wav)
        data = os.path.join(work, "data")
        os.makedirs(data)
        # A fresh folder would ask for consent over the level first; the answer is kept here.
        with open(os.path.join(data, "consent.json"), "w") as f:
            f.write('{"consent": "denied"}\n')
        if not a.effects:
            sim = os.path.join(os.path.dirname(os.path.abspath(a.tonvia)), "tonvia-sim")
            subprocess.run([sim, "--data-dir", data, "--script", "-"], check=True, stdout=subprocess.DEVNULL,
                           input=b'{"setPref": {"key": "EffectsVolume", "int": 0}}\n')
        env = dict(os.environ, DISPLAY=display.name, ALSOFT_CONF=conf, ALSOFT_DRIVERS="wave")
        game = subprocess.Popen([a.tonvia, "--autoplay", scene, "--difficulty", str(difficulty), "--data-dir", data,
                                 "--frame-log", log, "--turn-log", turns_log], env=env,
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "stderr"), "w"))
        end = time.monotonic() + length + 60
        seen = False
        while time.monotonic() < end and game.poll() is None:
            time.sleep(0.5)
            rows = read_log(log) if os.path.exists(log) else []
            music = [r[3] for r in rows if r[3] is not None]
            seen = seen or bool(music)
            if seen and (rows[-1][3] is None or rows[-1][3] >= length - 0.3):
                break  # the song has ended
        if game.poll() is not None:
            raise SystemExit("sync bench: tonvia ended early (%s)" % open(os.path.join(work, "stderr")).read()[-400:])
        game.send_signal(signal.SIGTERM)
        game.wait(10)
        rows = read_log(log)
        frames = [l.split() for l in open(log)]
        turns = [l.split() for l in open(turns_log) if l.startswith("turn ")]
        played, rate = read_wave(wav)
        with open(os.path.join(work, "run.json"), "w") as f:
            json.dump({"scene": scene, "difficulty": difficulty, "load": max(load[0], os.getloadavg()[0])}, f)
    finally:
        display.close()
        if a.keep:
            print("sync bench: kept %s" % work, file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    load = max(load[0], os.getloadavg()[0])
    return analyse(a, scene, difficulty, song, taps, rows, frames, turns, played, rate, load)


def analyse_kept(a, work):
    """A run kept with --keep, measured again."""
    meta = json.load(open(os.path.join(work, "run.json")))
    scene, difficulty = meta["scene"], meta["difficulty"]
    song = os.path.join(a.content, "audio", "levels", scene + ".ogg")
    log = os.path.join(work, "frames.log")
    played, rate = read_wave(os.path.join(work, "played.wav"))
    return analyse(a, scene, difficulty, song, level_taps(a.content, scene, difficulty), read_log(log),
                   [l.split() for l in open(log)],
                   [l.split() for l in open(os.path.join(work, "turns.log")) if l.startswith("turn ")], played, rate,
                   meta["load"])


def analyse(a, scene, difficulty, song, taps, rows, frames, turns, played, rate, load):
    # Host minus device, smallest over the frames: each reading is a little late, never early.
    pairs = [(float(p[6]), float(p[7])) for p in frames if len(p) >= 8 and float(p[6]) >= 0]
    if not pairs:
        raise SystemExit("sync bench: the game logged no device clock (an older build?)")
    hmd = min(h - d for d, h in pairs)
    latency = statistics.median(float(p[8]) for p in frames if len(p) >= 9)
    turns = [t for t in turns if t[2] != "-"]
    if not turns:
        raise SystemExit("sync bench: no turn on the music was logged")
    pitch = float(turns[0][4])
    source = decode(song, rate)
    written = Written(played, source, rate, pitch, hmd)

    # Each turn against the moment its own clip second was written; the game's clock says the
    # written sound comes a latency before the turn.
    t_clip, t_off, misplaced, t_host = [], [], [], []
    for t in turns:
        host, clip = float(t[1]), float(t[2])
        tap = min(taps, key=lambda x: abs(x - clip)) if taps else clip
        misplaced.append(abs(clip - tap) * 1000.0)
        w = written.find(tap, host - latency)
        if w is None:
            continue
        t_clip.append(tap)
        t_host.append(host)
        # The turn's moment, taken back to where the tap itself lies on the clip.
        t_off.append((host - (clip - tap) / pitch - w) * 1000.0)
    if len(t_off) < 3:
        raise SystemExit("sync bench: only %d turns matched in the written sound" % len(t_off))

    # The clock learns how fast the device runs against the host over its first minute (the
    # device opens just before the first frame); a player has spent it at the menu.
    opened = rows[0][0] - rows[0][1] / 1000.0
    late = [i for i, h in enumerate(t_host) if h >= opened + LEARNT]
    learnt = figures([t_clip[i] for i in late], [t_off[i] for i in late], latency * 1000.0) if len(late) >= 3 else None

    # The music clock alone against every onset of the song while the run was alive.
    music = [(r[0] - r[1] / 1000.0, r[3]) for r in rows if r[3] is not None]
    mt = np.array([m[0] for m in music])
    mm = np.array([m[1] for m in music])
    last_turn = float(turns[-1][2])
    o_clip, o_off, tried = [], [], 0
    for c in onsets(source, rate):
        if c < mm[0] + 0.05 or c > min(mm[-1], last_turn) - 0.05:
            continue
        tried += 1
        shown = float(np.interp(c, mm, mt))  # when the game's clock said c was being heard
        w = written.find(c, shown - latency)
        if w is not None:
            o_clip.append(c)
            o_off.append((shown - w) * 1000.0)
    return {"scene": scene, "difficulty": difficulty, "pitch": pitch, "taps": len(taps), "turns": len(turns),
            "turn_placement_max_ms": max(misplaced), "latency_ms": latency * 1000.0, "load": load,
            "turn": figures(t_clip, t_off, latency * 1000.0), "turn_learnt": learnt,
            "clock": figures(o_clip, o_off, latency * 1000.0) if len(o_off) >= 3 else None,
            "onsets_tried": tried, "offsets": [[c, o] for c, o in zip(t_clip, t_off)]}


def print_table(results):
    print("| level (difficulty, pitch) | compared | as | p99 of abs offset | median (+: turn after the sound) "
          "| drift over the level | start |")
    print("|---|---|---|---|---|---|---|")
    for r in results:
        lat = r["latency_ms"]
        name = "%s (%d, %.2f)" % (r["scene"], r["difficulty"], r["pitch"])
        rows = [("turns", r["turn"], "%d of %d turns (%d taps)" % (r["turn"]["n"], r["turns"], r["taps"]))]
        if r.get("turn_learnt"):
            rows.append(("learnt", r["turn_learnt"], "the %d turns %d s after the device opened" % (
                r["turn_learnt"]["n"], LEARNT)))
        if r["clock"]:
            rows.append(("clock", r["clock"], "%d of %d onsets" % (r["clock"]["n"], r["onsets_tried"])))
        for kind, f, what in rows:
            for label in ("written", "heard"):
                g = f[label]
                print("| %s %s | %s over %.1f s | %s | %.2f ms | %+.2f ms | %+.2f ms | %+.2f ms |" % (
                    name, "music clock vs onset" if kind == "clock" else "turn vs onset", what, f["span"], label,
                    g["p99"], g["median"], f["drift"], g["start"]))
        print("| %s | reported output latency %.2f ms; turns placed within %.3f ms of their taps | | | | | |" % (
            name, lat, r["turn_placement_max_ms"]))
    print("goals: p99 <= 3 ms, drift <= 1 ms over Cube, start <= 5 ms (judged as heard); load average %s" %
          ", ".join("%.1f" % r["load"] for r in results))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tonvia")
    ap.add_argument("content")
    ap.add_argument("--scene", action="append", help="level scene (repeatable; default Cube)")
    ap.add_argument("--difficulty", type=int, default=1, choices=(0, 1, 2))
    ap.add_argument("--effects", action="store_true", help="keep the sound effects (the turn click) on")
    ap.add_argument("--keep", action="store_true", help="keep the written sound and the logs")
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--from", dest="kept", action="append", help="measure a run kept with --keep again")
    a = ap.parse_args()
    if a.kept:
        results = [analyse_kept(a, w) for w in a.kept]
    else:
        results = [run(a, scene, a.difficulty) for scene in a.scene or ["Cube"]]
    if a.json:
        print(json.dumps(results))
    else:
        print_table(results)


if __name__ == "__main__":
    main()
