#include "ascii/flp_file.hpp"

#include <algorithm>
#include <cmath>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "common/utility.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace {

constexpr double kSecondsPerHour = 3600.0;

// The date of record 1, in the form the card route gives it after its conversion.
void set_start_date(quenlo::Record& r, StartDate& date) {
  date.start_year = r.integer_in(0, 9999);  // a four-digit year, which the day count holds
  const int month_read = r.integer_in(0, 12);
  const int day_read = r.integer_in(0, 31);
  date.start_hour = r.integer_in(0, 24);
  // Zeros are a model without a start date, as a card file without one exports.
  if (month_read == 0 && day_read == 0) return;
  if (month_read == 0 || day_read == 0) r.fail("a start date needs both its month and its day");
  date.start_month = month_read;
  date.start_day = day_read;
  date.year_as_read = date.start_year;
  date.hour_as_read = static_cast<float>(date.start_hour);
  date.date_given = true;
  date.start_hours_jd =
      quenlo::JULIAN_DAY(date.start_year, date.start_month, date.start_day) * 24 + date.start_hour;
  date.year_start_hours_jd = quenlo::JULIAN_DAY(date.start_year, 1, 1) * 24;
  // The day of the year, which the start-date conversion turns back into month and day while it
  // forms the reference time of the result files.
  date.day_of_year = quenlo::JULIAN_DAY(date.start_year, date.start_month, date.start_day) -
                     quenlo::JULIAN_DAY(date.start_year, 1, 1) + 1;
  int year = date.start_year, month = date.start_month, day = date.day_of_year;
  quenlo::DAYS_BEFORE_MONTH(year, month, day, date.start_hour, date.month_end_days,
                            date.ref_julian_date);
}

// The next relaxation factor of a record: an equation relaxed by 0 or less never moves (or
// divides by 0), so such a factor is refused where it is read.
float relaxation_factor(quenlo::Record& r, const char* variable) {
  const double factor = r.real();
  if (!(factor > 0.0)) {
    r.fail(std::string("the relaxation factor of ") + variable + " must be above 0, found " +
           r.field(r.position() - 1));
  }
  return static_cast<float>(factor);
}

// The next physical constant of record 13: one of zero or below would divide by zero in the
// level, the depth or the wall law.
float positive_constant(quenlo::Record& r, const char* name) {
  const float value = r.real_float();
  if (!(value > 0.0f))
    r.fail(std::string(name) + " must be above 0, found " + r.field(r.position() - 1));
  return value;
}

}  // namespace

void READ_FLP_FILE(const std::filesystem::path& file, FlpTarget t) {
  quenlo::TextReader reader(file);
  auto record = [&](int count, const char* subject) { return reader.read_values(count, subject); };

  quenlo::Record date = record(4, "the start date (year, month, day, hour)");
  set_start_date(date, t.date);
  (void)record(1, "the start toggle");  // every run of this route starts cold
  t.hydro.turbulence_model = record(1, "the turbulence model").integer_in(0, 5);
  quenlo::Record visc = record(2, "the eddy-viscosity coefficients");
  t.hydro.cvisbot = visc.real_float();
  t.hydro.cvishor = visc.real_float();
  t.hydro.max_iterations = record(1, "the maximum number of iterations").integer_in(0, 1000000);
  t.hydro.print_step_interval = 1;
  t.hydro.print_iteration_interval = 20;

  quenlo::Record step = record(1, "the time step");
  const double dt = step.real();
  if (!(dt > 0.0)) step.fail("the time step must be positive");
  const double start_time = record(1, "the start time").real();
  quenlo::Record steps = record(1, "the number of time steps");
  t.hydro.total_steps = steps.integer();
  if (t.hydro.total_steps < 0) steps.fail("the number of time steps must not be negative");
  quenlo::Record ramp = record(1, "the number of ramp steps");
  t.clock.ramp_steps = ramp.integer();
  if (t.clock.ramp_steps < 0) ramp.fail("the number of ramp steps must not be negative");
  t.clock.dt_base = dt;
  t.clock.dt = static_cast<float>(dt);
  t.hydro.timestep_given = true;
  t.clock.ramp_duration = t.clock.ramp_steps * dt / kSecondsPerHour;
  t.clock.ramp_given = t.clock.ramp_duration;
  t.clock.end_time = std::max(t.hydro.total_steps, t.clock.ramp_steps) * dt + start_time;
  t.clock.duration_run = t.clock.end_time / kSecondsPerHour;
  CLOCK_START(t.clock, start_time);
  t.clock.ramp_factor =
      t.clock.ramps() ? cosine_ramp(t.clock.time_hours, t.clock.ramp_duration) : 1.0f;

  quenlo::Record relax = record(3, "the relaxation factors of u, v and p");
  t.hydro.relax_factors[static_cast<int>(EquationIndex::u_momentum)] =
      relaxation_factor(relax, "u");
  t.hydro.relax_factors[static_cast<int>(EquationIndex::v_momentum)] =
      relaxation_factor(relax, "v");
  t.hydro.relax_factors[8] = relaxation_factor(relax, "p");
  t.hydro.matrix_solver = record(1, "the matrix solver").integer_in(1, 4);
  t.hydro.advection_scheme = record(1, "the advection scheme").integer_in(0, 3);
  quenlo::Record physics =
      record(5, "density, viscosity, gravity, log-law and von Karman constants");
  HydroSettings& h = t.hydro;
  h.water_density = physics.real_float();
  h.viscos = positive_constant(physics, "the kinematic viscosity");
  h.grav = positive_constant(physics, "gravity");
  h.elog = positive_constant(physics, "the log-law constant");
  h.cappa = positive_constant(physics, "the von Karman constant");
  h.grav_sqrt = std::sqrt(h.grav);
  t.flow.vis.fill(h.viscos);

  t.hydro.coriolis = record(1, "the Coriolis parameter").real_float();
  t.hydro.drying_depth = record(1, "the drying depth").real_float();
  quenlo::Record wind = record(1, "the wind control");
  const int wind_control = wind.integer();
  if (wind_control != 0 && wind_control != 1) {
    quenlo::log::console(" Wind control number only 0 or 1 allowed");
    quenlo::log::console(" Check file *.fwp");
    quenlo::stop_run(wind.where().text() + ": wind control " + std::to_string(wind_control));
  }
  t.switches.wind_ascii_on = wind_control == 1;
  quenlo::Record wave = record(2, "the wave and breaking eddy-viscosity coefficients");
  t.hydro.eddy_visc_wave = wave.real_float();
  t.hydro.eddy_visc_breaking = wave.real_float();
  t.hydro.friction_input_type = record(1, "the friction input type").integer_in(1, 3);
}

}  // namespace quenlo2d
