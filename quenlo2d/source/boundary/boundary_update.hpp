#pragma once
// Boundary values of each step, ramped: the water level (and nested velocity) of every slot, the
// discharge of every river, and the river's spread over its cells by conveyance.
#include <optional>
#include <vector>

#include "common/records.hpp"

#include "boundary/boundary_series.hpp"
#include "boundary/tidal_constituents.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// The card-file route: each slot's level from its series or the tide at `time_hours`, times the
// ramp; nested level-and-velocity slots also get their velocity.
void WSE_BC_UPDATE(const TidalConstituents& tides, const Clock& clock, BoundarySeries& series,
                   Boundaries& boundaries);

// The card-file route: each river's discharge, its "Flow" per cell times the string's cell
// count (inactive cells included), times the ramp, m^3/s; none in a spin-up step.
void FLUX_BC_UPDATE(const Clock& clock, BoundarySeries& series, BoundaryForcing& forcing);

// Copies the card-route series into the flat tables in seconds that the older input route
// reads, once at start-up, for the export of the model and the wave coupling's mean level.
void FLUX_BC_ALLOC(const BoundarySeries& series, BoundaryForcing& forcing);

// The older route's per-step updates from the flat tables in seconds, which hold their first
// value before they start and their last after they end. The water level covers the series and
// tidal slots.
void FLUX_BC_UPDATE_ASCII(const Clock& clock, BoundaryForcing& forcing);
// The water level goes into the same slots as on the card route. A type-3 slot gives each of its
// entries its own level and velocity, interpolated between the two snapshots around the time;
// later snapshots are read from the open water-level file `feed` as the run reaches them, until
// a snapshot's time (s) reaches the bound given with the slot.
void WSE_BC_UPDATE_ASCII(const TidalConstituents& tides, const Clock& clock,
                         BoundaryForcing& forcing, std::optional<quenlo::TextReader>& feed,
                         Boundaries& boundaries);

// At every nonlinear iteration: shares each river's discharge among its wet ghost cells in
// proportion to h^(1+e)/n times the face width, sets the ghosts' velocity along the inflow
// heading and the boundary face fluxes (signed along +x and +y).
void RIVER_BC_DISTRIBUTE(const CellGrid& grid, const Boundaries& boundaries,
                         const BoundaryForcing& forcing, FlowState& flow);

}  // namespace quenlo2d
