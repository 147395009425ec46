#pragma once
// Debug mode: an assembled equation with a value that is not a number stops the run with a
// report of every bad cell, before the linear solver sees it.
#include <functional>

#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Reports each bad su, sp or acoef of the active cells of `equation` (eq: 1 pressure
// correction, 2 U, 3 V), a cell once for every bad value, in cell order. When there was one,
// `write_debug_datasets` dumps the state, the console asks for <RETURN> and the run stops;
// a clean equation returns at once. `with_indices`: the report shows each cell's column and row.
void CHECK_EQUATION(const CellGrid& grid, const FlowState& flow, float grav,
                    const Equation& equation, int eq, bool with_indices,
                    const std::function<void()>& write_debug_datasets);

}  // namespace quenlo2d
