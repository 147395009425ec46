/*
 * Reads the older card layout, where a value is known by its place in the file and not by a
 * keyword. READ_POSITIONAL_CARDS drives the work: it wraps the file in PositionalRecords, lets
 * read_records store one record after another in the settings, then looks for two optional
 * companion files. The first, named after the grid file just read, overrides a few settings; the
 * second is only reported on the console. A card file that ends early ends the reading quietly,
 * and settings it did not reach keep their values.
 */
#include "cards/positional_cards.hpp"

#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"

namespace flowhs {

using quenlo::Record;
using quenlo::TextReader;

namespace {

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The records of the layout in their order. Each reads the first value of the next non-blank
// record; `nullopt` at the end of the file, which ends the reading.
class PositionalRecords {
 public:
  explicit PositionalRecords(TextReader& file) : file_(file) {}

  // All reading except line() goes through here. The end of the file is remembered in ended_, so
  // later calls return nullopt without touching the reader again.
  std::optional<Record> next(const char* subject) {
    if (ended_) return std::nullopt;
    auto record = file_.next_nonblank_record(subject);
    if (!record) ended_ = true;
    return record;
  }
  // False means only that the file has ended; value then keeps what it held, which is how a short
  // file leaves later settings alone. The other typed readers work the same way.
  bool real(const char* subject, double& value) {
    auto r = next(subject);
    if (r) value = r->real();
    return r.has_value();
  }
  bool integer(const char* subject, int& value) {
    auto r = next(subject);
    if (r) value = r->integer();
    return r.has_value();
  }
  bool integer_in(const char* subject, int lower, int upper, int& value) {
    auto r = next(subject);
    if (r) value = r->integer_in(lower, upper);
    return r.has_value();
  }
  // A switch of 1 (on) or 0 (off).
  bool switch_01(const char* subject, int& value) { return integer_in(subject, 0, 1, value); }
  bool text(const char* subject, std::string& value, std::size_t length = 200) {
    auto r = next(subject);
    if (r) value = r->text().substr(0, length);
    return r.has_value();
  }
  bool skip(const char* subject) { return next(subject).has_value(); }
  // The raw line, for a text read as the record stands.
  bool line(std::string& value, std::size_t length) {
    std::string raw;
    // This bypasses next(), so it has to test and set ended_ itself.
    if (ended_ || !file_.next_line(raw)) {
      ended_ = true;
      return false;
    }
    // The cut comes before the trim, so leading blanks use up part of the length: three blanks and
    // "ABCDE" with a length of 5 give "AB".
    value = trimmed(raw.substr(0, std::min(raw.size(), length)));
    return true;
  }

