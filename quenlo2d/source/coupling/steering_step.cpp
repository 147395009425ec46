/*
 * Keeps the waves on the flow cells up to date, either by running the wave model at steering
 * intervals or by reading wave records from the grid file. Two states, older and newer, bracket
 * the present time, and the clock in Coupling holds their times. STEERING_START fills both states
 * and must come before STEERING_STEP, which moves the pair on once the time has passed the newer
 * state and then has waves_at_time form the waves in force. In a wave-model cycle the flow goes to
 * the wave grid, the model runs, and its results return into the newer state.
 */
#include "coupling/steering_step.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "common/paths.hpp"
#include "coupling/flow_to_wave.hpp"
#include "coupling/interp_coefficients.hpp"
#include "coupling/steering_restart.hpp"
#include "coupling/steering_setup.hpp"
#include "coupling/wave_to_flow.hpp"
#include "datasets/cell_datasets.hpp"
#include "state/constants.hpp"
#include "wave/physics/dispersion.hpp"
#include "wave/run/wave_driver.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// A series at time t with its end values held, without moving any saved interval.
double held_series_value(const std::vector<double>& times, const std::vector<double>& values,
                         double t) {
  if (times.empty()) return 0.0;
  if (t <= times.front()) return values.front();
  if (t > times.back()) return values.back();
  // Needs ascending times. The end checks above leave times[k - 1] < t <= times[k] with k at least
  // 1: times 0 and 10 with values 1 and 3 give 1 + 0.4 * 2 = 1.8 at t = 4.
  const auto after = std::lower_bound(times.begin(), times.end(), t);
  const auto k = static_cast<std::size_t>(after - times.begin());
  const double span = times[k] - times[k - 1];
  const double f = span > 0.0 ? (t - times[k - 1]) / span : 1.0;
  return values[k - 1] + f * (values[k] - values[k - 1]);
}

// String s of a flat series at time t, its end values held.
double held_flat_value(const FlatSeries& f, int s, double t) {
  // All strings share the flat arrays, and end(s) is the 1-based index of the last entry of string
  // s, so string s starts one past the end of string s - 1. A string without entries gives 0.
  const int first = f.end(s - 1) + 1, last = f.end(s);
  if (last < first) return 0.0;
  if (t <= f.times(first)) return static_cast<double>(f.values(first));
  for (int e = first; e < last; ++e)
    if (t <= f.times(e + 1)) {
      const double span = f.times(e + 1) - f.times(e);
      const double w = span > 0.0 ? (t - f.times(e)) / span : 1.0;
      return static_cast<double>(f.values(e)) +
             w * static_cast<double>(f.values(e + 1) - f.values(e));
    }
  return static_cast<double>(f.values(last));
}

void copy_fields(const WaveFields& from, WaveFields& to) { to = from; }

quenlo::wave::WaveRunContext wave_run_context(const SteeringContext& ctx,
                                              const SteeringSettings& steering,
                                              const SteeringClock& clock) {
  quenlo::wave::WaveRunContext run;
  run.run_mode = 3;
  run.steering_cycle = steering.steering_cycle;
  run.steering_interval = static_cast<float>(steering.steering_interval);
  run.coldstart = ctx.coldstart;
  run.time = ctx.time;
  // The clock's origin is in seconds and the wave run wants hours, so the origin has to be set
  // before this context is built.
  run.start_hours = clock.origin / 3600.0;
  run.sediment_on = ctx.sediment_on;
  run.reference_julian_time = ctx.reference_time;
  run.wave_sim_path = steering.wave_sim_path;
  run.wave_sim_file = steering.wave_sim_file;
  return run;
}

