#pragma once
// The run clock of the explicit program.

namespace flowhs {

struct Clock {
  double hydro_dt = 0.0;          // time step, s
  int nsteps = 0;                 // steps of the run
  int step_index = 0;             // 1..nsteps inside the loop
  int step_number = 0;            // step_index + 1 after the time advance (progress lines)
  double start_hours = 0.0;       // model time at the first step, h
  double sim_time_hours = 0.0;    // simulation time, h
  double model_time_hours = 0.0;  // the time the forcing and outputs read, h
  double sim_time_seconds = 0.0;  // simulation time, s
  double run_end_hours = 0.0;     // end of the run, h
  float ramp = 0.0f;              // ramp factor 0..1 on boundary values and forcing
  double output_time = 0.0;       // time stamp for dataset writers, h

  // The clock after n steps from the start (summing steps drifts).
  void set_step(int n) {
    sim_time_seconds = start_hours * 3600.0 + n * hydro_dt;
    sim_time_hours = start_hours + n * hydro_dt / 3600.0;
    model_time_hours = sim_time_hours;
  }
};

}  // namespace flowhs
