/*
 * Turns the transport rates into new bed depths and lets slopes steeper than the angle of repose
 * slide. Depth is positive downward, so a positive change lowers the bed. The bed update and the
 * sweeps change the depths of active cells, then copy them to the ghost cells. They share one
 * snapshot array: the bed update parks old depths there, and two of the sweeps refill it with the
 * depths they judge slopes on. The sweeps leave the water level alone; floor_water_level lifts it
 * where the bed has come too close.
 */
#include "transport/bed_change.hpp"

#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// Ghost cells are numbered after the active ones, while their source list starts at 1, hence g -
// na.
void refresh_ghost_depths(Cells& cells) {
  const int na = cells.ncells;
  for (int g = na + 1; g <= cells.ncells_total; ++g)
    cells.depth(g) = cells.depth(cells.ghost_source_cell(g - na));
}

}  // namespace

void BEDCHANGE_NET(const BedChangeSettings& s, Cells& cells, Array<double>& etan, NetState& state) {
  // At least 1, so that a count of zero cannot divide the rates by zero.
  const double n = std::max(1, s.sediment_steps_per_update);
  auto& net = state.net;
  for (int i = 1; i <= cells.ncells_total; ++i) net(i).rate = net(i).rate / n;
  // A limited cell keeps the change it asked for in its rate, and its old depth in the
  // avalanching snapshot (which the sweep refills), until the warning is written.
  NetWork& w = state.work;
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    double dh = s.morph_accel_factor * s.morph_interval * s.porosity_factor * net(i).rate;
    const double magnitude = std::abs(cells.depth(i));
    net(i).rate = 0.0;
    // Only deepening is limited, to half the size of the old depth: at 2 m a dh of 1.5 m becomes 1
    // m, and the new depth is 3 m. Shoaling takes dh in full.
    if (dh > 0.5 * magnitude && magnitude > s.drying_depth) {
      w.limited(i) = 1;  // cleared where it is read, below
      net(i).rate = dh;
      w.snapshot(i) = cells.depth(i);
      dh = 0.5 * magnitude;
    }
    cells.depth(i) += dh;
    // Shoaling can lift the bed through the water surface. The level is raised to keep a film of a
    // tenth of the drying depth: with 0.05 m, a new depth of 0.10 m and a level of -0.15 m, the
    // level becomes -0.095 m.
    if (etan(i) + cells.depth(i) <= 0.1 * s.drying_depth)
      etan(i) = 0.1 * s.drying_depth - cells.depth(i);
  }
  // Runs on one thread, so the warnings come out whole and in cell order.
  for (int i = 1; i <= cells.ncells; ++i) {
    if (w.limited(i) == 0) continue;
    const double dh = net(i).rate;
    const double old = w.snapshot(i);
    w.limited(i) = 0;
    net(i).rate = 0.0;
    quenlo::log::console("WARNING: DH= " + quenlo::field_fixed(dh, 5, 2) +
                         "> 0.5*Depth =" + quenlo::field_fixed(0.5 * old, 5, 2) +
                         " at col=" + quenlo::field_integer(cells.cell_col(i), 7) +
                         ", row=" + quenlo::field_integer(cells.cell_row(i), 7));
  }
  refresh_ghost_depths(cells);
}

// Applies the film rule of BEDCHANGE_NET to depths changed elsewhere, without touching the bed.
void floor_water_level(const Cells& cells, double drying_depth, Array<double>& etan) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i)
    if (etan(i) + cells.depth(i) <= 0.1 * drying_depth)
      etan(i) = 0.1 * drying_depth - cells.depth(i);
}

