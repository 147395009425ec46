#include "run/card_file.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "run/card_chain.hpp"
#include "run/hydro_cards.hpp"

namespace quenlo2d {

namespace {

void name_default_files(RunFiles& f) {
  const std::string stem = f.case_path + f.case_name;
  f.hotstart_file = f.case_path + "Hot_Start.h5";
  f.card_file = f.case_path + f.case_name + ".qlcards";
  f.grid_file = stem + "_grid.h5";
  f.params_file = stem + "_mp.h5";
  f.solution_file = stem + "_sol.h5";
  f.tel_file = stem + ".tel";
  f.history_file = stem + ".his";
  f.tecplot_file = stem + ".dat";
  f.sediment_file = stem + "_sed.h5";
  f.bed_file = stem + "_bed.h5";
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// A dataset card's file word names no file of its own: the depths come from the telescoping
// file or the grid file, the friction from the grid file. A word that names another file is a
// slip that would otherwise pass in silence.
void warn_of_unread_file_words(const RunFiles& files, const HydroSettings& hydro) {
  const std::filesystem::path grid = quenlo::to_path(files.grid_file);
  for (const DatasetFileWord& w : hydro.dataset_file_words) {
    if (w.word.empty() || same_file(quenlo::to_path(relative_to_case(files, w.word)), grid))
      continue;
    const bool depths = w.card == "BATHYMETRY_DATASET";
    const std::string source = depths && hydro.telescoping
                                   ? "the depths come from the telescoping file " + files.tel_file
                                   : "its dataset is read from the grid file " + files.grid_file;
    quenlo::log::warning(fmt::format(" WARNING: {}: {} names the file {}, which is not read: {}",
                                     w.where, w.card, w.word, source));
  }
}

// The run quantities that follow from the cards.
void derive_run_quantities(Model& model) {
  HydroSettings& hydro = model.hydro;
  Clock& clock = model.clock;
  if (!hydro.timestep_given) {
    quenlo::fatal_error("ERROR: " + model.files.card_file + ": HYDRO_TIMESTEP is missing");
  }
  if (!(clock.dt_base > 0.0)) {
    quenlo::fatal_error("ERROR: " + model.files.card_file +
                        ": HYDRO_TIMESTEP must be positive, found " +
                        std::to_string(clock.dt_base));
  }
  // The run and its ramp are counted in steps of int: more than that many (68 years of 1 s
  // steps) is a slip in a card, and the count would have no value.
  for (const auto& [hours, card] :
       {std::pair{clock.duration_run, "DURATION_RUN"},
        std::pair{std::max(clock.ramp_duration, clock.dt_base / 3600.0), "DURATION_RAMP"}}) {
    if (!quenlo::integer_part(hours * 3600.0 / clock.dt_base)) {
      quenlo::fatal_error(fmt::format(
          "ERROR: {}: {} of {} h makes more steps of {} s than a run can count ({})",
          model.files.card_file, card, hours, clock.dt_base, std::numeric_limits<int>::max()));
    }
  }
  // A ramp that outlasts the run leaves the forcing short of its full strength at the end.
  if (!hydro.ramp_card_where.empty() && clock.ramp_duration > clock.duration_run) {
    quenlo::log::warning(fmt::format(
        " WARNING: {}: DURATION_RAMP of {:g} days ({:g} h) is longer than the run (DURATION_RUN "
        "{:g} h): the boundary forcing and the wind never reach their full strength",
        hydro.ramp_card_where, clock.ramp_duration / 24.0, clock.ramp_duration,
        clock.duration_run));
  }
  hydro.total_steps = static_cast<int>(clock.duration_run * 3600.0 / clock.dt_base);
  clock.ramp_given = clock.ramp_duration;
  clock.ramp_duration = std::max(clock.ramp_duration, clock.dt_base / 3600.0);
  clock.ramp_steps = static_cast<int>(3600.0 * clock.ramp_duration / clock.dt_base);
  clock.ramp_factor = linear_ramp(clock, clock.time_hours);
  CLOCK_START(clock, clock.start_time);
  hydro.coriolis = 2.0f * earth_rotation_rate * std::sin(hydro.average_latitude * deg_to_rad);
  std::error_code error;
  hydro.telescoping = std::filesystem::exists(quenlo::to_path(model.files.tel_file), error);
  warn_of_unread_file_words(model.files, hydro);
}

}  // namespace

std::string not_found_line(std::string_view keyword) {
  std::string field(keyword.substr(0, kKeywordWidth));
  field.resize(kKeywordWidth, ' ');
  return " " + field + " not found";
}

void READ_CARD_FILE(Model& model) {
  name_default_files(model.files);
  MODULE_DEFAULTS(model);
  model.coldstart = true;
  model.last_output_time = -1.0;
  quenlo::TextReader reader(quenlo::to_path(model.files.card_file));
  for_each_card(reader, true, [&](Card& card) {
    if (!offer_to_chain(card, model)) quenlo::log::message(not_found_line(card.keyword()));
  });
  derive_run_quantities(model);
}

}  // namespace quenlo2d
