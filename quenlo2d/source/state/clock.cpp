#include "state/clock.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlo2d {

namespace {
constexpr double kSecondsPerHour = 3600.0;
constexpr double kDoublingResidual = 1.0e-4;      // a reduced step doubles only after convergence
constexpr double kDivergentFraction = 0.0078125;  // 1/128: below this the run is divergent

void set_time_from_steps(Clock& clock) {
  clock.time = clock.start_time + clock.dt_base * clock.steps;
  clock.time_hours = clock.time / kSecondsPerHour;
}

// The current step in base steps: a power of two, so the sum of them is exact.
double step_fraction(const Clock& clock) {
  if (!(clock.dt_base > 0.0) || !(clock.dt > 0.0f)) return 0.0;
  return std::exp2(std::round(std::log2(static_cast<double>(clock.dt) / clock.dt_base)));
}
}  // namespace

void CLOCK_START(Clock& clock, double start_time) {
  clock.start_time = start_time;
  clock.steps = 0.0;
  clock.dt = static_cast<float>(clock.dt_base);
  clock.dt_check_time = start_time;
  clock.ntime = 0;
  set_time_from_steps(clock);
}

float cosine_ramp(double time_hours, double ramp_duration) {
  if (!(ramp_duration > 0.0)) return 1.0f;
  const double t = std::min(time_hours, ramp_duration);
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t / ramp_duration));
}

float linear_ramp(const Clock& clock, double time_hours) {
  if (!clock.ramps()) return 1.0f;
  return static_cast<float>(std::min(time_hours / clock.ramp_duration, 1.0));
}

void ADVANCE_CLOCK(Clock& clock) {
  ++clock.ntime;
  if (clock.ntime <= clock.spinup_steps) {
    // Spin-up: steps grow from 2/(n+1) to 1 base step at the start time.
    clock.dt = static_cast<float>(static_cast<double>(clock.ntime + 1) * clock.dt_base /
                                  static_cast<double>(clock.spinup_steps + 1));
    return;
  }
  if (clock.time >= clock.dt_check_time - kTimeTolerance) {
    clock.dt_check_time += 2.0 * clock.dt_base;
    if (static_cast<double>(clock.rcrit) < kDoublingResidual) {
      clock.dt = static_cast<float>(std::min(2.0 * static_cast<double>(clock.dt), clock.dt_base));
    }
  }
  clock.steps += step_fraction(clock);
  set_time_from_steps(clock);
  clock.ramp_factor = cosine_ramp(clock.time_hours, clock.ramp_given);
}

bool REDUCE_CLOCK(Clock& clock) {
  if (clock.in_spinup()) {
    // The spin-up steps all stand at the start time; only the step shrinks.
    clock.dt *= 0.5f;
    return static_cast<double>(clock.dt) > clock.dt_base * kDivergentFraction;
  }
  clock.dt_check_time = std::max(clock.dt_check_time, clock.time);
  const double old_fraction = step_fraction(clock);
  clock.dt *= 0.5f;
  clock.steps = std::max(0.0, clock.steps - old_fraction) + step_fraction(clock);
  set_time_from_steps(clock);
  // The shorter attempt ends at another time, and its boundaries take that time's ramp.
  clock.ramp_factor = cosine_ramp(clock.time_hours, clock.ramp_given);
  return static_cast<double>(clock.dt) > clock.dt_base * kDivergentFraction;
}

IterationVerdict iteration_verdict(int k, const float (&residuals)[3], float& rcrit00,
                                   const IterationLimits& limits, const char** message) {
  const float rcrit = std::max({residuals[0], residuals[1], residuals[2]});
  if (message != nullptr) *message = nullptr;
  if (k <= 2) {
    rcrit00 = rcrit;
  } else if (!std::isfinite(rcrit)) {
    // A ruined solve passes every comparison below; it fails the attempt.
    return IterationVerdict::reduce;
  } else if (rcrit >= 1.0e-4f) {
    // Below the doubling limit the growth tests would only see rounding noise in calm water.
    if (rcrit > 100.0f * rcrit00) {
      if (message != nullptr) *message = "rcrit > 100.0*rcrit00 ";
      return IterationVerdict::reduce;
    }
    if (limits.adaptive_timestep && rcrit > rcrit00) {
      if (message != nullptr) *message = "adaptive_timestep .and. rcrit.gt.rcrit00";
      return IterationVerdict::reduce;
    }
  }
  if (k > 2) {
    if (rcrit <= 1.0e-4f * rcrit00) return IterationVerdict::converged;
    if (residuals[0] <= 1.0e-9f && residuals[1] <= 1.0e-7f && residuals[2] <= 1.0e-7f) {
      return IterationVerdict::converged;
    }
    if (k == limits.max_iterations &&
        (residuals[0] >= 0.001f || residuals[1] >= 0.01f || residuals[2] >= 0.01f)) {
      return IterationVerdict::reduce;
    }
  }
  return k >= limits.max_iterations ? IterationVerdict::limit_reached
                                    : IterationVerdict::continue_iterating;
}

}  // namespace quenlo2d
