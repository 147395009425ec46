#include "restart/hotstart_io.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/files.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "datasets/cell_datasets.hpp"
#include "datasets/cell_writer.hpp"
#include "sediment/grain_statistics.hpp"
#include "sediment/step/class_totals.hpp"
#include "state/constants.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

constexpr double kSecondsPerHour = 3600.0;

// A stored time in hours, taken as the whole second it stands for when its single-precision
// form is that of a whole second (a file written with times in single precision).
double stored_seconds(double hours) {
  const double seconds = std::round(hours * kSecondsPerHour);
  if (static_cast<float>(seconds / kSecondsPerHour) == static_cast<float>(hours)) return seconds;
  return hours * kSecondsPerHour;
}

bool is_null(float v) { return v == kNullValue; }

// One dataset of the start-up file, read into per-cell buffers; nullopt when it is absent.
struct ReadField {
  std::vector<float> x, y;  // per computational cell from 1 (index 0 unused), null where unset
  double hours = 0.0;       // the stored time of the first step
};

[[noreturn]] void unreadable(const std::string& file, const std::string& path,
                             const std::string& why) {
  quenlo::fatal_error("ERROR: start-up file " + file + ": dataset " + path + " " + why);
}

std::optional<ReadField> read_field(const CellGrid& grid, const std::string& file_name,
                                    const std::string& name, int components) {
  const std::string path = kRestartGroup + name;
  VxScopedFile file;
  if (VX_OPEN_FILE(quenlo::to_path(file_name).string(), true, file.reset()) < 0)
    quenlo::fatal_error("ERROR: cannot open the start-up file " + file_name + ": " +
                        VX_FILE_REFUSAL(quenlo::to_path(file_name).string()));
  VxScopedGroup dataset;
  if (VX_OPEN_GROUP(file.id(), path, dataset.reset()) < 0) {
    log::message(kInvalidPathText + shown_name(path));
    return std::nullopt;
  }
  int values = 0, times = 0;
  if (VX_GET_DATASET_NUMVALS(dataset.id(), values) < 0 ||
      VX_GET_DATASET_NUM_TIMES(dataset.id(), times) < 0)
    unreadable(file_name, path, "cannot be read");
  if (times < 1) unreadable(file_name, path, "holds no time step");
  if (values != grid.grid_file_cells)
    unreadable(file_name, path,
               fmt::format("holds {} cells, the grid {}: is it from another grid?", values,
                           grid.grid_file_cells));
  std::vector<double> stamp(static_cast<std::size_t>(times));
  std::vector<float> buffer(static_cast<std::size_t>(values) *
                            static_cast<std::size_t>(components));
  const int status = components == 1
                         ? VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), 1, values, buffer)
                         : VX_READ_VECTOR_VALUES_TIMESTEP(dataset.id(), 1, values, 2, buffer);
  if (status < 0 || VX_GET_DATASET_TIMES(dataset.id(), times, stamp) < 0)
    unreadable(file_name, path, "cannot be read");
  ReadField r;
  r.hours = stamp[0];
  r.x.assign(static_cast<std::size_t>(grid.num_cells) + 1, kNullValue);
  if (components == 2) r.y = r.x;
  for (int i = 1; i <= values; ++i) {
    const int c = grid.file_cell_index(i);
    if (c == 0) continue;
    const auto k = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(components);
    r.x[static_cast<std::size_t>(c)] = buffer[k];
    if (components == 2) r.y[static_cast<std::size_t>(c)] = buffer[k + 1];
  }
  return r;
}

// Copies the values that are not null into the field, negated for a depth.
void take(const std::vector<float>& from, std::span<float> to, bool negated) {
  const std::size_t n = std::min(to.size() + 1, from.size());
  for (std::size_t c = 1; c < n; ++c) {
    const float v = from[c];
    if (!is_null(v)) to[c - 1] = negated ? -v : v;
  }
}

// A field of the list as the dataset writers take it.
const quenlo::Array<float>& as_array(std::span<const float> field, bool negated,
                                     quenlo::Array<float>& scratch) {
  scratch.resize(static_cast<int>(field.size()));
  for (std::size_t c = 0; c < field.size(); ++c)
    scratch(static_cast<int>(c) + 1) = negated ? -field[c] : field[c];
  return scratch;
}

void line_with_path(const std::string& text, const std::string& path) {
  log::message(" " + text + quenlo::field_text(path, 50));
}

void scale(quenlo::Array<float>& a, float factor) {
  for (float& v : a.span()) v *= factor;
}

