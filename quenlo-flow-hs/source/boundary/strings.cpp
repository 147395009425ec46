/*
 * Turns the strings' grid ids into cell numbers and derives from them what the flow scheme needs
 * at the boundary. convert_string_cells comes first, because the other geometry functions look up
 * neighbours by cell number. The two series helpers at the end stand apart from the cells and work
 * on times alone.
 */
#include "boundary/strings.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

namespace {

bool is_active(const Cells& cells, int cell) { return cell >= 1 && cell <= cells.ncells; }

}  // namespace

// The ids are overwritten in place, so a string may pass through here only once; a second pass
// would look up cell numbers as grid ids. The range test comes before the lookup, and an id
// outside it becomes 0, which is never active.
void convert_string_cells(const Cells& cells, const std::string& what, Array<int>& string_cells) {
  const int positions = cells.grid_to_cell.size();
  for (int j = 1; j <= string_cells.size(); ++j) {
    const int id = string_cells(j);
    const int cell = (id >= 1 && id <= positions) ? cells.grid_to_cell(id) : 0;
    if (!is_active(cells, cell)) {
      quenlo::fatal_error(
          fmt::format("ERROR: {}: cell {} of the string, grid position {}, is not an active cell",
                      what, j, id));
    }
    string_cells(j) = cell;
  }
}

void clear_string_face_flags(const Array<int>& string_cells, Cells& cells) {
  const int n = string_cells.size();
  for (int j = 1; j <= n; ++j) {
    const int c = string_cells(j);
    // At the ends the index is held inside the string, so the first cell is its own previous and
    // the last its own next.
    const int previous = string_cells(std::max(j - 1, 1));
    const int next = string_cells(std::min(j + 1, n));
    auto leads_out = [&](int neighbour) {
      return cells.is_ghost(neighbour) || neighbour == previous || neighbour == next;
    };
    cells.cell_face_flags(c, cell_active) = 0;
    // A face towards an interior cell off the string keeps its flag, so water can still pass
    // between the string and the interior.
    if (leads_out(cells.neighbor(c, west))) cells.cell_face_flags(c, x_face_computed) = 0;
    if (leads_out(cells.neighbor(c, south))) cells.cell_face_flags(c, y_face_computed) = 0;
  }
}

// At the east end of a channel one cell wide, north, east and south tie with one ghost each. Only
// east has an active cell opposite, so east wins although south comes later in the order. An empty
// string gives west.
Side flow_string_open_side(const Cells& cells, const Array<int>& string_cells) {
  constexpr std::array<Side, 4> order{north, east, south, west};
  std::array<int, 5> ghosts{}, backed{};  // per side: ghost neighbours; active opposite ones
  for (int j = 1; j <= string_cells.size(); ++j) {
    const int c = string_cells(j);
    for (Side s : order) {
      if (cells.is_ghost(cells.neighbor(c, s))) {
        ++ghosts[s];
        if (is_active(cells, cells.neighbor(c, opposite_side(s)))) ++backed[s];
      }
    }
  }
  const int most = std::max({ghosts[north], ghosts[east], ghosts[south], ghosts[west]});
  int best_backing = -1;
  for (Side s : order) {
    if (ghosts[s] == most) best_backing = std::max(best_backing, backed[s]);
  }
  Side chosen = west;
  for (Side s : order) {
    // Overwriting on each match is what makes the last of the tied sides win.
    if (ghosts[s] == most && backed[s] == best_backing) chosen = s;
  }
  return chosen;
}

void prepare_flow_string(const Cells& cells, QString& string) {
  const Side side = flow_string_open_side(cells, string.cells);
  string.flux_in_y = side == north || side == south;
  // South and west strings keep their own cells, whose south or west face already is the open one.
  // The others are replaced in place, so a second call would start from the wrong cells.
  if (side == north || side == east) {
    for (int j = 1; j <= string.cells.size(); ++j) {
      string.cells(j) = cells.neighbor(string.cells(j), side);
    }
  }
}

// Lists 0 to 3 belong to the sides and list 4 to the corners; an entry is the string's number and
// the position in it, both from 1. A cell with ghosts north and west enters the east and south
// lists, and the corner list once, when west wraps round to north.
void build_multi_v_faces(const Cells& cells, Boundaries& boundaries) {
  for (auto& list : boundaries.multi_v_faces) list.clear();
  const auto& strings = boundaries.multi_v_strings;
  boundaries.multi_v_weight = Array<float>(static_cast<int>(strings.size()));
  constexpr std::array<Side, 4> order{north, east, south, west};
  for (int i = 1; i <= static_cast<int>(strings.size()); ++i) {
    const MultiVString& string = strings[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= string.cells.size(); ++j) {
      const int c = string.cells(j);
      auto ghost = [&](Side s) { return cells.is_ghost(cells.neighbor(c, s)); };
      // Each side in turn: an active neighbour lists the side; a ghost one, with a ghost on the
      // next side clockwise too, lists the corner between them.
      for (std::size_t k = 0; k < order.size(); ++k) {
        const Side s = order[k];
        const Side next = order[(k + 1) % order.size()];
        if (!ghost(s)) {
          boundaries.multi_v_faces[static_cast<std::size_t>(s - 1)].push_back({i, j});
        } else if (ghost(next)) {
          boundaries.multi_v_faces[4].push_back({i, j});
        }
      }
    }
  }
}

void check_end_of_forcing(const Array<float>& times, double run_end_hours) {
  // An empty series counts as ending long before any run, so it stops the run too.
  const double last = times.empty() ? -1.0e30 : static_cast<double>(times(times.size()));
  if (run_end_hours > last) {
    const std::string message = "ERROR: End of Forcing Input will be reached. Correct and Restart.";
    quenlo::log::diagnostic(" " + message);
    stop_after_pressreturn(message);
  }
}

// Two equal records make the value constant in between. If `last_time` is 0 both times coincide, a
// case advance_series handles without dividing.
SalinitySeries default_salinity_series(float salinity_ic, float last_time) {
  SalinitySeries series;
  series.times = Array<float>(2);
  series.salinity = Array<float>(2, salinity_ic);
  series.times(1) = 0.0f;
  series.times(2) = last_time;
  return series;
}

}  // namespace flowhs
