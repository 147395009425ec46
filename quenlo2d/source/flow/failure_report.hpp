#pragma once
// The state of the cell where an equation failed, on the console and in the diagnostic file.
#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// `with_indices`: the grid is structured and came from the card route, so the cell's column and
// row are shown. The level p/g is shown with the run's gravity `grav`.
void EQUATION_ERROR_REPORT(const CellGrid& grid, const FlowState& flow, float grav,
                           const Equation& eq, int cell, int equation, bool with_indices);

}  // namespace quenlo2d
