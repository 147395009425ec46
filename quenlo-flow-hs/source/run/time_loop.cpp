/*
 * Carries the model from its start time to the end of the run. PREPARE_TIME_LOOP has to come
 * first, as it sets the step count, the ramp and the clock that the rest reads. RUN_TIME_LOOP then
 * calls TIME_STEP for steps 1 to nsteps: each applies boundary values and writes outputs for the
 * old time, computes friction, momentum, continuity and transport, and moves the clock on last.
 * FINISH_AT_RUN_END repeats only the boundary, output and statistics part for the final state. All
 * state lives in the Model passed along.
 */
#include "run/time_loop.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "boundary/setup_adjustment.hpp"
#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "flow/continuity.hpp"
#include "flow/friction.hpp"
#include "flow/momentum.hpp"
#include "forcing/forcing_update.hpp"
#include "output/transport_outputs.hpp"
#include "run/hot_start.hpp"
#include "run/setup.hpp"
#include "run/transport_step.hpp"

namespace flowhs {

void PREPARE_TIME_LOOP(Model& model) {
  Clock& clock = model.clock;
  clock.hydro_dt = model.settings.run.hydro_dt;
  // Written as a negation so that NaN, for which the comparison is false, is refused too.
  if (!(clock.hydro_dt > 0.0))
    quenlo::fatal_error(fmt::format(
        "ERROR: {}: HYDRO_TIMESTEP must be above 0 s, found {}",
        std::filesystem::path(model.settings.run.card_file).filename().string(), clock.hydro_dt));
  clock.start_hours = clock.sim_time_hours;
  // The end is counted from time zero, not from the start: a hot start at 10 h with a duration of
  // 24 h leaves 14 h of steps.
  clock.run_end_hours = model.settings.run.duration_run;
  // As many steps as reach the end of the run, the last one shortened to end on it when the step
  // does not divide the duration; the small allowance keeps a duration of whole steps that
  // rounding puts just above from gaining a step of almost nothing.
  const double steps = std::max(
      0.0, std::ceil((clock.run_end_hours - clock.start_hours) * 3600.0 / clock.hydro_dt - 1e-6));
  // Steps are counted in int: a run of more (68 years of 1 s steps) is a slip in a card.
  if (!quenlo::integer_part(steps))
    quenlo::fatal_error(fmt::format(
        "ERROR: {}: DURATION_RUN of {} h makes more steps of {} s than a run can count ({})",
        std::filesystem::path(model.settings.run.card_file).filename().string(),
        clock.run_end_hours - clock.start_hours, clock.hydro_dt, std::numeric_limits<int>::max()));
  clock.nsteps = static_cast<int>(steps);
  clock.set_step(0);
  // Without a ramp the factor is full from the outset, which also keeps update_ramp from dividing
  // by a zero duration.
  clock.ramp = model.settings.run.duration_ramp == 0.0 ? 1.0f : 0.0f;
}

namespace {

// Raises the factor linearly with model time: 3 h into a 12 h ramp gives 0.25. Once it reaches 1
// it is left alone.
void update_ramp(const RunSettings& run, Clock& clock) {
  if (clock.ramp < 1.0f)
    clock.ramp = static_cast<float>(std::min(1.0, clock.model_time_hours / run.duration_ramp));
}

void progress_line(const Clock& clock) {
  // Steps so short that five minutes hold more of them than int would never print.
  constexpr double most = std::numeric_limits<int>::max();
  const int every = static_cast<int>(std::min(300.0 / clock.hydro_dt, most));
  const int hours_every = static_cast<int>(std::min(1800.0 / clock.hydro_dt, most));
  // A step longer than 300 s makes every 0, so this test has to come before the remainder, which
  // would divide by zero.
  if (every == 0 || hours_every == 0 || clock.step_number % every != 0) return;
  std::string line = fmt::format(" {} of {} time steps ", clock.step_number, clock.nsteps);
  if (clock.step_number % hours_every == 0) {
    if (line.size() < 39) line.resize(39, ' ');
    line += fmt::format("- {:.2f} Hrs", RROUND8(clock.model_time_hours, 2));
  } else {
    line.pop_back();
  }
  quenlo::log::message(line);
}

}  // namespace

void WRITE_GLOBAL_OUTPUTS(Model& model) {
  const Settings& cards = model.settings;
  const double drying_depth = cards.hydro.drying_depth;
  // One record passes through both writers, so the report at the end covers flow and transport
  // output together.
  GlobalOutputCall call;
  WRITE_FLOW_OUTPUTS(model.cells, model.flow, model.forcing,
                     model.transport.salinity_on ? &model.salinity : nullptr, drying_depth,
                     model.clock, model.solution, model.output_lists, call);
  WRITE_TRANSPORT_OUTPUTS(model.cells, model.flow, model.transport, cards.output,
                          cards.transport.sediment_density, drying_depth, model.clock,
                          model.solution, model.output_lists, call);
  REPORT_OUTPUT_NANS(call);
}

namespace {

// The boundary values and forcing of the clock's time, and the outputs of the state at that time.
void BOUNDARIES_AND_OUTPUTS(Model& model) {
  Settings& cards = model.settings;
  const ModelValues& values = model.values;
  Clock& clock = model.clock;
  const double drying_depth = cards.hydro.drying_depth;
  model.output_lists.half_step_hours = 0.5 * clock.until_next_seconds() / 3600.0;
  update_ramp(cards.run, clock);
  UPDATE_WSE_BC(model.cells, cards.boundaries, values, clock, drying_depth, model.boundaries,
                model.flow);
  if (values.has_q_strings)
    UPDATE_Q_BC(model.cells, clock, drying_depth, model.boundaries, model.flow);
  FACE_VELOCITIES(model.cells, model.flow);
  if (values.rad_stress_on && model.rad_stress_file)
    UPDATE_RAD_STRESS(*model.rad_stress_file, cards.forcing, model.cells, model.flow, clock,
                      model.wave_records, model.forcing, rad_stress_output(model));
  if (values.waves_on && model.wave_file)
    UPDATE_WAVES(*model.wave_file, cards.forcing, cards.run.grid_angle, values.gravity, model.cells,
                 model.flow, clock, model.wave_records, model.waves);
  UPDATE_Q_AND_U_EXTRAPOLATIONS(model.cells, values, model.extrapolation, clock, model.boundaries,
                                model.flow);
  // Written after the boundary values and face velocities are brought to this time and before
  // momentum changes the flow, so that the output describes one moment.
  if (model.outputs_on) WRITE_GLOBAL_OUTPUTS(model);
  WRITE_CELL_OUTPUTS(model.cells, model.flow, clock.model_time_hours,
                     model.output_lists.half_step_hours, model.observations);
  CHECK_AUTO_HOTSTART(model);
}

}  // namespace

void TIME_STEP(Model& model, int step_index) {
  Settings& cards = model.settings;
  const ModelValues& values = model.values;
  Clock& clock = model.clock;
  const double drying_depth = cards.hydro.drying_depth;
  clock.step_index = step_index;
  clock.step_length = clock.step_seconds(step_index);
  // The length of this step, shorter than hydro_dt for a cut last step, so the solvers below are
  // given dt and not the setting.
  const double dt = clock.step_length;

  BOUNDARIES_AND_OUTPUTS(model);

  if (values.wind_on)
    UPDATE_WIND_CURVE(cards.forcing, cards.run.grid_angle, clock, model.wind_curve, model.forcing);
  if (cards.forcing.spatial_wind_on)
    UPDATE_SPATIAL_WIND(model.cells, clock, model.weather, model.forcing);
  if (cards.forcing.spatial_pressure_on)
    UPDATE_PRESSURE(model.cells, clock, model.weather, model.forcing);

  const FrictionOptions friction{.use_mixing = values.use_mixing,
                                 .use_wall_friction = values.use_wall_friction,
                                 .waves_on = values.waves_on,
                                 .gravity = values.gravity};
  FRICTION_AND_VISCOSITY(model.cells, cards.hydro, cards.forcing, friction, model.waves,
                         model.forcing, model.flow);
  const MomentumOptions momentum{
      .use_advection = values.use_advection,
      .use_mixing = values.use_mixing,
      .salinity_density = cards.transport.calc_salinity && cards.transport.salinity_density &&
                          !model.salinity.empty(),
      .waves_on = values.waves_on,
      .gravity = values.gravity,
      .hydro_dt = dt,
      .drying_depth = drying_depth,
      .friction = {.gravity = values.gravity,
                   .use_wall_friction = values.use_wall_friction,
                   .vegetation = cards.hydro.include_vegetation,
                   .vegetation_height = cards.hydro.vegetation_height,
                   .vegetation_diameter = cards.hydro.vegetation_diameter}};
  MOMENTUM_STEP(model.cells, momentum, model.structures, model.forcing, model.salinity, model.flow);
  // Placed between momentum and continuity so that the water balance sees the inflow discharges as
  // this call leaves them.
  if (values.has_q_strings) KEEP_RIVER_INFLOW(model.cells, model.boundaries, model.flow);
  CONTINUITY(model.cells, drying_depth, dt, model.flow);
  const SetupOptions setup{
      .on = values.rad_stress_on || values.wind_on || cards.forcing.spatial_wind_on,
      .gravity = values.gravity,
      .hydro_dt = dt,
      .drying_depth = drying_depth};
  ALONG_BOUNDARY_SETUP(model.cells, model.flow, model.forcing, setup, model.boundaries);
  // The bed updates in SEDIMENT_UPDATE work on the new level flow.etan, so they have to run before
  // ADVANCE_LEVELS.
  SEDIMENT_UPDATE(model);
  SALINITY_UPDATE(model);
  ADVANCE_LEVELS(model.cells, model.flow);
  // Taken before SIM_STATS can change them: TRANSPORT_STATISTICS compares old and new to tell
  // whether this step added a sample or closed the statistics. A count going from 4 to 5 means a
  // transport sample is due.
  const int samples_before = model.statistics.stats_count;
  const bool closed_before = model.statistics.closed;
  SIM_STATS(model.cells, model.flow, clock, model.solution, drying_depth, model.statistics);
  TRANSPORT_STATISTICS(model, samples_before, closed_before);

  // Until here model_time_hours is the time the step starts from, so the calls above that read it
  // must not move below this line.
  clock.set_step(step_index);
  clock.step_number = step_index + 1;
}

void FINISH_AT_RUN_END(Model& model) {
  Clock& clock = model.clock;
  // A start beyond the end of the run writes nothing here; a start exactly on the end still writes
  // its state once.
  if (clock.run_end_hours < clock.start_hours) return;
  // An index past the last step and a length of zero mark that no time follows.
  clock.step_index = clock.nsteps + 1;
  clock.step_length = 0.0;
  BOUNDARIES_AND_OUTPUTS(model);
  const int samples_before = model.statistics.stats_count;
  const bool closed_before = model.statistics.closed;
  SIM_STATS(model.cells, model.flow, clock, model.solution, model.settings.hydro.drying_depth,
            model.statistics);
  TRANSPORT_STATISTICS(model, samples_before, closed_before);
}

void RUN_TIME_LOOP(Model& model) {
  for (int step = 1; step <= model.clock.nsteps; ++step) {
    TIME_STEP(model, step);
    progress_line(model.clock);
  }
  FINISH_AT_RUN_END(model);
}

}  // namespace flowhs