// A graded bed whose fractions the file does not hold, rebuilt from the grain-size fields it
// does: D35, D50 and D90, or D50 alone with the set-up's spread. The stored sizes are in mm,
// like the size classes while the composition is formed. The set-up's sizes stand in the cells
// the file leaves out, so they go to mm first and every size comes back to metres after, in
// each branch.
void bed_from_grain_sizes(const CellGrid& grid, const std::string& file,
                          const SedimentSettings& settings, SedimentState& sed) {
  scale(sed.d35_cell, 1000.0f);
  scale(sed.d50_cell, 1000.0f);
  scale(sed.d90_cell, 1000.0f);
  const auto read_into = [&](const char* name, quenlo::Array<float>& to) {
    auto f = read_field(grid, file, name, 1);
    if (f) take(f->x, to.span(), false);
    return f.has_value();
  };
  const auto compose = [&](auto&& with_classes) {
    scale(sed.grain_diameter, 1000.0f);
    scale(sed.class_limits, 1000.0f);
    with_classes(SizeClasses{sed.grain_diameter, sed.class_limits});
    scale(sed.grain_diameter, 0.001f);
    scale(sed.class_limits, 0.001f);
  };
  if (read_into("D35", sed.d35_cell)) {
    if (!read_into("D90", sed.d90_cell))
      log::message("WARNING: Unable to find initial D90 dataset");
    // A missing D50 is told by the reader's own line; the set-up's medians stand.
    (void)read_into("D50", sed.d50_cell);
    log::message("  Read initial D35, D50 and D90 datasets ");
    log::message("  Calculating bed composition based on D35, D50, and D90 datasets");
    compose([&](const SizeClasses& classes) {
      GRAIN_STATS_CELLS(grid, classes, sed.d35_cell, sed.d50_cell, sed.d90_cell, sed.pbk);
    });
  } else {
    log::message("WARNING: Unable to find initial D35 dataset");
    if (read_into("D50", sed.d50_cell)) {
      log::message("  Read initial D50 dataset ");
      log::message("  Calculating bed composition based on D50 dataset and standard deviation");
      compose([&](const SizeClasses& classes) {
        GRAIN_STATS_CELLS_ALT(grid, classes, sed.d50_cell, settings.sed_std_dev, sed.pbk);
      });
    } else {
      log::message("WARNING: Unable to find initial D50 dataset");
    }
  }
  scale(sed.d35_cell, 0.001f);
  scale(sed.d50_cell, 0.001f);
  scale(sed.d90_cell, 0.001f);
}

// The concentrations of a graded bed: one total, shared among the classes as the mixing layer
// holds them, or one dataset per class. Returns false when the file gives neither.
bool graded_concentrations(const CellGrid& grid, const std::string& file,
                           const std::vector<RestartField>& fields, SedimentState& sed) {
  if (auto f = read_field(grid, file, "Concentration", 1)) {
    line_with_path("  Read sediment concentration: ", kRestartGroup + std::string("Concentration"));
    for (int k = 1; k <= sed.nsed; ++k) {
      for (int c = 1; c <= sed.Ctk.size1(); ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        if (i >= f->x.size() || is_null(f->x[i])) continue;
        sed.Ctkstar(c, k) = f->x[i] * sed.pbk(c, k, 1);
        sed.Ctk(c, k) = sed.Ctkstar(c, k);
      }
    }
    return true;
  }
  for (const RestartField& field : fields) {
    if (field.kind != RestartKind::concentration) continue;
    auto f = read_field(grid, file, field.name, 1);
    if (!f) {
      if (field.when_missing) field.when_missing();
      return false;
    }
    take(f->x, field.x, false);
  }
  return true;
}

// The steering clock as six numbers: the last and the next steering time (s), the two boundary
// levels (m), the origin of the steering times (s) and the wave runs made.
constexpr int kClockValues = 6;

std::array<double, kClockValues> clock_values(const SteeringRestart& w) {
  const SteeringClock& c = w.clock;
  return {c.steer_time_prev,
          c.steer_time_next,
          static_cast<double>(c.tide1),
          static_cast<double>(c.tide2),
          c.origin,
          static_cast<double>(w.steering_cycle)};
}

