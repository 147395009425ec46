#include "run/flow_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "boundary/boundary_update.hpp"
#include "common/console.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "coupling/steering_setup.hpp"
#include "flow/bed_shear.hpp"
#include "flow/correction.hpp"
#include "flow/eddy_viscosity.hpp"
#include "flow/failure_report.hpp"
#include "flow/forcing.hpp"
#include "flow/momentum.hpp"
#include "flow/momentum_sources.hpp"
#include "flow/pressure_correction.hpp"
#include "flow/residuals.hpp"
#include "flow/time_levels.hpp"
#include "flow/wet_dry.hpp"
#include "numerics/solver.hpp"
#include "output/global_output.hpp"
#include "run/adaptive_step.hpp"
#include "run/ascii_route.hpp"
#include "run/card_file.hpp"
#include "run/equation_check.hpp"
#include "run/flow_setup.hpp"
#include "run/hydro_cards.hpp"
#include "run/run_outputs.hpp"
#include "run/weather_step.hpp"
#include "salinity/salinity_cards.hpp"
#include "salinity/salinity_init.hpp"
#include "salinity/salinity_step.hpp"
#include "sediment/sed_init.hpp"
#include "sediment/sed_print.hpp"
#include "sediment/step/sediment_step.hpp"
#include "weather/atmospheric_forcing.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

void wet_dry(Model& m) {
  WET_DRY(m.grid, m.hydro, m.clock.time_hours, m.boundaries, m.flow, m.flow_work.wall_cache);
}

// The wave state that the flow reads, once the coupling has created it.
WavesOnCells waves_on_cells(const Model& m) {
  if (!m.waves.allocated()) return {};
  return {&m.waves.Worb, &m.waves.now.Wper, &m.waves.wavangle};
}

WaveMixing wave_mixing(const Model& m) {
  if (!m.waves.allocated()) return {};
  return {&m.waves.now.Whgt, &m.waves.Worb, &m.waves.now.wavestrx, &m.waves.now.wavestry};
}

WaveForcing wave_forcing(const Model& m) {
  if (!m.waves.allocated()) return {};
  return {&m.waves.now.wavestrx, &m.waves.now.wavestry};
}

SteeringContext steering_context(const Model& m, float ramp_factor) {
  return {m.grid,
          m.hydro,
          m.boundaries,
          m.boundary_series,
          m.tides,
          m.files.grid_file,
          m.files.case_path,
          m.start_date.ref_julian_date,
          m.clock.time,
          ramp_factor,
          m.sediment.sediment_on,
          m.coldstart,
          m.sediment.sediment_on && m.sed.zb_initial.size() == m.flow.zb.size() ? &m.sed.zb_initial
                                                                                : nullptr,
          m.boundary_series.hdriver.empty() ? &m.boundary_forcing.wse_series : nullptr,
          m.clock.start_time};
}

void bed_shear(Model& m) {
  const WavesOnCells waves = waves_on_cells(m);
  UV_BEDSHEAR(m.grid, m.hydro, m.steering.run_mode, m.flow_work.wc_coefficients, waves,
              m.flow_work.friction_input, m.flow);
}

// A transport solve that failed stops the run with the equation, the cell or the residuals, and
// the step; nothing it gave reaches an output.
void stop_on_failed_transport(const Model& m, const std::string& equation,
                              const TransportOutcome& outcome) {
  if (outcome.ok()) return;
  const SolveOutcome& out = outcome.solve;
  const std::string when = fmt::format("at step {}, {:.4f} h", m.clock.ntime, m.clock.time_hours);
  if (outcome.escaped_cell > 0) {
    const int c = outcome.escaped_cell;
    const int id = m.grid.mapid.size() >= c ? m.grid.mapid(c) : c;
    quenlo::fatal_error(fmt::format(
        "ERROR: the {} ran away {}: cell {} holds {:.6g}, far outside the {:.6g} to {:.6g} of "
        "the previous level and the boundaries it is made of",
        equation, when, id, outcome.escaped_value, outcome.low, outcome.high));
  }
  if (out.runaway) {
    quenlo::fatal_error(
        fmt::format("ERROR: the {} ran away {}: one solve took its residual from {:.3e} to {:.3e}",
                    equation, when, out.start_norm, out.final_norm));
  }
  if (out.failed_cell > 0) {
    // A ghost cell is named by the active cell it stands beside.
    const bool ghost = out.failed_cell > m.grid.num_active_cells;
    const int cell = ghost && m.grid.parent.size() >= out.failed_cell
                         ? m.grid.parent(out.failed_cell)
                         : out.failed_cell;
    const int id = cell >= 1 && m.grid.mapid.size() >= cell ? m.grid.mapid(cell) : cell;
    quenlo::fatal_error(fmt::format("ERROR: the {} gave a value that is not a number {}cell {} {}",
                                    equation, ghost ? "beside " : "in ", id, when));
  }
  quenlo::fatal_error(
      fmt::format("ERROR: the {} failed {}: its residual is not a number", equation, when));
}

