#pragma once
// The telescoping grid file: a header line, a line of three unused reals and the cell count,
// then one record per cell: id, centre x y, size dx dy, eight neighbour slots (two per side,
// clockwise from the north-west corner) and the depth (-999 for a cell that is not active).
#include <filesystem>

#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Reads the file and builds the cells, faces and ghosts; allocates the cell arrays.
void READ_TEL_FILE(const std::filesystem::path& file, CellGrid& grid, FlowState& flow,
                   Equation& equation);

}  // namespace quenlo2d
