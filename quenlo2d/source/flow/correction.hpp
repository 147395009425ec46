#pragma once
// The correction that closes each nonlinear iteration, and the cell values of an accepted step.
#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Applies the pressure correction: ghosts without a level of their own follow their cells, the
// velocities take the SIMPLEC correction, the fluxes the correction of the equation's
// coefficients, p a relaxed share of it; then the depth and the boundary fluxes.
void PVFC(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& boundaries,
          const Equation& eq, FlowState& flow);

// Cell velocities from the face fluxes, the water level, and the velocities of the ghosts behind
// water-level and cross-shore strings.
void VELFACE_ETA(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& boundaries,
                 FlowState& flow);

}  // namespace quenlo2d