// The group "Wave_Grid": the steering clock, and with sediment the wave grid's still depth row
// after row with its two sizes in "Size".
void write_wave_grid(const std::string& file_name, const SteeringRestart& w) {
  VxScopedFile file;
  VxScopedGroup group;
  const std::array<double, kClockValues> clock = clock_values(w);
  bool ok = VX_OPEN_FILE(file_name, false, file.reset()) >= 0 &&
            VX_CREATE_GENERIC_GROUP(file.id(), kWaveGridGroup, group.reset()) >= 0 &&
            VX_WRITE_PROPERTY_DOUBLE(group.id(), kSteeringClock, kClockValues, clock, -1) >= 0;
  if (ok && !w.ghost_waves.empty())
    ok = VX_WRITE_PROPERTY_FLOAT(group.id(), kGhostWaves, static_cast<int>(w.ghost_waves.size()),
                                 w.ghost_waves, -1) >= 0;
  const quenlo::Array2<float>& depth = w.still_depth;
  if (ok && depth.size1() > 0) {
    const int sizes[2] = {depth.size1(), depth.size2()};
    const auto values = depth.span();
    ok = VX_WRITE_PROPERTY_INT(group.id(), "Size", 2, sizes, -1) >= 0 &&
         VX_WRITE_PROPERTY_FLOAT(group.id(), kWaveStillDepth, static_cast<int>(values.size()),
                                 values, -1) >= 0;
  }
  if (!ok || group.close() < 0 || file.close() < 0)
    quenlo::fatal_error("ERROR: cannot write the wave grid's state into " + file_name);
}

// The steering clock and, with `still_depth`, the wave grid's still depth from a start-up file;
// a file without the group or the clock leaves `between_found` cleared.
void read_wave_grid(const std::string& file_name, int ghosts, bool still_depth,
                    SteeringRestart& w) {
  VxScopedFile file;
  VxScopedGroup group;
  if (VX_OPEN_FILE(quenlo::to_path(file_name).string(), true, file.reset()) < 0 ||
      VX_OPEN_GROUP(file.id(), kWaveGridGroup, group.reset()) < 0) {
    w.between_found = false;
    return;
  }
  std::array<double, kClockValues> clock{};
  if (w.between_found &&
      VX_READ_PROPERTY_DOUBLE(group.id(), kSteeringClock, kClockValues, clock) >= 0) {
    w.clock.steer_time_prev = clock[0];
    w.clock.steer_time_next = clock[1];
    w.clock.tide1 = static_cast<float>(clock[2]);
    w.clock.tide2 = static_cast<float>(clock[3]);
    w.clock.origin = clock[4];
    const double cycle = clock[5];
    if (!(cycle >= 1.0 && cycle < 1.0e9))
      unreadable(file_name, kWaveGridGroup, "holds no steering cycle");
    w.steering_cycle = static_cast<int>(cycle);
  } else if (w.between_found) {
    log::message("WARNING: Unable to find the steering clock");
    log::message("   The file is taken as one of a steering time: the wave runs count from it");
    w.between_found = false;
  }
  if (w.between_found && ghosts > 0) {
    w.ghost_waves.assign(static_cast<std::size_t>(ghosts) * kGhostWaveValues, 0.0f);
    if (VX_READ_PROPERTY_FLOAT(group.id(), kGhostWaves, static_cast<int>(w.ghost_waves.size()),
                               w.ghost_waves) < 0)
      w.ghost_waves.clear();
  }
  if (!still_depth) return;
  int sizes[2] = {0, 0};
  if (VX_READ_PROPERTY_INT(group.id(), "Size", 2, sizes) < 0) return;
  if (sizes[0] < 1 || sizes[1] < 1) unreadable(file_name, kWaveGridGroup, "has no size");
  quenlo::Array2<float> depth(sizes[0], sizes[1], 0.0f);
  const auto values = depth.span();
  if (VX_READ_PROPERTY_FLOAT(group.id(), kWaveStillDepth, static_cast<int>(values.size()), values) <
      0)
    unreadable(file_name, kWaveGridGroup, "cannot be read");
  w.still_depth = std::move(depth);
}

// The sand that has left through the boundaries since the run began, into the group
// "Sediment_Balance".
void write_sediment_balance(const std::string& file_name, double efflux) {
  VxScopedFile file;
  VxScopedGroup group;
  const bool ok =
      VX_OPEN_FILE(file_name, false, file.reset()) >= 0 &&
      VX_CREATE_GENERIC_GROUP(file.id(), kSedimentBalanceGroup, group.reset()) >= 0 &&
      VX_WRITE_PROPERTY_DOUBLE(group.id(), kBoundaryEfflux, 1, std::span(&efflux, 1), -1) >= 0;
  if (!ok || group.close() < 0 || file.close() < 0)
    quenlo::fatal_error("ERROR: cannot write the sediment balance into " + file_name);
}

