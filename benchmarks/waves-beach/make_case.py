#!/usr/bin/env python3
"""Writes the plane-beach wave case: 200 x 200 cells of 10 m from 15 m to 0.3 m deep, and one
JONSWAP condition of 1 m and 8 s at 20 degrees on 30 frequencies and 35 direction bins."""
import math
import sys

folder, threads = sys.argv[1], int(sys.argv[2])
cells = int(sys.argv[3]) if len(sys.argv) > 3 else 200
nf, nd = 30, 35
peak = 1.0 / 8.0
gravity = 9.806


def jonswap(f):
    width = 0.07 if f <= peak else 0.09
    shape = 3.3 ** math.exp(-((f - peak) ** 2) / (2 * width * width * peak * peak))
    return gravity**2 * (2 * math.pi) ** -4 * f**-5 * math.exp(-1.25 * (peak / f) ** 4) * shape


with open(f"{folder}/dep.in", "w") as out:
    out.write(f"{cells} {cells} 10.0\n")
    row = " ".join(f"{15.0 - 14.7 * i / (cells - 1):.4f}" for i in range(cells))
    for _ in range(cells):
        out.write(row + "\n")
frequencies = [0.04 + 0.01 * k for k in range(nf)]
directions = [d * 180.0 / (nd + 1) - 90.0 for d in range(1, nd + 1)]
spread = [max(math.cos(math.radians(d - 20.0)), 0.0) ** 10 for d in directions]
spread_sum = sum(spread) * math.radians(180.0 / (nd + 1))
m0 = sum(jonswap(f) for f in frequencies) * 0.01
scale = (1.0 / 4.0) ** 2 / m0
with open(f"{folder}/spec.in", "w") as out:
    out.write(f"{nf} {nd}\n" + " ".join(f"{f:.4f}" for f in frequencies) + "\n")
    out.write(f"1 0.0 0.0 {peak:.4f} 0.0\n")
    for f in frequencies:
        out.write(" ".join(f"{scale * jonswap(f) * s / spread_sum:.6e}" for s in spread) + "\n")
with open(f"{folder}/options.std", "w") as out:
    out.write(f"1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 0 0 0 {threads} 0\n")
with open(f"{folder}/beach.sim", "w") as out:
    out.write("QUENLO    0.0 0.0 0.0\nOPTS  options.std\nDEP   dep.in\nSPEC  spec.in\nWAVE  beach.fld\n")
