/*
 * Drives a wave run from set-up to output, condition by condition, with one or two passes over the
 * grid for each. FULL_SET_UP reads the inputs and opens the files; QUENLO_WAVE then loops over the
 * conditions, and for one with waves it prepares the spectrum, builds the working grid, marches
 * the waves and derives the forces. A two-pass condition hands its first result to the second pass
 * through model.extras, because the core arrays are sized again in between. Everything is held in
 * WaveModel, which has to survive between the calls of a coupled run.
 */
#include "wave/run/wave_driver.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "wave/input/cell_fields.hpp"
#include "wave/input/condition_input.hpp"
#include "wave/input/depth_grid.hpp"
#include "wave/input/nesting.hpp"
#include "wave/input/normalize.hpp"
#include "wave/input/options.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/input/spectrum.hpp"
#include "wave/input/structures.hpp"
#include "wave/output/wave_output.hpp"
#include "wave/output/wave_vexa.hpp"
#include "wave/propagation/march.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

void print_banner() {
  log::console("QUENLO-Wave V-3.2, last update 5 Dec 2010");
  log::console(std::string(39, '*'));
  log::console(" Steady-state spectral wave model:");
  log::console(" refraction, shoaling, diffraction,");
  log::console(" breaking, reflection and wind growth");
  log::console(std::string(39, '*'));
  log::console("");
}

// The whole set-up of a run. False when a hot-started run finds no condition left to compute.
bool FULL_SET_UP(const WaveRunContext& run, WaveModel& model) {
  // Starts from empty state, so nothing of an earlier set-up, including its open files, carries
  // over.
  model.grid = WaveGrid{};
  model.loop = WaveLoopState{};
  model.open = WaveOpenFiles{};
  if (run.run_mode != 3) print_banner();
  if (run.run_mode == 3) {
    model.sim_name = STEER_SIM_NAMES(run, model);
  } else {
    const auto sim = GET_SIM_ARGUMENT(run);
    model.sim_name = sim.value_or("none");
    READ_SIM_FILE(model.sim_name, model, sim.has_value());
  }
  model.open.options.emplace(to_path(model.files[slot_options]));
  OPEN_STRUCTURES_FILE(run, model);
  OPEN_WIND_FILES(run, model);
  READ_WAVE_OPTIONS(run, model);
  // Has to come before the tests on ivexa below: with 0 the wave field file and the ASCII outputs
  // are opened.
  if (is_cycle_name(model.sim_name)) model.options.ivexa = 0;
  if (model.options.kout >= 1 && model.options.ivexa != 2) {
    model.open.obs_spectra = std::make_unique<OutputFile>(to_path(model.files[slot_obs_spectra]));
    model.open.selected =
        std::make_unique<OutputFile>(to_path(model.files[slot_selected]), OutputFile::Mode::append);
  }
  if (model.options.ivexa == 0)
    model.open.wave_field = std::make_unique<OutputFile>(to_path(model.files[slot_wave_field]));
  READ_DEPTH_GRID(run, model);
  READ_STRUCTURES(run, model);
  READ_FIELD_FILES(run, model);
  if (model.options.ivexa <= 0) OPEN_ASCII_OUTPUTS(run, model);
  if (model.options.iview == 1) OPEN_SECOND_WAVE_SYSTEM(run, model);
  // With iview at 0 the main loop makes a single pass per condition and reads no second wave
  // record.
  if (model.options.iprp == 1 && model.loop.wave_spc_on == 0) model.options.iview = 0;
  if (model.options.ibnd != 0) OPEN_NESTED_INPUT(model);
  if (!model.loop.nest_file_on) model.open.spectra.emplace(to_path(model.files[slot_spectra]));
  READ_SPECTRUM_HEAD(model);
  PASS_OVER_SECOND_WAVE_FREQUENCIES(model);
  WRITE_OUTPUT_HEADERS(model);
  if (!SKIP_USED_SPECTRA(run, model)) return false;
  // The loop head counts up before it computes, so the first condition is number 1.
  model.loop.wave_itms = 0;
  if ((model.options.iprp == 1 && model.open.wind) || model.options.iwnd == 1) {
    model.open.wind.reset();
    model.loop.wind_file_read = 0;
  }
  return true;
}