// One wave condition; a call that leaves no wave field ends the run.
void run_wave_model(const SteeringContext& ctx, const SteeringSettings& steering,
                    Coupling& coupling) {
  quenlo::wave::QUENLO_WAVE(wave_run_context(ctx, steering, coupling.clock), coupling.wave);
  const quenlo::wave::WaveModel& wave = coupling.wave;
  // Names the file that ran out where the wave model tells which one it was, and otherwise the
  // spectra file.
  const std::string& spectra =
      wave.exhausted_file.empty() ? wave.files[quenlo::wave::slot_spectra] : wave.exhausted_file;
  if (!wave.field_ready)
    quenlo::fatal_error("ERROR: " + quenlo::to_path(spectra).filename().string() +
                        ": the wave model has no further wave condition for steering cycle " +
                        std::to_string(steering.steering_cycle));
}

float angle_difference(const SteeringSettings& steering, const Coupling& coupling) {
  // Flow angle minus wave angle, in that order for both transfer directions, so the two
  // interpolations must read the sign alike.
  return steering.flow_angle - coupling.wave.grid.wave_angle;
}

RollerOutcome wave_to_flow(const SteeringContext& ctx, const SteeringSettings& steering,
                           const FlowState& flow, CellWaves& waves, Coupling& coupling) {
  std::string out_file = coupling.wave.files[quenlo::wave::slot_vexa];
  // Falls back on a name built from the simulation name when the wave model's file list gives no
  // output file.
  if (out_file.empty()) out_file = steering.wave_sim_path + steering.wave_sim_name + "_out.h5";
  // The last group is the roller output: its start time is the clock's origin in hours, and a hot
  // start sets only_later.
  const WaveToFlowInput in{ctx.grid,
                           flow.idry,
                           angle_difference(steering, coupling),
                           coupling.roller,
                           {ctx.hydro.water_density, ctx.hydro.drying_depth, ctx.hydro.grav},
                           {out_file, steering.steering_cycle, steering.steering_interval,
                            ctx.reference_time, coupling.clock.origin / 3600.0, !ctx.coldstart}};
  // The result always goes into the newer state, so a caller that still needs the former newer
  // state must copy it to the older one first.
  return INTERP_WAVE_TO_FLOW(in, coupling.wave, coupling.wave_grid, coupling.roller_grid,
                             waves.newer);
}

// The current fields straight from a wave state with the start-up ramp: the forcing times the
// factor, the height times its root; the dissipation is not ramped.
void ramped_from(const WaveFields& from, float ramp, CellWaves& w) {
  w.now = from;
  // The root keeps the height in step with the forcing, as wave energy goes with the height
  // squared: a ramp of 0.25 quarters the forcing and halves the height, so 2 m becomes 1 m.
  const float root = std::sqrt(ramp);
  for (int c = 1; c <= w.now.Whgt.size(); ++c) {
    w.now.Whgt(c) *= root;
    w.now.wavestrx(c) *= ramp;
    w.now.wavestry(c) *= ramp;
  }
}

// The wave state at `time` between the older and the newer state, the direction renormalised.
WaveFields interpolated_fields(const SteeringClock& clock, double time, const WaveFields& a,
                               const WaveFields& b) {
  const double prev = clock.steer_time_prev, next = clock.steer_time_next;
  // The end tests come before the division, so two equal steering times never reach the weight.
  if (time <= prev) return a;
  if (time >= next) return b;
  const float den = (1.0e-15f - static_cast<float>(prev)) + static_cast<float>(next);
  const float weight = static_cast<float>(time - prev) / den;
  const auto mix = [weight](const Array<float>& x, const Array<float>& y, Array<float>& to) {
    for (int c = 1; c <= to.size(); ++c) to(c) = x(c) + (y(c) - x(c)) * weight;
  };
  WaveFields now = a;
  mix(a.Whgt, b.Whgt, now.Whgt);
  mix(a.Wper, b.Wper, now.Wper);
  mix(a.Wbrk, b.Wbrk, now.Wbrk);
  mix(a.wavediss, b.wavediss, now.wavediss);
  mix(a.wavestrx, b.wavestrx, now.wavestrx);
  mix(a.wavestry, b.wavestry, now.wavestry);
  mix(a.Wunitx, b.Wunitx, now.Wunitx);
  mix(a.Wunity, b.Wunity, now.Wunity);
  for (int c = 1; c <= now.Wunitx.size(); ++c) {
    const float x = now.Wunitx(c), y = now.Wunity(c);
    // Mixing unit vectors shortens them: halfway between (1, 0) and (0, 1) lies (0.5, 0.5), of
    // length 0.707, and dividing by it restores a unit vector at 45 degrees. The floor avoids a
    // division by zero where opposite directions cancel.
    const float r = std::max(std::sqrt(x * x + y * y), 1.0e-5f);
    now.Wunitx(c) = x / r;
    now.Wunity(c) = y / r;
  }
  return now;
}

