#pragma once
// Face geometry and cell classes from the cells and faces a builder delivered, and the grid data
// of the boundary strings.
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

void GRID_CONNECT(CellGrid& grid, Boundaries& boundaries, FlowState& flow);

// Interpolation weight of a face: the distance from cell i's centre to the face centre over the
// distance between the two centres, both doubled. `a` is a size normal to the face, `l` along
// it; `tolerance` tells equal sizes apart from a factor two.
float face_interpolation_weight(float a_i, float l_i, float a_n, float l_n, float tolerance);

}  // namespace quenlo2d
