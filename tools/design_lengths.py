#!/usr/bin/env python3
"""Independent reference for the spread delay lengths and the reverb line lengths.

Re-derives, with the Python standard library only, the numbers the engine computes in single and double
precision, so that the unit tests compare the C++ code against values it did not produce itself.

    python3 tools/design_lengths.py [sample rate ...]

prints, for each rate (default 44100 and 48000), the sixteen spread lengths for spread 0, 0.5 and 1, the searched
half-microsecond counts for spread 1, and the sixteen reverb line lengths, permutations, start phases and tap
rates.
"""

import math
import struct
import sys


def f32(value):
    """Rounds a double to the nearest single-precision value."""
    return struct.unpack("f", struct.pack("f", value))[0]


class Sequence:
    """x in [19, 20): t = x * x, r = frac(t), x = r + 19; yields r."""

    def __init__(self, start=19.19191919191919):
        self.x = start

    def next(self):
        t = self.x * self.x
        r = t - math.trunc(t)
        self.x = r + 19.0
        return r

    def skip(self, steps):
        for _ in range(steps):
            self.next()


def spread_design(spread, rate):
    seq = Sequence()
    seq.skip(112)
    spread = f32(spread)
    rate = f32(rate)
    energy = f32(f32(600000.0 * f32(spread * spread)) + 2000.0)
    lengths, searched = [], []
    for _channel in range(2):
        row_l, row_n = [], []
        for k in range(8):
            exponent = f32(k * f32(-0.63054925))
            e = f32(f32(2.0 ** exponent) * energy)
            r = f32(seq.next())
            t = f32(f32(r * 500.0) + e)
            n = math.trunc(t)
            if n % 2 == 0:
                n += 1
            bound = math.isqrt(n)
            c = 2
            while c <= bound:
                if n % c == 0:
                    n += 1
                    c = 2
                else:
                    c += 1
            length = math.trunc(f32(f32(f32(n) * f32(5.0000006e-7)) * rate))
            row_l.append(length)
            row_n.append(n)
        lengths.append(row_l)
        searched.append(row_n)
    return lengths, searched


def reverb_lines(rate):
    seq = Sequence()
    seq.skip(213)
    size = f32(0.5)
    s = f32(size * size)
    base = f32(f32(220.0 * s) + 1.0)
    per_ms = f32(f32(rate) * f32(0.001))
    lengths = []
    for _channel in range(2):
        row = []
        for k in range(8):
            e = f32(2.0 ** f32((k * -3) * f32(1.0 / 8.0)))
            r = f32(seq.next())
            ms = f32(f32(r * 35.0) + f32(e * base))
            row.append(math.trunc(f32(per_ms * ms)))
        lengths.append(row)
    return lengths


def reverb_modulation():
    seq = Sequence(19.7181846130797)
    tables = [list(range(8)), list(range(8))]
    for channel in (1, 0):
        table = tables[channel]
        for k in range(8):
            j = math.trunc(8.0 * seq.next())
            table[k], table[j] = table[j], table[k]
    two_pi = 6.2831854820251465
    phases = [[f32(seq.next()) * two_pi for _ in range(8)] for _channel in range(2)]
    seq = Sequence()
    seq.skip(1239)
    rates = []
    for _channel in range(2):
        row = []
        for _k in range(8):
            omega = (f32(seq.next()) * 1.9239115671689433 + 4.8097789179223582) / 44100.0
            row.append(omega * 44100.0 / (2.0 * math.pi))
        rates.append(row)
    return tables, phases, rates


def main():
    rates = [float(a) for a in sys.argv[1:]] or [44100.0, 48000.0]
    for rate in rates:
        print(f"# sample rate {rate:g}")
        for spread in (0.0, 0.5, 1.0):
            lengths, searched = spread_design(spread, rate)
            for channel in range(2):
                print(f"spread {spread:g} channel {channel} lengths", *lengths[channel])
            if spread == 1.0:
                print("spread 1 channel 0 searched", *searched[0])
        for channel, row in enumerate(reverb_lines(rate)):
            print(f"reverb channel {channel} lengths", *row)
    tables, phases, tap_rates = reverb_modulation()
    for channel in range(2):
        print(f"permutation channel {channel}", *tables[channel])
        print(f"start phase channel {channel}", *(f"{p:.4f}" for p in phases[channel]))
        print(f"tap rate channel {channel}", *(f"{r:.4f}" for r in tap_rates[channel]))


if __name__ == "__main__":
    main()
