#include "boundary/boundary_setup.hpp"

#include <algorithm>
#include <iostream>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

// Which (cell, face slot) pairs a string already holds; walls take the rest.
class Claims {
 public:
  explicit Claims(const CellGrid& g) : grid_(g), taken_(g.num_active_cells, 6) {}
  bool outside(int c, int k) const { return grid_.is_ghost(grid_.face_neighbor(c, k)); }
  bool free(int c, int k) const { return outside(c, k) && taken_(c, k) == 0; }
  void claim(const std::vector<BoundaryEntry>& entries) {
    for (const BoundaryEntry& e : entries) taken_(e.cell, e.face) = 1;
  }

 private:
  const CellGrid& grid_;
  quenlo::Array2<int> taken_;
};

struct Builder {
  const CellGrid& g;
  Claims& claims;
  std::string name;  // the string's group path, for messages

  void warn(const std::string& what) const {
    log::message(" WARNING: boundary string \"" + name + "\": " + what);
  }

  // The open side of a cell at the closed end of a channel one cell wide: the direction opposite
  // its only active neighbour, when that face is outside; 0 for any other cell. Water held or fed
  // there enters along the channel, not through its banks.
  int dead_end_direction(int c) const {
    int neighbour_side = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
      const int n = g.face_neighbor(c, k);
      if (n < 1 || g.is_ghost(n)) continue;
      const int dir = g.face_direction(c, k);
      if (neighbour_side != 0 && neighbour_side != dir) return 0;
      neighbour_side = dir;
    }
    if (neighbour_side == 0) return 0;
    const int opposite = (neighbour_side + 1) % 4 + 1;  // north <-> south, east <-> west
    for (int k = 1; k <= g.ncface(c); ++k)
      if (g.face_direction(c, k) == opposite && claims.outside(c, k)) return opposite;
    return 0;
  }

  // The direction codes of the free outside faces of cell d, in slot order, each once; only
  // the end face at the closed end of a channel one cell wide.
  std::vector<int> outside_directions(int d) const {
    if (const int end = dead_end_direction(d); end != 0) return {end};
    std::vector<int> dirs;
    for (int k = 1; k <= g.ncface(d); ++k) {
      const int dir = g.face_direction(d, k);
      if (claims.outside(d, k) && std::find(dirs.begin(), dirs.end(), dir) == dirs.end())
        dirs.push_back(dir);
    }
    return dirs;
  }

  // Appends the free outside faces of cell c in direction `dir`; the first only when `first_only`.
  // Returns how many were appended.
  int append_faces(int c, int dir, bool first_only, std::vector<BoundaryEntry>& out) const {
    int added = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
      if (g.face_direction(c, k) != dir || !claims.free(c, k)) continue;
      if (std::any_of(out.begin(), out.end(),
                      [&](const BoundaryEntry& e) { return e.cell == c && e.face == k; }))
        continue;
      out.push_back({c, k, dir});
      ++added;
      if (first_only) break;
    }
    return added;
  }

  // The faces of cell c on the sides where its string neighbour `source` is open. End cells
  // take their inner neighbour's directions, so that a string ending in a corner does not pick
  // up the corner's second open side.
  void append_like(int c, int source, std::vector<BoundaryEntry>& out) const {
    int added = 0;
    for (int dir : outside_directions(source)) added += append_faces(c, dir, false, out);
    if (added == 0) warn("cell " + std::to_string(c) + " has no open face on the string's side");
  }

  // A water-level string: end cells take their inner neighbour's open sides.
  std::vector<BoundaryEntry> level_entries(const std::vector<int>& cells) const {
    std::vector<int> active;
    for (std::size_t m = 0; m < cells.size(); ++m) {
      if (cells[m] > 0)
        active.push_back(cells[m]);
      else
        warn("string cell " + std::to_string(m + 1) + " is not an active cell and is skipped");
    }
    std::vector<BoundaryEntry> out;
    const std::size_t n = active.size();
    for (std::size_t m = 0; m < n; ++m) {
      const int c = active[m];
      const int source = n == 1 ? c : m == 0 ? active[1] : m + 1 == n ? active[n - 2] : c;
      append_like(c, source, out);
    }
    return out;
  }

  // The direction of the first outside face of the first cell found in `order`; 0 for none.
  // A cell at the closed end of a channel one cell wide gives its end face instead.
  int string_direction(const std::vector<int>& order) const {
    for (int c : order) {
      if (c <= 0) continue;
      if (const int end = dead_end_direction(c); end != 0) return end;
      if (const int d = first_open_direction({c}); d != 0) return d;
    }
    return 0;
  }

  // The direction of the first outside face of the first cell found in `order`; 0 for none.
  int first_open_direction(const std::vector<int>& order) const {
    for (int c : order) {
      if (c <= 0) continue;
      for (int k = 1; k <= g.ncface(c); ++k)
        if (claims.outside(c, k)) return g.face_direction(c, k);
    }
    return 0;
  }

  [[noreturn]] void fail(const std::string& what) const {
    quenlo::fatal_error("ERROR: boundary string \"" + name + "\": " + what);
  }
};

