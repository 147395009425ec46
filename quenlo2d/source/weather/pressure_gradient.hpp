#pragma once
// The force of the atmospheric-pressure gradient on the water column.
#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// ∇p_atm / ρw at every active cell (m/s²) by the Green–Gauss sum of the face pressures. A face
// toward a ghost cell or toward a cell outside the wind grid takes the cell's own pressure, so
// uniform pressure gives no force anywhere. At a boundary face the component normal to it is
// the mean of that of the inner neighbours across the opposite faces (ghosts count 0). A cell
// outside the wind grid has no gradient.
void GRADIENT_FACES(const CellGrid& grid, const Boundaries& boundaries, float water_density,
                    AtmosphericForcing& forcing);

// forcex, forcey of an outer iteration: the summed forcing of the step less h·∇p_atm/ρw.
void APPLY_PRESSURE_GRADIENT(const CellGrid& grid, const AtmosphericForcing& forcing,
                             FlowState& flow);

}  // namespace quenlo2d
