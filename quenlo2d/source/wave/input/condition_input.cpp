#include "wave/input/condition_input.hpp"
#include "wave/input/structures.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "wave/input/depth_grid.hpp"
#include "wave/input/nesting.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3) log::diagnostic(line);
}

// One record of a vector field: its index, then nj rows of ni (u, v) pairs, the top row first,
// each row one record. The pairs go to the working cells, turned into the working frame.
// Returns the index, or nullopt at the end of the file before the index.
std::optional<int> read_vector_record(ValueStream& file, const CellMap& map, const char* what,
                                      Array2<float>& u, Array2<float>& v) {
  const auto index = file.next_integer(what);
  if (!index) return std::nullopt;
  file.end_record();
  for (int j = map.nj; j >= 1; --j) {
    for (int i = 1; i <= map.ni; ++i) {
      const auto a = file.next(what);
      const auto b = a ? file.next(what) : std::nullopt;
      if (!a || !b)
        fatal_error(fmt::format("ERROR: {}: the {} record {} ends inside row {}",
                                file.path().string(), what, *index, j));
      float x = static_cast<float>(*a), y = static_cast<float>(*b);
      map.turn_to_work(x, y);
      int iw = 0, jw = 0;
      map.to_work(i, j, iw, jw);
      u(iw, jw) = x;
      v(iw, jw) = y;
    }
    file.end_record();
  }
  return index;
}

// The first pass's field turned half round and reversed: the second pass sees it from behind.
void mirror_first_pass(const Array2<float>& first_u, const Array2<float>& first_v, Array2<float>& u,
                       Array2<float>& v) {
  const int ni = u.size1(), nj = u.size2();
  if (first_u.size1() != ni || first_u.size2() != nj) return;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      u(i, j) = -first_u(ni + 1 - i, nj + 1 - j);
      v(i, j) = -first_v(ni + 1 - i, nj + 1 - j);
    }
}

// Skips one condition of a spectrum file: a header of `header_values` and nf x nd densities.
// False at the end of the file.
bool skip_condition(ValueStream& file, int header_values, int nf, int nd) {
  for (int k = 0; k < header_values; ++k)
    if (!file.next("condition header")) return false;
  file.end_record();
  for (int k = 0; k < nf * nd; ++k)
    if (!file.next("spectral density")) return false;
  file.end_record();
  return true;
}

// Skips one condition of wave.spc: only its index is read from the header line, and a header
// that cannot be read is passed over, as in the second pass itself.
bool skip_second_wave_condition(ValueStream& file, int nf, int nd) {
  const ValueRecord header = file.record(1);
  if (header.status == ValueRecord::Status::ended) return false;
  if (!header.ok())
    log::warning(fmt::format("WARNING: {}: {}; it is passed over", header.where.text(),
                             header.fault("header of a skipped condition")));
  return skip_condition(file, 0, nf, nd);
}

// The frequency record of wave.spc, read and dropped: the spectrum file's frequencies hold.
void pass_over_frequency_record(ValueStream& file, int nf) {
  const ValueRecord frequencies = file.record(nf);
  if (!frequencies.ok())
    log::warning(fmt::format("WARNING: {}: {}; it is passed over", frequencies.where.text(),
                             frequencies.fault("frequency record")));
}

}  // namespace