// One level-and-value slot per cell of a nested string: the first and last cells take their
// inner neighbour's open sides.
void nested_slots(Builder& b, const NestedSeries& s, WseSlotType type, StringList& list,
                  std::vector<int>& types) {
  const std::size_t n = s.cells.size();
  for (std::size_t m = 0; m < n; ++m) {
    const int c = s.cells[m];
    std::vector<BoundaryEntry> out;
    if (c > 0) {
      int source = c;
      if (n > 1 && m == 0 && s.cells[1] > 0) source = s.cells[1];
      if (n > 1 && m + 1 == n && s.cells[n - 2] > 0) source = s.cells[n - 2];
      b.append_like(c, source, out);
    } else {
      b.warn("string cell " + std::to_string(m + 1) + " is not an active cell and is skipped");
    }
    b.claims.claim(out);
    list.add_string(out);
    types.push_back(static_cast<int>(type));
  }
}

void flux_strings(Builder& b, const BoundaryCards& cards, const BoundarySeries& s, Boundaries& out,
                  BoundaryForcing& f) {
  const int n = static_cast<int>(s.qdriver.size());
  f.flux_value.resize(n);
  f.flux_angle.resize(n);
  f.flux_exponent.resize(n);
  for (int j = 1; j <= n; ++j) {
    const StringSeries& str = s.qdriver[static_cast<std::size_t>(j - 1)];
    b.name = cards.qdriver_path[static_cast<std::size_t>(j - 1)];
    // The river's heading comes from its second cell, which lies off any corner at the end.
    std::vector<int> order = str.cells;
    if (order.size() >= 2) std::swap(order[0], order[1]);
    const int d = b.string_direction(order);
    if (d == 0) b.fail("no cell of the string has an open face");
    f.flux_exponent(j) = 0.667f;  // conveyance h^(1 + 0.667) / n, as in Manning's law
    f.flux_angle(j) = static_cast<float>((4 - d) * 90);
    std::vector<BoundaryEntry> entries;
    for (std::size_t m = 0; m < str.cells.size(); ++m) {
      const int c = str.cells[m];
      if (c <= 0) {
        b.warn("string cell " + std::to_string(m + 1) + " is not an active cell and is skipped");
      } else if (b.append_faces(c, d, false, entries) == 0) {
        b.warn("cell " + std::to_string(c) + " has no open face in the string's direction");
      }
    }
    if (entries.empty()) b.fail("no cell of the string has an open face in its direction");
    b.claims.claim(entries);
    out.flux_strings.add_string(entries);
  }
}

