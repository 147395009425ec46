/*
 * Estimates the time error of a completed step and proposes the length of the next.
 * TRUNCATION_ERROR_DT compares the rates of change of level, u and v with those the previous call
 * left in flow.change_rates, and proposal_of turns each error norm and its residual into a step.
 * The call must come while the flow still holds the step's old level and velocities beside the new
 * ones.
 */
#include "run/adaptive_step.hpp"

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace {

std::string values_line(const char* label, const float (&values)[3]) {
  std::string line = std::string(" ") + label;
  for (float v : values) line += "   " + quenlo::field_scientific(v, 12, 5);
  return line;
}

// Halve when the error or the residual is too large, double when either is well inside its
// limit, else keep the step; always within [dt_min, dt_max].
float proposal_of(float norm, float tolerance, float residual, float limit, float dt,
                  const HydroSettings& hydro) {
  // Tested first, so one value over its limit halves the step even when the other is tiny: 10 s
  // becomes 5 s, or dt_min if that is larger.
  if (norm > tolerance || residual > limit) return std::max(0.5f * dt, hydro.dt_min);
  if (norm < tolerance / 3.0f || residual < limit / 3.0f) return std::min(2.0f * dt, hydro.dt_max);
  return dt;
}

}  // namespace

TruncationEstimate TRUNCATION_ERROR_DT(const CellGrid& grid, const HydroSettings& hydro,
                                       FlowState& flow, Clock& clock, bool apply) {
  const float dt = clock.dt;
  TruncationEstimate e;
  float sum_sq[3] = {0.0f, 0.0f, 0.0f};
  // Serial on purpose: the sums must come out the same on every run.
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    // The pressure is gravity times the level, so dividing by grav gives a level rate in m/s.
    const float rate[3] = {std::abs(flow.p(i) - flow.previous_pressure(i)) / dt / hydro.grav,
                           std::abs(flow.u(i) - flow.u1(i)) / dt,
                           std::abs(flow.v(i) - flow.v1(i)) / dt};
    for (int k = 0; k < 3; ++k) {
      // With dt = 10 s, a rate of 0.003 after a stored 0.001 gives 0.002 * 10 / 2 = 0.01.
      const float error = std::abs(rate[k] - flow.change_rates(i, k + 1)) * dt / 2.0f;
      // Replaced only after the error has used the old rate, and without `apply` too, so the next
      // call compares with this step.
      flow.change_rates(i, k + 1) = rate[k];
      e.max_error[k] = std::max(e.max_error[k], error);
      sum_sq[k] += error * error;
    }
  }
  // At least 1, so that a grid without active cells gives norms of 0 rather than 0/0.
  const float cells = static_cast<float>(std::max(grid.num_active_cells, 1));
  const float tolerance[3] = {hydro.adapt_tol_wse, hydro.adapt_tol_u, hydro.adapt_tol_v};
  const float limit[3] = {hydro.adapt_res_wse, hydro.adapt_res_u, hydro.adapt_res_v};
  for (int k = 0; k < 3; ++k) {
    e.norm[k] = std::sqrt(sum_sq[k] / cells);
    e.proposal[k] =
        proposal_of(e.norm[k], tolerance[k], flow.residual_norms[k + 1], limit[k], dt, hydro);
  }
  namespace log = quenlo::log;
  log::console(" Truncation Error:");
  log::console(values_line("Max= ", e.max_error));
  log::console(values_line("Norm=", e.norm));
  log::console(values_line("dt=  ", e.proposal));
  log::diagnostic(" Truncation Error:");
  log::diagnostic(values_line("Max= ", e.max_error));
  log::diagnostic(values_line("Norm=", e.norm));
  log::diagnostic(values_line("dta= ", e.proposal));
  // The most demanding variable decides: from 10 s, proposals of 20, 10 and 5 s give 5 s.
  if (apply) clock.dt = std::min({e.proposal[0], e.proposal[1], e.proposal[2]});
  return e;
}

}  // namespace quenlo2d
