#include "flow/wet_dry.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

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

// The dry cells in a k-d tree: each node holds a range of `order`, the box of their centres and
// the largest half of a smaller side among them, so that a whole node is passed over when no
// cell in it can come closer than the best distance found so far.
class DryCellTree {
 public:
  DryCellTree(const CellGrid& grid, std::vector<int> cells)
      : grid_(grid), order_(std::move(cells)) {
    if (!order_.empty()) build(0, static_cast<int>(order_.size()));
  }

  // Smallest |x_i − x_j| − min(dx_j, dy_j)/2 over the dry cells j other than i; 1e9 without any.
  float nearest(int i) const {
    float best = 1.0e9f;
    if (!nodes_.empty()) search(0, i, best);
    return best;
  }

 private:
  struct Node {
    int first = 0, last = 0;  // range of order_
    int low = -1, high = -1;  // children, -1 in a leaf
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    float half = 0.0f;
  };
  static constexpr int leaf_size = 8;

  float half_side(int j) const { return 0.5f * std::min(grid_.cell_dx(j), grid_.cell_dy(j)); }

  int build(int first, int last) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back({first, last});
    Node n{first, last};
    n.x0 = n.y0 = 1e300;
    n.x1 = n.y1 = -1e300;
    for (int q = first; q < last; ++q) {
      const int j = order_[static_cast<std::size_t>(q)];
      n.x0 = std::min(n.x0, static_cast<double>(grid_.cell_x(j)));
      n.x1 = std::max(n.x1, static_cast<double>(grid_.cell_x(j)));
      n.y0 = std::min(n.y0, static_cast<double>(grid_.cell_y(j)));
      n.y1 = std::max(n.y1, static_cast<double>(grid_.cell_y(j)));
      n.half = std::max(n.half, half_side(j));
    }
    if (last - first > leaf_size) {
      const bool along_x = n.x1 - n.x0 >= n.y1 - n.y0;
      const int middle = first + (last - first) / 2;
      std::nth_element(order_.begin() + first, order_.begin() + middle, order_.begin() + last,
                       [&](int a, int b) {
                         return along_x ? grid_.cell_x(a) < grid_.cell_x(b)
                                        : grid_.cell_y(a) < grid_.cell_y(b);
                       });
      n.low = build(first, middle);
      n.high = build(middle, last);
    }
    nodes_[static_cast<std::size_t>(id)] = n;
    return id;
  }

  // Distance from cell i to the node's box, less the node's largest half side and a margin for
  // the rounding of the single-precision distances, so that the box is never passed over wrongly.
  double lower_bound(const Node& n, int i) const {
    const double x = grid_.cell_x(i), y = grid_.cell_y(i);
    const double dx = std::max({n.x0 - x, 0.0, x - n.x1}), dy = std::max({n.y0 - y, 0.0, y - n.y1});
    const double margin =
        1e-5 * (std::fabs(x) + std::fabs(y) + std::sqrt(dx * dx + dy * dy)) + 1e-3;
    return std::sqrt(dx * dx + dy * dy) - static_cast<double>(n.half) - margin;
  }

  void search(int id, int i, float& best) const {
    const Node& n = nodes_[static_cast<std::size_t>(id)];
    if (lower_bound(n, i) > static_cast<double>(best)) return;
    if (n.low < 0) {
      for (int q = n.first; q < n.last; ++q) {
        const int j = order_[static_cast<std::size_t>(q)];
        if (j == i) continue;
        const float dx = grid_.cell_x(i) - grid_.cell_x(j), dy = grid_.cell_y(i) - grid_.cell_y(j);
        best = std::min(best, std::sqrt(dx * dx + dy * dy) - half_side(j));
      }
      return;
    }
    // The nearer child first, so that the farther one is more often passed over.
    const Node& a = nodes_[static_cast<std::size_t>(n.low)];
    const Node& b = nodes_[static_cast<std::size_t>(n.high)];
    const bool low_first = lower_bound(a, i) <= lower_bound(b, i);
    search(low_first ? n.low : n.high, i, best);
    search(low_first ? n.high : n.low, i, best);
  }

  const CellGrid& grid_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
};

// Distance of each active cell to the nearest dry cell, less half of that cell's smaller side.
void wall_distance(const CellGrid& grid, FlowState& flow) {
  std::vector<int> dry;
  for (int j = 1; j <= grid.num_cells; ++j) {
    if (flow.idry(j) == 0) dry.push_back(j);
  }
  const DryCellTree tree(grid, std::move(dry));
  for (int i = 1; i <= grid.num_active_cells; ++i) flow.wall_distance(i) = tree.nearest(i);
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
    const float d = flow.p(i) / hydro.grav - flow.zb(i);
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
  // 6. Newly wetted cells start from the mean of their neighbours, velocities damped by 1.25.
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
  WET_FLAGS_SET(grid, hydro, flow, cache);
}

void WET_FLAGS_SET(const CellGrid& grid, const HydroSettings& hydro, FlowState& flow,
                   WallDistanceCache& cache) {
  const int na = grid.num_active_cells;
  // Cells with two or more dry neighbours.
  for (int i = 1; i <= na; ++i) {
    int dry = 0;
    for (int k = 1; k <= grid.ncface(i); ++k) dry += 1 - flow.idry(grid.face_neighbor(i, k));
    flow.near_dry(i) = flow.idry(i) == 1 && dry >= 2 ? 1 : 0;
  }
  // Distance to the nearest dry cell, for the mixing length; only when the flags change.
  if (hydro.turbulence_model == static_cast<int>(TurbulenceModel::mixing_length) && na > 0) {
    if (!std::equal(flow.idry.begin(), flow.idry.end(), cache.flags.begin(), cache.flags.end())) {
      wall_distance(grid, flow);
      cache.flags.assign(flow.idry.begin(), flow.idry.end());
    }
  }
}

}  // namespace quenlo2d
