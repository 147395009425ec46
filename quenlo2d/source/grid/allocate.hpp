#pragma once
// Creates the per-cell arrays once the cell count is known; per-face arrays get `face_slots`
// faces per cell, the most that any cell of the grid has.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

void ALLOC_CELL_ARRAYS(int num_cells, int face_slots, CellGrid& grid, FlowState& flow,
                       Equation& equation);

// The wind and pressure arrays that the forcing switches ask for.
void ALLOC_FORCING_ARRAYS(int num_cells, const ForcingSwitches& switches, AtmosphericForcing& f);

}  // namespace quenlo2d