// The sand that had left through the boundaries when the file was written; a file without it
// leaves the count at nought, so that the balance counts from the restart on.
void read_sediment_balance(const std::string& file_name, SedimentState& sed) {
  VxScopedFile file;
  VxScopedGroup group;
  double efflux = 0.0;
  if (VX_OPEN_FILE(quenlo::to_path(file_name).string(), true, file.reset()) >= 0 &&
      VX_OPEN_GROUP(file.id(), kSedimentBalanceGroup, group.reset()) >= 0 &&
      VX_READ_PROPERTY_DOUBLE(group.id(), kBoundaryEfflux, 1, std::span(&efflux, 1)) >= 0 &&
      std::isfinite(efflux)) {
    sed.sed_balance_cumulative = efflux;
    return;
  }
  log::message("WARNING: Unable to find the sand carried out through the boundaries");
  log::message("   The sediment balance counts it from the restart on");
}

}  // namespace

void HOTSTART_WRITE(const CellGrid& grid, const quenlo::Array<int>& idry, RestartState& state,
                    const RestartTarget& target, double time_hours) {
  log::message("");
  log::message(fmt::format(" Writing Hotstart File at: {} hrs", time_hours));
  const std::filesystem::path file = quenlo::to_path(target.file);
  const std::filesystem::path temporary = quenlo::temporary_name(file);
  // The writers append, so a temporary left by an interrupted write must go first.
  std::error_code error;
  std::filesystem::remove(temporary, error);
  if (error) quenlo::fatal_error("ERROR: cannot remove " + temporary.string());
  const DatasetTarget into{temporary.string(), kRestartGroup, target.compression,
                           target.reference_time};
  quenlo::Array<float> x, y;
  for (const RestartField& f : restart_fields(state)) {
    if (!f.y.empty()) {
      WRITE_VECTOR_DATASET(grid, idry, into, f.name, as_array(f.x, false, x),
                           as_array(f.y, false, y), f.units, time_hours, true);
    } else {
      WRITE_SCALAR_DATASET(grid, idry, into, f.name, as_array(f.x, f.negated, x), f.units,
                           time_hours, true);
    }
  }
  if (state.waves != nullptr) write_wave_grid(temporary.string(), *state.waves);
  if (state.sediment != nullptr)
    write_sediment_balance(temporary.string(), state.sediment->sed_balance_cumulative);
  quenlo::replace_by_rename(temporary, file);
}

std::vector<double> stored_times(const std::string& file_name, const std::string& path) {
  VxScopedFile file;
  if (VX_OPEN_FILE(quenlo::to_path(file_name).string(), true, file.reset()) < 0) return {};
  VxScopedGroup dataset;
  if (VX_OPEN_GROUP(file.id(), path, dataset.reset()) < 0) return {};
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(dataset.id(), n) < 0 || n < 1) return {};
  std::vector<double> times(static_cast<std::size_t>(n));
  if (VX_GET_DATASET_TIMES(dataset.id(), n, times) < 0) return {};
  return times;
}

