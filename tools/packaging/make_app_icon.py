#!/usr/bin/env python3
"""Draws the application icon: packaging/icons/tonvia.svg and tonvia-SIZE.png at the sizes the
desktop's icon theme looks for, and content/icons/tonvia.bmp, the 128 px one the window shows
(a 32-bit bitmap with alpha, which SDL reads without an image library). The cube on its trail, turning once, on a dusk square. Each PNG
is sampled 3x3 per pixel from the same shapes as the SVG, so no rasteriser is needed.

    python3 tools/packaging/make_app_icon.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "packaging", "icons")
WINDOW_ICON = os.path.join(ROOT, "content", "icons", "tonvia.bmp")
WINDOW_ICON_SIZE = 128
SIZES = (48, 64, 128, 256, 512)
SS = 3

TOP, BOTTOM = (0x1B, 0x1F, 0x4A), (0x6A, 0x2C, 0x91)
RADIUS = 0.19
TRAIL = ((0.16, 0.86), (0.16, 0.62), (0.46, 0.62))
TRAIL_WIDTH = 0.075
TRAIL_COLOUR = (0x3E, 0xE0, 0xD0)
# The cube seen from above a corner: three faces around its centre.
CX, CY, R = 0.64, 0.44, 0.22
_h = [(CX + R * math.cos(math.radians(a)), CY - R * math.sin(math.radians(a))) for a in (90, 150, 210, 270, 330, 30)]
FACES = (
    ((_h[0], _h[1], (CX, CY), _h[5]), (0xFF, 0xFF, 0xFF)),
    ((_h[1], _h[2], _h[3], (CX, CY)), (0xF2, 0xB8, 0x4B)),
    (((CX, CY), _h[3], _h[4], _h[5]), (0xE0, 0x6A, 0x3A)),
)


def in_rounded_square(x, y):
    dx = max(abs(x - 0.5) - (0.5 - RADIUS), 0)
    dy = max(abs(y - 0.5) - (0.5 - RADIUS), 0)
    return dx * dx + dy * dy <= RADIUS * RADIUS


def near_trail(x, y):
    for (ax, ay), (bx, by) in zip(TRAIL, TRAIL[1:]):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        px, py = ax + t * vx - x, ay + t * vy - y
        if px * px + py * py <= (TRAIL_WIDTH / 2) ** 2:
            return True
    return False


def in_polygon(x, y, pts):
    # Convex and wound one way: inside every edge.
    sign = 0
    for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
        c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if c != 0:
            if sign == 0:
                sign = 1 if c > 0 else -1
            elif (c > 0) != (sign > 0):
                return False
    return True


def colour_at(x, y):
    """The icon's colour at (x, y) in 0..1 (y down), None outside."""
    if not in_rounded_square(x, y):
        return None
    for pts, c in FACES:
        if in_polygon(x, y, list(pts)):
            return c
    if near_trail(x, y):
        return TRAIL_COLOUR
    return tuple(round(a + (b - a) * y) for a, b in zip(TOP, BOTTOM))


def pixels(size):
    """RGBA rows, top first."""
    rows = []
    n = SS * SS
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            row += bytes((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def bmp(path, rows):
    """32-bit top-down bitmap with a V4 header naming the alpha mask."""
    size = len(rows)
    data = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in rows for p in zip(*[iter(row)] * 4))
    header = struct.pack("<IiiHHIIiiII", 108, size, -size, 1, 32, 3, len(data), 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += b"BGRs" + bytes(36) + bytes(12)
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + data)


def png(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def svg(path):
    s = 512
    hexc = lambda c: "#%02x%02x%02x" % c
    pts = lambda ps: " ".join("%.1f,%.1f" % (x * s, y * s) for x, y in ps)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">',
        '  <defs><linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{hexc(TOP)}"/><stop offset="1" stop-color="{hexc(BOTTOM)}"/>'
        "</linearGradient></defs>",
        f'  <rect width="{s}" height="{s}" rx="{RADIUS * s:.1f}" fill="url(#dusk)"/>',
        f'  <polyline points="{pts(TRAIL)}" fill="none" stroke="{hexc(TRAIL_COLOUR)}" '
        f'stroke-width="{TRAIL_WIDTH * s:.1f}" stroke-linecap="round" stroke-linejoin="round"/>',
    ]
    for ps, c in FACES:
        lines.append(f'  <polygon points="{pts(ps)}" fill="{hexc(c)}"/>')
    lines.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    svg(os.path.join(OUT, "tonvia.svg"))
    for size in SIZES:
        rows = pixels(size)
        png(os.path.join(OUT, f"tonvia-{size}.png"), rows)
        if size == WINDOW_ICON_SIZE:
            os.makedirs(os.path.dirname(WINDOW_ICON), exist_ok=True)
            bmp(WINDOW_ICON, rows)
    print(f"wrote {OUT}: tonvia.svg and {len(SIZES)} PNGs")


if __name__ == "__main__":
    main()
