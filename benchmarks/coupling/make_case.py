#!/usr/bin/env python3
"""A flow grid of n x n cells of 10 m, 5 m deep and closed, under a wave grid of the same n x n
cells turned by 30 degrees about the basin's centre, so that neither recipe is a plain copy;
swell of 1 m and 8 s in 3 frequencies and 35 bins. One flow step of 60 s with inline wave runs
(basin.qlcards), and the wave model alone on one condition (alone.sim).
Usage: make_case.py FOLDER N"""
import math
import sys
from pathlib import Path

folder, n = Path(sys.argv[1]), int(sys.argv[2])
size = 10.0


def cell(i, j):
    return (j - 1) * n + i if 1 <= i <= n and 1 <= j <= n else 0


with open(folder / "basin.tel", "w") as tel:
    tel.write(f"basin\n0 0 0 {n * n}\n")
    for j in range(1, n + 1):
        for i in range(1, n + 1):
            tel.write(f"{cell(i, j)} {(i - 0.5) * size} {(j - 0.5) * size} {size} {size} "
                      f"{cell(i, j + 1)} 0 {cell(i + 1, j)} 0 {cell(i, j - 1)} 0 "
                      f"{cell(i - 1, j)} 0 5\n")

with open(folder / "basin.dep", "w") as dep:
    dep.write(f"{n} {n} {size}\n")
    row = " ".join(["5"] * n) + "\n"
    for _ in range(n):
        dep.write(row)


def spectra(conditions):
    nf, nd, bin_ = 3, 35, 18
    density = 1.0 / 16.0 / (0.01 * 5.0 * math.pi / 180.0)
    text = f"{nf} {nd}\n" + " ".join(f"{0.125 + k * 0.01}" for k in (-1, 0, 1)) + "\n"
    for c in range(1, conditions + 1):
        text += f"{c} 0 0 0.125 0\n"
        for k in range(1, nf + 1):
            text += " ".join(f"{density}" if k == 2 and d == bin_ else "0"
                             for d in range(1, nd + 1)) + "\n"
    return text


(folder / "basin.spc").write_text(spectra(3))
(folder / "alone.spc").write_text(spectra(1))
(folder / "basin.opt").write_text("1 !ibre\n1 !irs\n0 !akap\n0 !kout\n")
# The wave grid turned 30 degrees about the basin's centre.
half = 0.5 * n * size
a = math.radians(30.0)
x0 = half - (half * math.cos(a) - half * math.sin(a))
y0 = half - (half * math.sin(a) + half * math.cos(a))
for stem in ("basin", "alone"):
    (folder / f"{stem}.sim").write_text(
        f"QUENLO    {x0:.3f} {y0:.3f} 30.0\nOPTS  basin.opt\nDEP   basin.dep\nSPEC  {stem}.spc\n")
(folder / "basin.qlcards").write_text(
    "WATER_PONDING ON\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.0166667\n"
    "QUENLO-WAVE_SIM_FILE basin.sim\nSTEERING_INTERVAL 1\n")
