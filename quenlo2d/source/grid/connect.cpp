/*
 * Completes the grid from its cell sizes, neighbours and face directions: back-pointing faces,
 * face lengths and weights, refinement siblings, and the split into simple and joint cells. It
 * then ties the boundaries to that grid by marking river ghosts, ordering cross-shore strings,
 * raising the bed under gates and flattening all boundary faces into one list. GRID_CONNECT runs
 * these stages in a fixed order, since later ones index with what earlier ones have checked or
 * sorted. Inconsistent input stops the run.
 */
#include "grid/connect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/error.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

[[noreturn]] void connect_failure(const std::string& what, int cell, int face) {
  quenlo::fatal_error(" " + what + " " + std::to_string(cell) + " " + std::to_string(face));
}

bool north_south(int direction) { return direction == 1 || direction == 3; }

// Finds which end of each cross-shore string shares a cell with a water-level string, records that
// link and reorders the string to start there. An empty string keeps slot and entry 0.
void cross_shore_links(const CellGrid& g, Boundaries& b) {
  const int count = b.crossshore_strings.count();
  b.crossshore_wse_slot.assign(static_cast<std::size_t>(count), 0);
  b.crossshore_wse_entry.assign(static_cast<std::size_t>(count), 0);
  for (int s = 1; s <= count; ++s) {
    const int f = b.crossshore_strings.begin_of(s), l = b.crossshore_strings.end_of(s) - 1;
    if (l < f) continue;
    // The string is rewritten in place below, so the search works on a copy.
    std::vector<BoundaryEntry> copy(b.crossshore_strings.entries.begin() + f,
                                    b.crossshore_strings.entries.begin() + l + 1);
    // The middle entry decides for the whole string: a north or south face (1 or 3, odd) means
    // that the string runs along x.
    const bool along_x = copy[static_cast<std::size_t>((l - f) / 2)].direction % 2 == 1;
    auto coordinate = [&](const BoundaryEntry& e) {
      return along_x ? g.cell_x(e.cell) : g.cell_y(e.cell);
    };
    std::size_t lo = 0, hi = 0;
    for (std::size_t m = 1; m < copy.size(); ++m) {
      if (coordinate(copy[m]) < coordinate(copy[lo])) lo = m;
      if (coordinate(copy[m]) > coordinate(copy[hi])) hi = m;
    }
    // The size of the copy stands for "no end found".
    std::size_t end = copy.size();
    for (int w = 1; w <= b.wse_strings.count(); ++w) {
      for (int m = b.wse_strings.begin_of(w); m < b.wse_strings.end_of(w); ++m) {
        const int cell = b.wse_strings.entries[static_cast<std::size_t>(m)].cell;
        // The search does not stop at a match, so the last one counts; lo is tried after hi and
        // wins when both ends are the same cell.
        for (std::size_t candidate : {hi, lo}) {
          if (cell == copy[candidate].cell) {
            b.crossshore_wse_slot[static_cast<std::size_t>(s - 1)] = w;
            // Stored from 1, and counted over the entries of all water-level strings together, not
            // within string w.
            b.crossshore_wse_entry[static_cast<std::size_t>(s - 1)] = m + 1;
            end = candidate;
          }
        }
      }
    }
    if (end == copy.size()) {
      quenlo::log::console(" Cross-shore bnd No. " + std::to_string(s) +
                           "  is not connected to any offshore bnd");
      quenlo::stop_run("cross-shore string not connected");
    }
    // From the offshore end, each next entry is the nearest one not yet placed.
    std::vector<bool> placed(copy.size(), false);
    // The margin lets the strict comparison below accept even an entry a full span away. With x =
    // 0, 10, 20 and the offshore end at 20, the limit is 20.1 and the order becomes 20, 10, 0.
    const float limit = coordinate(copy[hi]) - coordinate(copy[lo]) + 0.1f;
    std::size_t last = end;
    placed[end] = true;
    b.crossshore_strings.entries[static_cast<std::size_t>(f)] = copy[end];
    for (int position = f + 1; position <= l; ++position) {
      float best = limit;
      std::size_t chosen = copy.size();
      for (std::size_t m = 0; m < copy.size(); ++m) {
        if (placed[m]) continue;
        const float distance = std::abs(coordinate(copy[m]) - coordinate(copy[last]));
        if (distance < best) {
          best = distance;
          chosen = m;
        }
      }
      if (chosen == copy.size()) break;
      placed[chosen] = true;
      last = chosen;
      b.crossshore_strings.entries[static_cast<std::size_t>(position)] = copy[chosen];
    }
  }
}