// The sand that the step's flow carries, and the new bed under it.
void sediment_step(Model& m) {
  const SedimentContext context{m.grid, m.hydro, m.boundaries, m.sediment, m.sed_profiles, m.clock};
  KrylovWorkspace* work = m.flow_work.krylov_ready ? &m.flow_work.krylov : nullptr;
  const TransportOutcome out = SEDIMENT(context, m.flow, m.sed, m.waves, m.equation, work);
  stop_on_failed_transport(
      m, fmt::format("concentration equation of sediment class {}", out.size_class), out);
}

SalinityContext salinity_context(Model& m) {
  KrylovWorkspace* work = m.flow_work.krylov_ready ? &m.flow_work.krylov : nullptr;
  return {m.grid, m.flow, m.boundaries, m.hydro, m.salinity, work};
}

// The salt that the step's flow carries.
void salinity_step(Model& m) {
  const TransportOutcome out =
      SAL_SOLVE(salinity_context(m), m.clock.time_hours, m.clock.dt, m.equation, m.sal);
  stop_on_failed_transport(m, "salinity equation", out);
  m.flow.residual_norms[static_cast<int>(EquationIndex::salinity)] = m.sal.residual_norm;
}

void eddy_viscosity(Model& m) {
  EDDYVIS(m.grid, m.hydro, m.steering.run_mode, m.boundaries, wave_mixing(m), m.flow);
}

// The fields of the outputs; the residuals rebuild their equations on copies of the state.
OutputFields output_fields(Model& m) {
  OutputFields f{m.grid, m.flow, m.forcing, m.forcing_switches, m.debug_mode, {}, {}};
  if (m.steering.run_mode >= 3) f.waves = &m.waves;
  if (m.forcing_switches.wind_curve_on) {
    f.wind_curve = [&m](double time_hours) {
      return wind_curve_at(m.weather.wind_curve, time_hours);
    };
  }
  if (m.salinity.salinity_on) f.salinity = &m.sal.sal;
  f.residual = [&m](int equation, Array<float>& values) {
    const WavesOnCells waves = waves_on_cells(m);
    const SourceContext sources{m.hydro, m.steering.run_mode, m.flow_work.iteration,
                                m.flow_work.wc_coefficients, waves};
    const ResidualContext c{m.grid, m.hydro, m.vegetation, sources, m.clock.dt};
    if (equation == 1) RESID_PP(c, m.boundaries, m.flow, values);
    if (equation == 2) RESID_U(c, m.boundaries, m.flow, values);
    if (equation == 3) RESID_V(c, m.boundaries, m.flow, values);
  };
  if (m.sediment.sediment_on) {
    f.sediment = &m.sediment;
    f.sed = &m.sed;
  }
  // Constant waves drive only the sand, but its wave-driven transport reads their direction.
  if (m.sediment.sediment_on && m.sed.constant_waves && m.waves.allocated()) f.waves = &m.waves;
  return f;
}

DatasetTarget solution_target(const Model& m) {
  return DatasetTarget{m.files.solution_file, m.hydro.solution_group(), m.hydro.vexa_compression,
                       m.start_date.ref_julian_date, !m.coldstart};
}