// Between the passes of a two-pass condition: what the second pass needs of the first, the
// swell and sea fields turned half round when they are written.
void KEEP_FIRST_PASS(WaveModel& model) {
  // The copies live in model.extras because size_core_state runs again before the second march.
  WaveCoreState& core = model.core;
  WorkExtras& x = model.extras;
  x.first_height = core.second_height;
  x.first_period = core.second_period;
  x.first_direction = core.second_direction;
  x.first_breaking_index = core.breaking_index;
  x.first_breaking_dissipation = core.breaking_dissipation;
  x.first_force_x = core.wave_force_x;
  x.first_force_y = core.wave_force_y;
  // Only the swell and sea fields depend on this switch. The forces need no turn here, since
  // RADSTRESS_GRADIENTS has already turned them in pass 1.
  const bool turn = model.options.iwet == -3 || model.options.iwet == -1;
  const std::pair<Array2<float>*, Array2<float>*> parts[] = {
      {&core.swell_height, &x.first_swell_height},
      {&core.swell_period, &x.first_swell_period},
      {&core.swell_direction, &x.first_swell_direction},
      {&core.sea_height, &x.first_sea_height},
      {&core.sea_period, &x.first_sea_period},
      {&core.sea_direction, &x.first_sea_direction}};
  for (const auto& [field, kept] : parts) {
    *kept = *field;
    if (!turn) continue;
    const int ni = field->size1(), nj = field->size2();
    // Cell (1, 1) of a 5 by 4 field takes the value of cell (5, 4). Reading from the core field
    // and writing to the copy keeps the source intact while it is turned.
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) (*kept)(i, j) = (*field)(ni + 1 - i, nj + 1 - j);
  }
}

// The second pass's fields, sized afresh, take back what the first pass left.
void RESTORE_FIRST_PASS(WaveModel& model) {
  WaveCoreState& core = model.core;
  const WorkExtras& x = model.extras;
  // A kept field of another size is passed over and the new field stays as it was sized. The kept
  // breaking index and dissipation are not put back; they remain in model.extras.
  const auto restore = [](Array2<float>& field, const Array2<float>& kept) {
    if (kept.size1() == field.size1() && kept.size2() == field.size2()) field = kept;
  };
  restore(core.second_height, x.first_height);
  restore(core.second_period, x.first_period);
  restore(core.second_direction, x.first_direction);
  restore(core.swell_height, x.first_swell_height);
  restore(core.swell_period, x.first_swell_period);
  restore(core.swell_direction, x.first_swell_direction);
  restore(core.sea_height, x.first_sea_height);
  restore(core.sea_period, x.first_sea_period);
  restore(core.sea_direction, x.first_sea_direction);
  // The second pass adds its forcing to the first's, and a calm one keeps the first's alone.
  restore(core.wave_force_x, x.first_force_x);
  restore(core.wave_force_y, x.first_force_y);
}

// On steep slopes without friction an alongshore current would trap the waves; it is taken as
// one against them, as on a rough coast.
void STEEP_SLOPE_CURRENTS(WaveModel& model) {
  const MarchCondition& m = model.march;
  MarchGrid& w = model.work;
  // Applies only to a condition with waves and currents, in orientation 0 and with friction below
  // 0.005 throughout.
  if (m.input_hs < 0.001f || model.grid.wave_imod != 0 || model.options.icur < 1 ||
      model.extras.friction_max >= 0.005f)
    return;
  const float fp = model.condition.peak_frequency;
  const float x = m.input_hs * fp * fp;
  for (int i = 1; i <= w.work_ni - 1; ++i)
    for (int j = 1; j <= w.work_nj; ++j) {
      // The slope needs the depth of column i + 1, so the last column keeps its currents. It is
      // positive where the water gets shallower along the march.
      const float slope = (w.work_depth(i, j) - w.work_depth(i + 1, j)) / w.work_dx(i);
      const float s = std::max(0.02f, slope);
      // With a height of 1 and a peak frequency of 0.1, x is 0.01: a slope of 0.05 gives 4 and
      // passes, while the floor of 0.02 gives 25 and does not.
      if (x / (s * s) < 20.0f && std::abs(w.current_v(i, j)) > std::abs(w.current_u(i, j))) {
        // The alongshore speed becomes an opposing one, negative along the march, whatever its own
        // sign. The alongshore component itself is left unchanged.
        w.current_u(i, j) = -std::abs(w.current_v(i, j));
        w.node_current_u(i, j) = -std::abs(w.node_current_v(i, j));
      }
    }
}