// For every face between two active cells of different sizes along it, the other smaller cell on
// the same side of the larger one (when that is active too).
void find_face_siblings(CellGrid& g, float tolerance) {
  const int na = g.num_active_cells;
  auto along = [&](int cell, int d) { return north_south(d) ? g.cell_dx(cell) : g.cell_dy(cell); };
  auto other_on_side = [&](int coarse, int direction, int fine) {
    for (int m = 1; m <= g.ncface(coarse); ++m) {
      const int c = g.face_neighbor(coarse, m);
      if (g.face_direction(coarse, m) == direction && c != fine && c >= 1 && c <= na) return c;
    }
    return 0;
  };
  // Stays empty until a first sibling turns up, which is how CellGrid::sibling recognises a grid
  // without refinement.
  g.face_sibling = FaceArray<int>();
  for (int i = 1; i <= na; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int n = g.face_neighbor(i, k), d = g.face_direction(i, k);
      if (n > na) continue;
      int s = 0;
      // When i is the larger cell, the sibling lies on its own side d. When n is larger, the
      // search is on the side of n that faces i, so an east face of i looks along the west side of
      // n.
      if (along(i, d) > along(n, d) + tolerance) {
        s = other_on_side(i, d, n);
      } else if (along(n, d) > along(i, d) + tolerance) {
        s = other_on_side(n, opposite_face[static_cast<std::size_t>(d)], i);
      }
      if (s == 0) continue;
      if (g.face_sibling.size1() == 0) g.face_sibling = face_array_like<int>(g.face_neighbor);
      g.face_sibling(i, k) = s;
    }
  }
}

}  // namespace

// Share of the neighbour in a face value, from the sizes across (a) and along (l) the face. The
// larger cell's size across is replaced by twice the slanted distance from its centre to the
// middle of the smaller cell's face, for a two-to-one refinement. A square of side 2 beside one of
// side 1 gives √5/(√5 + 1) ≈ 0.69, and the reverse view 1/(1 + √5) ≈ 0.31, so the two shares add
// up to 1.
float face_interpolation_weight(float a_i, float l_i, float a_n, float l_n, float tolerance) {
  if (l_i > l_n + tolerance) {
    const float d = std::sqrt(a_i * a_i + l_n * l_n);
    return d / (d + a_n);
  }
  if (l_n > l_i + tolerance) return a_i / (a_i + std::sqrt(l_i * l_i + a_n * a_n));
  return a_i / (a_i + a_n);
}