// The state of a breaking solution, stamped with the iteration count of the run.
void write_debug_datasets(Model& m) {
  const double debug_time = static_cast<double>(
      static_cast<float>(m.hydro.max_iterations * m.clock.ntime + m.flow_work.iteration));
  WRITE_DEBUG_DATASETS(output_fields(m), solution_target(m), debug_time, m.steering.wave_active,
                       m.output_buffers);
}

// The records of one instant: Tecplot files, the global results of the listed times, then the
// text outputs.
void write_records(Model& m, bool first) {
  OUTPUTS_BEFORE_GLOBAL(m, first);
  const DueSuperSets due = due_super_sets(m);
  GlobalTargets targets{solution_target(m), solution_target(m), solution_target(m)};
  targets.sediment.file = m.files.sediment_file;
  targets.bed.file = m.files.bed_file;
  WRITE_GLOBAL_OUTPUT(output_fields(m), targets, m.clock.time_hours, m.output_settings.schedule,
                      m.output_buffers);
  OUTPUTS_AFTER_GLOBAL(m, due);
}

// The outputs of one instant: the records once the run is past what a hot start's solution file
// already holds, the statistics from the hot start on.
void write_outputs(Model& m, bool first) {
  if (m.clock.time_hours > m.last_output_time) write_records(m, first);
  SAMPLE_STATISTICS(m);
}

// The boundary values of the step's target time, ramped.
void update_boundaries(Model& m) {
  if (m.files.card_file_input) {
    FLUX_BC_UPDATE(m.clock, m.boundary_series, m.boundary_forcing);
    WSE_BC_UPDATE(m.tides, m.clock, m.boundary_series, m.boundaries);
  } else {
    FLUX_BC_UPDATE_ASCII(m.clock, m.boundary_forcing);
    WSE_BC_UPDATE_ASCII(m.tides, m.clock, m.boundary_forcing, m.wse_feed, m.boundaries);
  }
}

// A cell report shows the column and row only on a structured grid of the card route.
bool report_indices(const Model& m) {
  return !m.hydro.telescoping && m.files.card_file_input &&
         m.grid.cell_i.size() >= m.grid.num_active_cells;
}

// Solves equation `index` for φ and records its norm; on failure reports the first bad cell.
// In debug mode the assembled equation is first checked for values that are not numbers.
bool solve(Model& m, int index, Array<float>& phi) {
  if (m.debug_mode) {
    CHECK_EQUATION(m.grid, m.flow, m.hydro.grav, m.equation, index, report_indices(m),
                   [&m] { write_debug_datasets(m); });
  }
  const HydroSettings& h = m.hydro;
  SolveControl control;
  control.method = static_cast<LinearSolver>(h.matrix_solver);
  control.relaxation = h.relax_factors[index];
  control.over_relax = index == static_cast<int>(EquationIndex::pressure_correction);
  control.max_iterations = h.solver_max_iter[index];
  SimplecDiagonals simplec;
  if (index == static_cast<int>(EquationIndex::u_momentum)) {
    simplec = {&m.flow.u_inverse_diagonal, &m.flow.u_neighbor_ratio};
  } else if (index == static_cast<int>(EquationIndex::v_momentum)) {
    simplec = {&m.flow.v_inverse_diagonal, &m.flow.v_neighbor_ratio};
  }
  KrylovWorkspace* work = m.flow_work.krylov_ready ? &m.flow_work.krylov : nullptr;
  const SolveOutcome out =
      SOLVER(stencil_of(m.grid), m.flow.idry, control, m.equation, phi, work, simplec);
  m.flow.residual_norms[index] = out.residual_norm;
  if (out.ok) return true;
  const std::string line = fmt::format("Divergent in solving Eq. {}", index);
  log::console(line);
  log::diagnostic(line);
  if (out.failed_cell > 0) {
    EQUATION_ERROR_REPORT(m.grid, m.flow, m.hydro.grav, m.equation, out.failed_cell, index,
                          report_indices(m));
  }
  write_debug_datasets(m);
  return false;
}

