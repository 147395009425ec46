/*
 * Connects the flow model's state to its output writers, its statistics and its restart file.
 * Small builders gather pointers to the fields that the active processes own, and the writers get
 * those bundles instead of the whole model. On a hot start RESTART_FROM_FILE fills the model and
 * notes in m.hotstart what the file did not supply; SEDIMENT_AFTER_RESTART reads those notes later
 * to complete the sediment state. In the time loop, the super-file sets due are decided first by
 * due_super_sets and written afterwards by OUTPUTS_AFTER_GLOBAL.
 */
#include "run/run_outputs.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/log.hpp"
#include "output/observation_series.hpp"
#include "output/statistics.hpp"
#include "output/super_files.hpp"
#include "output/tecplot.hpp"
#include "restart/hotstart_io.hpp"
#include "run/weather_step.hpp"
#include "sediment/step/class_totals.hpp"
#include "sediment/step/sediment_step.hpp"

namespace quenlo2d {

namespace {

constexpr int kSnapshotEvery = 2;  // steps between Tecplot snapshots
constexpr int kHistoryEvery = 12;  // steps between Tecplot history zones

// The group name is joined without a separator, so solution_group() has to bring its own. The last
// member is true on a hot start.
DatasetTarget stats_target(const Model& m) {
  return DatasetTarget{m.files.solution_file, m.hydro.solution_group() + "Stats/",
                       m.hydro.vexa_compression, m.start_date.ref_julian_date, !m.coldstart};
}

// A null pointer stands for a run without salinity; otherwise the pointer refers to the model's
// own array and holds only as long as the model does.
const quenlo::Array<float>* salinity_of(const Model& m) {
  return m.salinity.salinity_on ? &m.sal.sal : nullptr;
}

// The pointers aim at the model's own arrays, so a read through this state fills the model
// directly, and the same builder serves the write. Parts whose process is off keep their default,
// which the restart code takes as absent.
RestartState restart_state(Model& m) {
  RestartState state{m.flow};
  if (m.sediment.sediment_on) {
    state.sediment = &m.sed;
    state.sediment_settings = &m.sediment;
  }
  if (m.salinity.salinity_on) {
    state.salinity = &m.sal.sal;
    state.film_salinity = &m.sal.salinity_previous;
  }
  return state;
}

// The sediment and salinity fields that the time series show.
TransportFields transport_fields(const Model& m) {
  TransportFields f;
  // Set before the early return, so that a run with salinity but no sediment still shows its
  // salinity.
  f.salinity = salinity_of(m);
  if (!m.sediment.sediment_on) return f;
  f.total_concentration = &m.sed.total_concentration;
  f.mean_suspended_fraction = &m.sed.total_suspended_fraction;
  f.total_transport_x = &m.sed.total_transport_x;
  f.total_transport_y = &m.sed.total_transport_y;
  f.bed_fractions = &m.sed.pbk;
  f.nsed = m.sed.nsed;
  return f;
}

TecplotFields tecplot_fields(const Model& m) {
  TecplotFields f{m.grid, m.flow};
  f.salinity = salinity_of(m);
  const ForcingSwitches& w = m.forcing_switches;
  if (w.wind_field_on || w.wind_curve_on) {
    f.wind_stress_x = &m.forcing.tauwindx;
    f.wind_stress_y = &m.forcing.tauwindy;
  }
  if (w.pressure_field_on) f.air_pressure = &m.forcing.pressatm;
  // Only a run with the wave model inside shows its waves; wave records read from datasets do
  // not.
  if (m.steering.run_mode == static_cast<int>(RunMode::flow_with_waves) && m.waves.allocated()) {
    const CellWaves& v = m.waves;
    const WaveFields& now = v.now;
    // The position in this list is the slot in f.waves, so the order is part of the contract with
    // the Tecplot writer. std::copy does not check the target, which needs room for all seven
    // entries.
    const quenlo::Array<float>* waves[] = {&now.wavestrx, &now.wavestry, &now.Whgt,    &now.Wper,
                                           &v.Worb,       &v.wavangle,   &now.wavediss};
    std::copy(std::begin(waves), std::end(waves), std::begin(f.waves));
  }
  return f;
}

// IS_OUTPUT_TIME works on a copy of the group, so asking whether output is due leaves the model's
// own schedule as it was and the question can be repeated.
bool due_without_moving(const Model& m, OutputGroupId id) {
  OutputGroup copy = m.output_settings.schedule.group(id);
  return IS_OUTPUT_TIME(copy, m.clock.time_hours);
}

// The longshore currents of the cross-shore strings to and from their face slots in the file.
void size_longshore(const Model& m, RestartState& state) {
  // Without cross-shore strings the two arrays stay unsized; gather_longshore then has no entries
  // to loop over and scatter_longshore returns early, so neither touches them.
  if (m.boundaries.crossshore_strings.entries.empty()) return;
  state.longshore_u = face_array_like<float>(m.flow.face_flux);
  state.longshore_v = face_array_like<float>(m.flow.face_flux);
}

void gather_longshore(const Model& m, RestartState& state) {
  size_longshore(m, state);
  const Boundaries& b = m.boundaries;
  for (std::size_t e = 0; e < b.crossshore_strings.entries.size(); ++e) {
    const BoundaryEntry& entry = b.crossshore_strings.entries[e];
    // The current arrays may be shorter than the list of strings, for example before they are
    // first filled. Such an entry leaves its face slot as size_longshore made it.
    if (e < b.crossshore_u.size()) state.longshore_u(entry.cell, entry.face) = b.crossshore_u[e];
    if (e < b.crossshore_v.size()) state.longshore_v(entry.cell, entry.face) = b.crossshore_v[e];
  }
}

void scatter_longshore(const RestartState& state, Boundaries& b) {
  const std::size_t n = b.crossshore_strings.entries.size();
  // With faces_from_cells set, the state has no face values of its own to hand back, so the
  // model's currents stay as they are.
  if (n == 0 || state.faces_from_cells) return;
  // Sized to one value per string entry before the loop, which writes by index.
  b.crossshore_u.resize(n, 0.0f);
  b.crossshore_v.resize(n, 0.0f);
  for (std::size_t e = 0; e < n; ++e) {
    const BoundaryEntry& entry = b.crossshore_strings.entries[e];
    b.crossshore_u[e] = state.longshore_u(entry.cell, entry.face);
    b.crossshore_v[e] = state.longshore_v(entry.cell, entry.face);
  }
}

bool waves_inside(const Model& m) {
  return m.steering.run_mode == static_cast<int>(RunMode::flow_with_waves);
}

}  // namespace

void OBSERVATION_SETUP(Model& m) {
  // The same two switches guard WRITE_TIMESERIES in OUTPUTS_AFTER_GLOBAL. Keep the two tests
  // alike, or a series that was never set up would be written.
  if (!m.obs_cells_on || !m.files.card_file_input) return;
  m.observation_series = TIMESERIES_OUTPUT_INIT(m.grid, m.output_settings, m.files.case_name,
                                                m.coldstart, m.salinity.salinity_on);
}

void STATS_AND_HOTSTART_SETUP(Model& m) {
  // Comes before RESTART_FROM_FILE, which looks at the global statistics window and may load
  // earlier accumulations into m.statistics.
  STATS_INIT(m.grid, m.flow, m.clock.dt_base, m.sediment.sediment_on, m.salinity.salinity_on,
             m.statistics);
  STATS_PRINT(m.statistics.settings);
  HOTSTART_PRINT(m.hotstart, m.coldstart);
}

std::optional<SteeringRestart> RESTART_FROM_FILE(Model& m) {
  // The arrays that the file fills are sized first, then read, then scattered into the model. The
  // state lives only for this call, so whatever later steps need from it is copied out below.
  RestartState state = restart_state(m);
  size_restart_forms(m.flow, m.hydro.wall_friction_on, state);
  size_longshore(m, state);
  std::optional<SteeringRestart> waves;
  if (waves_inside(m)) {
    waves.emplace().resize(m.grid.num_cells);
    // The state points into the local optional, which must therefore stay in place until the last
    // use of the state; it is handed to the caller only at the return.
    state.waves = &*waves;
    state.with_wet_since_wave_run = m.sediment.sediment_on;
  }
  const HotStartRead read =
      HOTSTART_READ(m.grid, m.hotstart, m.hydro.grav, state, m.files.solution_file,
                    m.hydro.simulation_label, m.clock.time);
  // The clock takes the file's time before the ramp, the statistics window test and the weather
  // update, which all read it.
  CLOCK_START(m.clock, read.time);
  m.clock.ramp_factor = linear_ramp(m.clock, m.clock.time_hours);
  m.last_output_time = read.last_output_time;
  m.hotstart.conc_from_equilibrium = state.conc_from_equilibrium;
  // Without sediment the state's sediment pointer is null and both flags come out false, whatever
  // the state holds.
  m.hotstart.load_correction_read = state.sediment != nullptr && state.load_correction_read;
  m.hotstart.suspended_share_read = state.sediment != nullptr && state.suspended_share_read;
  m.hotstart.faces_from_cells = state.faces_from_cells;
  m.hotstart.films_from_levels = state.films_from_levels;
  if (m.hydro.wall_friction_on) scatter_wall_friction(state, m.flow);
  scatter_longshore(state, m.boundaries);
  // Counts as true when salinity is off, which also keeps scatter_salinity from running on arrays
  // that such a run does not use.
  m.hotstart.salinity_from_cells = !m.salinity.salinity_on || state.salinity_from_cells;
  if (!m.hotstart.salinity_from_cells)
    scatter_salinity(m.grid, state, m.sal.sal, m.sal.salinity_previous);
  const StatsWindow& global = m.statistics.settings.global;
  // Earlier accumulations are picked up only when the restart falls inside the window, both ends
  // included: with a window from 10 to 20, a restart at 15 continues it, while one at 5 or 25
  // reads nothing.
  if (global.on && global.start <= m.clock.time && m.clock.time <= global.end) {
    STATS_READ_HOTSTART(m.grid, m.files.solution_file, m.hydro.simulation_label,
                        m.sediment.sediment_on, m.statistics);
  }
  STATS_AFTER_RESTART(m.clock.time, m.last_output_time, m.statistics);
  INIT_AFTER_START(m.grid, m.hydro, m.clock.time_hours, m.boundaries, m.flow,
                   m.flow_work.wall_cache, state);
  // Last, because the wind and pressure updates depend on the restored clock.
  WEATHER_AT_RESTART(m);
  return waves;
}

void SEDIMENT_AFTER_RESTART(Model& m) {
  if (!m.sediment.sediment_on) return;
  SedimentState& sed = m.sed;
  const SedimentContext context{m.grid, m.hydro, m.boundaries, m.sediment, m.sed_profiles, m.clock};
  // Only a graded bed needs this block. The floor turns a fraction of 0 into 1e-20 and leaves one
  // of 0.35 unchanged; it goes in before the copy and the grain sizes below, so that both see the
  // same fractions.
  if (!m.sediment.single_size_bed) {
    // No class of a restored graded bed is quite absent; its medians follow its fractions.
    for (float& p : sed.pbk.span()) p = std::max(p, 1.0e-20f);
    // Copies the first bed layer, already floored, so that pbk1 and pbk agree when the first step
    // begins.
    for (int i = 1; i <= sed.pbk1.size1(); ++i)
      for (int k = 1; k <= sed.nsed; ++k) sed.pbk1(i, k) = sed.pbk(i, k, 1);
    // Its medians, and from them each cell's grain size and fall velocity, as the last step
    // left them.
    GRAIN_OF_BED(context, sed);
  }
  // The ghosts stand on the bed of their boundary cells and share their bed change.
  BOUND_CONC(m.grid, m.boundaries, m.flow, sed);
  // Capacities of the restored flow and bed, in the bed's mixing-layer make-up.
  SED_CAPACITY(context, m.flow, m.waves, sed);
  // Each class gets its potential capacity scaled by its share of the first bed layer: a potential
  // of 0.8 and a fraction of 0.25 give 0.2. This has to follow SED_CAPACITY and the floor on the
  // fractions.
  for (int i = 1; i <= sed.Ctk.size1(); ++i) {
    for (int k = 1; k <= sed.nsed; ++k) sed.Ctkstar(i, k) = sed.CtstarP(i, k) * sed.pbk(i, k, 1);
  }
  // Both time levels get the same values, so the first step sees no change in concentration that
  // the restart itself introduced.
  if (m.hotstart.conc_from_equilibrium) {
    sed.Ctk = sed.Ctkstar;
    sed.Ctk1 = sed.Ctk;
  }
  // The suspended share of the load is the one of the last step, which the file kept.
  const quenlo::Array<float> share = sed.total_suspended_fraction;
  SEDTOTAL(m.grid, m.hydro, m.sediment, m.flow, m.waves, sed);
  // SEDTOTAL works on sed and may replace the suspended fraction, so the copy taken before the
  // call is put back when the file supplied it. Otherwise the newly computed fraction stands.
  if (m.hotstart.suspended_share_read) sed.total_suspended_fraction = share;
  // The load correction is the one the step before the restart ended with: the file's, or
  // else the one of the restored flow, so that the first step starts from it.
  if (!m.hotstart.load_correction_read) TOTAL_LOAD_CORRECTION(context, m.flow, sed);
  // The previous level of the correction starts equal to the current one, and clearing first_step
  // makes the coming step continue a run instead of opening one.
  sed.total_load_corr1 = sed.total_load_corr;
  sed.first_step = false;
}

void OUTPUT_FILES_SETUP(Model& m) {
  // The schedule is built from the same start time and base step that HOTSTART_WRITE_IF_DUE later
  // passes to hotstart_due, so the clock must have its start time by now.
  m.hotstart_schedule = HOTSTART_SCHEDULE(m.hotstart, m.clock.start_time, m.clock.dt_base);
  if (m.output.super_files_on) {
    SUP_INIT_ALL(m.grid, m.files.case_name, m.start_date.ref_julian_date,
                 SuperFileConditions{m.sediment.sediment_on, m.salinity.salinity_on,
                                     m.steering.wave_active});
  }
}

void OUTPUTS_BEFORE_GLOBAL(Model& m, bool first) {
  if (!m.output.tecplot_on) return;
  // The start-up call writes a snapshot but no history zone. After that step 12 writes both, step
  // 14 only a snapshot and step 13 neither.
  const std::int64_t n = m.clock.ntime;
  if (first || n % kSnapshotEvery == 0) TECPLOT_SNAPSHOT(tecplot_fields(m), m.files.tecplot_file);
  if (!first && n % kHistoryEvery == 0) {
    TECPLOT_HISTORY(tecplot_fields(m), m.files.history_file, m.clock.time, m.tecplot_history);
  }
}

DueSuperSets due_super_sets(const Model& m) {
  if (!m.output.super_files_on || !m.files.card_file_input) return {};
  // Filled by position: elev, vel, eddy. Elevation follows the schedule of the water-level group.
  // The flags of processes that are off stay false, so OUTPUTS_AFTER_GLOBAL leaves their fields
  // alone.
  DueSuperSets due{due_without_moving(m, OutputGroupId::wse),
                   due_without_moving(m, OutputGroupId::vel),
                   due_without_moving(m, OutputGroupId::eddy)};
  if (m.sediment.sediment_on) {
    due.sed = due_without_moving(m, OutputGroupId::sed);
    due.morph = due_without_moving(m, OutputGroupId::morph);
  }
  if (m.salinity.salinity_on) due.sal = due_without_moving(m, OutputGroupId::salt);
  if (m.steering.wave_active) due.wave = due_without_moving(m, OutputGroupId::wave);
  return due;
}

void OUTPUTS_AFTER_GLOBAL(Model& m, const DueSuperSets& due) {
  const double t = m.clock.time_hours;
  const std::string& name = m.files.case_name;
  if (due.elev) {
    SUP_WRITE_SCALAR(m.grid, name, m.flow.eta, "elev", t);
    m.output_scratch.resize(m.grid.num_cells);
    // Depth is the bed elevation with its sign turned: a bed at -3.5 is written as 3.5. The
    // scratch array is shared with the bed change below, so each use fills it and writes it before
    // the next.
    for (int c = 1; c <= m.grid.num_cells; ++c) m.output_scratch(c) = -m.flow.zb(c);
    SUP_WRITE_SCALAR(m.grid, name, m.output_scratch, "depth", t);
  }
  if (due.vel) SUP_WRITE_VECTOR(m.grid, name, m.flow.u, m.flow.v, "vel", t);
  if (due.eddy) SUP_WRITE_SCALAR(m.grid, name, m.flow.vis, "eddy", t);
  if (due.sed) {
    SUP_WRITE_SCALAR(m.grid, name, m.sed.total_concentration, "Ct", t);
    SUP_WRITE_VECTOR(m.grid, name, m.sed.total_transport_x, m.sed.total_transport_y, "trans", t);
  }
  if (due.morph) {
    m.output_scratch.resize(m.grid.num_cells);
    // Positive where the bed has risen: from -3.0 to -2.75 gives 0.25.
    for (int c = 1; c <= m.grid.num_cells; ++c)
      m.output_scratch(c) = m.flow.zb(c) - m.sed.zb_initial(c);
    SUP_WRITE_SCALAR(m.grid, name, m.output_scratch, "morph", t);
  }
  if (due.sal) SUP_WRITE_SCALAR(m.grid, name, m.sal.sal, "sal", t);
  if (due.wave) {
    const WaveFields& w = m.waves.now;
    SUP_WRITE_SCALAR(m.grid, name, w.Whgt, "height", t);
    SUP_WRITE_SCALAR(m.grid, name, w.Wper, "period", t);
    quenlo::Array<float> wx(m.grid.num_cells), wy(m.grid.num_cells);
    // Turns height and direction into components: a height of 2 along (0.6, 0.8) becomes (1.2,
    // 1.6), so the arrow's length is the wave height.
    for (int c = 1; c <= m.grid.num_cells; ++c) {
      wx(c) = w.Whgt(c) * w.Wunitx(c);
      wy(c) = w.Whgt(c) * w.Wunity(c);
    }
    SUP_WRITE_VECTOR(m.grid, name, wx, wy, "wave_vec", t);
  }
  if (m.obs_cells_on && m.files.card_file_input) {
    WRITE_TIMESERIES(m.observation_series, m.flow, transport_fields(m), m.clock.time, t);
  }
  // The route without a card file. The due flags are all false there, so the two super-file routes
  // never write in the same run.
  if (m.output.super_files_on && !m.files.card_file_input) {
    SUP_WRITE_STEP(m.grid, name, m.flow, t, m.output_scratch);
  }
}

void SAMPLE_STATISTICS(Model& m) {
  // Both samplers get the time twice, as the clock's own time and in hours, and the target is
  // built anew for each call.
  const double t = m.clock.time_hours;
  if (m.statistics.settings.flow.on) {
    STATS_FLOW(m.grid, m.flow, m.hydro.grav, m.clock.time, t, stats_target(m), m.statistics);
  }
  if (m.sediment.sediment_on && m.statistics.settings.sediment.on) {
    STATS_SEDIMENT(m.grid, m.flow, m.sed.total_transport_x, m.sed.total_transport_y, m.clock.time,
                   t, stats_target(m), m.statistics);
  }
}

void HOTSTART_WRITE_IF_DUE(Model& m) {
  if (!m.hotstart.hotstart_output_on) return;
  if (!hotstart_due(m.hotstart_schedule, m.clock.time, m.clock.start_time, m.clock.dt_base)) return;
  RestartState state = restart_state(m);
  gather_restart_forms(m.grid, m.flow, m.hydro.wall_friction_on, state);
  gather_longshore(m, state);
  // Declared outside the block because the state keeps a pointer to it until HOTSTART_WRITE has
  // finished.
  SteeringRestart waves;
  // Until the wave arrays are allocated there is no coupling state to keep, and the state's wave
  // pointer is left unset.
  if (waves_inside(m) && m.waves.allocated()) {
    waves = kept_steering(m.grid, m.waves, m.coupling, m.steering.steering_cycle,
                          m.sediment.sediment_on);
    state.waves = &waves;
    state.with_wet_since_wave_run = m.sediment.sediment_on;
  }
  HOTSTART_WRITE(m.grid, m.flow.idry, state,
                 RestartTarget{m.hotstart.hotstart_file, m.start_date.ref_julian_date,
                               m.hydro.vexa_compression},
                 m.clock.time_hours);
}

void FINISH_OUTPUTS(Model& m) {
  STATS_RUN_END(m.statistics);
  // The file pointer can be null, as in a run where no history zone was ever written.
  if (m.tecplot_history.file) m.tecplot_history.file->close();
}

}  // namespace quenlo2d
