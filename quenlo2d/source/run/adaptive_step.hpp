#pragma once
// The adaptive time step: after each completed step, the local truncation error of the water
// level and of both velocity components, estimated from the change of their rates between two
// steps, and a proposal of a new step for each from that error and the last residuals.
#include "grid/cell_grid.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

struct TruncationEstimate {
  float max_error[3] = {};  // water level (m), u and v (m/s)
  float norm[3] = {};       // root mean square over the active cells
  float proposal[3] = {};   // proposed step for each, s
};

// Estimates and reports the errors of the step just completed and updates the stored rates.
// With `apply` the smallest proposal becomes the step.
TruncationEstimate TRUNCATION_ERROR_DT(const CellGrid& grid, const HydroSettings& hydro,
                                       FlowState& flow, Clock& clock, bool apply);

}  // namespace quenlo2d
