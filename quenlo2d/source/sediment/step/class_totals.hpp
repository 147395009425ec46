#pragma once
// What a graded bed derives from its classes each step: hiding and exposure among the classes,
// the characteristic diameters of the mixing layer, and the class totals of the water.
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/cell_waves.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The hiding and exposure factor of every class in every active cell: among the mixing layer's
// classes (Wu, Wang and Jia 2000), or of the one transported size against the cell's median, or
// of a tracer class against the bed.
void HIDING_EXPOSURE(const CellGrid& grid, const SedimentSettings& s, SedimentState& sed);

// D35, D50 and D90 of the mixing layer of every active cell, from the cumulative fractions
// interpolated in the logarithm between the class limits.
void SEDPERCENT(const CellGrid& grid, SedimentState& sed);

// The totals over the classes of every active cell: concentration, capacity, the
// concentration-weighted suspended share, and the total-load transport vector (m^2/s of
// grains: advection, diffusion of the suspended part, bed load down the slope, and the waves'
// rate along their direction); zero in dry and gate cells. With the bed-slope friction on, the
// slope factor of the flow's friction follows the bed as it now lies.
void SEDTOTAL(const CellGrid& grid, const HydroSettings& hydro, const SedimentSettings& s,
              FlowState& flow, const CellWaves& waves, SedimentState& sed);

}  // namespace quenlo2d
