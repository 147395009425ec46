#pragma once
// The sediment set-up: the size classes with their grain properties, the bed and its layers,
// the hard bottom and the per-cell arrays of the sediment step.
#include <string>

#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Sizes and fills the sediment state from the settings and the flow's bed. Class diameters
// become metres. Concentrations start at zero; the bed at the flow's bed elevation.
// The hard bottom comes from the grid file `grid_file` when a hard-bottom dataset is named.
// `waves_coupled`: a wave model or wave datasets give the cells their waves.
SedimentState SED_INIT(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& b,
                       const FlowState& flow, SedimentSettings& s,
                       const std::string& grid_file = {}, bool waves_coupled = false);

// Reads the hard-bottom depths (positive down, -999 where there is none) of the grid file into
// hardzb and the list of hard-bottom cells; a hard bottom above the bed is lowered to the bed
// with a warning. Returns false when no cell has one. A dataset that cannot be read is an ERROR.
bool HARD_BOTTOM_READ(const CellGrid& grid, const FlowState& flow, const std::string& grid_file,
                      const std::string& path, SedimentState& sed);

}  // namespace quenlo2d
