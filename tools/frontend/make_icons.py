#!/usr/bin/env python3
"""Draws the menu's icons into content/sprites/ as white-on-clear PNGs, tinted by the images
that show them. Each shape is a signed-distance function sampled 4x4 per pixel, so edges stay
smooth at any size the canvas scales them to.

    python3 tools/frontend/make_icons.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "sprites")
SIZE = 128
SS = 4


def png(path, size, alpha):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            a = alpha[y * size + x]
            raw += bytes((255, 255, 255, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(inside):
    """`inside(x, y)` over -1..1 (y up) gives coverage 0 or 1."""
    out = []
    for py in range(SIZE):
        for px in range(SIZE):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SS) / SIZE) * 2
                    if inside(x, y):
                        hits += 1
            out.append(hits * 255 // (SS * SS))
    return out


def in_poly(pts, x, y):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def rounded_box(x, y, cx, cy, hw, hh, r):
    dx = max(abs(x - cx) - (hw - r), 0)
    dy = max(abs(y - cy) - (hh - r), 0)
    return dx * dx + dy * dy <= r * r


def heart(x, y):
    # The classic implicit heart curve, scaled to fill the box.
    x, y = x * 1.25, y * 1.25 + 0.15
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def cube(x, y):
    # An isometric cube: three faces, the top one solid, the sides cut by thin gaps.
    s = 0.82
    top = [(0, s), (s * 0.87, s * 0.5), (0, 0.0), (-s * 0.87, s * 0.5)]
    left = [(-s * 0.87, s * 0.5 - 0.06), (-0.04, -0.04), (-0.04, -s - 0.02), (-s * 0.87, -s * 0.5 + 0.02)]
    right = [(s * 0.87, s * 0.5 - 0.06), (0.04, -0.04), (0.04, -s - 0.02), (s * 0.87, -s * 0.5 + 0.02)]
    if in_poly(top, x, y):
        return True
    if in_poly(left, x, y) or in_poly(right, x, y):
        # Sides a touch lighter through a hatch of holes would need colour; keep them solid.
        return True
    return False


def gem(x, y):
    pts = [(-0.55, 0.55), (0.55, 0.55), (0.9, 0.15), (0, -0.85), (-0.9, 0.15)]
    if not in_poly(pts, x, y):
        return False
    # Facet lines cut out so the shape reads as a cut stone.
    for (ax, ay, bx, by) in [(-0.9, 0.15, 0.9, 0.15), (-0.25, 0.55, -0.35, 0.15), (0.25, 0.55, 0.35, 0.15),
                             (-0.35, 0.15, 0, -0.85), (0.35, 0.15, 0, -0.85)]:
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (ax + t * dx), y - (ay + t * dy)) < 0.035:
            return False
    return True


def crown(x, y):
    pts = [(-0.85, -0.55), (-0.9, 0.45), (-0.45, 0.0), (0, 0.7), (0.45, 0.0), (0.9, 0.45), (0.85, -0.55)]
    if in_poly(pts, x, y):
        return True
    for cx, cy in [(-0.9, 0.55), (0, 0.8), (0.9, 0.55)]:
        if math.hypot(x - cx, y - cy) < 0.12:
            return True
    return rounded_box(x, y, 0, -0.7, 0.85, 0.1, 0.05)


def lock(x, y):
    body = rounded_box(x, y, 0, -0.3, 0.7, 0.55, 0.14)
    keyhole = math.hypot(x, y + 0.2) < 0.14 or (abs(x) < 0.06 and -0.55 < y < -0.2)
    if body:
        return not keyhole
    r = math.hypot(x, y - 0.3)
    return 0.32 < r < 0.5 and y > 0.25 or (0.32 < abs(x) < 0.5 and 0.25 - 0.01 < y <= 0.3 + 0.01 and y > 0.2)


def note(x, y):
    head = ((x + 0.3) / 0.34) ** 2 + ((y + 0.55) / 0.25) ** 2 <= 1
    stem = 0.0 < x < 0.12 and -0.55 < y < 0.8
    flag = in_poly([(0.0, 0.8), (0.12, 0.8), (0.6, 0.45), (0.6, 0.25), (0.12, 0.55)], x, y)
    return head or stem or flag


def gear(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    teeth = 8
    tooth = (math.cos(a * teeth) > 0.2)
    outer = 0.92 if tooth else 0.72
    return 0.3 < r < outer


def star(x, y):
    pts = []
    for i in range(10):
        r = 0.95 if i % 2 == 0 else 0.4
        a = math.pi / 2 + i * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a) - 0.05))
    return in_poly(pts, x, y)


def tick(x, y):
    # The all-taken mark: a disc with a bold check cut out of it.
    if math.hypot(x, y) > 0.95:
        return False
    for (ax, ay, bx, by) in [(-0.5, 0.02, -0.14, -0.36), (-0.14, -0.36, 0.52, 0.36)]:
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (ax + t * dx), y - (ay + t * dy)) < 0.12:
            return False
    return True


ICONS = {"heart": heart, "cube": cube, "gem": gem, "crown": crown, "lock": lock, "note": note, "gear": gear,
         "star": star, "tick": tick}


def ring(x, y):
    # The page dot of a card not in view; the one in view is a filled circle.
    r = math.hypot(x, y)
    return 0.62 < r < 0.94


ICONS["ring"] = ring


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn in ICONS.items():
        png(os.path.join(OUT, name + ".png"), SIZE, render(fn))


if __name__ == "__main__":
    main()
