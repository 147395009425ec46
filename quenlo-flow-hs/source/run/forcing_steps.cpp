/*
 * Sets up and then advances the forcing of a run: wind curve, gridded wind, pressure, waves and
 * radiation stresses, each behind its own switch. INITIALIZE_STRESSES has to run first, since
 * UPDATE_FORCING continues from the wave records, wind curve and weather state it leaves in the
 * model. Radiation-stress records can also be passed on to the solution file through a function
 * built here.
 */
#include "run/forcing_steps.hpp"

#include "boundary/strings.hpp"
#include "boundary/wabc.hpp"
#include "cards/global_procedures.hpp"
#include "forcing/forcing_update.hpp"
#include "forcing/gridded_weather.hpp"
#include "forcing/wave_datasets_file.hpp"
#include "forcing/wind_drag.hpp"
#include "output/dataset_output.hpp"

namespace flowhs {

namespace {

// New outputs carry the run's reference time and the grid's multi-datasets group.
OutputConventions output_conventions(const Model& model) {
  // The start is given as a day of the year, so the month begins at 0. Year and day are local
  // copies, which leaves the run settings untouched.
  const RunSettings& run = model.settings.run;
  int year = run.start_year, month = 0, day = run.start_day_of_year;
  OutputConventions c;
  COMPUTE_REFTIME(year, month, day, static_cast<int>(run.start_hour), c.reference_julian);
  c.vectors_at_centres = model.settings.output.vector_output_at_centers;
  c.grid_datasets_name = model.cells.grid_datasets_name;
  c.grid_guid = model.cells.grid_guid;
  return c;
}

// Where the radiation-stress records go: the solution file beside the velocities, when asked.
std::function<void(double, std::span<const float>)> stress_output(const Model& model) {
  const ForcingSettings& forcing = model.settings.forcing;
  const OutputSettings& output = model.settings.output;
  // The function returned here is empty when no stress output is wanted; calling an empty
  // std::function throws, so it has to be tested first.
  if (!forcing.output_waveinfo || output.solution_file.empty()) return {};
  // The model is captured by reference and must outlive the function, while the conventions are
  // worked out once and held by value.
  return [&model, conventions = output_conventions(model)](double t_hours,
                                                           std::span<const float> values) {
    VEXA_STRESS_OUTPUT(t_hours, values, model.settings.output.solution_file,
                       model.settings.output.velocity_path, conventions);
  };
}

}  // namespace

void INITIALIZE_STRESSES(Model& model) {
  ForcingSettings& forcing = model.settings.forcing;
  const double angle = model.settings.run.grid_angle;
  // Set-up works from sim_time_hours, whereas UPDATE_FORCING works from model_time_hours.
  const double t = model.clock.sim_time_hours;
  const double dt = model.settings.run.hydro_dt;
  if (model.values.wind_on) {
    // A wind curve that ends before the run would be extrapolated; stop as a series does.
    Array<float> times(static_cast<int>(forcing.wind_curve_times.size()));
    // The Array counts from 1 and the vector from 0, hence the shift by one.
    for (int k = 1; k <= times.size(); ++k)
      times(k) = forcing.wind_curve_times[static_cast<std::size_t>(k - 1)];
    // A curve with a single time, or none, is not checked against the run's length.
    if (times.size() > 1) check_end_of_forcing(times, model.settings.run.duration_run);
    INITIALIZE_WIND_CURVE(forcing, angle, model.wind_curve);
  }
  if (forcing.spatial_wind_on)
    INITIALIZE_SPATIAL_WIND(forcing, angle, model.cells, t, "wind_search.log", model.weather);
  // This call has no switch around it, unlike the pressure update, which runs only with
  // spatial_pressure_on.
  INITIALIZE_PRESSURE(forcing, model.cells, t, model.weather, model.forcing.pressure_head);
  if (model.values.waves_on) {
    // The reader lasts only for this block, and each update makes a new one; what must last
    // between steps is held in wave_records and waves.
    VexaWaveDatasets reader(forcing.wave_file);
    INITIALIZE_WAVES(reader, forcing, angle, model.cells, t, dt, model.wave_records, model.waves);
  }
  if (model.values.rad_stress_on) {
    VexaWaveDatasets reader(forcing.wave_rstress_file);
    INITIALIZE_RAD_STRESS(reader, forcing, model.cells, t, dt, model.wave_records,
                          stress_output(model));
  }
  // The flag is true when a wind curve, gridded wind or radiation stress is on. Waves or pressure
  // alone do not set it.
  INITIALIZE_WABC(model.cells,
                  model.values.wind_on || forcing.spatial_wind_on || model.values.rad_stress_on,
                  model.boundaries);
}

// Called with the clock already at the step's time, as both the time and the ramp are read from
// it.
void UPDATE_FORCING(Model& model) {
  const ForcingSettings& forcing = model.settings.forcing;
  const double angle = model.settings.run.grid_angle;
  const Clock& clock = model.clock;
  const double t = clock.model_time_hours;
  // The stresses and the waves are read from different files but share wave_records.
  if (model.values.rad_stress_on) {
    VexaWaveDatasets reader(forcing.wave_rstress_file);
    UPDATE_RAD_STRESS(reader, forcing, model.cells, model.flow, t, clock.ramp, model.wave_records,
                      model.forcing, stress_output(model));
  }
  if (model.values.waves_on) {
    VexaWaveDatasets reader(forcing.wave_file);
    UPDATE_WAVES(reader, forcing, angle, model.cells, model.flow, model.values.gravity, t,
                 clock.ramp, model.wave_records, model.waves);
  }
  // Both kinds of wind update model.forcing; when both are on, the gridded wind comes second.
  if (model.values.wind_on)
    UPDATE_WIND_CURVE(forcing, angle, t, clock.ramp, model.wind_curve, model.forcing);
  if (forcing.spatial_wind_on)
    UPDATE_SPATIAL_WIND(model.cells, t, clock.ramp, model.weather, model.forcing);
  // Pressure is the one forcing here that is not given the ramp.
  if (forcing.spatial_pressure_on) UPDATE_PRESSURE(model.cells, t, model.weather, model.forcing);
}

}  // namespace flowhs
