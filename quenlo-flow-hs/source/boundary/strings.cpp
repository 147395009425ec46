#include "boundary/strings.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

namespace {

bool is_ghost(const StringGrid& grid, int cell) { return cell > grid.ncells; }
bool is_active(const StringGrid& grid, int cell) { return cell >= 1 && cell <= grid.ncells; }

constexpr Side opposite(Side s) {
  switch (s) {
    case north: return south;
    case east: return west;
    case south: return north;
    case west: return east;
  }
  return north;
}

}  // namespace

void convert_string_cells(const StringGrid& grid, const std::string& what, Array<int>& cells) {
  const int positions = grid.grid_to_cell.size();
  for (int j = 1; j <= cells.size(); ++j) {
    const int id = cells(j);
    const int cell = (id >= 1 && id <= positions) ? grid.grid_to_cell(id) : 0;
    if (!is_active(grid, cell)) {
      quenlo::fatal_error(fmt::format(
          "ERROR: {}: cell {} of the string, grid position {}, is not an active cell", what, j,
          id));
    }
    cells(j) = cell;
  }
}

void clear_string_face_flags(const StringGrid& grid, const Array<int>& cells, FaceFlags& flags) {
  const int n = cells.size();
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j);
    const int previous = cells(std::max(j - 1, 1));
    const int next = cells(std::min(j + 1, n));
    auto leads_out = [&](int neighbour) {
      return is_ghost(grid, neighbour) || neighbour == previous || neighbour == next;
    };
    flags(c, 3) = 0;
    if (leads_out(grid.neighbors(c, west))) flags(c, 1) = 0;
    if (leads_out(grid.neighbors(c, south))) flags(c, 2) = 0;
  }
}

Side flow_string_open_side(const StringGrid& grid, const Array<int>& cells) {
  constexpr std::array<Side, 4> order{north, east, south, west};
  std::array<int, 5> ghosts{}, backed{};  // per side: ghost neighbours; active opposite ones
  for (int j = 1; j <= cells.size(); ++j) {
    for (Side s : order) {
      if (is_ghost(grid, grid.neighbors(cells(j), s))) {
        ++ghosts[s];
        if (is_active(grid, grid.neighbors(cells(j), opposite(s)))) ++backed[s];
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
    if (ghosts[s] == most && backed[s] == best_backing) chosen = s;
  }
  return chosen;
}

void prepare_flow_string(const StringGrid& grid, QString& string) {
  const Side side = flow_string_open_side(grid, string.cells);
  string.flux_in_y = side == north || side == south;
  if (side == north || side == east) {
    for (int j = 1; j <= string.cells.size(); ++j) {
      string.cells(j) = grid.neighbors(string.cells(j), side);
    }
  }
}

void build_multi_v_faces(const StringGrid& grid, const std::vector<MultiVString>& strings,
                         MultiVFaces& faces) {
  for (auto& list : faces.classes) list.clear();
  faces.weight = Array<float>(static_cast<int>(strings.size()));
  for (int i = 1; i <= static_cast<int>(strings.size()); ++i) {
    const MultiVString& string = strings[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= string.cells.size(); ++j) {
      const int c = string.cells(j);
      auto ghost = [&](Side s) { return is_ghost(grid, grid.neighbors(c, s)); };
      const StringPosition entry{i, j};
      // Each side in turn: an active neighbour lists the side, a ghost one with a ghost on the
      // next side clockwise lists the corner between them.
      constexpr std::array<Side, 4> order{north, east, south, west};
      for (std::size_t k = 0; k < order.size(); ++k) {
        const Side s = order[k];
        const Side next = order[(k + 1) % order.size()];
        if (!ghost(s)) {
          faces.classes[s - 1].push_back(entry);
        } else if (ghost(next)) {
          faces.classes[4].push_back(entry);
        }
      }
    }
  }
}

void check_end_of_forcing(const Array<float>& times, double run_end_hours) {
  const double last = times.empty() ? -1.0e30 : static_cast<double>(times(times.size()));
  if (run_end_hours > last) {
    const std::string message =
        "ERROR: End of Forcing Input will be reached. Correct and Restart.";
    quenlo::log::diagnostic(" " + message);
    PRESSRETURN(message);
    quenlo::stop_run(message);
  }
}

SalinitySeries default_salinity_series(float salinity_ic, float last_time) {
  SalinitySeries series;
  series.time_count = 2;
  series.times = Array<float>(2);
  series.salinity = Array<float>(2, salinity_ic);
  series.times(1) = 0.0f;
  series.times(2) = last_time;
  return series;
}

int salinity_series_count(const BoundaryCards& cards) {
  if (!cards.calc_salinity) return 0;
  return static_cast<int>(cards.h_strings.size() + cards.multi_h_strings.size() +
                          cards.q_strings.size()) +
         (cards.has_tidal_string ? 1 : 0);
}

}  // namespace flowhs