// Runs one steering cycle with the wave model. The order matters: the clock and the older state
// take over the former newer values before the new run overwrites them, and the flow must be on
// the wave grid before the model starts. The waves computed here belong to the end of the interval
// ahead, so the flow can interpolate towards them.
void run_mode_3_cycle(const SteeringContext& ctx, SteeringSettings& steering, const FlowState& flow,
                      CellWaves& waves, Coupling& coupling) {
  SteeringClock& clock = coupling.clock;
  log::message("");
  log::message("*** QUENLO-Flow run succesful ***");
  ++steering.steering_cycle;
  clock.steer_time_prev = clock.steer_time_next;
  // Mean boundary level now, and below at the next steering time; both use the present ramp
  // factor. Together they give the flow-to-wave step the expected change of level over the
  // interval.
  clock.tide1 = MEAN_BOUNDARY_WSE(ctx.boundaries, ctx.series, ctx.tides, ctx.time, ctx.ramp_factor,
                                  ctx.ascii_levels);
  copy_fields(waves.newer, waves.older);
  clock.steer_time_next += steering.steering_interval;
  clock.tide2 = MEAN_BOUNDARY_WSE(ctx.boundaries, ctx.series, ctx.tides, clock.steer_time_next,
                                  ctx.ramp_factor, ctx.ascii_levels);
  const FlowToWaveInput to_wave{flow,
                                waves,
                                ctx.sediment_on ? ctx.zb_initial : nullptr,
                                ctx.hydro.drying_depth,
                                angle_difference(steering, coupling),
                                steering.water_level_method,
                                clock.tide1,
                                clock.tide2,
                                ctx.sediment_on,
                                ctx.hydro.grav};
  INTERP_FLOW_TO_WAVE(to_wave, coupling.wave_grid, coupling.wave.input);
  log::message("*** Starting QUENLO-Wave run ***");
  log::message("");
  run_wave_model(ctx, steering, coupling);
  log::message("");
  log::message("*** QUENLO-Wave run succesful ***");
  log::message("");
  wave_to_flow(ctx, steering, flow, waves, coupling);
  // Cleared only after the flow has gone to the wave grid, as the flags are part of the waves
  // handed over there. From here waves_at_time collects the wet cells anew for the next cycle.
  if (ctx.sediment_on) waves.wet_since_steer.fill(0);
  log::console("");
  log::message("*** Starting QUENLO-Flow Run ***");
  if (clock.steer_time_next < clock.steer_time_prev) {
    log::message("Wave boundary input time series is wrong at " +
                 std::to_string(steering.steering_cycle));
    log::diagnostic("");
    quenlo::stop_run("the steering interval is negative");
  }
}

// Moves the pair of records on by one. Copying newer to older first means that, when no further
// record is found, both states hold the last one and the waves stay steady from then on.
void run_mode_4_cycle(const SteeringContext& ctx, SteeringSettings& steering, CellWaves& waves,
                      Coupling& coupling) {
  SteeringClock& clock = coupling.clock;
  ++steering.steering_cycle;
  copy_fields(waves.newer, waves.older);
  clock.steer_time_prev = clock.steer_time_next;
  // Once the records have run out the file is not read again; the older state and its time have
  // already caught up with the newer.
  if (clock.records_exhausted) return;
  float time = 0.0f;
  // The record number is the steering cycle itself, and steer_time_next changes only when a read
  // has succeeded.
  if (load_wave_record(ctx.grid, ctx.grid_file, steering, clock.record_fields,
                       steering.steering_cycle, waves.newer, time))
    clock.steer_time_next = time;
  else
    clock.records_exhausted = true;
}