// Per-condition reset of the working copies and the march's inputs.
void RESET_CONDITION(const WaveRunContext& run, WaveModel& model) {
  // Runs before each pass, the second included, so bin ranges and frequencies narrowed or changed
  // during the first pass do not leak into the next.
  WaveCondition& c = model.condition;
  SpectralGrid& s = model.spectral;
  size_condition_spectrum(model);
  s.first_dir_bin = 1;
  s.fast_mode_kind = 0;
  s.wave_nf_work = c.wave_nf;
  s.wave_nd_work = s.wave_nd;
  // The pass works on a copy, which leaves the input frequencies available for the next reset.
  for (int k = 1; k <= c.wave_nf; ++k) s.work_frequencies(k) = c.input_frequencies(k);
  model.loop.iprp_copy = model.options.iprp;
  model.calm = false;
  log::console("");
  log::console(fmt::format("inside time loop, itms = {}", model.loop.wave_itms));
  log::console("");
  if (run.run_mode == 3)
    log::diagnostic(fmt::format("inside time loop, itms = {}", model.loop.wave_itms));
}

// The march's copy of the options of this pass.
void fill_march_condition(WaveModel& model) {
  // The wave height, peak period, deep water length and wind in model.march are not touched here;
  // they must already be set when this is called.
  const WaveOptions& o = model.options;
  MarchCondition& m = model.march;
  m.ibk = o.ibk;
  m.irs = o.irs;
  m.iwet = o.iwet;
  m.iview = o.iview;
  m.view_pass = model.loop.view_pass;
  m.fwd_refl_on = o.iark >= 1;
  m.bwd_refl_on = o.iarkr >= 1;
  m.wave_spc_on = model.loop.wave_spc_on == 1;
  m.block_found = model.extras.block_found == 1;
  m.isolv = o.isolv;
  m.akap = o.akap;
  m.iwvbk = o.iwvbk;
  m.nonln = o.nonln;
  m.igrav = o.igrav;
  m.iprp_copy = model.loop.iprp_copy;
  m.threads = o.iproc;
}

}  // namespace

// Does the set-up without computing a condition. A coupled caller can then go on with QUENLO_WAVE
// at cycle 2 or later, which skips the set-up.
bool QUENLO_WAVE_SET_UP(const WaveRunContext& run, WaveModel& model) {
  model.field_ready = false;
  model.exhausted_file.clear();
  return FULL_SET_UP(run, model);
}

