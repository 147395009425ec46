#pragma once
// The flow run's clock: simulation time, time step, spin-up, recovery doubling, reduction and
// the ramp. Times are held in double precision and derived from a count of base steps, so that a
// run of months lands exactly on every output time; the physics reads the float step `dt`.
#include <cstdint>

namespace quenlo2d {

// Two times closer than this are the same time, s.
inline constexpr double kTimeTolerance = 0.001;

// The start date of the run as given by its cards, and what it converts to.
struct StartDate {
  int start_year = 0;   // two digits as read, four after the conversion
  int start_month = 0;  // 1..12
  int start_day = 0;    // day of the year as read, day of the month after the conversion
  int start_hour = 0;   // whole hours
  int day_of_year = 0;  // as read from the date card, kept so the conversion can be redone
  int year_as_read = 0;
  bool date_given = false;
  float hour_as_read = 0.0f;     // h
  int start_hours_jd = 0;        // hours since the day count's origin at the start of the run
  int year_start_hours_jd = 0;   // hours since the day count's origin at 1 January of that year
  double ref_julian_date = 0.0;  // reference time written into result files, days
  int month_end_days[12] = {};
};

struct Clock {
  double time = 0.0;           // simulation time, s
  double time_hours = 0.0;     // time / 3600, h
  double start_time = 0.0;     // s
  double end_time = 0.0;       // s (run duration x 3600)
  double duration_run = 0.0;   // h
  double dt_base = 0.0;        // the step of the time-step card, s
  double dt_check_time = 0.0;  // earliest time at which a reduced step may double again, s
  double steps = 0.0;          // base steps since start_time: the sum of dt / dt_base
  float dt = 0.0f;             // current step, s; always dt_base times a power of two
  std::int64_t ntime = 0;      // steps taken, 0 before the first
  int spinup_steps = 0;        // steps at the start time with a growing step
  int ramp_steps = 0;
  double ramp_duration = 0.0;  // h; from the cards, never shorter than one base step
  // The ramp as the cards give it, h, which may be shorter than a step or none: a step cut
  // short takes the ramp of its own time over this length, as a run at the shorter step does.
  double ramp_given = 0.0;
  float ramp_factor = 0.0f;  // 0..1, multiplies boundary values and wind stress
  float rcrit = 10000.0f;    // largest residual norm after the last iteration

  bool in_spinup() const { return ntime >= 1 && ntime <= spinup_steps; }
  // The factor of a prescribed inflow, a river's discharge: the ramp, and none in a spin-up
  // step. Spin-up steps stand at the start time, so no time carries what they would bring in;
  // they settle the flow under the start's levels and forcing alone.
  float inflow_factor() const { return in_spinup() ? 0.0f : ramp_factor; }
  // A ramp of more than one whole step: the forcing starts from none before the first step.
  // Every step takes the cosine factor of its own time whatever the ramp's length, so a ramp of
  // one step gives the whole forcing at the first step and one of 1.5 steps three quarters.
  bool ramps() const { return ramp_steps > 1 && ramp_duration > 0.0; }
  bool finished() const { return time >= end_time - kTimeTolerance; }
};

// Sets the time and step at the start of a run: time = start_time, dt = dt_base.
void CLOCK_START(Clock& clock, double start_time);

// The ramp factor 0.5 - 0.5 cos(pi t / T) for t and T in hours; 1 when T is not positive.
float cosine_ramp(double time_hours, double ramp_duration);

// The straight ramp min(t / T, 1) of the first wave state at the start of a run, t in hours; 1
// when the ramp is one whole step or less.
float linear_ramp(const Clock& clock, double time_hours);

// Step control at the start of a step: counts the step, sets the spin-up step or doubles a reduced
// step when allowed, advances the time and computes the cosine ramp (1 for a ramp of no length).
void ADVANCE_CLOCK(Clock& clock);

// Halves the step and moves the time back to the start of the failed step plus the new step.
// Returns false when the halved step has reached 1/128 of the base step (the run is divergent).
bool REDUCE_CLOCK(Clock& clock);

// What the nonlinear iteration does after iteration k: go on, accept the step because it has
// converged, accept it because the iteration limit is run through, or reduce it.
enum class IterationVerdict { continue_iterating, converged, limit_reached, reduce };

struct IterationLimits {
  int max_iterations = 0;
  bool adaptive_timestep = false;
};

// The convergence and divergence tests after iteration `k` with the three residual norms
// (pressure correction, U, V); `rcrit00` is the step's reference residual, updated here for
// k <= 2. `message` receives the console line of a divergence test, if any.
IterationVerdict iteration_verdict(int k, const float (&residuals)[3], float& rcrit00,
                                   const IterationLimits& limits, const char** message);

}  // namespace quenlo2d