// The record's datasets in the order they are read, with their cards.
struct WaveDatasetCard {
  const char* card;
  DatasetReference SteeringSettings::*dataset;
  const char* keeps;  // what a cell keeps without the dataset
};
// load_wave_record indexes this table by WaveRecordField and wave_record_fields by position in the
// read flags, so the rows must stay in the order of that enum.
constexpr WaveDatasetCard kWaveDatasetCards[] = {
    {"WAVE_HEIGHT_DATASET", &SteeringSettings::wave_height, "no wave height"},
    {"WAVE_PERIOD_DATASET", &SteeringSettings::wave_period, "a period of 1 s"},
    {"WAVE_DIRECTION_DATASET", &SteeringSettings::wave_direction, "no direction"},
    {"WAVE_DISS_DATASET", &SteeringSettings::wave_diss, "no breaking dissipation"},
    {"WAVE_RSTRESS_DATASET", &SteeringSettings::wave_rstress, "no wave forcing"},
};

// Which of the datasets are read: those a card names and the grid file holds. A named one that
// the file lacks, a misspelt path say, is told with a WARNING naming the card and the path.
WaveRecordFields wave_record_fields(const std::string& grid_file,
                                    const SteeringSettings& steering) {
  WaveRecordFields fields;
  // Stops the build when a dataset is added to the table or to the flags but not to both.
  static_assert(std::size(kWaveDatasetCards) == std::tuple_size_v<decltype(fields.read)>);
  for (std::size_t k = 0; k < fields.read.size(); ++k) {
    const WaveDatasetCard& c = kWaveDatasetCards[k];
    const DatasetReference& d = steering.*c.dataset;
    if (!d.given()) continue;
    // A negative count marks a dataset that the grid file does not hold. Checking once at the
    // start gives one warning per card instead of one for each record.
    fields.read[k] = DATASET_TIME_STEPS(grid_file, d.path) >= 0;
    if (fields.read[k]) continue;
    const std::string where = d.where.line > 0 ? d.where.text() + ": " : std::string();
    log::message(fmt::format(
        "WARNING: {}{}: the grid file {} holds no dataset \"{}\"; it is not read, and the cells "
        "keep {}",
        where, c.card, quenlo::to_path(grid_file).filename().string(), d.path, c.keeps));
  }
  return fields;
}

}  // namespace