HotStartRead HOTSTART_READ(const CellGrid& grid, const HotStartSettings& settings, float grav,
                           RestartState& state, const std::string& solution_file,
                           const std::string& simulation_label, double fallback_time) {
  const std::string& name = settings.startup_file;
  std::error_code error;
  if (!std::filesystem::exists(quenlo::to_path(name), error)) {
    log::message("");
    log::message("ERROR: Unable to find Hot Start File: " + name.substr(0, 50));
    log::console("Press <RETURN> to continue");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run("the start-up file is missing");
  }
  {
    VxScopedFile probe;
    if (VX_OPEN_FILE(quenlo::to_path(name).string(), true, probe.reset()) < 0)
      quenlo::fatal_error("ERROR: cannot open the start-up file " + name +
                          ": it is not a whole model-data file");
  }
  log::message("");
  log::message("*** Reading Hot Start File ***");
  FlowState& flow = state.flow;
  HotStartRead result;
  std::optional<double> level_hours, current_hours;

  // The level, from the first of its three forms that the file holds.
  std::vector<float> level;  // water level per cell, m; null where the file gives none
  // The stored p itself, when the level comes from it: p is the state, and a level formed from
  // it would not give back its last bits.
  std::vector<float> pressure;
  for (const char* form : {"Water_Elevation", "eta"}) {
    if (auto f = read_field(grid, name, form, 1)) {
      line_with_path("  Read water level: ", kRestartGroup + std::string(form));
      level = std::move(f->x);
      level_hours = f->hours;
      break;
    }
  }
  if (!level_hours) {
    if (auto f = read_field(grid, name, "Water_Pressure", 1)) {
      line_with_path("  Read water pressure: ", kRestartGroup + std::string("Water_Pressure"));
      log::message("     Water level calculated from water pressure");
      pressure = std::move(f->x);
      level = pressure;
      for (float& v : level)
        if (!is_null(v)) v /= grav;
      level_hours = f->hours;
    } else {
      log::message("WARNING: Unable to find initial water level/pressure");
      log::message("   Setting water level to zero");
      level.assign(static_cast<std::size_t>(grid.num_cells) + 1, 0.0f);
    }
  }

  if (auto f = read_field(grid, name, "Current_Velocity", 2)) {
    line_with_path("  Read current velocity level: ",
                   kRestartGroup + std::string("Current_Velocity"));
    take(f->x, flow.u.span(), false);
    take(f->y, flow.v.span(), false);
    current_hours = f->hours;
  } else {
    auto u = read_field(grid, name, "u", 1);
    auto v = read_field(grid, name, "v", 1);
    // The currents count as found with their v component; a missing u keeps the cells' own.
    if (v) {
      line_with_path("  Read current velocity level: ", kRestartGroup + std::string("v"));
      if (u) take(u->x, flow.u.span(), false);
      take(v->x, flow.v.span(), false);
      current_hours = v->hours;
    } else {
      log::message("WARNING: Unable to find current velocities");
      log::message("   Setting current velocities to zero");
      flow.u.fill(0.0f);
      flow.v.fill(0.0f);
    }
  }

  // The rest of the list: the bed before the level, which may stand on it. The first absent
  // entry of a kind gives that kind's fall-back, and the rest of the kind is not looked for.
  std::vector<RestartField> fields = restart_fields(state);
  // The file keeps each layer's thickness beside its fractions; every thickness is looked for
  // before any fraction, so that a stack without thicknesses stands before its make-up is read.
  const auto is_layer = [](const RestartField& f) {
    return f.kind == RestartKind::thickness || f.kind == RestartKind::fraction;
  };
  const auto layers = std::find_if(fields.begin(), fields.end(), is_layer);
  std::stable_partition(layers, std::find_if_not(layers, fields.end(), is_layer),
                        [](const RestartField& f) { return f.kind == RestartKind::thickness; });
  std::vector<RestartKind> abandoned;
  bool bed_read = false;
  // A graded bed reads its concentrations once its make-up stands, as a total may be shared
  // among the classes by it.
  const bool graded = state.sediment != nullptr && state.sediment->nsed != 1;
  for (std::size_t k = 2; k < fields.size(); ++k) {
    const RestartField& field = fields[k];
    if (graded && field.kind == RestartKind::concentration) continue;
    if (field.kind != RestartKind::single &&
        std::find(abandoned.begin(), abandoned.end(), field.kind) != abandoned.end())
      continue;
    if (auto f = read_field(grid, name, field.name, field.y.empty() ? 1 : 2)) {
      if (field.found_text != nullptr) line_with_path(field.found_text, kRestartGroup + field.name);
      take(f->x, field.x, field.negated);
      if (!field.y.empty()) take(f->y, field.y, false);
      if (field.negated) bed_read = true;
    } else {
      if (field.when_missing) {
        field.when_missing();
      } else {
        log::message("WARNING: Unable to find " + field.name + " in the start-up file");
      }
      if (field.kind != RestartKind::single) abandoned.push_back(field.kind);
    }
  }
  if (state.waves != nullptr && state.waves->newer_found)
    read_wave_grid(name, grid.num_cells - grid.num_active_cells, state.with_wet_since_wave_run,
                   *state.waves);
  if (state.sediment != nullptr) {
    // The start of the first step stands where the file left the bed and the concentrations.
    SedimentState& sed = *state.sediment;
    read_sediment_balance(name, sed);
    if (bed_read) sed.zb1 = flow.zb;
    if (graded) {
      const bool fractions_found =
          std::find(abandoned.begin(), abandoned.end(), RestartKind::fraction) == abandoned.end();
      if (!fractions_found && state.sediment_settings != nullptr)
        bed_from_grain_sizes(grid, name, *state.sediment_settings, sed);
      if (!graded_concentrations(grid, name, fields, sed)) state.conc_from_equilibrium = true;
      for (int k = 1; k <= sed.class_limits.size(); ++k)
        sed.class_limits_ln(k) = std::log(sed.class_limits(k));
      SEDPERCENT(grid, sed);
    }
    sed.Ctk1 = sed.Ctk;
    sed.db1 = sed.db;
    for (int c = 1; c <= sed.pbk.size1(); ++c)
      for (int j = 1; j <= sed.nsed; ++j) sed.pbk1(c, j) = sed.pbk(c, j, 1);
  }
  for (int c = 1; c <= grid.num_cells; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const float v = level[i];
    flow.eta(c) = is_null(v) ? flow.zb(c) : v;
    flow.p(c) = !is_null(v) && i < pressure.size() ? pressure[i] : flow.eta(c) * grav;
  }

  const std::optional<double> hours = current_hours ? current_hours : level_hours;
  result.time = hours ? stored_seconds(*hours) : fallback_time;

  // The solution file's last level record gates the outputs of the restarted run.
  if (!std::filesystem::exists(quenlo::to_path(solution_file), error)) {
    log::message("  Solution file is missing.");
    log::message("  Will create new solution file.");
  } else {
    {
      VxScopedFile probe;
      if (VX_OPEN_FILE(quenlo::to_path(solution_file).string(), true, probe.reset()) < 0)
        quenlo::fatal_error("ERROR: the solution file " + solution_file +
                            " cannot be opened; it may have been cut short when a run was "
                            "stopped. Move it aside and start again");
    }
    std::vector<double> times = stored_times(solution_file, simulation_label + "/Water_Elevation");
    if (times.empty()) times = stored_times(solution_file, simulation_label + "/Current_Velocity");
    if (!times.empty()) result.last_output_time = times.back();
  }
  const double time_hours = result.time / kSecondsPerHour;
  log::message("  Hot Start Time:   " + quenlo::field_fixed(time_hours, 10, 3) + " hours");
  log::message("  Last Output Time: " + quenlo::field_fixed(result.last_output_time, 10, 3) +
               " hours");
  log::message("*** Hot Start Initialization Complete ***");
  return result;
}