// Assembles one momentum component; the face coefficients of the iteration are formed with the
// u equation and reused for v.
void assemble_momentum(Model& m, Component c) {
  const auto scheme = static_cast<AdvectionScheme>(m.hydro.advection_scheme);
  const bool shared = scheme != AdvectionScheme::hlpa;
  FaceArray<float>& coefficients = m.flow_work.momentum_coefficients;
  if (shared && c == Component::u) MOMENTUM_FACE_COEFFICIENTS(scheme, m.grid, m.flow, coefficients);
  MOMENTUM_ASSEMBLY(c, scheme, m.grid, m.hydro, m.vegetation, m.clock.dt, m.flow, m.equation,
                    shared ? &coefficients : nullptr);
  const WavesOnCells waves = waves_on_cells(m);
  const SourceContext context{m.hydro, m.steering.run_mode, m.flow_work.iteration,
                              m.flow_work.wc_coefficients, waves};
  MOMENTUM_SOURCES(c, m.grid, context, m.boundaries, m.flow, m.equation);
}

std::string norms_line(int k, const float (&r)[3]) {
  std::string line = " " + quenlo::field_integer(k, 5);
  for (float v : r) line += "   " + quenlo::field_scientific(v, 12, 5);
  return line;
}

// A cold start removes the outputs of an earlier run of the case, so that no old record is
// mistaken for a new one. A missing file is no error; one that cannot be removed stops the run.
void delete_old_outputs(const Model& model) {
  std::vector<std::string> files{model.files.solution_file};
  if (!model.sediment.single_size_bed) {
    files.push_back(model.files.sediment_file);
    files.push_back(model.files.bed_file);
  }
  for (const std::string& name : files) {
    std::error_code error;
    std::filesystem::remove(quenlo::to_path(name), error);
    if (!error) continue;
    log::message("");
    log::message("ERROR: Could not access: " + name.substr(0, 50));
    log::message("");
    log::console("Press <RETURN> to continue");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run("an old output file cannot be deleted");
  }
}

// The first wave state: a wave run and the coupling's set-up, or the first wave records.
void start_waves(Model& m, const SteeringRestart* restored) {
  const int mode = m.steering.run_mode;
  if (mode != static_cast<int>(RunMode::flow_with_waves) &&
      mode != static_cast<int>(RunMode::flow_with_wave_data))
    return;
  const Clock& c = m.clock;
  STEERING_START(steering_context(m, linear_ramp(c, c.time_hours)), m.steering, m.flow, m.waves,
                 m.coupling, restored);
}

}  // namespace

std::string step_header(const Clock& clock) {
  return " ntime=" + quenlo::field_integer(clock.ntime, 5) +
         "  dt=" + quenlo::field_scientific(clock.dt, 12, 5) +
         ", time=" + quenlo::field_scientific(clock.time, 12, 5);
}

