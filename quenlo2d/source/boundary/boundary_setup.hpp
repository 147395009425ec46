#pragma once
// The boundary strings as the flow solver needs them: for every open boundary the faces through
// which water enters or leaves, grouped by kind, with one water-level slot per string (or per
// cell of a nested string), an inflow heading per river, and every remaining outside face as a
// wall.
#include "boundary/boundary_series.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"

namespace quenlo2d {

// Builds the flux, water-level, cross-shore and wall entries and the value arrays, and hands the
// tidal gates to the grid. Run once, after the strings are read and before the grid connectivity.
// Cross-shore strings need the wave model (`wave_active`). An entry is always an outside face of
// its own cell: a string cell without a suitable outside face, and a string cell that is not
// active, get no entry and a WARNING; a string left without entries is an ERROR.
void BOUNDARY_SETUP(const CellGrid& grid, const BoundaryCards& cards, const BoundarySeries& series,
                    bool wave_active, Boundaries& boundaries, BoundaryForcing& forcing);

}  // namespace quenlo2d