void OPEN_WIND_FILES(const WaveRunContext& run, WaveModel& model) {
  WaveLoopState& loop = model.loop;
  loop.wind_file_read = 0;
  model.open.wind.reset();
  // A file whose header ni nj cannot be read is not used; one read before it stays in use.
  auto open = [&](const std::filesystem::path& path) {
    ValueStream file(path);
    const ValueRecord header = file.record(2, 2);
    if (!header.ok()) {
      log::warning(fmt::format("WARNING: {}: {}; the wind file is not used", header.where.text(),
                               header.fault("header ni nj")));
      return;
    }
    model.open.wind.emplace(std::move(file));
    loop.wind_file_read = 1;
  };
  if (std::filesystem::exists("wind.dat")) {
    log::console(" *** wind FILE FOUND ***");
    log::console("      Read wind.dat");
    log::console("");
    if (run.run_mode == 3)
      for (const char* line : {" *** wind FILE FOUND ***", "     Read wind file", ""})
        log::diagnostic(line);
    open("wind.dat");
  }
  const std::filesystem::path named = to_path(model.files[slot_wind]);
  const bool named_exists = std::filesystem::exists(named);
  if (named_exists) {
    for (const char* line : {" *** wind FILE FOUND ***", "     Read wind file", ""}) say(run, line);
    open(named);
  }
  if (loop.wind_file_read == 0) return;
  loop.wind_cycle = 0;
  if (std::filesystem::exists("wind1.dat")) {
    loop.wind_cycle = read_cycle_counter("wind1.dat");
    if (cycle_number(model.sim_name) == 1) {
      loop.wind_cycle = 0;
      log::console("*** Wind Steering No.1 Cycle ***");
    }
    write_cycle_counter("wind1.dat", loop.wind_cycle + 1,
                        " *** Modify wind1.dat for correct cycle?");
  }
  if (named_exists) {
    write_cycle_counter("wind1.dat", loop.wind_cycle + 1,
                        " *** Modify wind1.dat for correct cycle?");
  }
}

void OPEN_SECOND_WAVE_SYSTEM(const WaveRunContext& run, WaveModel& model) {
  model.loop.wave_spc_on = 0;
  model.loop.spc_freqs_unread = false;
  model.open.second_wave.reset();
  const bool found = std::filesystem::exists("wave.spc");
  int nf = 0, nd = 0;
  if (found) {
    for (const char* line : {" *** 2nd Wave FILE FOUND ***", "     Read 2nd wave file", ""})
      log::console(line);
    model.loop.wave_spc_on = 1;
    model.open.second_wave.emplace("wave.spc");
    ValueStream& file = *model.open.second_wave;
    // The spectrum file's counts and frequencies hold for the second system too, so a fault in
    // these two records is passed over: the file stays in use from where the fault left it.
    const ValueRecord counts = file.record(2, 2);
    if (counts.ok()) {
      const int f = *integer_part(counts.values[0]), d = *integer_part(counts.values[1]);
      if (f < 1 || f > max_frequencies || d < 1 || d > max_direction_bins)
        fatal_error(fmt::format("ERROR: {}: {} frequencies and {} bins are out of range",
                                counts.where.text(), f, d));
      nf = f;
      nd = d;
      pass_over_frequency_record(file, nf);
    } else {
      // The frequency record that follows is passed over once the spectrum file's count of
      // frequencies is known.
      log::warning(fmt::format("WARNING: {}: {}; it is passed over", counts.where.text(),
                               counts.fault("count record nf nd")));
      model.loop.spc_freqs_unread = counts.status == ValueRecord::Status::bad;
    }
  }
  const int cycle = cycle_number(model.sim_name);
  int cycles = 0;
  if (run.run_mode != 3 && std::filesystem::exists("wave1.dat")) {
    cycles = read_cycle_counter("wave1.dat");
    if (cycle == 1) {
      cycles = 0;
      log::console("*** 2nd Wave Steering No.1 Cycle ***");
    }
  }
  if (!found) return;
  if (cycle == 2) cycles = 0;
  if (!is_cycle_name(model.sim_name)) return;
  if (cycles > 0 && nf == 0)
    fatal_error(
        "ERROR: wave.spc: without its counts nf nd the conditions of the earlier steering "
        "cycles cannot be skipped");
  for (int k = 1; k <= cycles; ++k)
    if (!skip_second_wave_condition(*model.open.second_wave, nf, nd))
      fatal_error(
          fmt::format("ERROR: wave.spc holds fewer than the {} conditions of the earlier "
                      "steering cycles",
                      cycles));
  write_cycle_counter("wave1.dat", cycles + 1, " *** Modify wave1.dat for correct cycle?");
}