namespace {

// Rejects both 0, no neighbour, and ghost cells, so no material slides across the edge of the
// active grid.
bool is_partner(const Cells& cells, int k) { return k >= 1 && k <= cells.ncells; }

// Depth moved between cell i and its partner k at centre distance r, judged on `d`: positive
// when material goes from i down to k. Only an erodible cell gives material.
double pair_excess(double slope, double repose_tan, bool i_erodible, bool k_erodible) {
  // With a repose tangent of 0.577, a slope of 0.677 gives 0.1 and one of -0.677 gives -0.1;
  // anything between the limits gives 0.
  if (slope > repose_tan && i_erodible) return slope - repose_tan;
  if (slope < -repose_tan && k_erodible) return slope + repose_tan;
  return 0.0;
}

// The cardinal exchange across the west (x) or south (y) face of cell i, as the change of i:
// the west (south) partner changes by −L·width(i) when i changes by +L·width(partner).
double cardinal_move(const Cells& cells, const Array<double>& d0, const Array<double>& hard,
                     double repose_tan, int i, int side, double& partner_change) {
  partner_change = 0.0;
  const int k = cells.neighbor(i, side);
  if (!is_partner(cells, k)) return 0.0;
  const double r = side == west ? cells.dxw(i) : cells.dys(i);
  const double slope = (d0(k) - d0(i)) / r;
  const double excess = pair_excess(slope, repose_tan, hard(i) > d0(i), hard(k) > d0(k));
  if (excess == 0.0) return 0.0;
  // Crossing the widths keeps the volume when both cells share the face length. For an excess of
  // 0.1 and widths of 10 m (i) and 20 m (k), L is 0.005: i deepens by 0.1 m and k shoals by 0.05
  // m, 1 m³ per metre of face each.
  const double move = 0.05 * excess;
  const bool x = side == west;
  partner_change = -move * (x ? cells.dx(i) : cells.dy(i));
  return move * (x ? cells.dx(k) : cells.dy(k));
}

// Reaches a diagonal cell by either way round the corner, so one missing side cell does not hide
// it. The result may be 0 or a ghost, which callers screen with is_partner.
int neighbor_of_neighbor(const Cells& cells, int i, int first, int second) {
  const int a = cells.neighbor(i, first);
  if (a >= 1) {
    const int b = cells.neighbor(a, second);
    if (b >= 1) return b;
  }
  const int c = cells.neighbor(i, second);
  if (c >= 1) return cells.neighbor(c, first);
  return 0;
}

double area(const Cells& cells, int i) { return cells.dx(i) * cells.dy(i); }

}  // namespace

// Slopes are read from the frozen d0 and each iteration writes only its own depth, so the visiting
// order does not matter. Every pair is worked out from its east or north cell, whichever side is
// asking.
void AVALANCHEFAST5(double repose_tan, const Array<double>& hard, Cells& cells, Array<double>& d0) {
  const int na = cells.ncells;
  for (int i = 1; i <= cells.ncells_total; ++i) d0(i) = cells.depth(i);
  int moves = 0;
  // Each cell gathers the moves of its four pairs, so the sweep threads with the same bits.
#pragma omp parallel for schedule(static) reduction(+ : moves) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    double change = 0.0, ignored = 0.0, partner = 0.0;
    change += cardinal_move(cells, d0, hard, repose_tan, i, west, ignored);
    change += cardinal_move(cells, d0, hard, repose_tan, i, south, ignored);
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    // The pair belongs to e, looking west, and i takes the partner's share. If the west link of e
    // leads to another cell, that share is not for i.
    if (is_partner(cells, e) && cells.neighbor(e, west) == i) {
      cardinal_move(cells, d0, hard, repose_tan, e, west, partner);
      change += partner;
    }
    if (is_partner(cells, n) && cells.neighbor(n, south) == i) {
      cardinal_move(cells, d0, hard, repose_tan, n, south, partner);
      change += partner;
    }
    if (change != 0.0) {
      cells.depth(i) = d0(i) + change;
      ++moves;
    }
  }
  if (moves > 0) refresh_ghost_depths(cells);
}

// Judges slopes on the snapshot but adds each move to both cells at once. A cell can thus be
// written from several others, which is why this loop is not threaded.
void AVALANCHEFAST9(double repose_tan, const Array<double>& hard, Cells& cells, Array<double>& d0) {
  const int na = cells.ncells;
  for (int i = 1; i <= cells.ncells_total; ++i) d0(i) = cells.depth(i);
  int moves = 0;
  Array<double>& depth = cells.depth;
  for (int i = 1; i <= na; ++i) {
    for (int side : {west, south}) {
      double partner = 0.0;
      const double change = cardinal_move(cells, d0, hard, repose_tan, i, side, partner);
      if (change == 0.0) continue;
      depth(i) += change;
      depth(cells.neighbor(i, side)) += partner;
      ++moves;
    }
    // Only the south-west and north-west diagonals are taken; the other two are met when their
    // eastern cell is visited.
    const int nn = cells.neighbor(i, north);
    const struct {
      int k;
      double r;
    } diagonals[2] = {
        {neighbor_of_neighbor(cells, i, south, west), std::hypot(cells.dxw(i), cells.dys(i))},
        {neighbor_of_neighbor(cells, i, west, north),
         nn >= 1 ? std::hypot(cells.dxw(i), cells.dys(nn)) : 0.0}};
    for (const auto& [k, r] : diagonals) {
      if (!is_partner(cells, k)) continue;
      const double slope = (d0(k) - d0(i)) / r;
      const double excess = pair_excess(slope, repose_tan, hard(i) > d0(i), hard(k) > d0(k));
      if (excess == 0.0) continue;
      const double ai = area(cells, i), ak = area(cells, k);
      // excess * r is the depth difference beyond repose. With 0.4 m of it and areas of 100 and
      // 300 m², i deepens by 0.03 m and k shoals by 0.01 m, 3 m³ each.
      const double move = 0.1 * excess * r * ak / (ai + ak);
      depth(i) += move;
      depth(k) -= move * ai / ak;
      ++moves;
    }
  }
  if (moves > 0) refresh_ghost_depths(cells);
}

