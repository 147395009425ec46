#pragma once
// The structured Cartesian grid of a model-data grid file: edge coordinates "CoordsI" and
// "CoordsJ" in the grid group, "CellTypes" (positive: active) in the cell-type group, the depth
// and, unless a constant is given, the bed-friction dataset at their first time step. File cell
// (I, J) has the id (J - 1) ni + I.
#include <string>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the grid file holds, from the read until the cells are built.
struct FileGrid {
  int grid_ni = 0, grid_nj = 0;
  quenlo::Array<float> grid_coords_i;  // east edge of each column, m from the local origin
  quenlo::Array<float> grid_coords_j;  // north edge of each row, m
  quenlo::Array<int> grid_cell_types;  // per file cell
  quenlo::Array<float> grid_depth;     // per file cell, m, positive down
  quenlo::Array<float> grid_friction;  // per file cell, input of the friction type
};

// Reads and checks the grid file; sets the counts of `grid` (num_cells includes one ghost per
// open side) and sizes file_cell_index and mapid.
void GRID_READ_VEXA(const std::string& grid_file, const HydroSettings& hydro, CellGrid& grid,
                    FileGrid& file);

// Builds the cells, their four faces and the ghosts, after the cell arrays are allocated, and
// places the friction input by type. Releases the file arrays.
void GRID_CELLS_CARTESIAN(const HydroSettings& hydro, FileGrid& file, CellGrid& grid,
                          FlowState& flow);

}  // namespace quenlo2d
