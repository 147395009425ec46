#pragma once
// The sediment set-up: the size classes with their grain properties, the bed and its layers,
// the hard bottom and the per-cell arrays of the sediment step.
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Sizes and fills the sediment state from the settings and the flow's bed. Class diameters
// become metres. Concentrations start at zero; the bed at the flow's bed elevation.
SedimentState SED_INIT(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& b,
                       const FlowState& flow, SedimentSettings& s);

}  // namespace quenlo2d