// Averages the water level over all slots at time t, in seconds, and scales the mean by the ramp:
// slots at 1.0 and 2.0 with a ramp of 0.5 give 0.75. Without slots the result is 0. The three
// counters walk through the series lists alongside the slots, so those lists must be in slot
// order.
float MEAN_BOUNDARY_WSE(const Boundaries& boundaries, const BoundarySeries& series,
                        const TidalConstituents& tides, double t, float ramp_factor,
                        const FlatSeries* ascii_levels) {
  const std::size_t slots = boundaries.wse_string_type.size();
  if (slots == 0) return 0.0f;
  double sum = 0.0;
  std::size_t series_k = 0, nested_k = 0, nested_cell = 0;
  for (std::size_t s = 0; s < slots; ++s) {
    switch (static_cast<WseSlotType>(boundaries.wse_string_type[s])) {
      case WseSlotType::series:
        // The flat levels are used only when there are no series drivers; they are looked up by
        // slot number, made 1-based, and their times are compared with t directly, in seconds.
        if (series.hdriver.empty() && ascii_levels != nullptr &&
            static_cast<int>(s) < ascii_levels->string_count()) {
          sum += held_flat_value(*ascii_levels, static_cast<int>(s) + 1, t);
        } else if (series_k < series.hdriver.size()) {
          const TimeSeries& ts = series.hdriver[series_k++].series;
          // These times are in hours. A copy is converted, since the shared series is const and is
          // read again at later calls.
          std::vector<double> seconds(ts.times);
          for (double& x : seconds) x *= 3600.0;
          sum += held_series_value(seconds, ts.values, t);
        }
        break;
      case WseSlotType::tidal: sum += tidal_level(tides, t / 3600.0); break;
      case WseSlotType::nested:
        // Each cell of a nested string is a slot of its own, with its own series.
        if (nested_k < series.multi_hdriver.size()) {
          const NestedSeries& n = series.multi_hdriver[nested_k];
          std::vector<double> seconds(n.times);
          for (double& x : seconds) x *= 3600.0;
          sum += held_series_value(seconds, n.level[nested_cell], t);
          // Moves to the next nested string after its last cell: a string of 3 cells uses up three
          // slots before nested_k goes up.
          if (++nested_cell >= n.cells.size()) {
            nested_cell = 0;
            ++nested_k;
          }
        }
        break;
      default: break;  // nested levels with velocities count as level 0
    }
  }
  return static_cast<float>(sum / (static_cast<double>(slots) + 1.0e-15)) * ramp_factor;
}

// Reads one record of every wanted dataset into target and returns whether at least one read
// succeeded. A field that is not wanted keeps what target held before, which in a record cycle is
// the record before this one. Nothing is written to time unless a read succeeds.
bool load_wave_record(const CellGrid& grid, const std::string& grid_file,
                      const SteeringSettings& steering, const WaveRecordFields& fields, int record,
                      WaveFields& target, float& time) {
  const auto wanted = [&](WaveRecordField f) { return fields[f]; };
  const auto path = [&](WaveRecordField f) -> const std::string& {
    return (steering.*kWaveDatasetCards[static_cast<std::size_t>(f)].dataset).path;
  };
  bool found = false;
  float t = 0.0f;
  // A read that succeeds has filled its own arrays and `t`; the first gives the record's time.
  const auto took = [&](int status) {
    if (status < 0) return false;
    // Only the first successful read sets the time; later datasets are taken to belong to the same
    // moment, whatever time they report.
    if (!found) time = t;
    found = true;
    return true;
  };
  using enum WaveRecordField;
  if (wanted(height)) {
    took(READ_SCAL_DATASET_AT(grid, grid_file, path(height), record, target.Whgt, t));
  }
  if (wanted(period)) {
    took(READ_SCAL_DATASET_AT(grid, grid_file, path(period), record, target.Wper, t));
  }
  if (wanted(direction)) {
    // Degrees in the world frame; a cell that the dataset does not cover keeps its direction.
    Array<float> degrees(grid.num_cells);
    // Filled beforehand from the present directions, so that cells left untouched by the read come
    // back unchanged: with a flow angle of 30, the vector (0, 1) becomes 120 degrees and turns
    // back to 90, which is (0, 1) again.
    for (int c = 1; c <= grid.num_cells; ++c)
      degrees(c) =
          std::atan2(target.Wunity(c), target.Wunitx(c)) / deg_to_rad + steering.flow_angle;
    if (took(READ_SCAL_DATASET_AT(grid, grid_file, path(direction), record, degrees, t))) {
      for (int c = 1; c <= grid.num_cells; ++c) {
        const float a = (degrees(c) - steering.flow_angle) * deg_to_rad;
        target.Wunitx(c) = std::cos(a);
        target.Wunity(c) = std::sin(a);
      }
    }
  }
  if (wanted(dissipation)) {
    took(READ_SCAL_DATASET_AT(grid, grid_file, path(dissipation), record, target.wavediss, t));
  }
  if (wanted(forcing)) {
    took(READ_VEC_DATASET_AT(grid, grid_file, path(forcing), record, target.wavestrx,
                             target.wavestry, t));
  }
  return found;
}