void FLOW_INIT(Model& model, RunTimers& timers) {
  if (model.files.card_file_input) {
    READ_CARD_FILE(model);
    BUILD_GRID(model);
    if (model.output.write_ascii_input) EXPORT_MODEL_AS_ASCII(model);
  } else {
    READ_ASCII_MODEL(model);
  }
  wet_dry(model);
  START_FILMS(model.hydro.grav, std::numeric_limits<float>::infinity(), model.flow);
  if (model.hydro.matrix_solver >= static_cast<int>(LinearSolver::bicgstab)) {
    model.flow_work.krylov = ALLOC_SPARSE_ARRAYS(model.grid);
    model.flow_work.krylov_ready = true;
  }
  HYDRO_INIT(model.grid, model.hydro, model.clock, model.flow);
  if (model.files.card_file_input) {
    const ForcingSwitches& w = model.forcing_switches;
    const OutputConditions conditions{
        .sediment_on = model.sediment.sediment_on,
        .single_size_bed = model.sediment.single_size_bed,
        .salinity_on = model.salinity.salinity_on,
        .wave_active = model.steering.wave_active,
        .wind_on = w.wind_field_on || w.wind_curve_on || w.wind_ascii_on,
        .wave_details_on = model.output_settings.wave_details_on};
    // The sediment cards name the lists of the sediment groups.
    OutputSchedule& schedule = model.output_settings.schedule;
    const SedimentSettings& sed = model.sediment;
    schedule.group(OutputGroupId::sed).list_number = sed.sed_out_list;
    schedule.group(OutputGroupId::morph).list_number = sed.morph_out_list;
    schedule.group(OutputGroupId::trans).list_number = sed.trans_out_list;
    schedule.group(OutputGroupId::bed).list_number = sed.bed_out_list;
    schedule.group(OutputGroupId::sedmix).list_number = sed.sedmix_out_list;
    schedule.group(OutputGroupId::wind).list_number = model.wind.wind_out_times_list;
    schedule.group(OutputGroupId::salt).list_number = model.salinity.salt_out_list;
    OUTPUT_TIMES_INIT(conditions, model.clock.time_hours, schedule);
  }
  OBSERVATION_SETUP(model);
  if (model.hydro.wave_current_stress_model > 1) {
    model.flow_work.wc_coefficients = WC_STRESS_MODEL_SET(model.hydro.wave_current_stress_model);
  }
  HYDRO_PRINT(model);
  if (model.tides.count() > 0) {
    const StartDate& d = model.start_date;
    TIDE_NODAL_CORRECTIONS(
        d.start_year, static_cast<double>(d.start_hours_jd - d.year_start_hours_jd), model.tides);
  }
  WEATHER_INIT(model);
  if (model.sediment.sediment_on) {
    model.sed = SED_INIT(model.grid, model.hydro, model.boundaries, model.flow, model.sediment,
                         model.files.grid_file, model.steering.wave_active);
    const SedStringInputs strings{model.grid,
                                  model.boundaries,
                                  model.boundary_cards,
                                  model.boundary_series,
                                  model.files.params_file,
                                  model.files.case_path};
    model.sed.sed_strings = SED_BC_INIT(strings, model.sediment, model.sed.nsed);
    if (model.sed.constant_waves && !model.waves.allocated()) {
      ALLOC_STEERING_ARRAYS(model.grid, model.flow.zb, model.hydro.drying_depth, model.waves);
    }
    if (model.sediment.tlcf_method != TotalLoadCorrection::constant) {
      model.sed_profiles = SED_PROFILE_TABLES_INIT(model.sediment.tlcf_method);
    }
  }
  SED_PRINT(model.sediment, model.sed, model.grid, model.hydro, model.clock.dt);
  if (model.salinity.salinity_on && model.files.card_file_input) {
    const std::string scatter = relative_to_case(model.files, model.salinity.salinity_ic_file);
    const SalinityInputs inputs{model.files.grid_file, model.files.params_file, scatter,
                                model.boundary_cards, model.boundary_series};
    SAL_INIT(salinity_context(model), inputs, model.clock.start_time / 3600.0, model.equation,
             model.sal);
  }
  SAL_PRINT(model.salinity);
  if (model.vegetation.vegetation_on) {
    VEG_INIT(model.grid, relative_to_case(model.files, model.vegetation.veg_density_file),
             model.vegetation);
  }
  ROLLER_PRINT(model.coupling.roller);
  STATS_AND_HOTSTART_SETUP(model);
  // The coupling's state that a hot start's file kept, until the coupling is set up.
  std::optional<SteeringRestart> restored_waves;
  if (model.coldstart) {
    if (model.files.card_file_input) delete_old_outputs(model);
    // A dry cell shows no water surface from the first output on, as after every step, so
    // that the text outputs of the start agree with the solution file.
    for (int c = 1; c <= model.grid.num_cells; ++c) {
      if (model.flow.idry(c) == 0) model.flow.eta(c) = -999.0f;
    }
  } else {
    restored_waves = RESTART_FROM_FILE(model);
    if (model.hotstart.films_from_levels)
      START_FILMS(model.hydro.grav, model.hydro.drying_depth, model.flow);
  }
  bed_shear(model);
  eddy_viscosity(model);
  // A hot start continues from the faces that the file kept; the faces of a cold start, or of a
  // file without them, come from the cell velocities and take them as their previous level too.
  const bool faces_from_cells = model.coldstart || model.hotstart.faces_from_cells;
  if (faces_from_cells)
    FLUX_FROM_VELOCITY(model.grid, model.boundaries, model.hydro.grav, model.flow);
  if (model.coldstart) {
    keep_face_velocities(model.grid, model.flow);
  } else {
    if (faces_from_cells) {
      STORE_PREVIOUS_LEVEL(model.grid, model.hydro.grav, model.flow);
    } else {
      STORE_PREVIOUS_CELLS(model.hydro.grav, model.flow);
    }
    // The films keep the salinity the file gave them; without it they take their cells'.
    if (model.salinity.salinity_on && model.hotstart.salinity_from_cells)
      SAL_STORE_PREVIOUS(model.sal);
  }
  PRINT_SIM_START(timers);
  start_waves(model, restored_waves ? &*restored_waves : nullptr);
  bed_shear(model);
  eddy_viscosity(model);
  // The sand of a restart takes up its capacities under the waves of the restored time, which
  // the restart file gave back or, from a file without them, the first wave run has just put on
  // the cells.
  if (!model.coldstart) SEDIMENT_AFTER_RESTART(model);
  keep_wet_flags(model.flow);
  OUTPUT_FILES_SETUP(model);
  write_outputs(model, true);
}

