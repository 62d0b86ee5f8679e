#!/usr/bin/python3
"""Sync measured on the sound actually played: tonvia plays a level in a window with OpenAL Soft's
wave writer as its output (it writes the mixed sound to a file as it plays it, at the pace a sound
card would take it), logging its music clock every frame (--frame-log). Afterwards the song's
onsets are found in the source file, each is located in the written file by cross-correlation,
and the moment the game's clock said "this onset is being heard" is compared with the moment the
writer wrote it.

  sync_bench.py TONVIA CONTENT [--scene Cube] [--seconds S]

Nobody taps: the cube runs until its first missed turn, and from the crash on the music slows
down, so only the onsets before it are compared (the rest do not match and are counted apart).

Prints the onsets compared, the offset's p99 and median, its drift over the level (a straight
line fitted through the offsets, first onset to last) and the start offset (the first onset)."""
import argparse, os, shutil, signal, statistics, struct, subprocess, sys, tempfile, time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bench import Display, NO_CONSENT, TAP_START, read_log  # noqa: E402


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tonvia")
    ap.add_argument("content")
    ap.add_argument("--scene", default="Cube")
    ap.add_argument("--seconds", type=float, default=0, help="how much of the level (default: its song)")
    a = ap.parse_args()
    song = os.path.join(a.content, "audio", "levels", a.scene + ".ogg")
    length = float(subprocess.run(["soxi", "-D", song], stdout=subprocess.PIPE, check=True).stdout)
    seconds = a.seconds or length + 2

    work = tempfile.mkdtemp(prefix="tonvia-sync-bench-")
    display = Display()
    try:
        wav, log, conf = (os.path.join(work, f) for f in ("played.wav", "frames.log", "alsoft.conf"))
        with open(conf, "w") as f:
            f.write("[general]\ndrivers = wave\n[wave]\nfile = %s\n" % wav)
        data = os.path.join(work, "data")
        os.makedirs(data)
        env = dict(os.environ, DISPLAY=display.name, ALSOFT_CONF=conf, ALSOFT_DRIVERS="wave")
        game = subprocess.Popen([a.tonvia, "--scene", a.scene, "--data-dir", data, "--frame-log", log], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 60
        while time.monotonic() < end and len(read_log(log) if os.path.exists(log) else []) < 90:
            time.sleep(0.1)
        display.click(NO_CONSENT)  # a fresh data folder asks first
        time.sleep(0.5)
        display.click(TAP_START)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.5)
            rows = read_log(log)
            if any(r[3] is not None for r in rows) and rows[-1][3] is None:
                break  # the song has ended
        game.send_signal(signal.SIGTERM)
        game.wait(10)
        rows = read_log(log)
        played, rate = read_wave(wav)
    finally:
        display.close()

    source = decode(song, rate)
    # The writer's file starts with the device's clock: sample n went out at device second n / rate.
    # Host minus device, smallest over the frames: each reading is a little late, never early.
    pairs = [(float(l.split()[6]), float(l.split()[7])) for l in open(log) if len(l.split()) >= 8]
    pairs = [p for p in pairs if p[0] >= 0]
    if not pairs:
        raise SystemExit("sync bench: the game logged no device clock (an older build?)")
    host_minus_device = min(h - d for d, h in pairs)
    latencies = [float(l.split()[8]) for l in open(log) if len(l.split()) >= 9]
    latency = statistics.median(latencies) * 1000.0 if latencies else float("nan")
    # The music clock stands for the start of the frame it was read for.
    music = [(r[0] - r[1] / 1000.0, r[3]) for r in rows if r[3] is not None]
    t = np.array([m[0] for m in music])
    m = np.array([m[1] for m in music])
    shutil.rmtree(work, ignore_errors=True)

    half = 1024
    found = []
    tried = 0
    for c in onsets(source, rate):
        if c < m[0] + 0.05 or c > m[-1] - 0.05:
            continue
        shown = float(np.interp(c, m, t))  # when the game's clock said c was being heard
        guess = int(round((shown - host_minus_device) * rate))
        lo = guess - rate // 10 - half
        ref = source[int(c * rate) - half:int(c * rate) + half]
        seg = played[max(lo, 0):guess + rate // 10 + half]
        if len(ref) < 2 * half or len(seg) < 2 * half or lo < 0:
            continue
        tried += 1
        corr = np.correlate(seg, ref, mode="valid")
        energy = np.sqrt(np.convolve(seg ** 2, np.ones(2 * half), mode="valid") * (ref ** 2).sum()) + 1e-12
        score = corr / energy
        best = int(np.argmax(score))
        if score[best] < float(os.environ.get("SYNC_MIN_SCORE", "0.8")):
            continue  # something else was playing over it
        written = (lo + best + half) / rate + host_minus_device
        found.append((c, (shown - written) * 1000.0))
    if len(found) < 3:
        raise SystemExit("sync bench: only %d onsets matched in the written sound" % len(found))
    clip = np.array([f[0] for f in found])
    off = np.array([f[1] for f in found])
    slope = np.polyfit(clip, off, 1)[0]
    drift = slope * (clip[-1] - clip[0])
    p99 = float(np.percentile(np.abs(off), 99))
    print("| figure (%s, wave writer, %d of %d onsets matched over %.1f s) | value | goal |" % (
        a.scene, len(found), tried, clip[-1] - clip[0]))
    print("|---|---|---|")
    print("| clock vs onset as written, p99 of |offset| | %.2f ms | <= 3 ms |" % p99)
    print("| the same, median offset (+: the game is late) | %+.2f ms | |" % float(np.median(off)))
    print("| drift over the level (fitted line, first to last onset) | %+.2f ms | <= 1 ms |" % drift)
    print("| start offset (first onset) | %+.2f ms | <= 5 ms |" % off[0])
    print("| output latency the device reports (the clock allows for it) | %.2f ms | |" % latency)


if __name__ == "__main__":
    main()