// Forms the waves in force for every cell from the two states, then limits, ramps and completes
// them for the active cells. The older and newer states are only read, so the limits and the ramp
// never build up from step to step. Ghost cells get the interpolated fields and angle but leave
// the loop before the depth limit, the ramp and the orbital velocity.
void waves_at_time(const CellGrid& grid, const FlowState& flow, double time, float ramp_factor,
                   const SteeringClock& clock, bool sediment_on, CellWaves& w) {
  const double prev = clock.steer_time_prev, next = clock.steer_time_next;
  const float den = (1.0e-15f - static_cast<float>(prev)) + static_cast<float>(next);
  const float weight = static_cast<float>(time - prev) / den;
  // Outside the interval the nearer state is held. With equal times the mode is 0 or 1 and the
  // weight goes unused; between 3600 s and 7200 s, a time of 4500 s gives a weight of 0.25, so
  // heights 1 and 2 give 1.25.
  const int mode = time <= prev ? 0 : time >= next ? 1 : 2;
  const float root_ramp = std::sqrt(ramp_factor);
  const int n = grid.num_cells, na = grid.num_active_cells;
  const WaveFields& a = w.older;
  const WaveFields& b = w.newer;
  WaveFields& now = w.now;
  const auto at = [&](const Array<float>& oa, const Array<float>& nb, int c) {
    return mode == 0 ? oa(c) : mode == 1 ? nb(c) : oa(c) + (nb(c) - oa(c)) * weight;
  };
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  // Each pass writes only to its own cell c, which lets the loop be divided among threads.
  for (int c = 1; c <= n; ++c) {
    now.Whgt(c) = at(a.Whgt, b.Whgt, c);
    now.Wper(c) = at(a.Wper, b.Wper, c);
    now.Wbrk(c) = at(a.Wbrk, b.Wbrk, c);
    now.wavediss(c) = at(a.wavediss, b.wavediss, c);
    now.wavestrx(c) = at(a.wavestrx, b.wavestrx, c);
    now.wavestry(c) = at(a.wavestry, b.wavestry, c);
    const float x = at(a.Wunitx, b.Wunitx, c), y = at(a.Wunity, b.Wunity, c);
    const float r = std::max(std::sqrt(x * x + y * y), 1.0e-5f);
    now.Wunitx(c) = x / r;
    now.Wunity(c) = y / r;
    w.wavangle(c) = std::atan2(now.Wunity(c), now.Wunitx(c));
    // An idry of 0 marks a dry cell, on which the waves must not push.
    if (flow.idry(c) == 0) {
      now.wavestrx(c) = 0.0f;
      now.wavestry(c) = 0.0f;
    }
    if (c > na) continue;
    // Caps the height at 1.5 times the present depth, so 2 m waves over 1 m of water become 1.5 m.
    // The cap comes before the orbital velocity, which is computed from the limited height.
    now.Whgt(c) = std::min(now.Whgt(c), 1.5f * flow.h(c));
    if (now.Wper(c) > 0.0f) {
      const float omega = two_pi / now.Wper(c);
      const float k =
          quenlo::wave::wave_dispersion(w.wavangle(c), flow.h(c), flow.u(c), flow.v(c), omega).k;
      w.Wlen(c) = two_pi / k;
      w.Worb(c) =
          quenlo::wave::WAVE_ORBITAL_VELOCITY(flow.h(c), now.Whgt(c), now.Wper(c), w.Wlen(c));
    } else {
      // Beyond the wave grid: no waves, and nothing that divides by the period.
      now.Wper(c) = 1.0f;
      w.Wlen(c) = 1.0f;
      w.Worb(c) = 0.0f;
    }
    now.wavestrx(c) *= ramp_factor;
    now.wavestry(c) *= ramp_factor;
    now.Whgt(c) *= root_ramp;
    // The orbital velocity was computed from the height before its ramp, so it takes the root of
    // the ramp separately.
    w.Worb(c) *= root_ramp;
    // Once set, the flag stays set even if the cell dries again, until the next wave run clears
    // it.
    if (sediment_on) w.wet_since_steer(c) = std::max(w.wet_since_steer(c), flow.idry(c));
  }
}

