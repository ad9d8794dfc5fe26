#!/usr/bin/env python3
"""Writes the HUD's icons to resources/Sprites (RGBA PNG, drawn from distance fields).

Each icon is a union of simple shapes in a light ink with a dark rim, so it reads on the bright
sky and on the dark street alike. The window draws "Sprites/<name>.png" for a sprite of that name.
Standard library only (zlib + struct); run again after changing a recipe, the output is
deterministic."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "Sprites")
SIZE = 128

INK = (245, 245, 240)
RIM = (20, 22, 28)
GOLD = (255, 200, 40)
GEM = (90, 220, 255)
RED = (255, 90, 70)
POP = (255, 110, 200)
SEA = (70, 170, 255)


def png(path, w, h, rgba):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# ---- signed distances in icon units (0..1 across, y down), negative inside ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half, a0=None, a1=None):
    """A ring of radius r and half thickness `half`; with a0..a1 (degrees, y down) only that arc."""
    def d(x, y):
        if a0 is not None:
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            inside = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
            if not inside:
                ends = [(cx + r * math.cos(math.radians(t)), cy + r * math.sin(math.radians(t))) for t in (a0, a1)]
                return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
        return abs(math.hypot(x - cx, y - cy) - r) - half
    return d


def box(cx, cy, hw, hh, angle=0.0, round_=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        px, py = x - cx, y - cy
        lx, ly = px * c + py * s, -px * s + py * c
        qx, qy = abs(lx) - hw + round_, abs(ly) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return d


def segment(x0, y0, x1, y1, r):
    def d(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - r
    return d


def polygon(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -best if inside else best
    return d


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def draw(name, shapes, ink=INK, rim=RIM, rim_width=0.035, size=SIZE, alpha=1.0):
    """shapes: a list of distance functions (their union is inked) or of (function, colour)."""
    parts = [s if isinstance(s, tuple) else (s, ink) for s in shapes]
    px = 1.0 / size
    out = bytearray()
    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5) * px, (j + 0.5) * px
            best, colour = 1e9, ink
            for f, c in parts:
                v = f(x, y)
                if v < best:
                    best, colour = v, c
            cover = max(0.0, min(1.0, 0.5 - best / px))
            edge = max(0.0, min(1.0, 0.5 - (best - rim_width) / px)) if rim_width > 0 else 0.0
            a = cover + edge * (1 - cover)
            if a <= 0:
                out += b"\x00\x00\x00\x00"
                continue
            rgb = [(colour[k] * cover + rim[k] * edge * (1 - cover)) / a for k in range(3)]
            out += bytes(int(round(v)) for v in rgb) + bytes([int(round(255 * a * alpha))])
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, name + ".png"), size, size, out)


def main():
    # A thin ring with four ticks and a dot: the point it marks stays visible.
    tick = 0.016
    draw("Crosshair", [ring(0.5, 0.5, 0.27, tick), segment(0.5, 0.06, 0.5, 0.33, tick), segment(0.5, 0.67, 0.5, 0.94, tick),
                       segment(0.06, 0.5, 0.33, 0.5, tick), segment(0.67, 0.5, 0.94, 0.5, tick), circle(0.5, 0.5, 0.025)],
         rim_width=0.022)
    draw("Pause", [box(0.37, 0.5, 0.08, 0.26, round_=0.03), box(0.63, 0.5, 0.08, 0.26, round_=0.03)])
    draw("Pistol", [box(0.52, 0.36, 0.32, 0.08, round_=0.02), box(0.33, 0.58, 0.08, 0.19, angle=-14, round_=0.03),
                    ring(0.5, 0.5, 0.07, 0.022, 0, 180), box(0.82, 0.29, 0.02, 0.02)])
    draw("Shotgun", [box(0.58, 0.42, 0.38, 0.045, round_=0.02), box(0.6, 0.52, 0.2, 0.04, round_=0.02),
                     polygon([(0.22, 0.4), (0.03, 0.5), (0.05, 0.64), (0.3, 0.52)]), ring(0.36, 0.55, 0.05, 0.018, 0, 180)])
    draw("Rifle", [box(0.55, 0.4, 0.4, 0.05, round_=0.02), box(0.47, 0.6, 0.055, 0.15, angle=12, round_=0.02),
                   box(0.3, 0.55, 0.05, 0.12, angle=-14, round_=0.02), polygon([(0.2, 0.36), (0.02, 0.44), (0.04, 0.58), (0.22, 0.46)]),
                   box(0.62, 0.31, 0.1, 0.025)])
    draw("Lasergun", [box(0.45, 0.42, 0.27, 0.1, round_=0.05), box(0.33, 0.6, 0.07, 0.16, angle=-12, round_=0.03),
                      ring(0.76, 0.42, 0.06, 0.02), (circle(0.9, 0.42, 0.045), RED), (box(0.45, 0.42, 0.17, 0.025), RED)])
    draw("Fists", [box(0.5, 0.56, 0.26, 0.2, round_=0.1), circle(0.33, 0.36, 0.085), circle(0.46, 0.33, 0.09), circle(0.59, 0.33, 0.09),
                   circle(0.71, 0.37, 0.08), box(0.27, 0.6, 0.09, 0.07, angle=-30, round_=0.05)])
    draw("Bat", [segment(0.2, 0.82, 0.42, 0.6, 0.045), segment(0.42, 0.6, 0.82, 0.2, 0.09), circle(0.17, 0.85, 0.06)])
    draw("EmptySlot", [ring(0.5, 0.5, 0.18, 0.025)], alpha=0.45)
    draw("LockedSlot", [box(0.5, 0.62, 0.25, 0.2, round_=0.05), ring(0.5, 0.4, 0.15, 0.045, 180, 360),
                        segment(0.35, 0.4, 0.35, 0.46, 0.045), segment(0.65, 0.4, 0.65, 0.46, 0.045)])
    # A level's star, five points.
    draw("Star", [polygon([(0.5 + (0.42 if k % 2 == 0 else 0.18) * math.sin(math.pi * k / 5), 0.54 - (0.42 if k % 2 == 0 else 0.18) * math.cos(math.pi * k / 5)) for k in range(10)])], ink=GOLD)
    draw("Coin", [cut(circle(0.5, 0.5, 0.4), ring(0.5, 0.5, 0.3, 0.02)), ], ink=GOLD)
    draw("Gem", [polygon([(0.2, 0.38), (0.34, 0.2), (0.66, 0.2), (0.8, 0.38), (0.5, 0.84)])], ink=GEM)
    draw("Run", [polygon([(0.2, 0.22), (0.5, 0.5), (0.2, 0.78), (0.2, 0.62), (0.34, 0.5), (0.2, 0.38)]),
                 polygon([(0.5, 0.22), (0.8, 0.5), (0.5, 0.78), (0.5, 0.62), (0.64, 0.5), (0.5, 0.38)])])
    draw("Kick", [segment(0.3, 0.15, 0.42, 0.55, 0.07), box(0.55, 0.66, 0.2, 0.09, round_=0.06),
                  segment(0.8, 0.45, 0.92, 0.38, 0.02), segment(0.82, 0.62, 0.95, 0.62, 0.02), segment(0.8, 0.79, 0.92, 0.86, 0.02)])
    draw("Rope", [ring(0.62, 0.36, 0.16, 0.03, 180, 45), segment(0.46, 0.36, 0.46, 0.72, 0.03), ring(0.32, 0.72, 0.14, 0.03, 0, 180),
                  segment(0.74, 0.47, 0.82, 0.38, 0.03)])
    # Flight: an arrow rising between two swept wings; landing: an arrow coming down onto the ground.
    draw("Fly", [polygon([(0.5, 0.12), (0.7, 0.38), (0.57, 0.38), (0.57, 0.7), (0.43, 0.7), (0.43, 0.38), (0.3, 0.38)]),
                 polygon([(0.38, 0.55), (0.08, 0.42), (0.16, 0.62), (0.38, 0.7)]),
                 polygon([(0.62, 0.55), (0.92, 0.42), (0.84, 0.62), (0.62, 0.7)])])
    draw("Land", [polygon([(0.5, 0.72), (0.7, 0.46), (0.57, 0.46), (0.57, 0.14), (0.43, 0.14), (0.43, 0.46), (0.3, 0.46)]),
                  box(0.5, 0.84, 0.34, 0.04, round_=0.02)])
    # The radio stations' logos, a symbol set into a coloured disc: a note for the pop station, a
    # sail over waves for the harbour.
    def badge(name, colour, symbol):
        hole = lambda x, y: min(f(x, y) for f in symbol) - 0.03
        draw(name, [(cut(circle(0.5, 0.5, 0.42), hole), colour)] + symbol)
    badge("RadioCityPop", POP, [circle(0.42, 0.66, 0.09), segment(0.5, 0.66, 0.5, 0.26, 0.03),
                                polygon([(0.5, 0.24), (0.68, 0.32), (0.68, 0.42), (0.5, 0.34)])])
    badge("RadioHarbour", SEA, [polygon([(0.52, 0.2), (0.52, 0.58), (0.74, 0.58)]), polygon([(0.46, 0.3), (0.46, 0.58), (0.3, 0.58)]),
                                ring(0.38, 0.72, 0.1, 0.025, 0, 180), ring(0.62, 0.72, 0.1, 0.025, 0, 180)])
    # The touch controls: the move stick's ring and thumb (tinted and faded by the HUD), aim, jump,
    # the steering wheel and the two pedals.
    draw("StickBase", [ring(0.5, 0.5, 0.44, 0.035), ring(0.5, 0.5, 0.22, 0.012)], rim_width=0.025)
    draw("StickThumb", [cut(circle(0.5, 0.5, 0.42), ring(0.5, 0.5, 0.3, 0.02))], rim_width=0.03)
    draw("Aim", [ring(0.5, 0.5, 0.3, 0.035), circle(0.5, 0.5, 0.07), segment(0.5, 0.08, 0.5, 0.28, 0.03),
                 segment(0.5, 0.72, 0.5, 0.92, 0.03), segment(0.08, 0.5, 0.28, 0.5, 0.03), segment(0.72, 0.5, 0.92, 0.5, 0.03)],
         ink=RED)
    draw("Jump", [polygon([(0.5, 0.12), (0.76, 0.42), (0.6, 0.42), (0.6, 0.66), (0.4, 0.66), (0.4, 0.42), (0.24, 0.42)]),
                  box(0.5, 0.82, 0.3, 0.045, round_=0.02)])
    draw("Wheel", [ring(0.5, 0.5, 0.42, 0.05), circle(0.5, 0.5, 0.1), segment(0.12, 0.5, 0.4, 0.5, 0.04),
                   segment(0.6, 0.5, 0.88, 0.5, 0.04), segment(0.5, 0.6, 0.5, 0.9, 0.04), box(0.5, 0.1, 0.05, 0.04)])
    draw("Gas", [box(0.5, 0.5, 0.22, 0.38, round_=0.06), (segment(0.38, 0.3, 0.62, 0.3, 0.02), RIM),
                 (segment(0.38, 0.5, 0.62, 0.5, 0.02), RIM), (segment(0.38, 0.7, 0.62, 0.7, 0.02), RIM)])
    draw("Brake", [box(0.5, 0.56, 0.34, 0.24, round_=0.06), (box(0.5, 0.56, 0.2, 0.025), RIM)], ink=RED)
    # The map: the player's heading (a dart pointing up), a mark's disc with a dot, and the
    # triangle on the map's rim pointing at a mark beyond it. White: the map tints them.
    draw("MapPlayer", [polygon([(0.5, 0.1), (0.82, 0.86), (0.5, 0.68), (0.18, 0.86)])], rim_width=0.05)
    draw("MapMark", [cut(circle(0.5, 0.5, 0.4), circle(0.5, 0.5, 0.16)), circle(0.5, 0.5, 0.08)], rim_width=0.05)
    draw("MapArrow", [polygon([(0.5, 0.12), (0.86, 0.8), (0.14, 0.8)])], rim_width=0.05)
    # A metro station: an M cut out of a disc.
    m = [segment(0.3, 0.7, 0.3, 0.3, 0.05), segment(0.3, 0.3, 0.5, 0.56, 0.05), segment(0.5, 0.56, 0.7, 0.3, 0.05),
         segment(0.7, 0.3, 0.7, 0.7, 0.05)]
    # Zombie mode's counters: a zombie's head, hollow eyes and a torn mouth.
    face = [circle(0.36, 0.44, 0.08), circle(0.64, 0.44, 0.08), box(0.5, 0.7, 0.16, 0.035)]
    draw("ZombieHud", [(cut(circle(0.5, 0.52, 0.4), lambda x, y: min(f(x, y) for f in face)), (115, 178, 82))])
    draw("MapMetro", [cut(circle(0.5, 0.5, 0.42), lambda x, y: min(f(x, y) for f in m))], rim_width=0.05)


if __name__ == "__main__":
    main()