void level_slots(Builder& b, const BoundaryCards& cards, const BoundarySeries& s, Boundaries& out) {
  std::vector<int> types;
  for (std::size_t j = 0; j < s.hdriver.size(); ++j) {
    b.name = cards.hdriver_path[j];
    const auto entries = b.level_entries(s.hdriver[j].cells);
    if (entries.empty()) b.fail("no cell of the string has an open face");
    b.claims.claim(entries);
    out.wse_strings.add_string(entries);
    types.push_back(static_cast<int>(WseSlotType::series));
  }
  if (s.has_tides) {
    b.name = cards.tidal_cellstring_path;
    const auto entries = b.level_entries(s.tidal_string_cells);
    if (entries.empty()) b.fail("no cell of the string has an open face");
    b.claims.claim(entries);
    out.wse_strings.add_string(entries);
    types.push_back(static_cast<int>(WseSlotType::tidal));
  }
  for (std::size_t j = 0; j < s.multi_hdriver.size(); ++j) {
    b.name = cards.multi_hdriver_path[j];
    nested_slots(b, s.multi_hdriver[j], WseSlotType::nested, out.wse_strings, types);
  }
  for (std::size_t j = 0; j < s.multi_vdriver.size(); ++j) {
    b.name = cards.multi_vdriver_path[j];
    nested_slots(b, s.multi_vdriver[j], WseSlotType::nested_with_velocity, out.wse_strings, types);
  }
  const std::size_t slots = types.size();
  out.wse_string_type = types;
  out.wse_value.assign(slots, 0.0f);
  out.wse_u_value.assign(slots, 0.0f);
  out.wse_v_value.assign(slots, 0.0f);
  out.wse_string_level.assign(out.wse_strings.entries.size(), 0.0f);
}

void crossshore_strings(Builder& b, const BoundaryCards& cards, const BoundarySeries& s,
                        bool wave_active, Boundaries& out) {
  if (s.crossshore.empty()) return;
  if (!wave_active) {
    log::message("ERROR: QUENLO must be run in steering to use cross-shore boundary conditions");
    log::console("Press <RETURN> to continue");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run("cross-shore strings without the wave model");
  }
  for (std::size_t j = 0; j < s.crossshore.size(); ++j) {
    b.name = cards.crossshore_path[j];
    const std::vector<int>& cells = s.crossshore[j].cells;
    const int n = static_cast<int>(cells.size());
    // The direction comes from a regular cell from the middle toward the offshore end.
    int chosen = 0;
    for (int p = std::max(n / 2, 1); p <= n - 1 && chosen == 0; ++p) {
      const int c = cells[static_cast<std::size_t>(p - 1)];
      if (c > 0 && b.g.ncface(c) == 4 && b.first_open_direction({c}) != 0) chosen = c;
    }
    if (chosen == 0) chosen = cells.empty() ? 0 : cells.back();
    const int d = b.first_open_direction({chosen});
    if (d == 0) b.fail("the string has no open face to take its direction from");
    out.crossshore_string_direction.push_back(d);
    std::vector<BoundaryEntry> entries;
    for (std::size_t m = 0; m < cells.size(); ++m) {
      const int c = cells[m];
      if (c <= 0)
        b.warn("string cell " + std::to_string(m + 1) + " is not an active cell and is skipped");
      else if (b.append_faces(c, d, true, entries) == 0)
        b.warn("cell " + std::to_string(c) + " has no open face in the string's direction");
    }
    if (entries.empty()) b.fail("no cell of the string has an open face in its direction");
    b.claims.claim(entries);
    out.crossshore_strings.add_string(entries);
  }
  const std::size_t total = out.crossshore_strings.entries.size();
  out.crossshore_level.assign(total, 0.0f);
  out.crossshore_u.assign(total, 0.0f);
  out.crossshore_v.assign(total, 0.0f);
}

}  // namespace

void BOUNDARY_SETUP(const CellGrid& grid, const BoundaryCards& cards, const BoundarySeries& series,
                    bool wave_active, Boundaries& out, BoundaryForcing& forcing) {
  const std::vector<TidalGate> gates = cards.gates;
  const int scheme = cards.gate_scheme;
  out = Boundaries{};
  Claims claims(grid);
  Builder b{grid, claims, {}};
  flux_strings(b, cards, series, out, forcing);
  level_slots(b, cards, series, out);
  crossshore_strings(b, cards, series, wave_active, out);
  for (int c = 1; c <= grid.num_active_cells; ++c)
    for (int k = 1; k <= grid.ncface(c); ++k)
      if (claims.free(c, k)) out.walls.push_back({c, k, grid.face_direction(c, k)});
  for (const TidalGate& gate : gates)
    for (int c : gate.cells)
      if (c < 1 || c > grid.num_active_cells)
        quenlo::fatal_error("ERROR: TIDAL_GATE_NUMBER_ID: gate cell " + std::to_string(c) +
                            " is not an active cell (1 to " +
                            std::to_string(grid.num_active_cells) + ")");
  out.tidal_gates = gates;
  out.tidal_gate_scheme = scheme;
}

}  // namespace quenlo2d
