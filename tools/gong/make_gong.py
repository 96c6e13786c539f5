#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the alarm gong: one struck bell, 1.5 s, 22,050 Hz mono, 16-bit
(with --short: the same strike, 0.6 s, for announcements of lower priority;
with --chime: a soft two-note hint, 0.7 s, for a unit that is overdue).

A bell's partials are not harmonic: hum, prime, minor third, fifth, nominal and a
few upper ones, each dying away at its own rate (the high ones first). A short
noise burst gives the strike. Deterministic, so the committed file can be rebuilt
byte for byte:  python3 tools/gong/make_gong.py assets/sounds/gong.wav
                python3 tools/gong/make_gong.py --short assets/sounds/gong_kurz.wav
                python3 tools/gong/make_gong.py --chime assets/sounds/hinweis.wav
"""
import math
import random
import struct
import sys
import wave

RATE = 22050
SECONDS = 1.5
BASE = 392.0  # G4: clear over room noise, not shrill

# (ratio to BASE, amplitude, decay time constant in seconds)
PARTIALS = [
    (0.5, 0.30, 1.10),   # hum
    (1.0, 0.55, 0.90),   # prime
    (1.19, 0.35, 0.70),  # minor third, the bell's colour
    (1.5, 0.20, 0.55),   # fifth
    (2.0, 0.45, 0.60),   # nominal
    (2.52, 0.18, 0.35),
    (3.01, 0.12, 0.25),
    (4.17, 0.08, 0.15),
]
ATTACK = 0.004
FADE_OUT = 0.12
PEAK = 0.7


def render(seconds=SECONDS):
    rng = random.Random(1938)
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for ratio, amp, tau in PARTIALS:
            f = BASE * ratio
            # a slight beat between two close modes makes it ring like metal
            v += amp * math.exp(-t / tau) * (
                math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * (f + 1.7) * t))
        v += 0.25 * math.exp(-t / 0.008) * (rng.random() * 2 - 1)  # strike
        env = min(1.0, t / ATTACK)
        tail = seconds - t
        if tail < FADE_OUT:
            env *= tail / FADE_OUT
        out.append(v * env)
    scale = PEAK / max(abs(x) for x in out)
    return [int(round(x * scale * 32767)) for x in out]


# The hint: two soft notes a major third apart (E5, C5), pure partials with a
# slow attack and no strike, so it reads as a reminder and not as an alarm.
CHIME_NOTES = [(659.26, 0.0), (523.25, 0.22)]  # (frequency, start in seconds)
CHIME_SECONDS = 0.7
CHIME_PEAK = 0.3


def render_chime():
    n = int(RATE * CHIME_SECONDS)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f, start in CHIME_NOTES:
            u = t - start
            if u < 0:
                continue
            env = min(1.0, u / 0.02) * math.exp(-u / 0.18)
            v += env * (math.sin(2 * math.pi * f * u) + 0.15 * math.sin(2 * math.pi * 2 * f * u))
        tail = CHIME_SECONDS - t
        if tail < FADE_OUT:
            v *= tail / FADE_OUT
        out.append(v)
    scale = CHIME_PEAK / max(abs(x) for x in out)
    return [int(round(x * scale * 32767)) for x in out]


def main():
    args = sys.argv[1:]
    short = "--short" in args
    chime = "--chime" in args
    args = [a for a in args if a not in ("--short", "--chime")]
    path = args[0] if args else "gong.wav"
    samples = render_chime() if chime else render(0.6 if short else SECONDS)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


if __name__ == "__main__":
    main()
