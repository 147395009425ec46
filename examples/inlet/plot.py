#!/usr/bin/python3
"""Plots one record of a solution file of either program: a dataset (the water level unless
--dataset names another) with current vectors, and the wave height when the run had waves.

    plot.py SOLUTION.h5 [--dataset NAME] [--grid CASE_grid.h5 | --grid CASE.tel] [--time HOURS]
            [--label LABEL] [--out PICTURE.png]

It needs Python 3 with h5py and matplotlib (Debian: python3-h5py, python3-matplotlib).

How the results are laid out, for reading them in your own scripts:
- QUENLO2D puts every dataset in the group of the run's SIMULATION_LABEL ("Simulation" by
  default): /Simulation/Water_Elevation, /Simulation/Current_Velocity, /Simulation/Salinity, ...;
  QUENLO-Flow-HS puts each where its GLOBAL_..._OUTPUT card says (Channel/Datasets/WSE, say);
- each dataset group holds "Times" (hours from the start date, its "Reftime" attribute a Julian
  day) and "Values": [times, cells] for a scalar, [times, cells, 2] for a vector whose two
  components lie along the grid's own I and J axes;
- the cells are in the grid file's order: for a Cartesian grid position (j-1)*ni + i, i fastest;
  for a telescoping grid the cell ids of the .tel file;
- -999 (the dataset's PROPERTIES/nullvalue) marks a dry or inactive cell: mask it before any
  mean, maximum or plot.
--dataset takes a dataset's name (Salinity, WSE) or its path in the file. The picture is drawn in
the grid's own frame, in metres from its origin.
"""
import argparse
import pathlib
import sys

try:
    import h5py
    import matplotlib
except ImportError as missing:
    sys.exit(f"plot.py: {missing.name} is missing; install h5py and matplotlib "
             "(Debian: apt install python3-h5py python3-matplotlib)")

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.collections import PolyCollection  # noqa: E402

NULL = -999.0
LEVEL_NAMES = ("Water_Elevation", "WSE", "Elevation", "Eta")  # the level's usual names


class Missing(Exception):
    """Something the picture needs is not there; the message says what."""


def cartesian_cells(grid_file):
    """Cell rectangles (x0, x1, y0, y1) of a Cartesian grid file, i fastest."""
    found = {}

    def keep(name, obj):
        if isinstance(obj, h5py.Dataset) and name.split("/")[-1] in ("CoordsI", "CoordsJ"):
            found[name.split("/")[-1]] = obj[()]

    try:
        with h5py.File(grid_file, "r") as f:
            f.visititems(keep)
    except OSError as e:
        raise Missing(f"{grid_file} cannot be read as an HDF5 file ({e})")
    if len(found) < 2:
        raise Missing(f"{grid_file} holds no CoordsI and CoordsJ, so it is not a Cartesian grid")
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


def dataset_groups(f):
    """Every dataset group of the file (a group holding "Times" and "Values"), by path."""
    found = {}

    def keep(name, obj):
        if isinstance(obj, h5py.Group) and "Times" in obj and "Values" in obj:
            found[name] = obj

    f.visititems(keep)
    return found


def find(groups, name, within=""):
    """The path of the dataset called `name` (its path, or its last part in any case), preferring
    those under `within`; None when there is none."""
    if name.strip("/") in groups:
        return name.strip("/")
    named = [p for p in sorted(groups) if p.split("/")[-1].lower() == name.lower()]
    inside = [p for p in named if within and p.startswith(within + "/")]
    return (inside or named or [None])[0]


def null_of(group):
    props = group.get("PROPERTIES")
    if props is not None and "nullvalue" in props:
        return float(np.ravel(props["nullvalue"][()])[0])
    return NULL


def record(path, group, time):
    """The values of the record nearest the time (hours), None is the last, and its time."""
    times = group["Times"][()]
    if len(times) == 0:
        raise Missing(f"{path} holds no records (no output time of its list fell in the run)")
    k = len(times) - 1 if time is None else int(np.argmin(np.abs(times - time)))
    values = group["Values"][k].astype(float)
    return np.where(values == null_of(group), np.nan, values), times[k]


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


