/*
 * Takes optional per-cell coefficients from text files into the wave model and starts the text
 * outputs that carry a grid header. READ_FIELD_FILES goes first: it loads the reflection fields in
 * the grid's own frame, but for mud and friction it checks just the header and records the result
 * in model.input. FRICTION_MUD_FIELDS relies on those switches, reopens the two files and moves
 * values through the cell map into the working arrays, so the working grid and its depths must
 * already be formed. A file that is absent leads to a constant, a zero field or a switched-off
 * option, while a header of the wrong size ends the run.
 */
#include "wave/input/cell_fields.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "wave/input/depth_grid.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3) log::diagnostic(line);
}

// Reads a field file's header: true when ni, nj (and dx, when `with_dx`) repeat the depth grid's.
bool header_matches(ValueStream& file, const WaveGrid& g, bool with_dx) {
  const auto ni = file.next_integer("field size");
  const auto nj = file.next_integer("field size");
  // Without with_dx the optional holds 0.0, so the cut-short test below depends on ni and nj
  // alone.
  const auto dx = with_dx ? file.next("field cell size") : std::optional<double>(0.0);
  file.end_record();
  if (!ni || !nj || !dx)
    fatal_error("ERROR: " + file.path().string() + ": the field header is cut short");
  // The cell size is narrowed to float before the exact comparison. A header value of 0.1 read as
  // double differs from 0.1f, and would be refused without the cast.
  return *ni == g.wave_ni && *nj == g.wave_nj &&
         (!with_dx || static_cast<float>(*dx) == g.wave_cell_size);
}

// A reflection coefficient field (iark or iarkr 2), or the constant coefficient when absent.
void read_reflection(const WaveRunContext& run, const WaveModel& model, WaveFileSlot slot, int& on,
                     float& coef, Array2<float>& field, const char* found, const char* reading,
                     const char* wrong, bool diagnostic_on_mismatch) {
  // The switch has three cases here: 0 clears the coefficient, 2 asks for a field file, and other
  // values leave the constant as it was given.
  if (on == 0) coef = 0.0f;
  if (on != 2) return;
  const std::filesystem::path path = to_path(model.files[slot]);
  if (!std::filesystem::exists(path)) {
    // Falling back to 1 keeps the constant in coef and leaves the field unsized, which
    // FRICTION_MUD_FIELDS later detects by its dimensions.
    on = 1;
    return;
  }
  say(run, found);
  say(run, reading);
  say(run, "");
  ValueStream file(path);
  if (!header_matches(file, model.grid, true)) {
    // The flag chooses just where the message goes; both branches run on into the fatal error.
    if (diagnostic_on_mismatch)
      say(run, wrong);
    else
      log::console(wrong);
    fatal_error(std::string("ERROR: ") + model.files[slot] + ": " + wrong);
  }
  field.resize(model.grid.wave_ni, model.grid.wave_nj);
  if (!read_top_row_first(file, model.grid.wave_ni, model.grid.wave_nj, "reflection coefficient",
                          field, FieldRecords::one_per_row))
    fatal_error("ERROR: " + model.files[slot] + ": the reflection field is cut short");
}

// Reads a field of the grid as read, top row first, into the working cells of the condition.
bool read_into_working_grid(ValueStream& file, const WaveModel& model, Array2<float>& work,
                            std::string_view subject, bool* bad = nullptr) {
  const CellMap map = cell_map(model);
  // The field is read whole into a temporary first, so a failed read returns before any cell of
  // work has been changed.
  Array2<float> grid(map.ni, map.nj);
  if (!read_top_row_first(file, map.ni, map.nj, subject, grid, FieldRecords::one_per_row, bad))
    return false;
  for (int j = 1; j <= map.nj; ++j)
    for (int i = 1; i <= map.ni; ++i) {
      int iw = 0, jw = 0;
      map.to_work(i, j, iw, jw);
      work(iw, jw) = grid(i, j);
    }
  return true;
}