// The outcome is reported through the model: field_ready turns true once a condition's output is
// written, and exhausted_file names the second wave file if it ran out between two passes.
void QUENLO_WAVE(const WaveRunContext& run, WaveModel& model) {
  model.field_ready = false;
  model.exhausted_file.clear();
  // From the second cycle on a coupled run continues with the state and open files of the earlier
  // calls.
  if (!(run.run_mode == 3 && run.steering_cycle >= 2)) {
    if (!FULL_SET_UP(run, model)) return;
    if (run.run_mode == 3 && model.loop.nest_file_on)
      fatal_error(
          "ERROR: a coupled run cannot read nest.dat; give the nested spectra as the spectrum "
          "file");
  }
  // The grid's dimensions are in its own orientation between calls; the orientation of the last
  // condition is kept after a call for the transfer of its fields to the flow.
  model.grid.wave_imod = 0;
  bool first_call_condition = true;
  while (true) {
    // Loop head. A coupled call computes one condition and leaves its orientation in place.
    if (run.run_mode == 3 && !first_call_condition) break;
    // An odd orientation is a quarter turn, during which the two dimensions are exchanged. They
    // have to be swapped back before wave_imod is cleared, as the swap is decided by it: a 100 by
    // 60 grid is held as 60 by 100 in state 1.
    if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
    model.grid.wave_imod = 0;
    // A coupled call needs the wave forces, and RADSTRESS_GRADIENTS is only called with irs of at
    // least 1.
    if (run.run_mode == 3 && model.options.irs == 0) model.options.irs = 1;
    first_call_condition = false;
    ++model.loop.wave_itms;
    if (model.loop.nest_file_on && model.loop.wave_itms == 2) {
      // A nested grid computes one condition per run: the block of this steering cycle.
      log::console("");
      log::console(fmt::format("inside time loop, itms = {}", model.loop.wave_itms));
      log::console("");
      break;
    }
    // Pass 0 is a single pass, 1 the first of two and 2 the second.
    model.loop.view_pass = model.options.iview == 1 ? 1 : 0;
    bool more = true;
    while (more) {
      RESET_CONDITION(run, model);
      bool calm_second_pass = false;
      if (model.loop.view_pass <= 1) {
        SET_CONDITION_DEPTH(run, model);
        const bool found = model.options.ibnd != 0 ? READ_NEST_RECORD(model, run.run_mode == 3)
                                                   : READ_CONDITION_RECORD(run, model);
        // Running out of records is the normal end of an uncoupled run. field_ready keeps the
        // value left by the last condition.
        if (!found) {
          if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
          return;
        }
      } else {
        // Second pass: the waves from the opposite side.
        const SecondPass pass = READ_SECOND_PASS_RECORD(model);
        // field_ready was set by the first pass and has to be withdrawn, or a caller would take
        // half a condition for a finished one.
        if (pass == SecondPass::ended) {
          // The first pass alone is no wave field of this condition.
          model.field_ready = false;
          model.exhausted_file = model.open.second_wave->path().string();
          if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
          return;
        }
        calm_second_pass = pass == SecondPass::calm;
      }
      // Without waves from the opposite side there is no march; the first pass's fields are put
      // back and written as the result. The break leaves only the pass loop, so the next condition
      // follows.
      if (calm_second_pass) {
        model.calm = true;
        CALM_SECOND_PASS(model);
        RESTORE_FIRST_PASS(model);
        WRITE_WAVE_OUTPUT(model);
        model.field_ready = true;
        if (model.options.ivexa >= 1) WRITE_WAVE_VEXA(run, model);
        break;
      }
      PREPARE_SPECTRUM(run, model);
      if (model.options.ibnd >= 1 && model.loop.view_pass != 2 && !NEST_BOUNDARY(model)) {
        if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
        return;
      }
      // The short circuit keeps PRINCIPAL_DIRECTION from being called in the second pass, whose
      // calm case was settled above.
      const bool calm = model.loop.view_pass != 2 && PRINCIPAL_DIRECTION(run, model);
      if (calm) {
        model.calm = true;
        CALM_CONDITION(model);
      } else {
        ORIENT_CONDITION(run, model);
        FORM_WORKING_GRID(model);
        DEPTH_CORRECTIONS(model);
        FRICTION_MUD_FIELDS(model);
        CURRENT_FIELD(run, model);
        WIND_FIELD(model);
        STRUCTURE_COLUMNS(model);
        CELL_CLASSES(run, model);
        // With next to no incoming waves but some wind, the wind gives the principal direction.
        // This has to be in place before NORMALIZE_SPECTRUM runs.
        if (model.march.input_hs < 0.005f && model.march.wind_speed >= 0.1f)
          model.condition.principal_direction = model.march.wind_direction * degrees_to_radians;
        NORMALIZE_SPECTRUM(run, model);
        model.march.peak_period = 1.0f / model.condition.peak_frequency;
        // A peak frequency of 0.1 gives a period of 10 s, ts = 9.524 s and a deep water length of
        // 1.56 · 90.7 = 141.5 m.
        const float ts = model.march.peak_period / 1.05f;
        log::console(fmt::format("TS(=TP/1.05) {:.4f}", ts));
        model.march.deep_water_length = 1.56f * ts * ts;
        // Overwrites currents on the working grid, so it must follow CURRENT_FIELD and come before
        // the march.
        STEEP_SLOPE_CURRENTS(model);
        int best = 1;
        float distance = 1.0f;
        for (int k = 1; k <= model.spectral.wave_nf_work; ++k) {
          const float dk =
              std::abs(model.spectral.work_frequencies(k) - model.condition.peak_frequency);
          // The strict comparison keeps the lower bin on a tie. For bins 0.08, 0.10 and 0.12 and a
          // peak of 0.105 the result is bin 2; with no bin within 1 of the peak it stays 1.
          if (dk < distance) {
            distance = dk;
            best = k;
          }
        }
        model.spectral.peak_freq_index = best;
        fill_march_condition(model);
        size_core_state(model.work, model.spectral, model.lists, std::max(model.options.iproc, 1),
                        model.core);
        // Must stand between the sizing, since only fields of equal size are restored, and
        // RADSTRESS_GRADIENTS, which in pass 2 adds its forces to those found in the core arrays.
        if (model.loop.view_pass == 2) RESTORE_FIRST_PASS(model);
        SET_BOUNDARY_SPECTRUM(model);
        PROPAGATE_WAVES(model.spectral, model.march, model.lists, model.lists.open_water_columns,
                        model.work, model.core);
        if (model.options.irs >= 1)
          RADSTRESS_GRADIENTS(model.work, model.loop.view_pass, model.core);
      }
      WRITE_WAVE_OUTPUT(model);
      model.field_ready = true;
      // A calm first pass gets here too, so waves from the opposite side are still computed after
      // it.
      if (model.loop.view_pass == 1) {
        KEEP_FIRST_PASS(model);
        model.loop.view_pass = 2;
      } else {
        if (model.options.ivexa >= 1) WRITE_WAVE_VEXA(run, model);
        more = false;
      }
    }
  }
  // Reached only through a break; the early returns above do their own swap. The dimensions go
  // back to the grid's own orientation while wave_imod stays set.
  if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
}

}  // namespace quenlo::wave
