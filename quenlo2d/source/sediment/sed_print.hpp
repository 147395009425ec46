#pragma once
// The sediment block of the start-up report, on the console and in the diagnostic file.
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Writes whether transport is on and, if so, its model, formula, grains and classes,
// adaptation, bed, scaling and numerical settings. `sed` is read only when transport is on.
// `dt` is the flow's time step, s.
void SED_PRINT(const SedimentSettings& s, const SedimentState& sed, const CellGrid& grid,
               const HydroSettings& hydro, double dt);

}  // namespace quenlo2d
