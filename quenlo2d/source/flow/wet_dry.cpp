#include "flow/wet_dry.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace quenlo2d {

namespace {

bool gate_open_now(const Boundaries& b, const TidalGate& gate, double time_hours) {
  if (b.tidal_gate_scheme == 1) {
    const double period = static_cast<double>(gate.period);
    const double x = (time_hours - static_cast<double>(gate.open_start)) / period;
    return (x - std::trunc(x)) * period <= static_cast<double>(gate.open_duration);
  }
  if (b.tidal_gate_scheme == 2) {
    for (std::size_t w = 0; w < gate.window_start.size(); ++w) {
      const auto start = static_cast<double>(gate.window_start[w]);
      const auto end = start + static_cast<double>(gate.window_duration[w]);
      if (start <= time_hours && time_hours <= end) return true;
    }
  }
  return false;
}

int wet_across(const CellGrid& grid, const FlowState& flow, int i, int direction) {
  int wet = 0;
  for (int k = 1; k <= grid.ncface(i); ++k) {
    if (grid.face_direction(i, k) == direction) wet += flow.idry(grid.face_neighbor(i, k));
  }
  return wet;
}

// Wet cells two steps away in `direction`, through the neighbours in that direction.
int wet_two_across(const CellGrid& grid, const FlowState& flow, int i, int direction) {
  int wet = 0;
  for (int k = 1; k <= grid.ncface(i); ++k) {
    if (grid.face_direction(i, k) != direction) continue;
    const int n = grid.face_neighbor(i, k);
    if (n <= grid.num_active_cells) wet += wet_across(grid, flow, n, direction);
  }
  return wet;
}

// True when wet cell i is too poorly connected to stay wet.
bool isolated(const CellGrid& grid, const HydroSettings& hydro, const FlowState& flow, int i) {
  int wet = 0;
  for (int k = 1; k <= grid.ncface(i); ++k) wet += flow.idry(grid.face_neighbor(i, k));
  if (hydro.one_cell_wide_channels) return wet == 0;
  if (wet <= 1) return true;
  const int n = wet_across(grid, flow, i, 1), e = wet_across(grid, flow, i, 2);
  const int s = wet_across(grid, flow, i, 3), w = wet_across(grid, flow, i, 4);
  if (n + s == 0 || e + w == 0) return true;
  return (n == 0 && wet_two_across(grid, flow, i, 3) == 0) ||
         (s == 0 && wet_two_across(grid, flow, i, 1) == 0) ||
         (e == 0 && wet_two_across(grid, flow, i, 4) == 0) ||
         (w == 0 && wet_two_across(grid, flow, i, 2) == 0);
}

void wall_distance(const CellGrid& grid, FlowState& flow) {
  std::vector<int> dry;
  for (int j = 1; j <= grid.num_cells; ++j) {
    if (flow.idry(j) == 0) dry.push_back(j);
  }
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    float best = 1.0e9f;
    for (int j : dry) {
      if (j == i) continue;
      const float dx = grid.cell_x(i) - grid.cell_x(j), dy = grid.cell_y(i) - grid.cell_y(j);
      best = std::min(
          best, std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(grid.cell_dx(j), grid.cell_dy(j)));
    }
    flow.wall_distance(i) = best;
  }
}

}  // namespace

void WET_DRY_BOUNDARY_MASK(const CellGrid& grid, const Boundaries& b, FlowState& flow) {
  // The wet cells reachable from a wet boundary-entry cell through faces between wet cells. A
  // queue reaches the same set as alternating sweeps.
  std::vector<char> reached(static_cast<std::size_t>(grid.num_cells) + 1, 0);
  std::deque<int> queue;
  auto reach = [&](int c) {
    if (flow.idry(c) != 1 || reached[static_cast<std::size_t>(c)]) return;
    reached[static_cast<std::size_t>(c)] = 1;
    if (c <= grid.num_active_cells) queue.push_back(c);
  };
  for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      reach(e.cell);
      reach(grid.face_neighbor(e.cell, e.face));
    }
  }
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    for (int k = 1; k <= grid.ncface(c); ++k) reach(grid.face_neighbor(c, k));
  }
  for (int c = 1; c <= grid.num_cells; ++c) {
    if (!reached[static_cast<std::size_t>(c)] && flow.idry(c) == 1) flow.idry(c) = 0;
  }
}

void WET_DRY(const CellGrid& grid, const HydroSettings& hydro, double time_hours, Boundaries& b,
             FlowState& flow, WallDistanceCache& cache) {
  const int na = grid.num_active_cells;
  // 1. Depth and wet flag; a depth that is not a number counts as wet.
  for (int i = 1; i <= grid.num_cells; ++i) {
    const float d = flow.p(i) / grav - flow.zb(i);
    if (d <= hydro.drying_depth) {
      flow.h(i) = hydro.drying_depth;
      flow.idry(i) = 0;
    } else {
      flow.h(i) = d;
      flow.idry(i) = 1;
    }
  }
  // 2. Walls.
  for (const BoundaryEntry& e : b.walls) flow.idry(grid.face_neighbor(e.cell, e.face)) = 0;
  // 3. Gates, on their schedules.
  for (TidalGate& gate : b.tidal_gates) {
    const int open = gate_open_now(b, gate, time_hours) ? 1 : 0;
    gate.open.assign(gate.cells.size(), open);
    for (int c : gate.cells) flow.idry(c) = open;
  }
  // 4. Poorly connected cells, until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 1; i <= na; ++i) {
      if (flow.idry(i) == 1 && isolated(grid, hydro, flow, i)) {
        flow.idry(i) = 0;
        changed = true;
      }
    }
  }
  // 5. Ponds: without ponding, water with no way to an open boundary is dried.
  if (!hydro.water_ponding) WET_DRY_BOUNDARY_MASK(grid, b, flow);
  // 6. Cells with two or more dry neighbours.
  for (int i = 1; i <= na; ++i) {
    int dry = 0;
    for (int k = 1; k <= grid.ncface(i); ++k) dry += 1 - flow.idry(grid.face_neighbor(i, k));
    flow.near_dry(i) = flow.idry(i) == 1 && dry >= 2 ? 1 : 0;
  }
  // 7. Newly wetted cells start from the mean of their neighbours, velocities damped by 1.25.
  std::vector<int> wetted;
  for (int i = 1; i <= na; ++i) {
    if (flow.idry(i) == 1 && flow.idry1(i) == 0) wetted.push_back(i);
  }
  for (int pass = 1; pass <= 5 && !wetted.empty(); ++pass) {
    for (int i : wetted) {
      float su = 0.0f, sv = 0.0f, svis = 0.0f;
      int wet = 0;
      for (int k = 1; k <= grid.ncface(i); ++k) {
        const int n = grid.face_neighbor(i, k);
        su += flow.u(n);
        sv += flow.v(n);
        svis += flow.vis(n);
        wet += flow.idry(n);
      }
      const float count = static_cast<float>(wet) + 1.0e-15f;
      flow.u(i) = su / count / 1.25f;
      flow.v(i) = sv / count / 1.25f;
      flow.vis(i) = svis / count;
    }
  }
  // 8. Distance to the nearest dry cell, for the mixing length; only when the flags change.
  if (hydro.turbulence_model == static_cast<int>(TurbulenceModel::mixing_length) && na > 0) {
    const std::vector<int> flags(flow.idry.begin(), flow.idry.end());
    if (flags != cache.flags) {
      wall_distance(grid, flow);
      cache.flags = flags;
    }
  }
}

}  // namespace quenlo2d