void INIT_AFTER_START(const CellGrid& grid, const HydroSettings& hydro, double time_hours,
                      Boundaries& b, FlowState& flow, WallDistanceCache& cache,
                      const RestartState& restored) {
  // The ghosts across each boundary face take the restored values of their cell first, so
  // that the wetting and drying sees the restored boundary depths.
  auto copy = [&](const std::vector<BoundaryEntry>& entries, bool with_bed) {
    for (const BoundaryEntry& e : entries) {
      const int g = grid.face_neighbor(e.cell, e.face);
      if (g == 0) continue;
      flow.u(g) = flow.u(e.cell);
      flow.v(g) = flow.v(e.cell);
      flow.p(g) = flow.p(e.cell);
      if (with_bed) flow.zb(g) = flow.zb(e.cell);
    }
  };
  copy(b.flux_strings.entries, true);
  copy(b.walls, true);
  copy(b.wse_strings.entries, true);
  copy(b.crossshore_strings.entries, true);
  if (!restored.faces_from_cells) scatter_ghosts(grid, restored, flow);
  // The step that wrote the file ended with its wet flags as those of the last accepted step:
  // no cell counts as newly wet, which would take its currents from its neighbours (the flags of
  // the last step stand as allocated, every cell wet, until the restored ones replace them).
  WET_DRY(grid, hydro, time_hours, b, flow, cache);
  if (restored.ghost_faces_read) scatter_ghost_faces(grid, restored, flow);
  if (!restored.films_from_levels) {
    for (int c = 1; c <= grid.num_active_cells; ++c)
      flow.idry(c) = restored.wet_flags(c) > 0.5f ? 1 : 0;
    WET_FLAGS_SET(grid, hydro, flow, cache);
  }
  for (int c = 1; c <= grid.num_cells; ++c) {
    if (flow.idry(c) == 0) flow.u(c) = flow.v(c) = 0.0f;
    flow.u1(c) = flow.u(c);
    flow.v1(c) = flow.v(c);
    flow.uv(c) = std::sqrt(flow.u(c) * flow.u(c) + flow.v(c) * flow.v(c));
    flow.previous_pressure(c) = flow.p(c);
    flow.eta(c) = flow.idry(c) == 1 ? flow.p(c) / hydro.grav : kNullValue;
  }
}

}  // namespace quenlo2d