// Works on the live depths, so each visit sees the moves of earlier ones and the cell order
// affects the result.
void AVALANCHE(double repose_tan, const Array<double>& hard, Cells& cells) {
  const int na = cells.ncells;
  Array<double>& depth = cells.depth;
  int moves = 0;
  const auto visit = [&](int i) {
    const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    const double rn = n >= 1 ? cells.dys(n) : 0.0, re = e >= 1 ? cells.dxw(e) : 0.0;
    const double rs = cells.dys(i), rw = cells.dxw(i);
    const struct {
      int k;
      double r;
    } candidates[8] = {{n, rn},
                       {e, re},
                       {s, rs},
                       {w, rw},
                       {neighbor_of_neighbor(cells, i, north, east), std::hypot(re, rn)},
                       {neighbor_of_neighbor(cells, i, east, south), std::hypot(re, rs)},
                       {neighbor_of_neighbor(cells, i, south, west), std::hypot(rw, rs)},
                       {neighbor_of_neighbor(cells, i, west, north), std::hypot(rw, rn)}};
    int group[8];
    double sign[8];
    int m = 0;
    for (int c = 0; c < 8; ++c) {
      const int k = candidates[c].k;
      if (!is_partner(cells, k)) continue;
      const double slope = (depth(k) - depth(i)) / candidates[c].r;
      if (slope > repose_tan && hard(i) > depth(i)) {
        group[m] = c;
        sign[m++] = 1.0;
      } else if (slope < -repose_tan && hard(k) > depth(k)) {
        group[m] = c;
        sign[m++] = -1.0;
      }
    }
    if (m == 0) return;
    moves += m;
    // x is the change of i that would put all the steep partners exactly at repose while keeping
    // the total volume.
    double area_sum = area(cells, i), weighted = 0.0;
    for (int j = 0; j < m; ++j) {
      const auto& c = candidates[group[j]];
      area_sum += area(cells, c.k);
      weighted += area(cells, c.k) * ((depth(c.k) - depth(i)) - sign[j] * repose_tan * c.r);
    }
    const double x = weighted / area_sum;
    // Half of the way is taken. For equal areas, depths of 1 and 3 m, r = 2 m and a tangent of
    // 0.5, x is 0.5 m: k goes to 2.75 m and i to 1.25 m. Partners come first, because their target
    // needs the old depth of i.
    for (int j = 0; j < m; ++j) {
      const auto& c = candidates[group[j]];
      depth(c.k) += 0.5 * (depth(i) + x + sign[j] * repose_tan * c.r - depth(c.k));
    }
    depth(i) += 0.5 * x;
  };
  for (int i = 1; i <= na; ++i) visit(i);
  if (moves == 0) return;
  // The reverse sweep offsets the bias of a single direction; it is skipped when the first found
  // nothing to move.
  for (int i = na; i >= 1; --i) visit(i);
  refresh_ghost_depths(cells);
}

// One call lessens steep slopes but need not bring them to repose. Methods other than 1 to 3 leave
// the bed as it is, and method 1 does not use the snapshot.
void run_avalanching(int method, double repose_tan, const Array<double>& hard, Cells& cells,
                     Array<double>& snapshot) {
  switch (method) {
    case 1: AVALANCHE(repose_tan, hard, cells); break;
    case 2: AVALANCHEFAST5(repose_tan, hard, cells, snapshot); break;
    case 3: AVALANCHEFAST9(repose_tan, hard, cells, snapshot); break;
    default: break;
  }
}

}  // namespace flowhs
