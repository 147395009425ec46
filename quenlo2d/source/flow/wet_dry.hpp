#pragma once
// Wetting and drying: depth and wet flag from the level, walls, gate schedules, poorly connected
// cells, ponds without an open boundary, the near-dry flag, starting values of newly wetted
// cells and the distance to the nearest dry cell.
#include <vector>

#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The wall distance is recomputed only when the wet flags change; this keeps the flags it was
// computed for.
struct WallDistanceCache {
  std::vector<std::int8_t> flags;  // idry when the distances were last computed
};

void WET_DRY(const CellGrid& grid, const HydroSettings& hydro, double time_hours,
             Boundaries& boundaries, FlowState& flow, WallDistanceCache& cache);

// What follows from the wet flags alone, the last stage of WET_DRY: the near-dry flags and, for
// the mixing length, the distance to the nearest dry cell. A hot start that restores the flags
// of the step it continues calls it again.
void WET_FLAGS_SET(const CellGrid& grid, const HydroSettings& hydro, FlowState& flow,
                   WallDistanceCache& cache);

// Dries every wet cell that no path through wet cells links to a river, water-level or
// cross-shore entry.
void WET_DRY_BOUNDARY_MASK(const CellGrid& grid, const Boundaries& boundaries, FlowState& flow);

}  // namespace quenlo2d