// Names of the swell/sea outputs, first cycle of a steering sequence or not.
bool later_cycle(const std::string& sim_name) {
  return is_cycle_name(sim_name) && cycle_number(sim_name) != 1;
}

}  // namespace

void READ_FIELD_FILES(const WaveRunContext& run, WaveModel& model) {
  WaveOptions& o = model.options;
  WaveInputFields& in = model.input;
  read_reflection(run, model, slot_fwd_refl, o.iark, o.ark, in.fwd_refl_field,
                  " *** FrflFile Found ***", "     Read forward reflection coef file",
                  "Wrong forward reflection field file", false);
  read_reflection(run, model, slot_bwd_refl, o.iarkr, o.arkr, in.bwd_refl_field,
                  " *** BrflFile FOUND ***", "     Read backward reflection coef file",
                  "Wrong backward reflection field file", true);

  // Mud is on (imud 0) only with a mud file whose header matches the grid.
  in.mud_file_on = false;
  const std::filesystem::path mud = to_path(model.files[slot_mud]);
  if (o.imud == 0 && std::filesystem::exists(mud)) {
    for (const char* line : {"", " *** MudFile Found ***", ""}) say(run, line);
    ValueStream file(mud);
    // The header is tested with ok() before its values are used, because the comparisons below
    // dereference integer_part without a check of their own.
    const ValueRecord header = file.record(3, 2);
    if (!header.ok()) {
      // A header that cannot be read switches the mud off; the run goes on without it.
      log::warning(fmt::format("WARNING: {}: {}; the mud is switched off", header.where.text(),
                               header.fault("header ni nj dx")));
      o.imud = 1;
    } else if (*integer_part(header.values[0]) != model.grid.wave_ni ||
               *integer_part(header.values[1]) != model.grid.wave_nj ||
               static_cast<float>(header.values[2]) != model.grid.wave_cell_size) {
      say(run, "Wrong mud field file");
      fatal_error("ERROR: " + model.files[slot_mud] + ": Wrong mud field file");
    } else {
      in.mud_file_on = true;
    }
  } else {
    // Reached when the file is absent or imud was not 0, so any other setting also ends up as 1.
    o.imud = 1;
  }

  in.friction_file_on = false;
  const std::filesystem::path friction = to_path(model.files[slot_friction]);
  if (o.ibf != 0 && std::filesystem::exists(friction)) {
    for (const char* line : {"", " *** FricFile FOUND ***", "     Read friction coef file", ""})
      log::console(line);
    ValueStream file(friction);
    // No cell size is compared for friction: a header with matching ni and nj is enough.
    if (!header_matches(file, model.grid, false)) {
      log::console("Wrong friction field file");
      fatal_error("ERROR: " + model.files[slot_friction] + ": Wrong friction field file");
    }
    in.friction_file_on = true;
  }
  READ_OUTPUT_CELLS(model);
}

void OPEN_ASCII_OUTPUTS(const WaveRunContext& run, WaveModel& model) {
  WaveOptions& o = model.options;
  const WaveGrid& g = model.grid;
  const std::string header = fmt::format(" {} {} {}", g.wave_ni, g.wave_nj, g.wave_cell_size);
  // This tests the ibk that came with the input; it has to precede the assignment of 2 at the end
  // of the function, which would make the condition true for every run.
  if (o.ibk >= 1) {
    OutputFile file(to_path(model.files[slot_breaking]));
    file.line(header);
    file.close();
  }
  if (std::filesystem::exists("total.wav")) o.iwet = -2;
  // Tested after total.wav, so when both files exist iwet ends as -3.
  if (std::filesystem::exists("swell.wav")) o.iwet = -3;
  model.loop.swsteer_cycle_mode = 0;
  if (o.iwet < 0) {
    if (is_cycle_name(model.sim_name)) {
      model.loop.swsteer_cycle_mode = 1;
      model.loop.swsteer_cycle_number = cycle_number(model.sim_name);
    }
    // A later steering cycle adds to the existing files and writes no header; a first cycle, or a
    // name that is not a cycle name, starts them anew.
    const bool append = later_cycle(model.sim_name);
    auto open = [&](const char* name) {
      OutputFile file(name, append ? OutputFile::Mode::append : OutputFile::Mode::replace);
      if (!append) file.line(header);
      file.close();
    };
    // Of the negative values, -1 opens swell and sea, -2 opens total, and -3 opens all three.
    if (o.iwet != -1) open("total.wav");
    if (o.iwet != -2) {
      open("swell.wav");
      open("sea.wav");
    }
  }
  if (run.run_mode == 3) o.irs = 1;
  o.ivexa = 1;
  o.ibk = 2;
}

