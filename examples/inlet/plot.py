#!/usr/bin/python3
"""Plots one record of a QUENLO2D solution file: water level with current vectors, and the wave
height when the run had waves.

    plot.py CASE_sol.h5 [--grid CASE_grid.h5 | --grid CASE.tel] [--time HOURS] [--out PICTURE.png]

How the results are laid out, for reading them in your own scripts:
- every dataset lies in the group of the run's SIMULATION_LABEL ("Simulation" by default):
  /Simulation/Water_Elevation, /Simulation/Current_Velocity, /Simulation/Wave_Height, ...
- each dataset group holds "Times" (hours from the start date, its "Reftime" attribute a Julian
  day) and "Values": [times, cells] for a scalar, [times, cells, 2] for a vector whose two
  components lie along the grid's own I and J axes;
- the cells are in the grid file's order: for a Cartesian grid position (j-1)*ni + i, i fastest;
  for a telescoping grid the cell ids of the .tel file;
- -999 marks a dry or inactive cell: mask it before any mean, maximum or plot.
The picture is drawn in the grid's own frame, in metres from its origin.
"""
import argparse
import pathlib

import h5py
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.collections import PolyCollection  # noqa: E402

NULL = -999.0


def cartesian_cells(grid_file):
    """Cell rectangles (x0, x1, y0, y1) of a Cartesian grid file, i fastest."""
    found = {}

    def keep(name, obj):
        if isinstance(obj, h5py.Dataset) and name.split("/")[-1] in ("CoordsI", "CoordsJ"):
            found[name.split("/")[-1]] = obj[()]

    with h5py.File(grid_file, "r") as f:
        f.visititems(keep)
    xe = np.concatenate([[0.0], found["CoordsI"]])  # east edges of the columns, m
    ye = np.concatenate([[0.0], found["CoordsJ"]])  # north edges of the rows, m
    x0, y0 = np.meshgrid(xe[:-1], ye[:-1])
    x1, y1 = np.meshgrid(xe[1:], ye[1:])
    return np.stack([a.ravel() for a in (x0, x1, y0, y1)], axis=1)


def telescoping_cells(tel_file):
    """Cell rectangles of a .tel file: per cell its id, centre x y and size dx dy."""
    lines = pathlib.Path(tel_file).read_text().replace(",", " ").splitlines()
    count = int(float(lines[1].split()[3]))
    cells = np.zeros((count, 4))
    for line in lines[2:2 + count]:
        v = [float(s) for s in line.split()[:5]]
        k, x, y, dx, dy = int(v[0]) - 1, v[1], v[2], v[3], v[4]
        cells[k] = (x - dx / 2, x + dx / 2, y - dy / 2, y + dy / 2)
    return cells


def record(group, time):
    """The values of the record nearest the time (hours), None is the last, and its time."""
    times = group["Times"][()]
    k = len(times) - 1 if time is None else int(np.argmin(np.abs(times - time)))
    values = group["Values"][k].astype(float)
    return np.where(values == NULL, np.nan, values), times[k]


def field(ax, cells, values, label, cmap):
    boxes = [[(a, c), (b, c), (b, d), (a, d)] for a, b, c, d in cells]
    shown = PolyCollection(boxes, array=np.ma.masked_invalid(values), cmap=cmap,
                           edgecolors="none")
    shown.cmap.set_bad("0.85")  # dry or inactive cells in grey
    ax.add_collection(shown)
    ax.set_xlim(cells[:, 0].min(), cells[:, 1].max())
    ax.set_ylim(cells[:, 2].min(), cells[:, 3].max())
    ax.set_aspect("equal")
    ax.set_xlabel("x (m)")
    ax.set_ylabel("y (m)")
    ax.figure.colorbar(shown, ax=ax, label=label, shrink=0.8)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("solution", help="the CASE_sol.h5 file")
    p.add_argument("--grid", help="CASE_grid.h5 or CASE.tel (default: found beside the solution)")
    p.add_argument("--time", type=float, help="hours from the start (default: the last record)")
    p.add_argument("--label", default="Simulation", help="the run's SIMULATION_LABEL")
    p.add_argument("--out", help="the picture (default: CASE.png beside the solution)")
    a = p.parse_args()

    sol = pathlib.Path(a.solution)
    case = sol.name.removesuffix("_sol.h5")
    grid = pathlib.Path(a.grid) if a.grid else sol.with_name(case + ".tel")
    if not grid.exists():
        grid = sol.with_name(case + "_grid.h5")
    cells = telescoping_cells(grid) if grid.suffix == ".tel" else cartesian_cells(grid)

    with h5py.File(sol, "r") as f:
        run = f[a.label]
        level, t = record(run["Water_Elevation"], a.time)
        current = record(run["Current_Velocity"], t)[0] if "Current_Velocity" in run else None
        waves = record(run["Wave_Height"], t)[0] if "Wave_Height" in run else None

    panels = 1 if waves is None else 2
    fig, axes = plt.subplots(1, panels, figsize=(5.5 * panels, 4.2), squeeze=False)
    ax = axes[0, 0]
    field(ax, cells, level, "water level (m)", "RdYlBu_r")
    if current is not None:
        draw_currents(ax, cells, current)
    ax.set_title(("level and current" if current is not None else "water level") + f", {t:g} h",
                 loc="left")
    if waves is not None:
        field(axes[0, 1], cells, waves, "wave height (m)", "YlGnBu")
        axes[0, 1].set_title(f"wave height, {t:g} h", loc="left")
    fig.tight_layout()
    out = pathlib.Path(a.out) if a.out else sol.with_name(case + ".png")
    fig.savefig(out, dpi=90)
    print(out)


def draw_currents(ax, cells, current):
    """One current vector in each box of a coarse lattice, so that the arrows stay readable."""
    xc, yc = cells[:, :2].mean(axis=1), cells[:, 2:].mean(axis=1)
    box = (cells[:, 1].max() - cells[:, 0].min()) / 30
    _, pick = np.unique(np.stack([xc // box, yc // box], axis=1), axis=0, return_index=True)
    wet = pick[np.isfinite(current[pick, 0])]
    arrows = ax.quiver(xc[wet], yc[wet], current[wet, 0], current[wet, 1], color="black",
                       scale=8, width=0.003)
    ax.quiverkey(arrows, 0.78, 1.04, 0.5, "0.5 m/s", labelpos="E")


if __name__ == "__main__":
    main()
