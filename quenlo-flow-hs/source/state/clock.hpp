#pragma once
// The run clock of the explicit program.

#include <cmath>

namespace flowhs {

struct Clock {
  double hydro_dt = 0.0;          // time step, s
  double step_length = 0.0;       // length of the step in progress, s (see step_seconds)
  int nsteps = 0;                 // steps of the run; the last ends on the run's end
  int step_index = 0;             // 1..nsteps inside the loop
  int step_number = 0;            // step_index + 1 after the time advance (progress lines)
  double start_hours = 0.0;       // model time at the first step, h
  double sim_time_hours = 0.0;    // simulation time, h
  double model_time_hours = 0.0;  // the time the forcing and outputs read, h
  double sim_time_seconds = 0.0;  // simulation time, s
  double run_end_hours = 0.0;     // end of the run, h
  float ramp = 0.0f;              // ramp factor 0..1 on boundary values and forcing
  double output_time = 0.0;       // time stamp for dataset writers, h

  // The clock after n steps from the start (summing steps drifts). The last step of the run
  // ends on its end, so that the last state is that of the time it is written for.
  void set_step(int n) {
    const bool last = n > 0 && n == nsteps;
    sim_time_seconds = last ? run_end_hours * 3600.0 : start_hours * 3600.0 + n * hydro_dt;
    sim_time_hours = last ? run_end_hours : start_hours + n * hydro_dt / 3600.0;
    model_time_hours = sim_time_hours;
  }

  // The time from the clock to the next state the run reaches, s: the outputs and samples of a
  // time claim the listed times up to half of it. Beyond the last step, a whole step.
  double until_next_seconds() const { return step_length > 0.0 ? step_length : hydro_dt; }

  // The length of step n (1..nsteps), s: the time step, or what is left of the run when the time
  // step does not divide its duration.
  double step_seconds(int n) const {
    if (n < nsteps) return hydro_dt;
    const double rest = run_end_hours * 3600.0 - (start_hours * 3600.0 + (n - 1) * hydro_dt);
    // A duration of whole steps keeps its last step whole, not a rounding away from it.
    return std::abs(rest - hydro_dt) <= 1e-6 * hydro_dt ? hydro_dt : rest;
  }
};

}  // namespace flowhs
