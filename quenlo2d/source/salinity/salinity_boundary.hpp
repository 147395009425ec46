#pragma once
// The salinity of the water that enters the grid: one series per open boundary string of the
// flow, read from the string's group of the parameter file ("Sal_Times" in hours, "Salinity"
// in ppt), applied through the flow's own open faces of the string.
#include <string>

#include "boundary/boundary_cards.hpp"
#include "boundary/boundary_series.hpp"
#include "grid/cell_grid.hpp"
#include "salinity/salinity_state.hpp"
#include "state/boundaries.hpp"

namespace quenlo2d {

// One record per string: water-level strings, the tidal string, nested water-level strings,
// river strings, and then empty records for the strings that carry no salinity (nested
// level-and-velocity and cross-shore strings). A string without "Sal_Times" stops the run.
void SAL_BC_INIT(const std::string& params_file, const BoundaryCards& cards,
                 const BoundarySeries& series, const Boundaries& flow_boundaries,
                 SalinityState& state);

// The salinity of every string at `time_hours`: linear in time, the first interval extended
// before the start, the last sample held after the end.
void SAL_BOUNDARY_VALUES(double time_hours, SalinityState& state);

}  // namespace quenlo2d
