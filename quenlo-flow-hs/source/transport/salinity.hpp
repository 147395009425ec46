#pragma once
// Depth-averaged salinity carried by the flow: per salinity interval, upwind advection with the
// interval's mean face discharges and horizontal diffusion with the eddy viscosity, in a
// conservative finite-volume balance over each computed cell. Salinity in ppt.

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

struct SalinityState {
  Array<float> S_new;            // new salinity of the last update, ppt
  Array<float> diffusivity;      // horizontal diffusion coefficient, m²/s
  Array<double> volume;          // water volume at the last update, m³
  Array<double> sum_qx, sum_qy;  // face discharge × step since the last update, m³/m
  Array<float> flux_x, flux_y;   // salt flux through the west and south faces, ppt·m³/s
  float elapsed = 0.0f;          // s since the last update
  double interval = 0.0;         // s, 0 for every step
  std::vector<bool> warned_end;  // per boundary series: its end has been reported
};

// Every cell at `initial` ppt, with the volume of the level `eta`.
SalinityState INITIALIZE_SALINITY(const Cells& cells, const Array<double>& eta, double interval,
                                  Array<float>& salinity, float initial);

// One time step of the salinity: sums the new discharges and, when the interval is complete, sets
// the boundary salinities at `t_hours` and advances every computed cell.
void UPDATE_SALINITY(const Cells& cells, const FlowState& flow, Boundaries& boundaries,
                     double hydro_dt, double t_hours, SalinityState& state, Array<float>& salinity);

// The advance over `elapsed` seconds with the mean discharges in `sum_qx`, `sum_qy`.
void UPDATE_SALT_CONC(const Cells& cells, const FlowState& flow, float elapsed,
                      SalinityState& state, Array<float>& salinity);

}  // namespace flowhs
