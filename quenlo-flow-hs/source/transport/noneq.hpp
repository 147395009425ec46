#pragma once
// The non-equilibrium total-load transport step: per wet cell a capacity from the chosen formula
// set, relaxation towards it over an adaptation length (Lin 1984; Armanini and di Silvio 1988),
// advection by upwind or hybrid linear/parabolic face values, diffusion of the suspended share and
// bed-slope transport, all over one sediment interval. The exchange with the bed is summed into
// each cell's bed-change rate for the bed update that follows.

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "transport/net_state.hpp"

namespace flowhs {

// The cell and the terms of the update where a concentration first became not a number.
struct NetFailure {
  int cell = 0;  // 0 when every concentration is a number
  double E = 0, En = 0, S = 0, FX = 0, GY = 0, MX = 0, NY = 0, SBX = 0, SBY = 0;
};

// Shares of the transport step for one wet cell.
struct NetCellCapacity {
  double bed = 0, suspended = 0, total = 0;  // qb, qs, qt, m²/s
  double tau_mean = 0;                       // the stress behind the friction velocity, N/m²
};

// Capacity of one cell by the formula set of `capacity_formula`.
NetCellCapacity net_capacity(const NetSettings& s, const GrainConstants& grain, double depth,
                             double speed, double orbital, double period, double angle,
                             double dissipation, double tau_critical, double manning_n);

// Advances the concentration over one sediment interval of `elapsed` s (`sed_interval`, or what
// the steps that made it up lasted), adding the exchange to `rate`, from the old level in the
// records to the new one (`etan`, `qxn`, `qyn`) of the flow. Warnings for capped capacities go to
// the console in cell order. Returns the lowest cell whose concentration is not a number, after
// which the caller reports and ends the run.
NetFailure NONEQFAST(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                     const NetSettings& settings, const GrainConstants& grain, double elapsed,
                     NetState& state);

// The full-option variant of the step: grain constants from each cell's own grain size, a
// choice of bed-slope and diffusion schemes, zero-gradient inflow only, and transport rates from
// the new face discharges. No step of the run calls it.
NetFailure NONEQ(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const NetSettings& settings, const GrainConstants& grain, double elapsed,
                 NetState& state);

// Allocates the records and step arrays for `cells`: every record at rest with `D` = depth + the
// level, `Bst` 0.75, and no hard bottom.
void allocate_net_state(const Cells& cells, const Array<double>& eta, NetState& state);

}  // namespace flowhs
