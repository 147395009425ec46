#pragma once
// The cells and series of every boundary string, read once from the parameter file, where each
// string is a group named on its card: "Cells" (grid-file ids), "Times" (h) and the values.
#include <string>
#include <vector>

#include "boundary/boundary_cards.hpp"
#include "grid/cell_grid.hpp"
#include "numerics/time_series.hpp"

namespace quenlo2d {

// A string with one series for all its cells: a water level (m) or a river's discharge per cell
// (m^3/s); a cross-shore string has cells only.
struct StringSeries {
  std::vector<int> file_ids;  // as read
  std::vector<int> cells;     // computational cells, 0 for a file cell that is not active
  TimeSeries series;          // hours; card-file series extrapolate before their start
  int cell_count() const { return static_cast<int>(cells.size()); }
};

// A nested string: one series per cell on a shared time list and saved interval.
struct NestedSeries {
  std::vector<int> file_ids;
  std::vector<int> cells;
  std::vector<double> times;  // h
  int interval = 1;
  std::vector<std::vector<double>> level;  // per cell, per time, m
  std::vector<std::vector<double>> u, v;   // per cell, per time, m/s (level-and-velocity only)
  int cell_count() const { return static_cast<int>(cells.size()); }
};

struct BoundarySeries {
  std::vector<StringSeries> hdriver, qdriver, crossshore;
  std::vector<NestedSeries> multi_hdriver, multi_vdriver;
  std::vector<int> tidal_string_cells;  // computational cells of the tidal string
  bool has_hdriver = false, has_qdriver = false;
  bool has_multi_hdriver = false, has_multi_vdriver = false;
  bool has_tides = false;  // a tidal string and constituents are both given
  int crossshore_cell_total = 0;
};

// Reads every string named on the cards from `params_file` and maps its cells onto the grid.
// A nested string named as both kinds is read as a level-and-velocity string only. Constituents
// without a tidal string are ignored with a WARNING; a tidal string without them stops the run.
void BC_INIT(const CellGrid& grid, const std::string& params_file, BoundaryCards& cards,
             BoundarySeries& series);

}  // namespace quenlo2d
