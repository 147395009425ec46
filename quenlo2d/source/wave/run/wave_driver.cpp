#include "wave/run/wave_driver.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "wave/input/cell_fields.hpp"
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

void FULL_SET_UP(const WaveRunContext& run, WaveModel& model) {
  model.grid = WaveGrid{};
  model.loop = WaveLoopState{};
  model.open = WaveOpenFiles{};
  if (run.run_mode != 3) print_banner();
  if (run.run_mode == 3) {
    model.sim_name = STEER_SIM_NAMES(run, model);
  } else {
    model.sim_name = GET_SIM_ARGUMENT(run);
    READ_SIM_FILE(model.sim_name, model);
  }
  model.open.options.emplace(to_path(model.files[slot_options]));
  OPEN_STRUCTURES_FILE(run, model);
  READ_WAVE_OPTIONS(run, model);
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
  if (model.options.iprp == 1 && model.loop.wave_spc_on == 0) model.options.iview = 0;
  if (model.options.ibnd != 0) OPEN_NESTED_INPUT(model);
  if (!model.loop.nest_file_on) model.open.spectra.emplace(to_path(model.files[slot_spectra]));
  READ_SPECTRUM_HEAD(model);
  WRITE_OUTPUT_HEADERS(model);
  model.loop.wave_itms = 0;
}

// Per-condition reset of the working copies and the march's inputs.
void RESET_CONDITION(const WaveRunContext& run, WaveModel& model) {
  WaveCondition& c = model.condition;
  SpectralGrid& s = model.spectral;
  c.input_spectrum.resize(max_frequencies, max_direction_bins);
  c.spectrum_1d.resize(max_frequencies);
  for (Array<float>* a : {&s.work_frequencies, &s.freq_width, &s.dir_angle, &s.dir_cos, &s.dir_sin,
                          &model.march.wind_dir_factor})
    a->resize(max_frequencies);
  s.first_dir_bin = 1;
  s.fast_mode_kind = 0;
  s.wave_nf_work = c.wave_nf;
  s.wave_nd_work = s.wave_nd;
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

void QUENLO_WAVE(const WaveRunContext& run, WaveModel& model) {
  if (!(run.run_mode == 3 && run.steering_cycle >= 2)) {
    FULL_SET_UP(run, model);
    if (run.run_mode == 3 && model.loop.nest_file_on)
      fatal_error(
          "ERROR: a coupled run cannot read nest.dat; give the nested spectra as the spectrum "
          "file");
  }
  model.field_ready = false;
  bool first_call_condition = true;
  while (true) {
    // Loop head.
    if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
    model.grid.wave_imod = 0;
    if (run.run_mode == 3 && model.options.irs == 0) model.options.irs = 1;
    if (run.run_mode == 3 && !first_call_condition) break;
    first_call_condition = false;
    ++model.loop.wave_itms;
    if (model.loop.nest_file_on && model.loop.wave_itms == 2) {
      // A nested grid computes one condition per run: the block of this steering cycle.
      log::console("");
      log::console(fmt::format("inside time loop, itms = {}", model.loop.wave_itms));
      log::console("");
      break;
    }
    model.loop.view_pass = model.options.iview == 1 ? 1 : 0;
    bool more = true;
    while (more) {
      RESET_CONDITION(run, model);
      if (model.loop.view_pass <= 1) {
        if (run.run_mode == 3) {
          for (int j = 1; j <= model.grid.wave_nj; ++j)
            for (int i = 1; i <= model.grid.wave_ni; ++i) {
              const float eta = model.input.wave_grid_eta(i, j);
              model.input.water_level(i, j) = eta < -900.0f ? 0.0f : eta;
              model.input.wave_depth(i, j) =
                  model.input.still_depth(i, j) + model.input.water_level(i, j);
            }
        }
        const bool found =
            model.options.ibnd != 0 ? READ_NEST_RECORD(model) : READ_CONDITION_RECORD(run, model);
        if (!found) {
          if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
          return;
        }
      } else {
        // Second pass: the waves from the opposite side.
        float d = model.march.wind_direction / degrees_to_radians;
        if (d < 0.0f) d += 360.0f;
        model.march.wind_direction = d - 180.0f;
        model.march.input_hs = 0.0f;
      }
      PREPARE_SPECTRUM(run, model);
      if (model.options.ibnd >= 1 && model.loop.view_pass != 2 && !NEST_BOUNDARY(model)) {
        if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
        return;
      }
      const bool calm = model.loop.view_pass != 2 && PRINCIPAL_DIRECTION(run, model);
      if (calm) {
        model.calm = true;
        CALM_CONDITION(model);
      } else {
        ORIENT_CONDITION(run, model);
        FORM_WORKING_GRID(model);
        DEPTH_CORRECTIONS(model);
        FRICTION_MUD_FIELDS(model);
        STRUCTURE_COLUMNS(model);
        CELL_CLASSES(run, model);
        if (model.march.input_hs < 0.005f && model.march.wind_speed >= 0.1f)
          model.condition.principal_direction = model.march.wind_direction * degrees_to_radians;
        NORMALIZE_SPECTRUM(run, model);
        model.march.peak_period = 1.0f / model.condition.peak_frequency;
        const float ts = model.march.peak_period / 1.05f;
        log::console(fmt::format("TS(=TP/1.05) {:.4f}", ts));
        model.march.deep_water_length = 1.56f * ts * ts;
        int best = 1;
        float distance = 1.0f;
        for (int k = 1; k <= model.spectral.wave_nf_work; ++k) {
          const float dk =
              std::abs(model.spectral.work_frequencies(k) - model.condition.peak_frequency);
          if (dk < distance) {
            distance = dk;
            best = k;
          }
        }
        model.spectral.peak_freq_index = best;
        fill_march_condition(model);
        size_core_state(model.work, model.spectral, model.lists, std::max(model.options.iproc, 1),
                        model.core);
        SET_BOUNDARY_SPECTRUM(model);
        PROPAGATE_WAVES(model.spectral, model.march, model.lists, model.lists.open_water_columns,
                        model.work, model.core);
        if (model.options.irs >= 1)
          RADSTRESS_GRADIENTS(model.work, model.loop.view_pass, model.core);
      }
      WRITE_WAVE_OUTPUT(model);
      model.field_ready = true;
      if (model.loop.view_pass == 1) {
        model.loop.view_pass = 2;
      } else {
        if (model.options.ivexa >= 1) WRITE_WAVE_VEXA(run, model);
        more = false;
      }
    }
  }
  if (model.grid.wave_imod % 2 == 1) std::swap(model.grid.wave_ni, model.grid.wave_nj);
}

}  // namespace quenlo::wave