void PASS_OVER_SECOND_WAVE_FREQUENCIES(WaveModel& model) {
  if (!model.loop.spc_freqs_unread || !model.open.second_wave) return;
  model.loop.spc_freqs_unread = false;
  pass_over_frequency_record(*model.open.second_wave, model.condition.wave_nf);
}

bool SKIP_USED_SPECTRA(const WaveRunContext& run, WaveModel& model) {
  if (run.run_mode != 3 || run.steering_cycle != 1 || run.coldstart) return true;
  // The conditions of an unbroken run up to now, counted in double so that long runs stay exact.
  const double tolerance = 0.001;  // s
  // More than int holds is more than any spectrum file holds: the skip then runs out of them.
  const int n = run.conditions_done >= 0 ? run.conditions_done
                : run.steering_interval > 0.0f
                    ? static_cast<int>(std::clamp(
                          (run.time + tolerance) / static_cast<double>(run.steering_interval), 0.0,
                          static_cast<double>(std::numeric_limits<int>::max())))
                    : 0;
  say(run, "");
  say(run, fmt::format("Skipping {} spectra", n));
  if (n <= 0) return true;
  const int nf = model.condition.wave_nf, nd = model.spectral.wave_nd;
  if (model.options.ibnd != 0) {
    if (!skip_nested_conditions(model, n)) {
      say(run, "end of file encountered reading boundary spectrum");
      return false;
    }
  } else {
    ValueStream& file = *model.open.spectra;
    for (int k = 1; k <= n; ++k) {
      if (skip_condition(file, 5, nf, nd)) continue;
      // The spectrum file starts again from its first condition, as the run itself would.
      file.rewind();
      file.next("frequency count");
      file.next("direction bin count");
      file.end_record();
      for (int f = 1; f <= nf; ++f) file.next("frequency");
      file.end_record();
      if (!skip_condition(file, 5, nf, nd)) {
        say(run, "end of file encountered reading boundary spectrum");
        return false;
      }
    }
  }
  // Every other input stands where n conditions would have left it.
  if (model.loop.wind_file_read >= 1 && model.open.wind) {
    Array2<float> u(model.grid.wave_ni, model.grid.wave_nj), v(u);
    const CellMap map{0, model.grid.wave_ni, model.grid.wave_nj};
    for (int k = 1; k <= n * (model.loop.wind_cycle + 1); ++k)
      if (!read_vector_record(*model.open.wind, map, "wind", u, v))
        fatal_error("ERROR: " + model.open.wind->path().string() +
                    " holds fewer wind records than the conditions already run");
  }
  if (model.loop.wave_spc_on == 1 && model.open.second_wave && model.options.iview == 1)
    for (int k = 1; k <= n; ++k)
      if (!skip_second_wave_condition(*model.open.second_wave, nf, nd))
        fatal_error("ERROR: wave.spc holds fewer conditions than the conditions already run");
  return true;
}

void SET_CONDITION_DEPTH(const WaveRunContext& run, WaveModel& model) {
  WaveInputFields& in = model.input;
  const int ni = model.grid.wave_ni, nj = model.grid.wave_nj;
  if (run.run_mode == 3) {
    // The still depth under the flow's level, with the structures' depth changes.
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const float eta = in.wave_grid_eta(i, j);
        in.water_level(i, j) = eta < -missing_level ? 0.0f : eta;
        in.wave_depth(i, j) = in.still_depth(i, j) + in.water_level(i, j);
      }
    STRUCTURE_DEPTHS(model.structures, in.water_level, in.wave_depth);
    return;
  }
  if (model.loop.wave_itms <= 1) return;
  if (!model.loop.eta_file_on) {
    in.water_level.fill(0.0f);
    return;
  }
  // The next field of the water-level file; after the last one its levels are held.
  if (!model.open.water_level) return;
  ValueStream& file = *model.open.water_level;
  const auto index = file.next_integer("water-level field index");
  if (!index) {
    model.open.water_level.reset();
    return;
  }
  file.end_record();
  Array2<float> level(ni, nj);
  if (!read_top_row_first(file, ni, nj, "water level", level, FieldRecords::one_for_the_field))
    fatal_error(
        fmt::format("ERROR: {}: water-level field {} is cut short", file.path().string(), *index));
  fill_level_gaps(level);
  in.water_level = level;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) in.wave_depth(i, j) = in.still_depth(i, j) + level(i, j);
  STRUCTURE_DEPTHS(model.structures, in.water_level, in.wave_depth);
  in.wave_grid_eta = in.water_level;
}