void FLOW_STATE_REFRESH(Model& model) {
  model.flow.idry1.fill(1);
  wet_dry(model);
  START_FILMS(model.hydro.grav, std::numeric_limits<float>::infinity(), model.flow);
  bed_shear(model);
  eddy_viscosity(model);
  FLUX_FROM_VELOCITY(model.grid, model.boundaries, model.hydro.grav, model.flow);
  STORE_PREVIOUS_LEVEL(model.grid, model.hydro.grav, model.flow);
}

AttemptOutcome NONLINEAR_ITERATIONS(Model& m, int& last_iteration) {
  Clock& clock = m.clock;
  FlowState& flow = m.flow;
  const IterationLimits limits{m.hydro.max_iterations, m.hydro.adaptive_timestep};
  const bool print =
      m.hydro.print_step_interval > 0 && clock.ntime % m.hydro.print_step_interval == 0;
  float rcrit00 = 1.0f;
  clock.rcrit = 10000.0f;
  last_iteration = 0;
  for (int k = 1; k <= m.hydro.max_iterations; ++k) {
    m.flow_work.iteration = k;
    last_iteration = k;
    WEATHER_ITERATION_FORCING(m);
    RIVER_BC_DISTRIBUTE(m.grid, m.boundaries, m.boundary_forcing, flow);
    assemble_momentum(m, Component::u);
    if (!solve(m, 2, flow.u)) return AttemptOutcome::failed;
    assemble_momentum(m, Component::v);
    if (!solve(m, 3, flow.v)) return AttemptOutcome::failed;
    COEFCON(m.grid, m.boundaries, m.hydro.grav, face_storage(m.hydro, clock.dt), flow, m.equation);
    SOURCE_PP(m.grid, flow, m.hydro.grav, clock.dt, m.equation);
    PP_DRY_CELLS(m.grid, m.hydro.grav, m.boundaries, flow, m.equation);
    if (!solve(m, 1, flow.pressure_correction)) return AttemptOutcome::failed;
    PVFC(m.grid, m.hydro, m.boundaries, m.equation, flow);
    bed_shear(m);
    eddy_viscosity(m);

    const float r[3] = {flow.residual_norms[1], flow.residual_norms[2], flow.residual_norms[3]};
    if (print && (k == 2 || (m.hydro.print_iteration_interval > 0 &&
                             k % m.hydro.print_iteration_interval == 0))) {
      log::console(norms_line(k == 2 ? 1 : k, r));
    }
    clock.rcrit = std::max({r[0], r[1], r[2]});
    const char* message = nullptr;
    const IterationVerdict verdict = iteration_verdict(k, r, rcrit00, limits, &message);
    if (message != nullptr) {
      log::console(std::string(message) + (verdict == IterationVerdict::reduce && k >= 3 &&
                                                   std::string(message).starts_with("rcrit")
                                               ? quenlo::field_scientific(clock.rcrit, 12, 5)
                                               : std::string()));
    }
    if (verdict == IterationVerdict::reduce) return AttemptOutcome::failed;
    if (verdict == IterationVerdict::converged) return AttemptOutcome::accepted;
    if (verdict == IterationVerdict::limit_reached) {
      last_iteration = k + 1;
      return AttemptOutcome::accepted;
    }
  }
  last_iteration = m.hydro.max_iterations + 1;
  return AttemptOutcome::accepted;
}