// Brings the waves, the clock and the cycle count to the state from which STEERING_STEP can go on.
// With the wave model it either resumes between two wave runs or makes a first run; with wave data
// it reads the first two records and, on a hot start, moves forward to the restored time.
void STEERING_START(const SteeringContext& ctx, SteeringSettings& steering, const FlowState& flow,
                    CellWaves& waves, Coupling& coupling, const SteeringRestart* restored) {
  SteeringClock& clock = coupling.clock;
  if (steering.run_mode == static_cast<int>(RunMode::flow_with_waves)) {
    // A hot start with the coupling's state goes on between the wave runs of the run it
    // continues: the wave model is set up past the conditions already computed, and the next
    // wave run falls at that run's next steering time.
    const bool between = restored != nullptr && restored->between_found;
    if (between) {
      // Set before the context is built, which takes its start time from the origin.
      clock.origin = restored->clock.origin;
      quenlo::wave::WaveRunContext run = wave_run_context(ctx, steering, clock);
      run.steering_cycle = 1;
      run.conditions_done = restored->steering_cycle;
      if (!quenlo::wave::QUENLO_WAVE_SET_UP(run, coupling.wave))
        quenlo::fatal_error(fmt::format(
            "ERROR: {}: the wave model has no wave condition after the {} conditions of the "
            "restored run",
            quenlo::to_path(coupling.wave.files[quenlo::wave::slot_spectra]).filename().string(),
            restored->steering_cycle));
      steering.steering_cycle = restored->steering_cycle;
    } else {
      clock.origin = ctx.time;
      ++steering.steering_cycle;
      run_wave_model(ctx, steering, coupling);
    }
    const quenlo::wave::WaveGrid& wg = coupling.wave.grid;
    const SteeringInitInput init{ctx.grid,
                                 flow.zb,
                                 ctx.hydro.drying_depth,
                                 ctx.sediment_on,
                                 {steering.flow_x0, steering.flow_y0, steering.flow_angle},
                                 {wg.wave_x0, wg.wave_y0, wg.wave_angle},
                                 steering.wave_sim_path,
                                 ctx.case_path};
    // Sizes and resets the wave arrays, so it must precede the interpolation coefficients that
    // fill them and any restored state.
    STEERING_INIT(init, wg, coupling.wave.input.still_depth, waves, coupling.wave_grid);
    ROLLER_ALLOC(coupling.wave_grid, coupling.roller_grid);
    INTPCOEF_FLWAV(ctx.grid, ctx.boundaries, steering, coupling.wave_grid);
    INTPCOEF_WAVFL(ctx.grid, steering, coupling.wave_grid);
    if (between) {
      // No wave run was made on this path, so there is nothing to interpolate; the restored fields
      // and clock take the place of the first cycle.
      restore_steering(ctx.grid, *restored, ctx.sediment_on, waves, coupling);
      return;
    }
    wave_to_flow(ctx, steering, flow, waves, coupling);
    log::console("*** Finished QUENLO-Wave Run ***");
    log::console("");
    log::console("*** Starting QUENLO-Flow Run ***");
    // Both times equal the start, so the first step with a later time begins a cycle at once and
    // computes the waves for the end of the first interval.
    clock.steer_time_prev = clock.steer_time_next = ctx.time;
    clock.tide2 = MEAN_BOUNDARY_WSE(ctx.boundaries, ctx.series, ctx.tides, ctx.time,
                                    ctx.ramp_factor, ctx.ascii_levels);
    clock.tide1 = clock.tide2;
    copy_fields(waves.newer, waves.older);
    ramped_from(waves.older, ctx.ramp_factor, waves);
    if (restored != nullptr && restored->newer_found) {
      // A file of a steering time that kept only the waves of that time: they replace those of
      // the wave run just made, and the steering times count from the restored time.
      restore_steering(ctx.grid, *restored, ctx.sediment_on, waves, coupling);
      waves_at_time(ctx.grid, flow, ctx.time, ctx.ramp_factor, clock, ctx.sediment_on, waves);
      // waves_at_time has just computed these two from the restored waves; for the active cells
      // the kept values take precedence.
      for (int c = 1; c <= ctx.grid.num_active_cells; ++c) {
        waves.Worb(c) = restored->orbital_velocity(c);
        waves.Wlen(c) = restored->wave_length(c);
      }
    }
    return;
  }
  ++steering.steering_cycle;
  ALLOC_STEERING_ARRAYS(ctx.grid, flow.zb, ctx.hydro.drying_depth, waves);
  clock.record_fields = wave_record_fields(ctx.grid_file, steering);
  float t1 = 0.0f;
  load_wave_record(ctx.grid, ctx.grid_file, steering, clock.record_fields, steering.steering_cycle,
                   waves.older, t1);
  ramped_from(waves.older, ctx.ramp_factor, waves);
  // The older state never counts as later than the start, even when the first record does.
  clock.steer_time_prev = std::min(static_cast<double>(t1), ctx.time);
  clock.steer_time_next = std::max(static_cast<double>(t1), ctx.time);
  ++steering.steering_cycle;
  float t2 = 0.0f;
  if (load_wave_record(ctx.grid, ctx.grid_file, steering, clock.record_fields,
                       steering.steering_cycle, waves.newer, t2)) {
    clock.steer_time_next = t2;
  } else {
    // A single record gives steady waves: both states are the same and no further read is tried.
    copy_fields(waves.older, waves.newer);
    clock.records_exhausted = true;
  }
  if (ctx.coldstart) return;
  // A hot start takes up the records where the unbroken run would stand: the pair around the
  // restored time, or the last record held, and starts from their interpolation.
  constexpr double tolerance = 0.001;  // s
  // With records every 3600 s from 0 and a restart at 9000 s, the pair moves from 0 and 3600 to
  // 7200 and 10800, and the interpolation then starts at weight 0.5. The tolerance accepts a
  // record that rounding puts just before the restored time, and running out of records also ends
  // the loop.
  while (!clock.records_exhausted && clock.steer_time_next < ctx.time - tolerance)
    run_mode_4_cycle(ctx, steering, waves, coupling);
  ramped_from(interpolated_fields(clock, ctx.time, waves.older, waves.newer), ctx.ramp_factor,
              waves);
}

void STEERING_STEP(const SteeringContext& ctx, SteeringSettings& steering, const FlowState& flow,
                   CellWaves& waves, Coupling& coupling) {
  const int mode = steering.run_mode;
  // Does nothing for other run modes or before the wave arrays have been allocated.
  if (!waves.allocated() || (mode != static_cast<int>(RunMode::flow_with_waves) &&
                             mode != static_cast<int>(RunMode::flow_with_wave_data)))
    return;
  // The comparison is strict, so a step that lands exactly on the steering time still uses the
  // newer state and the next one starts the cycle. One call moves on by at most one cycle.
  if (ctx.time > coupling.clock.steer_time_next) {
    if (mode == static_cast<int>(RunMode::flow_with_waves))
      run_mode_3_cycle(ctx, steering, flow, waves, coupling);
    else
      run_mode_4_cycle(ctx, steering, waves, coupling);
  }
  // Runs at every step, not just after a cycle, because the depth limit, the dry cells and the
  // ramp follow the present flow.
  waves_at_time(ctx.grid, flow, ctx.time, ctx.ramp_factor, coupling.clock, ctx.sediment_on, waves);
}

}  // namespace quenlo2d