SecondPass READ_SECOND_PASS_RECORD(WaveModel& model) {
  MarchCondition& m = model.march;
  float d = m.wind_direction / degrees_to_radians;
  if (d < 0.0f) d += 360.0f;
  d -= 180.0f;
  m.wind_direction = d;
  if (model.loop.wave_spc_on != 1 || !model.open.second_wave) {
    m.input_hs = 0.0f;
    return std::abs(d) >= 120.0f && model.loop.wind_file_read == 0 ? SecondPass::calm
                                                                   : SecondPass::march;
  }
  ValueStream& file = *model.open.second_wave;
  // A header that cannot be read is passed over, the condition keeping the first pass's values;
  // at the end of the file the densities below end the input.
  const ValueRecord header = file.record(4);
  if (header.status == ValueRecord::Status::bad)
    log::warning(fmt::format("WARNING: {}: {}; it is passed over", header.where.text(),
                             header.fault("second-pass header")));
  if (header.ok()) {
    const std::vector<double>& v = header.values;
    m.wind_direction = std::abs(v[1]) < 0.001 ? 0.0f : static_cast<float>(v[2]);
    if (std::abs(v[3]) > 0.001) model.condition.peak_frequency = static_cast<float>(v[3]);
    m.wind_speed = model.loop.iprp_copy == 1 ? 0.0f : static_cast<float>(v[1]);
    log::console(fmt::format("Wave Spc Input Index = {:.0f}", v[0]));
  }
  for (int k = 1; k <= model.condition.wave_nf; ++k)
    for (int b = 1; b <= model.spectral.wave_nd; ++b) {
      const auto value = file.next("spectral density");
      if (!value) {
        log::console("end of file encountered reading boundary spectrum");
        return SecondPass::ended;
      }
      model.condition.input_spectrum(k, b) = static_cast<float>(*value);
    }
  file.end_record();
  return SecondPass::march;
}

void CALM_SECOND_PASS(WaveModel& model) {
  model.grid.wave_imod = 2;
  FORM_WORKING_GRID(model);
  model.core.march_height.fill(0.0f);
  model.core.wave_period.fill(0.0f);
  model.core.wave_direction.fill(0.0f);
  model.march.wind_direction *= degrees_to_radians;
}