bool TIME_STEP_REDUCE(Model& m) {
  log::console("Time Step Reduced. Recalculating ...");
  if (!REDUCE_CLOCK(m.clock)) return false;
  RESTORE_PREVIOUS_LEVEL(m.flow);
  if (m.salinity.salinity_on) SAL_RESTORE_PREVIOUS(m.sal);
  wet_dry(m);
  bed_shear(m);
  eddy_viscosity(m);
  // The attempt starts again from the faces of the last accepted step, whose depths the eddy
  // viscosity has just formed again from the restored level.
  RESTORE_FACE_FLUXES(m.grid, m.flow);
  return true;
}

void FLOW_TIME_LOOP(Model& model, const std::function<void(const Model&)>& after_step) {
  Clock& clock = model.clock;
  clock.dt_check_time = clock.start_time;
  clock.ntime = 0;
  while (!clock.finished()) {
    ADVANCE_CLOCK(clock);
    int last_iteration = 0;
    for (;;) {
      update_boundaries(model);
      wet_dry(model);
      if (model.steering.wave_active) {
        STEERING_STEP(steering_context(model, clock.ramp_factor), model.steering, model.flow,
                      model.waves, model.coupling);
      }
      WEATHER_BEFORE_FORCING_SUM(model);
      SUM_MOMENTUM_FORCING(model.grid, model.steering.run_mode, model.forcing_switches,
                           model.forcing, wave_forcing(model), model.flow);
      WEATHER_AFTER_FORCING_SUM(model);
      log::console("");
      log::console(step_header(clock));
      log::diagnostic("");
      log::diagnostic(step_header(clock));
      if (NONLINEAR_ITERATIONS(model, last_iteration) == AttemptOutcome::accepted) break;
      if (!TIME_STEP_REDUCE(model)) {
        log::console("");
        log::message("ERROR: Model is divergent");
        log::message("Please check model setup and restart run");
        quenlo::wait_for_return(std::cin);
        write_debug_datasets(model);
        quenlo::stop_run("ERROR: Model is divergent");
      }
    }
    const float* r = model.flow.residual_norms;
    log::diagnostic(fmt::format(" {} {} {} {}", last_iteration, r[1], r[2], r[3]));
    TAKE_FINAL_CORRECTION(model.grid, model.boundaries, model.hydro.grav, clock.dt,
                          model.hydro.drying_depth, model.flow);
    VELFACE_ETA(model.grid, model.hydro, model.boundaries, model.flow);
    // The next step starts from the bed shear and the eddy viscosity of the step's own cell
    // velocities, which a hot start forms again from them.
    bed_shear(model);
    eddy_viscosity(model);
    // Sand moves with the converged flow of the step, before the step becomes the old level.
    if (model.sediment.sediment_on) sediment_step(model);
    if (model.salinity.salinity_on) salinity_step(model);
    if (model.sediment.sediment_on) {
      // The next step starts from the bed that the sand has just moved.
      bed_shear(model);
      eddy_viscosity(model);
    }
    if (model.hydro.adaptive_timestep) {
      TRUNCATION_ERROR_DT(model.grid, model.hydro, model.flow, clock, false);
    }
    write_outputs(model, false);
    if (model.salinity.salinity_on) SAL_STORE_PREVIOUS(model.flow.idry, model.sal);
    STORE_PREVIOUS_LEVEL(model.grid, model.hydro.grav, model.flow);
    // Written once the step has become the previous level: the file holds the faces' memory
    // and the films just as the next step reads them.
    HOTSTART_WRITE_IF_DUE(model);
    if (after_step) after_step(model);
  }
  FINISH_OUTPUTS(model);
  log::flush();
}

void FLOW_RUN(Model& model, RunTimers& timers) {
  FLOW_INIT(model, timers);
  FLOW_TIME_LOOP(model);
}

}  // namespace quenlo2d
