#!/usr/bin/env python3
"""A closed basin of n x n cells of 10 m, 5 m deep, under a calm Oceanweather wind grid of
60 x 60 points that covers the whole basin or only its western half; one step of 60 s.
Usage: make_case.py FOLDER N COVER   (COVER: whole | half)"""
import sys
from pathlib import Path

folder, n, cover = Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
size = 10.0
side = n * size


def cell(i, j):
    return (j - 1) * n + i if 1 <= i <= n and 1 <= j <= n else 0


with open(folder / "basin.tel", "w") as tel:
    tel.write(f"basin\n0 0 0 {n * n}\n")
    for j in range(1, n + 1):
        for i in range(1, n + 1):
            tel.write(f"{cell(i, j)} {(i - 0.5) * size} {(j - 0.5) * size} {size} {size} "
                      f"{cell(i, j + 1)} 0 {cell(i + 1, j)} 0 {cell(i, j - 1)} 0 "
                      f"{cell(i - 1, j)} 0 5\n")

rows = points = 60
east = side + 5.0 if cover == "whole" else 0.5 * side
with open(folder / "wind.xy", "w") as xy:
    for r in range(rows):  # southern row first
        for p in range(points):
            x = -5.0 + (east + 5.0) * p / (points - 1)
            y = -5.0 + (side + 10.0) * r / (rows - 1)
            xy.write(f"{x} {y}\n")


def header(hour):
    line = [" "] * 80
    for column, text in ((6, f"{rows:4d}"), (16, f"{points:4d}"),
                         (69, f"200501{1 + hour // 24:02d}{hour % 24:02d}00")):
        line[column - 1:column - 1 + len(text)] = text
    return "".join(line) + "\n"


def field(value):
    values = [f"{value:10.4f}"] * (rows * points)
    return "".join("".join(values[k:k + 8]) + "\n" for k in range(0, len(values), 8))


with open(folder / "wind.win", "w") as win:
    win.write("calm\n")
    for hour in (0, 12):
        win.write(header(hour) + field(0.0) + field(0.0))

(folder / "basin.qlcards").write_text(
    "WATER_PONDING ON\nSTARTING_JDATE 05001\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.0166667\n"
    "OCEANWEATHER_WIND_FILE wind.win\nOCEANWEATHER_XY_FILE wind.xy\n")
