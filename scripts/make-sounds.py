#!/usr/bin/env python3
"""Writes the game's small generated sounds to resources/Audio (8-bit mono WAV, 11025 Hz).

Tones and noises of our own, so every sound type, ambient zone, menu track and radio station has
something to play. Run again after changing a recipe; the output is deterministic."""
import math
import os
import random
import struct
import wave

RATE = 11025
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "Audio")
rng = random.Random(7)


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(max(0, min(255, int(128 + 127 * s))) for s in samples))


def tone(freq, seconds, amp=0.5, decay=0.0):
    n = int(seconds * RATE)
    return [amp * math.sin(2 * math.pi * freq * i / RATE) * math.exp(-decay * i / RATE) for i in range(n)]


def sweep(f0, f1, seconds, amp=0.5):
    n = int(seconds * RATE)
    phase, out = 0.0, []
    for i in range(n):
        phase += 2 * math.pi * (f0 + (f1 - f0) * i / n) / RATE
        out.append(amp * math.sin(phase))
    return out


def noise(seconds, amp=0.5, decay=0.0, smooth=0.0):
    n, last, out = int(seconds * RATE), 0.0, []
    for i in range(n):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(amp * last * math.exp(-decay * i / RATE))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def seq(notes, length, amp=0.35):
    out = []
    for f in notes:
        out += tone(f, length, amp, decay=3.0)
    return out


write("Explosion", noise(0.8, 0.9, decay=4, smooth=0.6))
write("Hit", noise(0.12, 0.8, decay=30, smooth=0.3))
write("CarHit", mix(noise(0.3, 0.7, decay=12, smooth=0.8), tone(60, 0.3, 0.5, decay=10)))
write("Klaxon", tone(440, 0.25, 0.4) + tone(370, 0.35, 0.4))
write("Landing", mix(tone(50, 0.25, 0.7, decay=14), noise(0.25, 0.3, decay=20, smooth=0.7)))
write("RopeShoot", sweep(1200, 300, 0.25, 0.4))
write("Mech", [0.4 * math.copysign(1, math.sin(2 * math.pi * 90 * i / RATE)) * math.exp(-6 * i / RATE) for i in range(int(0.4 * RATE))])
write("Transformation", sweep(200, 900, 0.6, 0.4))
write("Achievement", seq([523, 659, 784, 1047], 0.12))
write("Collect", seq([880, 1320], 0.08))
write("Fail", seq([392, 330, 262], 0.15))
write("AmbientPark", mix(noise(2.0, 0.08, smooth=0.9), *[[0] * int(t * RATE) + sweep(2500, 3200, 0.08, 0.2) for t in (0.2, 0.9, 1.4)]))
write("AmbientSea", [0.4 * s * (0.6 + 0.4 * math.sin(2 * math.pi * 0.5 * i / RATE)) for i, s in enumerate(noise(2.0, 1.0, smooth=0.95))])
write("AmbientTraffic", mix(noise(2.0, 0.3, smooth=0.97), tone(70, 2.0, 0.1)))
write("MenuTheme1", seq([262, 330, 392, 330] * 4, 0.25))
write("MenuTheme2", seq([220, 277, 330, 277] * 4, 0.25))
write("TimeQuest", seq([440, 0.001, 440, 0.001] * 4, 0.125, 0.3))
write("RadioCityPop1", seq([392, 494, 587, 494, 440, 523] * 2, 0.3))
write("RadioCityPop2", seq([349, 440, 523, 440] * 3, 0.3))
write("RadioHarbour1", seq([196, 247, 294, 247] * 3, 0.35))
write("RadioHarbour2", seq([175, 220, 262, 330] * 3, 0.35))
# Weapons (appended last so the clips above keep their noise).
write("Shot", mix(noise(0.18, 0.9, decay=25, smooth=0.2), tone(110, 0.18, 0.5, decay=30)))
write("LaserShot", sweep(1800, 600, 0.15, 0.45))
write("Reload", noise(0.05, 0.6, decay=60, smooth=0.1) + [0] * int(0.2 * RATE) + noise(0.06, 0.7, decay=50, smooth=0.1))
write("Punch", mix(noise(0.1, 0.7, decay=35, smooth=0.7), tone(90, 0.1, 0.5, decay=25)))
write("Pickup", seq([660, 990], 0.07))
# The menu's own loop: a slow walk over a bass line, ending where it starts so it loops cleanly.
write("MenuMusic", mix(seq([392, 440, 494, 440, 392, 330, 294, 330] * 2, 0.3, 0.3), seq([98, 110, 82, 73], 1.2, 0.25)))
# A police wail: up and down again, one second a rise; it loops seamlessly.
write("Siren", sweep(650, 1300, 0.6, 0.35) + sweep(1300, 650, 0.6, 0.35))
# Zombies: two groans (a low wavering voice in breath noise), a snarl as one bites, the cry of
# one going down.
def groan(f0, f1, seconds, wobble):
    n = int(seconds * RATE)
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (f0 + (f1 - f0) * i / n + wobble * math.sin(2 * math.pi * 5 * t)) / RATE
        env = math.sin(math.pi * i / n)
        out.append(0.45 * env * (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)) / 1.8)
    return out


write("ZombieGroan1", mix(groan(95, 70, 1.1, 6), noise(1.1, 0.08, smooth=0.8)))
write("ZombieGroan2", mix(groan(120, 85, 0.9, 9), noise(0.9, 0.08, smooth=0.8)))
write("ZombieBite", mix(groan(160, 110, 0.35, 20), noise(0.35, 0.35, decay=8, smooth=0.5)))
write("ZombieDeath", mix(groan(140, 50, 1.0, 4), noise(1.0, 0.12, decay=3, smooth=0.85)))
