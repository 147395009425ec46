#include "run/hot_start.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <span>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/files.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "run/transport_step.hpp"
#include "transport/bed_change.hpp"

namespace flowhs {

namespace {

constexpr const char* hot_start_time_error = "ERROR: INITIALIZING HOT START, CHECK QUENLO-DIAG.TXT";

template <class T>
std::vector<float> as_floats(const Array<T>& a) {
  std::vector<float> v(static_cast<std::size_t>(a.size()));
  for (int i = 1; i <= a.size(); ++i) v[static_cast<std::size_t>(i - 1)] = static_cast<float>(a(i));
  return v;
}

template <class T>
void from_floats(std::span<const float> v, Array<T>& a, const std::string&) {
  for (int i = 1; i <= a.size(); ++i) a(i) = static_cast<T>(v[static_cast<std::size_t>(i - 1)]);
}

template <class T>
HotStartField field(std::string name, Array<T>& a) {
  return {name, [&a] { return as_floats(a); },
          [&a, name](std::span<const float> v) { from_floats(v, a, name); }};
}

void add_wabc(std::vector<HotStartField>& fields, std::vector<WabcRecord>& records) {
  for (WabcRecord& r : records) {
    std::string name(r.name.data(), r.name.size());
    name = name.substr(0, name.find_first_of(std::string(" \0", 2)));
    fields.push_back(field(name + ".SGN", r.SGN));
    fields.push_back(field(name + ".RAD", r.RAD));
    fields.push_back(field(name + ".CELL", r.CELL));
    fields.push_back(field(name + ".Q", r.Q));
    fields.push_back(field(name + ".QN", r.QN));
    fields.push_back(field(name + ".ETA", r.ETA));
    fields.push_back(field(name + ".DEL", r.DEL));
    fields.push_back(field(name + ".WDTH", r.WDTH));
  }
}

// "Integers" of the hot-start file are whole numbers stored as reals; truncation reads them.
template <>
void from_floats(std::span<const float> v, Array<int>& a, const std::string& name) {
  for (int i = 1; i <= a.size(); ++i) {
    const float value = v[static_cast<std::size_t>(i - 1)];
    const auto whole = quenlo::integer_part(static_cast<double>(value));
    if (!whole)
      quenlo::fatal_error(fmt::format(
          "ERROR: the hot-start dataset {} holds {} where a whole number belongs", name, value));
    a(i) = *whole;
  }
}

// What single precision leaves out of a double field, as a field of its own: the record's value
// and this remainder together give the field back to its last bit or so, so that a restart
// continues the run that saved it. A record without it restores the single-precision value.
std::vector<float> remainders(const Array<double>& a) {
  std::vector<float> v(static_cast<std::size_t>(a.size()));
  for (int i = 1; i <= a.size(); ++i)
    v[static_cast<std::size_t>(i - 1)] =
        static_cast<float>(a(i) - static_cast<double>(static_cast<float>(a(i))));
  return v;
}

void add_remainders(std::span<const float> v, Array<double>& a) {
  for (int i = 1; i <= a.size(); ++i)
    a(i) += static_cast<double>(v[static_cast<std::size_t>(i - 1)]);
}

// A record may leave a dry cell without water, its level on the bed or below it. Every step
// keeps a film of a tenth of the drying depth on such a cell, and the velocities, friction and
// transports divide by the depth, so the record's levels take that film before anything reads
// them; the cell stays dry until water reaches it. Ghost levels follow their cells.
void settle_restored_levels(Model& model) {
  Cells& cells = model.cells;
  Array<double>& eta = model.flow.eta;
  floor_water_level(cells, model.settings.hydro.drying_depth, eta);
  for (int g = cells.ncells + 1; g <= cells.ncells_total; ++g)
    eta(g) = eta(cells.ghost_source_cell(g - cells.ncells));
}

}  // namespace

std::vector<HotStartField> hot_start_fields(Model& model) {
  Array<double>& depth = model.cells.depth;
  Array<double>& eta = model.flow.eta;
  // The levels as saved, before the film: their remainders, read next, complete them.
  auto saved_levels = std::make_shared<std::vector<float>>();
  std::vector<HotStartField> fields = {
      field("DEPTH", depth),
      {"DEPTH.REMAINDER", [&depth] { return remainders(depth); },
       [&depth](std::span<const float> v) { add_remainders(v, depth); }, true, false,
       "the bed depths are those of single precision"},
      {"ETA", [&eta] { return as_floats(eta); },
       [&model, &eta, saved_levels](std::span<const float> v) {
         saved_levels->assign(v.begin(), v.end());
         from_floats(v, eta, "ETA");
         settle_restored_levels(model);
       }},
      {"ETA.REMAINDER", [&eta] { return remainders(eta); },
       [&model, &eta, saved_levels](std::span<const float> v) {
         if (saved_levels->size() != v.size()) return;
         from_floats(std::span<const float>(*saved_levels), eta, "ETA");
         add_remainders(v, eta);
         settle_restored_levels(model);
       },
       true, false, "the water levels are those of single precision"},
      field("U", model.flow.u),
      field("V", model.flow.v),
      field("Qx", model.flow.qx),
      field("Qy", model.flow.qy)};
  if (model.values.rad_stress_on) {
    add_wabc(fields, model.boundaries.swabc_records);
    add_wabc(fields, model.boundaries.twabc_records);
    add_wabc(fields, model.boundaries.mwabc_records);
  }
  add_transport_hot_start_fields(model, fields);
  // The list indices are written for other readers; a restart places the lists by time.
  fields.push_back({"PARMS",
                    [&model] {
                      std::vector<float> v{static_cast<float>(model.output_lists.wse.next),
                                           static_cast<float>(model.output_lists.vel.next),
                                           model.observations.flow.next_hours,
                                           model.observations.elevation.next_hours};
                      for (float x : transport_parms(model)) v.push_back(x);
                      return v;
                    },
                    [&model](std::span<const float> v) {
                      restore_transport_parms(v, 4, model);
                      model.observations.flow.next_hours = v[2];
                      model.observations.elevation.next_hours = v[3];
                    }});
  // A run with other transports than the saving one wrote a PARMS of another length.
  fields.back().any_length = true;
  return fields;
}

void check_levels_finite(const Model& model, const char* when) {
  for (int c = 1; c <= model.cells.ncells; ++c)
    if (!std::isfinite(model.flow.eta(c)))
      quenlo::fatal_error(fmt::format(
          "ERROR: the water level of cell {} is not finite {}; the run has become unstable "
          "(a shorter HYDRO_TIMESTEP helps)",
          c, when));
}

void CHOOSE_HOTSTART_RECORD(Model& model) {
  RunSettings& run = model.settings.run;
  Clock& clock = model.clock;
  if (run.cold_start) return;
  const std::vector<double> times = hot_start_times(run.initial_startup_file);
  if (times.empty()) {
    stop_after_pressreturn(
        hot_start_time_error,
        {"CORRECT TIME NOT FOUND IN INITIAL CONDITIONS FILE", "THE RUN CANNOT CONTINUE"});
  }
  if (model.values.steering_mode) {
    const double t = clock.model_time_hours * 3600.0, half = 0.5 * run.hydro_dt;
    model.hot_start_record = 0;
    if (clock.model_time_hours == 0.0) model.hot_start_record = 1;
    for (std::size_t i = 0; i < times.size() && model.hot_start_record == 0; ++i) {
      if (std::abs(times[i] - t) <= half) {
        model.hot_start_record = static_cast<int>(i) + 1;
      } else if (times[i] > t + half) {
        stop_after_pressreturn(hot_start_time_error, {"WHEN CHECKING \"DEPTH\" DATASET, CORRECT",
                                                      "TIME NOT FOUND IN INITIAL CONDITIONS FILE",
                                                      "THE RUN CANNOT CONTINUE"});
      }
    }
    if (model.hot_start_record == 0) {
      stop_after_pressreturn(
          hot_start_time_error,
          {"CORRECT TIME NOT FOUND IN INITIAL CONDITIONS FILE", "THE RUN CANNOT CONTINUE"});
    }
    return;
  }
  // Outside steering mode the run continues from the last record, for its whole duration.
  model.hot_start_record = static_cast<int>(times.size());
  clock.sim_time_hours = clock.model_time_hours = times.back() / 3600.0;
  run.duration_run += clock.sim_time_hours;
  quenlo::log::console(
      fmt::format(" HOTSTARTED -- commencing from {:.3f} hours.", clock.sim_time_hours));
  quenlo::log::console("");
}

void INITIALIZE_COLD_HOT_START(Model& model) {
  const RunSettings& run = model.settings.run;
  if (!run.cold_start) {
    READ_HOTSTART_RECORD(run.initial_startup_file, model.hot_start_record, hot_start_fields(model));
    // Ghost levels follow their cells; the new level starts equal to the saved one.
    for (int g = model.cells.ncells + 1; g <= model.cells.ncells_total; ++g)
      model.flow.eta(g) = model.flow.eta(model.cells.ghost_source_cell(g - model.cells.ncells));
    for (int c = 1; c <= model.cells.ncells_total; ++c) model.flow.etan(c) = model.flow.eta(c);
  }
  // The first record falls one interval after the steering (or elapsed) time, also on a cold
  // start; a hot start outside steering mode runs on from the record's time, and so does the
  // schedule. (An older positional file that ends before its elapsed time leaves it at −1: none.)
  const bool from_record = !run.cold_start && !model.values.steering_mode;
  const double first = from_record ? model.clock.model_time_hours : std::max(0.0, run.elapsed_time);
  model.next_auto_hot_start = first + run.auto_hot_start_interval;
  if (run.auto_hot_start_interval > 0.0)
    quenlo::log::message(
        fmt::format(" HOT START INFORMATION WILL BE WRITTEN TO FILE EVERY {:8.2f} HR",
                    run.auto_hot_start_interval));
}

namespace {

void write_record(Model& model, const std::string& file, double time_seconds) {
  check_levels_finite(model, "before a hot-start record");
  WRITE_HOTSTART_RECORD(file, time_seconds, model.solution.conventions.reference_julian,
                        hot_start_fields(model));
}

}  // namespace

void CHECK_AUTO_HOTSTART(Model& model) {
  const double interval = model.settings.run.auto_hot_start_interval;
  if (interval <= 0.0) return;
  const double t = model.clock.sim_time_seconds, half = 0.5 * model.clock.until_next_seconds();
  if (model.next_auto_hot_start * 3600.0 > t + half) return;
  const double stamp = std::round(t * 10000.0) / 10000.0;
  constexpr const char* auto_file = "AUTO_HOTSTART.H5";
  quenlo::log::console("about to write auto hotstart file");
  write_record(model, auto_file, stamp);
  quenlo::log::console("should have written auto hotstart file");
  quenlo::log::console("");
  {
    // Replaced whole, like the record it names, so that a kill never leaves it cut.
    const std::filesystem::path info_file = "HOTSTART.INFO";
    const std::filesystem::path temporary = quenlo::temporary_name(info_file);
    quenlo::OutputFile info(temporary);
    info.line(" " + std::string(auto_file));
    info.line(fmt::format(" {:.17g}", stamp));
    info.close();
    quenlo::replace_by_rename(temporary, info_file);
  }
  // Every due time up to this step is served by this record.
  while (model.next_auto_hot_start * 3600.0 <= t + half) model.next_auto_hot_start += interval;
}

void WRITE_FINAL_HOTSTART(Model& model) {
  const RunSettings& run = model.settings.run;
  if (run.hot_start_output_file == "NONE" || run.hot_start_output_file.empty()) return;
  write_record(model, run.hot_start_output_file, RROUND8(run.hot_start_time * 3600.0, 8));
}

}  // namespace flowhs