void GRID_CONNECT(CellGrid& g, Boundaries& b, FlowState& flow) {
  const int na = g.num_active_cells;
  // Cell 1 is read and the area sum divided by na below, so at least one active cell is required.
  if (na < 1) quenlo::fatal_error("ERROR: the grid has no active cells");
  float area_sum = 0.0f;
  float s_min = g.cell_dx(1);
  for (int i = 1; i <= g.num_cells; ++i) g.cell_area(i) = g.cell_dx(i) * g.cell_dy(i);
  for (int i = 1; i <= na; ++i) {
    area_sum += g.cell_area(i);
    s_min = std::min({s_min, g.cell_dx(i), g.cell_dy(i)});
  }
  g.mean_cell_area = area_sum / static_cast<float>(na);

  for (int i = 1; i <= na; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int n = g.face_neighbor(i, k);
      const int d = g.face_direction(i, k);
      int back = 0;
      // A ghost's own faces are not searched; the opposite direction number serves as its back
      // face.
      if (n > na) {
        back = d >= 1 && d <= 4 ? opposite_face[static_cast<std::size_t>(d)] : 0;
      } else if (n >= 1) {
        for (int m = 1; m <= g.ncface(n); ++m) {
          if (g.face_neighbor(n, m) == i) back = m;
        }
      }
      // Also catches a neighbour below 1, so the loops below can index with n.
      if (back == 0) connect_failure("problem in deriving idjface at", i, k);
      g.idjface(i, k) = back;
    }
  }

  // Sizes closer than a tenth of the smallest active cell side count as equal, so rounding does
  // not pass for refinement.
  const float tolerance = 0.1f * s_min;
  for (int i = 1; i <= na; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int n = g.face_neighbor(i, k);
      const int d = g.face_direction(i, k);
      const bool ns = north_south(d);
      // The shorter of the two sides is the part both cells share. A direction outside 1 to 4
      // yields zero and stops the run.
      const float ds = d < 1 || d > 4 ? 0.0f
                       : ns           ? std::min(g.cell_dx(i), g.cell_dx(n))
                                      : std::min(g.cell_dy(i), g.cell_dy(n));
      if (ds == 0.0f) connect_failure("problem in deriving ds at", i, k);
      g.ds(i, k) = ds;
      const float a_i = ns ? g.cell_dy(i) : g.cell_dx(i), a_n = ns ? g.cell_dy(n) : g.cell_dx(n);
      const float l_i = ns ? g.cell_dx(i) : g.cell_dy(i), l_n = ns ? g.cell_dx(n) : g.cell_dy(n);
      g.face_weight(i, k) = face_interpolation_weight(a_i, l_i, a_n, l_n, tolerance);
      // The distance is taken straight across the face, without any sideways offset: a 10 m face
      // between cells 10 m and 20 m deep gives 10/15 ≈ 0.67.
      g.face_length_over_distance(i, k) = ds / (0.5f * (a_i + a_n));
    }
  }

  find_face_siblings(g, tolerance);

  std::vector<int> simple, joint;
  // Each active cell lands in exactly one list, in ascending order.
  for (int i = 1; i <= na; ++i) (g.is_simple(i) ? simple : joint).push_back(i);
  g.num_simple_cells = static_cast<int>(simple.size());
  g.num_joint_cells = static_cast<int>(joint.size());
  g.simple_cells.resize(g.num_simple_cells, 0);
  g.joint_cells.resize(g.num_joint_cells, 0);
  for (int m = 1; m <= g.num_simple_cells; ++m)
    g.simple_cells(m) = simple[static_cast<std::size_t>(m - 1)];
  for (int m = 1; m <= g.num_joint_cells; ++m)
    g.joint_cells(m) = joint[static_cast<std::size_t>(m - 1)];

  g.flux_ghost_flag.fill(0);
  for (const BoundaryEntry& e : b.flux_strings.entries)
    g.flux_ghost_flag(g.face_neighbor(e.cell, e.face)) = 1;

  cross_shore_links(g, b);

  for (const TidalGate& gate : b.tidal_gates) {
    for (int c : gate.cells) {
      g.gate_mask(c) = 0;
      // The bed is only ever raised: a bed at -3 under a gate at -1 becomes -1, while one at 0
      // stays.
      flow.zb(c) = std::max(flow.zb(c), gate.elevation);
    }
  }

  // Walls come first, then river, water-level and cross-shore entries. The cross-shore strings
  // must already be reordered, because the list copies their sequence.
  std::vector<BoundaryEntry> all(b.walls);
  for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
    all.insert(all.end(), list->entries.begin(), list->entries.end());
  }
  b.boundary_face_count = static_cast<int>(all.size());
  b.boundary_face_cell.resize(b.boundary_face_count, 0);
  b.boundary_face_index.resize(b.boundary_face_count, 0);
  b.boundary_face_direction.resize(b.boundary_face_count, 0);
  for (int m = 1; m <= b.boundary_face_count; ++m) {
    const BoundaryEntry& e = all[static_cast<std::size_t>(m - 1)];
    b.boundary_face_cell(m) = e.cell;
    b.boundary_face_index(m) = e.face;
    b.boundary_face_direction(m) = e.direction;
  }
}

}  // namespace quenlo2d
