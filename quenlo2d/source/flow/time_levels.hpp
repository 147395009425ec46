#pragma once
// The two time levels of the flow: the current one, which the iterations change, and the last
// accepted one, which the unsteady terms read.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// The current level becomes the previous level (the last action of an accepted step), the
// velocity through every face of the active cells with it.
void STORE_PREVIOUS_LEVEL(const CellGrid& grid, FlowState& flow);

// The velocity through each face of the active cells, its flux over its area, as the previous
// level of the face fluxes.
void keep_face_velocities(const CellGrid& grid, FlowState& flow);

// The current level is set back to the previous level (a failed attempt is discarded). The wet
// flags are not restored: the wetting and drying recomputes them from the restored levels.
void RESTORE_PREVIOUS_LEVEL(FlowState& flow);

}  // namespace quenlo2d