void CURRENT_FIELD(const WaveRunContext& run, WaveModel& model) {
  MarchGrid& w = model.work;
  const CellMap map = cell_map(model);
  const int ni = w.work_ni, nj = w.work_nj;
  if (run.run_mode == 3) {
    for (int j = 1; j <= map.nj; ++j)
      for (int i = 1; i <= map.ni; ++i) {
        float u = model.input.wave_grid_u(i, j), v = model.input.wave_grid_v(i, j);
        if (u < -missing_level) u = 0.0f;
        if (v < -missing_level) v = 0.0f;
        map.turn_to_work(u, v);
        int iw = 0, jw = 0;
        map.to_work(i, j, iw, jw);
        w.current_u(iw, jw) = u;
        w.current_v(iw, jw) = v;
      }
    return;
  }
  WaveOptions& o = model.options;
  if (o.icur <= 0) return;
  WorkExtras& extras = model.extras;
  if (model.loop.view_pass == 2) {
    mirror_first_pass(extras.first_current_u, extras.first_current_v, w.current_u, w.current_v);
  } else {
    if (model.loop.wave_itms == 1 || o.icur >= 2 || !model.open.current) {
      model.open.current.emplace(to_path(model.files[slot_current]));
      const auto fi = model.open.current->next_integer("current field size");
      const auto fj = fi ? model.open.current->next_integer("current field size") : std::nullopt;
      model.open.current->end_record();
      if (!fi || !fj || *fi != map.ni || *fj != map.nj) {
        log::console(" current field size does not match depth grid size");
        fatal_error(
            fmt::format("ERROR: {}: the current field is not of the depth grid's {} x {} "
                        "cells",
                        model.files[slot_current], map.ni, map.nj));
      }
    }
    ValueStream& file = *model.open.current;
    const auto index = read_vector_record(file, map, "current", w.current_u, w.current_v);
    if (!index) fatal_error("ERROR: " + file.path().string() + ": no current record is left");
    log::console(fmt::format("Current Index = {}", *index));
    log::console("");
    // Look ahead: after the last record the file starts again at the next condition.
    const auto more = file.next_is_number();
    if (!more) {
      model.open.current.reset();
      o.icur = 3;
    } else if (!*more) {
      log::console("Current Input Index Error");
      fatal_error("ERROR: " + file.path().string() + ": the next current index is not a number");
    }
  }
  // Edge rows take the current of their inner neighbour where the bed is level across them.
  for (int i = 1; i <= ni && nj >= 2; ++i)
    for (auto [edge, inner] : {std::pair{1, 2}, std::pair{nj, nj - 1}})
      if (std::abs(w.work_depth(i, edge) - w.work_depth(i, inner)) < 0.01f &&
          std::abs(w.current_v(i, edge) - w.current_v(i, inner)) > 0.01f)
        w.current_v(i, edge) = w.current_v(i, inner);
  // A current running mainly along a rough coast is taken as one against the waves.
  if (model.march.input_hs >= 0.002f && model.grid.wave_imod == 0 && extras.friction_max >= 0.01f)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        if (std::abs(w.current_v(i, j)) > std::abs(w.current_u(i, j)))
          w.current_u(i, j) = -std::abs(w.current_v(i, j));
  if (model.loop.view_pass == 1) {
    extras.first_current_u = w.current_u;
    extras.first_current_v = w.current_v;
  }
}

void WIND_FIELD(WaveModel& model) {
  if (model.loop.wind_file_read < 1 || !model.open.wind) return;
  MarchGrid& w = model.work;
  WorkExtras& extras = model.extras;
  const int ni = w.work_ni, nj = w.work_nj;
  if (model.loop.view_pass == 2) {
    mirror_first_pass(extras.first_wind_u, extras.first_wind_v, w.wave_wind_u, w.wave_wind_v);
  } else {
    const CellMap map = cell_map(model);
    ValueStream& file = *model.open.wind;
    for (int k = 0; k <= model.loop.wind_cycle; ++k) {
      const auto index = read_vector_record(file, map, "wind", w.wave_wind_u, w.wave_wind_v);
      if (!index)
        fatal_error("ERROR: " + file.path().string() + ": no wind record is left for condition " +
                    std::to_string(model.loop.wave_itms));
      log::console(fmt::format("Wind Index = {}", *index));
    }
    log::console("");
  }
  double sum = 0;
  float largest = 0.0f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float s = std::hypot(w.wave_wind_u(i, j), w.wave_wind_v(i, j));
      largest = std::max(largest, s);
      sum += static_cast<double>(s);
    }
  MarchCondition& m = model.march;
  // A wind field's condition speed: half the mean speed over the grid.
  if (m.wind_speed == 1.0f) m.wind_speed = static_cast<float>((1.0 + sum) / (2.0 * ni * nj));
  log::console(fmt::format("max wind (m/sec)= {:.4f}", largest));
  log::console("");
  if (model.loop.view_pass == 1) {
    extras.first_wind_u = w.wave_wind_u;
    extras.first_wind_v = w.wave_wind_v;
  }
}

}  // namespace quenlo::wave