 private:
  TextReader& file_;
  bool ended_ = false;
};

// A cell-string list takes the file of its first entry; "NONE" leaves it empty.
void first_string_file(const std::string& name, std::vector<StringSource>& list) {
  // The test ignores case and outer blanks, but the name is stored as it was read. It goes to the
  // front, ahead of entries the list already has.
  if (quenlo::UPPER_CASE(trimmed(name)) == "NONE") return;
  list.insert(list.begin(), StringSource{name, ""});
}

// Every record in its order; false once the file has ended.
bool read_records(PositionalRecords& in, Settings& s) {
  // The order of the calls below is the file format: adding, dropping or moving one shifts every
  // later value to the wrong setting. Records without a use must still be consumed with skip().
  RunSettings& run = s.run;
  HydroSettings& hydro = s.hydro;
  OutputSettings& out = s.output;
  std::string name;
  int wall_friction = 1;
  if (!in.real("ANEMOMETER_HEIGHT", s.forcing.anemometer_height)) return false;
  if (!in.line(out.global_output_type, 100)) return false;
  if (!in.real("GRID_ANGLE", run.grid_angle)) return false;
  if (!in.skip("record 4") || !in.skip("record 5")) return false;
  if (!in.real("HYDRO_TIMESTEP", run.hydro_dt)) return false;
  // Set only after the value was read, so a file that ends earlier does not mark the time step as
  // given.
  run.hydro_dt_given = true;
  if (!in.real("AUTO_HOT_START_INTERVAL", run.auto_hot_start_interval)) return false;
  if (!in.switch_01("the advection switch", hydro.use_advection_terms)) return false;
  if (!in.switch_01("the mixing switch", hydro.use_mixing_terms)) return false;
  if (!in.integer("the wall-friction switch", wall_friction)) return false;
  // Only 0 changes the setting; any other integer leaves it as it was, unlike the 0/1 switches
  // around it.
  if (wall_friction == 0) hydro.use_wall_friction_terms = 0;
  if (!in.real("DRYING_DEPTH", hydro.drying_depth)) return false;
  if (!in.switch_01("the sediment switch", s.transport.calc_sediment_transport)) return false;
  auto date = in.next("STARTING_JDATE");
  if (!date) return false;
  {
    // The first two characters are the year and the next three the day of the year: "98045" gives
    // year 98 and day 45. The length test matters because substr throws when it starts beyond the
    // end of a one-character text.
    const std::string text = date->text().substr(0, 12);
    const auto year = quenlo::parse_integer(text.substr(0, 2));
    const auto day = quenlo::parse_integer(text.size() > 2 ? text.substr(2, 3) : "");
    if (!year || !day) date->fail("STARTING_JDATE needs the date as yyddd, found \"" + text + "\"");
    run.start_year = static_cast<int>(*year);
    run.start_day_of_year = static_cast<int>(*day);
  }
  if (!in.real("STARTING_JDATE_HOUR", run.start_hour)) return false;
  auto duration = in.next("DURATION_RUN");
  if (!duration) return false;
  run.duration_run = duration->real();
  // The length of the run, as on the keyword card: a negative one has no steps to make.
  if (run.duration_run < 0.0)
    duration->fail(fmt::format("DURATION_RUN must not be negative, found {}", run.duration_run));
  run.duration_given = true;
  auto ramp = in.next("DURATION_RAMP");
  if (!ramp) return false;
  run.duration_ramp = ramp->real();  // hours in this layout
  // The place is kept as text because the record itself is gone when this function returns.
  run.duration_ramp_where = ramp->where().text();
  if (!in.real("ELAPSED_TIME", run.elapsed_time)) return false;
  if (!in.real("HOT_START_TIME", run.hot_start_time)) return false;
  if (!in.text("GRID_FILE", run.grid_file)) return false;
  if (!in.text("INITIAL_STARTUP_FILE", run.initial_startup_file)) return false;
  // Both words, in any case, are stored as "NONE", which MODEL_VALUES takes as a cold start. Any
  // other name stays as read.
  if (const std::string u = quenlo::UPPER_CASE(trimmed(run.initial_startup_file));
      u == "DEFAULT" || u == "NONE")
    run.initial_startup_file = "NONE";
  if (!in.text("TIDAL_INPUT_FILE", s.boundaries.tidal_input_file)) return false;
  if (!in.text("the wind-curve file", s.forcing.wind_curve_file)) return false;
  // The switch goes straight into wave_forcing_type, where MODEL_VALUES turns radiation stress on
  // for a value above 0.
  if (!in.switch_01("the radiation-stress switch", s.forcing.wave_forcing_type)) return false;
  if (!in.text("the wave file", s.forcing.wave_file)) return false;
  if (!in.text("the radiation-stress file", s.forcing.wave_rstress_file)) return false;
  if (!in.text("HOT_START_OUTPUT_FILE", run.hot_start_output_file)) return false;
  for (const char* unused : {"record 27", "record 28", "record 29", "record 30"})
    if (!in.skip(unused)) return false;
  // The older layout gives the increments in hundredths of what they are held in: one that an
  // int cannot hold after the scaling is refused.
  constexpr int hundreds = std::numeric_limits<int>::max() / 100;
  // With a 32-bit int the limit is 21474836, which scales to 2147483600 and still fits; 21474837
  // would not. An increment of 5 is held as 500.
  if (!in.integer_in("TIME_SERIES_INCREMENT", -hundreds, hundreds, out.time_series_increment))
    return false;
  out.time_series_increment *= 100;
  if (!in.integer_in("FLOW_RATE_INCREMENT", -hundreds, hundreds, out.flow_rate_increment))
    return false;
  out.flow_rate_increment *= 100;
  // This layout has no separate record for it, so it takes the flow-rate increment, after the
  // scaling.
  out.q_trans_rate_increment = out.flow_rate_increment;
  if (!in.text("U_TIME_SERIES_OUTPUT", out.u_time_series_output)) return false;
  if (!in.text("V_TIME_SERIES_OUTPUT", out.v_time_series_output)) return false;
  if (!in.text("ETA_TIME_SERIES_OUTPUT", out.eta_time_series_output)) return false;
  if (!in.text("X_FLOW_RATE_OUTPUT", out.x_flow_rate_output)) return false;
  if (!in.text("Y_FLOW_RATE_OUTPUT", out.y_flow_rate_output)) return false;
  if (!in.text("the velocity dataset", out.velocity_name)) return false;
  // One record serves as both name and path here, as for the water level and the morphology below.
  out.velocity_path = out.velocity_name;
  if (!in.text("the water-level dataset", out.water_level_name)) return false;
  out.water_level_path = out.water_level_name;
  if (!in.text("the morphology dataset", out.morphology_name, 80)) return false;
  out.morphology_path = out.morphology_name;
  if (!in.text("the transport-rate dataset", out.trans_rate_path, 80)) return false;
  if (!in.text("the water-level string file", name)) return false;
  first_string_file(name, s.boundaries.h_strings);
  if (!in.text("the flow-rate string file", name)) return false;
  first_string_file(name, s.boundaries.q_strings);
  return true;
}

}  // namespace

std::filesystem::path legacy_parameter_file_name(const std::string& grid_file) {
  // The name loses its extension and its dot (four characters for the usual three-letter
  // extensions, fewer for ".h5").
  const std::string t = trimmed(grid_file);
  // The cut is counted from the end of the name, so trailing blanks must be gone by now.
  // "run/grid.grd" loses four characters and gives "run/grid-NEW.M2C"; a name without an extension
  // loses none.
  const quenlo::SplitName parts = quenlo::SPLIT_FILE_NAME(t);
  const std::size_t cut = parts.has_extension ? parts.extension.size() + 1 : 0;
  return quenlo::to_path(t.substr(0, t.size() - cut) + "-NEW.M2C");
}

// Picks three keywords out of the file and passes over all other lines, up to END_PARAMETERS or
// the end of the file.
void READ_LEGACY_PARAMETERS(const std::filesystem::path& file, Settings& settings) {
  TextReader reader(file);
  std::string line;
  while (reader.next_line(line)) {
    // The minimum keeps resize from padding a shorter line with null characters.
    line.resize(std::min<std::size_t>(line.size(), 80));
    if (line.starts_with("END_PARAMETERS")) break;
    const std::string key = line.substr(0, std::min<std::size_t>(line.size(), 20));
    // Keys are compared on exactly 20 characters, so the longer keywords appear cut and
    // SIMULATION_LABEL needs its four blanks. A line shorter than 20 characters matches none of
    // them.
    if (key != "WSEL_SMOOTHING_ITERA" && key != "BOUND_ADVECTION_EXTR" &&
        key != "SIMULATION_LABEL    ")
      continue;
    Record record(quenlo::split_fields(line), reader.location(), trimmed(key));
    if (key == "WSEL_SMOOTHING_ITERA") {
      settings.hydro.wsel_smoothing_iterations = record.integer_at(2);
    } else if (key == "BOUND_ADVECTION_EXTR") {
      const double coefficient = record.real_at(2);
      if (coefficient < 0.0 || coefficient > 1.0)
        quenlo::log::console("IMPROPER VALUE FOR ADVCOEF");
      settings.hydro.bound_advection_extrap_coeffic = coefficient;
    } else {
      settings.run.simulation_label = record.field(2).substr(0, 25);
    }
  }
}

// Prints what the scheme file asks for and changes no setting. At the end of the file it returns,
// leaving the lines printed so far.
void REPORT_SCHEME_FILE(const std::filesystem::path& file) {
  TextReader reader(file);
  // The number only labels the record and does not seek to it, so the value() and skip() calls
  // must stay in file order: records 2, 4 and 6 are read, those between are skipped.
  auto value = [&](int record) -> std::optional<int> {
    auto r = reader.next_nonblank_record("record " + std::to_string(record) + " of the scheme");
    if (!r) return std::nullopt;
    return r->integer_at(1);
  };
  auto skip = [&] { return reader.next_nonblank_record().has_value(); };
  if (!skip()) return;
  const auto scheme = value(2);
  if (!scheme) return;
  quenlo::log::console(*scheme == 0 ? "USING EXPLICIT SOLUTION SCHEME"
                                    : "USING IMPLICIT SOLUTION SCHEME");
  if (!skip()) return;
  const auto iterations = value(4);
  if (!iterations) return;
  quenlo::log::console(" -INTERNAL ITERATIONS = " + std::to_string(*iterations));
  if (!skip()) return;
  const auto morphology = value(6);
  if (!morphology) return;
  if (*morphology != 1)
    quenlo::log::console(" -MORPHODYNAMIC COMPUTATION ITERATIONS = " + std::to_string(*morphology));
  for (int r = 7; r <= 10; ++r)  // read, not used
    if (!skip()) return;
}

void READ_POSITIONAL_CARDS(TextReader& file, Settings& settings) {
  // Set before the reading, so a file that ends ahead of its ELAPSED_TIME record leaves -1.0 here.
  settings.run.elapsed_time = -1.0;
  PositionalRecords records(file);
  read_records(records, settings);
  // Must follow read_records, which supplies the grid file name. It also runs when the card file
  // ended early, with the name as it then stands.
  if (const auto legacy = legacy_parameter_file_name(settings.run.grid_file);
      std::filesystem::exists(legacy))
    READ_LEGACY_PARAMETERS(legacy, settings);
  if (std::filesystem::exists("cntr_scheme.dat")) REPORT_SCHEME_FILE("cntr_scheme.dat");
}

}  // namespace flowhs