void FRICTION_MUD_FIELDS(WaveModel& model) {
  WaveOptions& o = model.options;
  MarchGrid& w = model.work;
  const int ni = w.work_ni, nj = w.work_nj;
  bool read = false;
  if (o.ibf != 0 && model.input.friction_file_on) {
    ValueStream file(to_path(model.files[slot_friction]));
    file.next_line();  // header
    // A value that is not a number falls back to the uniform coefficient, as a cut file does.
    bool bad = false;
    read = read_into_working_grid(file, model, w.friction_field, "friction coefficient", &bad);
    if (!read) log::console(" *** Error reading friction field data ***");
  }
  if (!read) {
    log::console(fmt::format("Use friction coef= {}", o.bf));
    log::console("");
    // Example: bf 0.03 with a wave height of 2 gives 0.06, above 0.05, so ibf 1 becomes 3 and the
    // conversion below applies. The change is made in model.options and so outlasts this call.
    if (o.bf * model.march.input_hs > 0.05f && o.ibf == 1) o.ibf = 3;
    w.friction_field.fill(o.bf);
  }
  float largest = 0.0f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      float& f = w.friction_field(i, j);
      // The floor acts before the conversion, so a converted factor can be smaller than 0.001:
      // 0.03 at depth 8 becomes 0.0009 / 2 = 0.00045. The depth floor of 0.3 keeps the divisor
      // positive on dry or very shallow cells.
      f = std::max(f, 0.001f);
      // Manning-type coefficient turned into a friction factor with the depth.
      if (o.ibf >= 3) f = f * f / std::cbrt(std::max(w.work_depth(i, j), 0.3f));
      largest = std::max(largest, f);
    }
  // CURRENT_FIELD compares this maximum with 0.01 to decide whether the coast counts as rough, so
  // it must be set before that call. It is taken after the conversion, from the final factors.
  model.extras.friction_max = largest;

  // Cleared at each call, so without a mud file the field is zero. Unlike friction, a mud field
  // that cannot be read in full has no fallback value and stops the run.
  w.mud_field.fill(0.0f);
  if (model.input.mud_file_on && o.imud == 0) {
    ValueStream file(to_path(model.files[slot_mud]));
    file.next_line();
    if (!read_into_working_grid(file, model, w.mud_field, "mud coefficient"))
      fatal_error("ERROR: " + model.files[slot_mud] + ": the mud field is cut short");
  }

  // The reflection fields of the grid as read, in the working frame.
  const CellMap map = cell_map(model);
  for (auto [grid, work] : {std::pair{&model.input.fwd_refl_field, &model.extras.fwd_refl_field},
                            std::pair{&model.input.bwd_refl_field, &model.extras.bwd_refl_field}}) {
    work->fill(0.0f);
    // A reflection field that was not loaded does not have the grid's dimensions; its working copy
    // then stays at the zeros just filled in.
    if (grid->size1() != map.ni || grid->size2() != map.nj) continue;
    for (int j = 1; j <= map.nj; ++j)
      for (int i = 1; i <= map.ni; ++i) {
        int iw = 0, jw = 0;
        map.to_work(i, j, iw, jw);
        (*work)(iw, jw) = (*grid)(i, j);
      }
  }
}

}  // namespace quenlo::wave
