#pragma once
// Depth-averaged salinity carried by the flow: per salinity interval, upwind advection with the
// interval's mean face discharges and horizontal diffusion with the eddy viscosity, in a
// conservative finite-volume balance over each computed cell. Salinity in ppt.

#include <vector>

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "transport/runaway.hpp"
#include "transport/scalar_transport.hpp"

namespace flowhs {

struct SalinityState {
  ScalarTransport transport;     // fluxes in ppt·m³/s
  float elapsed = 0.0f;          // s since the last update
  double interval = 0.0;         // s, 0 for every step
  std::vector<bool> warned_end;  // per boundary series: its end has been reported
};

// Every cell at `initial` ppt, with the volume of the level `eta`.
SalinityState INITIALIZE_SALINITY(const Cells& cells, const Array<double>& eta, double interval,
                                  Array<float>& salinity, float initial);

// Salinities far from the previous level and the boundary values have run away: this many ppt
// beyond them at least.
inline constexpr double salinity_runaway_floor = 1.0;  // ppt

// One time step of `step` s (the time step `hydro_dt`, or less at the end of the run) of the
// salinity: sums the new discharges and, when the interval is complete, sets the boundary
// salinities at `t_hours` and advances every computed cell over the time the interval lasted.
// Returns the first computed cell that ran away, if any.
Runaway UPDATE_SALINITY(const Cells& cells, const FlowState& flow, Boundaries& boundaries,
                        double step, double hydro_dt, double t_hours, SalinityState& state,
                        Array<float>& salinity);

}  // namespace flowhs
