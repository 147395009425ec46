#pragma once
// Gridded wind and pressure: the wind grid's points, where each model cell lies among them, and
// the two snapshots that bracket the clock.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/array.hpp"
#include "common/oceanweather.hpp"
#include "state/forcing_records.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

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
