#pragma once
// Gridded wind and pressure: the wind grid's points, where each model cell lies among them, and
// the two snapshots that bracket the clock.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/array.hpp"
#include "common/oceanweather.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

// Where a cell centre lies in the wind grid: in the quadrilateral of points (i, j), (i+1, j),
// (i+1, j+1), (i, j+1), at fraction weight_j from column j to j+1 and weight_i from row i to i+1.
// grid_i = grid_j = 0 when the centre lies in no wind-grid cell.
struct WindLocation {
  float weight_j = 0.0f;
  float weight_i = 0.0f;
  int grid_i = 0;
  int grid_j = 0;
  bool located() const { return grid_i * grid_j > 0; }
};

// A grid field (rows, columns) carried to a located cell, first along j, then along i.
inline float at_location(const Array2<float>& field, const WindLocation& w) {
  const int i = w.grid_i, j = w.grid_j;
  const float a = field(i, j) + w.weight_j * (field(i, j + 1) - field(i, j));
  const float b = field(i + 1, j) + w.weight_j * (field(i + 1, j + 1) - field(i + 1, j));
  return a + w.weight_i * (b - a);
}

// The world coordinates of the wind-grid points, one "x y" record per point, rows outer.
void read_wind_grid_points(const std::filesystem::path& file, int rows, int columns,
                           Array2<float>& x, Array2<float>& y);

// Locates cells 1…ncells (centres in world coordinates) in the wind grid; records of ghost cells
// stay zero. A centre in no wind-grid cell is reported on the console. Each widening of the search
// window is logged as an "expand search: " line in `search_log`.
Array<WindLocation> locate_in_wind_grid(const Array2<float>& x, const Array2<float>& y,
                                        const Array<double>& cell_x, const Array<double>& cell_y,
                                        int ncells, int ncells_total,
                                        const std::filesystem::path& search_log);

// The two snapshots of a wind or pressure file that bracket the clock. The first snapshot of the
// file is model time 0; times are hours after it. Each snapshot read is passed to `convert` (wind
// speeds to stresses) before it is kept.
struct SnapshotPair {
  std::unique_ptr<quenlo::SnapshotFile> file;
  int blocks = 1;
  int rows = 0, columns = 0;
  double time0_days = 0.0;
  double time_old_hours = 0.0, time_new_hours = 0.0;
  std::vector<Array2<float>> older, newer;  // `blocks` fields each
  long long last_date = 0;                  // yyyymmddhh·100 + minutes of the newer snapshot
  std::function<void(std::vector<Array2<float>>&)> convert;
  std::string label;  // "wind" or "pressure", for messages

  // The time weight of the newer snapshot, 0…1.
  float weight(double t_hours) const;
};

// Opens the file, reads its first two snapshots (console lines "date1 ", "date2 ", " hrs = ") and
// reads on until two different times bracket t. Counts other than rows × columns (when given)
// and dates that do not increase are ERRORs.
void open_snapshot_pair(const std::filesystem::path& file, int blocks, double t_hours,
                        SnapshotPair& pair, int rows = 0, int columns = 0);

// Reads on while the clock lies beyond the newer snapshot. At the end of the file the last
// snapshot holds for the 2⁻⁸ day of the times' rounding; a run that goes further is an ERROR.
// True when a snapshot was read.
bool advance_snapshot_pair(SnapshotPair& pair, double t_hours);

// One block of the pair interpolated in time at every wind-grid point, then onto each located
// cell 1…ncells; cells not located get `outside`.
void snapshot_on_cells(const SnapshotPair& pair, int block, double t_hours,
                       const Array<WindLocation>& locations, int ncells, float outside,
                       Array<float>& cell_values);

}  // namespace flowhs