def choose(f, groups, a):
    """The path of the dataset to draw and the group it lies in."""
    within, wanted = "", a.dataset
    if a.label is not None:
        if isinstance(f.get(a.label), h5py.Group) and a.label not in groups:
            within = a.label
        elif wanted is None and find(groups, a.label):
            wanted = a.label  # a dataset's name given as the label
        else:
            raise Missing(f"the file has no run label {a.label!r}; its datasets are: "
                          + ", ".join(sorted(groups)))
    elif isinstance(f.get("Simulation"), h5py.Group):
        within = "Simulation"
    names = [wanted] if wanted else LEVEL_NAMES
    for name in names:
        path = find(groups, name, within)
        if path:
            return path
    what = f"dataset {wanted!r}" if wanted else "water level (" + ", ".join(names) + ")"
    raise Missing(f"the file has no {what}; its datasets are: " + ", ".join(sorted(groups))
                  + " (choose one with --dataset NAME)")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("solution", help="the solution file (CASE_sol.h5)")
    p.add_argument("--dataset", help="the dataset to draw, by name or path (default: the level)")
    p.add_argument("--grid", help="CASE_grid.h5 or CASE.tel (default: found beside the solution)")
    p.add_argument("--time", type=float, help="hours from the start (default: the last record)")
    p.add_argument("--label", help="the run's SIMULATION_LABEL (default: Simulation, if there)")
    p.add_argument("--out", help="the picture (default: CASE.png beside the solution)")
    a = p.parse_args()

    sol = pathlib.Path(a.solution)
    if not sol.is_file():
        raise Missing(f"there is no solution file {sol}")
    case = sol.name.removesuffix(".h5").removesuffix("_sol")
    if a.grid:
        grid = pathlib.Path(a.grid)
        tried = [grid]
    else:
        tried = [sol.with_name(case + ".tel"), sol.with_name(case + "_grid.h5")]
        grid = next((g for g in tried if g.is_file()), tried[-1])
    if not grid.is_file():
        raise Missing("there is no grid file " + " or ".join(map(str, tried))
                      + " (give it with --grid)")
    cells = telescoping_cells(grid) if grid.suffix == ".tel" else cartesian_cells(grid)

    try:
        f = h5py.File(sol, "r")
    except OSError as e:
        raise Missing(f"{sol} cannot be read as an HDF5 file ({e})")
    with f:
        groups = dataset_groups(f)
        if not groups:
            raise Missing(f"{sol} holds no datasets")
        path = choose(f, groups, a)
        values, t = record(path, groups[path], a.time)
        if values.ndim == 2:  # a vector: its magnitude
            values = np.hypot(values[:, 0], values[:, 1])
        if len(values) != len(cells):
            raise Missing(f"{path} holds {len(values)} values a record, but the grid {grid} has "
                          f"{len(cells)} cells (give the run's grid with --grid)")
        parent = path.rpartition("/")[0]
        beside = {p.split("/")[-1]: p for p in groups if p.rpartition("/")[0] == parent}
        vectors = [p for n, p in sorted(beside.items())
                   if p != path and groups[p]["Values"].ndim == 3 and "vel" in n.lower()]
        current = record(vectors[0], groups[vectors[0]], t)[0] if vectors else None
        waves = None
        if "Wave_Height" in beside and beside["Wave_Height"] != path:
            waves = record(beside["Wave_Height"], groups[beside["Wave_Height"]], t)[0]
        units = groups[path].attrs.get("DatasetUnits", b"")
        units = units[0] if isinstance(units, np.ndarray) and units.size else units
        units = units.decode() if isinstance(units, bytes) else str(units)

    name = path.split("/")[-1]
    is_level = name in LEVEL_NAMES
    label = "water level (m)" if is_level else name + (f" ({units})" if units not in ("", "none") else "")
    panels = 1 if waves is None else 2
    fig, axes = plt.subplots(1, panels, figsize=(5.5 * panels, 4.2), squeeze=False)
    ax = axes[0, 0]
    field(ax, cells, values, label, "RdYlBu_r" if is_level else "viridis")
    if current is not None:
        draw_currents(ax, cells, current)
    shown = "level" if is_level else name
    ax.set_title((f"{shown} and current" if current is not None else shown) + f", {t:g} h",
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
    try:
        main()
    except Missing as what:
        sys.exit(f"plot.py: {what}")
