/*
 * Loads the boundary strings named in the settings into `boundaries`, after deleting old outputs
 * at a cold start. A StringGroup serves one string for one loop turn: its ids and series are read
 * first, and the grid ids then become cell numbers. Face flags, velocity face lists and the open
 * side of flow strings come after that, because they look up neighbours by cell number. The kinds
 * of string share one list of salinity series, so the order of loading fixes each series' place in
 * it.
 */
#include "boundary/initialize_bc.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <filesystem>
#include <system_error>

#include "boundary/strings.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// Spaces at both ends and letter case do not count: "  none " is read as "NONE" and names no file,
// while "none.h5" does. The early return for a blank name keeps substr from getting npos, which
// would throw.
bool names_a_file(const std::string& name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  std::string upper;
  for (char c : name.substr(first)) upper += static_cast<char>(std::toupper(c));
  return upper.substr(0, upper.find_last_not_of(' ') + 1) != "NONE";
}

// One string group, open for reading; every failure names the file and the group.
class StringGroup {
 public:
  // The file has to be open first, since the group is looked up through its id. A failure of
  // either ends the run, so a constructed object has both.
  explicit StringGroup(const StringSource& source) : source_(source) {
    const auto path = quenlo::to_path(source.file);
    if (VX_OPEN_FILE(path.string(), true, file_.reset()) < 0) {
      quenlo::fatal_error(fmt::format("ERROR: cannot open the boundary file {}: {}", source.file,
                                      VX_FILE_REFUSAL(path.string())));
    }
    if (VX_OPEN_GROUP(file_.id(), source.group, group_.reset()) < 0) {
      fail(fmt::format("no group \"{}\"", source.group));
    }
  }
  int group() const { return group_.id(); }
  std::string what() const { return fmt::format("{}, group {}", source_.file, source_.group); }
  [[noreturn]] void fail(const std::string& problem) const {
    quenlo::fatal_error(fmt::format("ERROR: {}: {}", what(), problem));
  }
  // A sub-group of the string group.
  int subgroup(const std::string& name) {
    // The handle stays in `subgroups_`, so the returned id is meant for use while this object
    // lives.
    auto& g = subgroups_.emplace_back();
    if (VX_OPEN_GROUP(group_.id(), name, g.reset()) < 0) fail("no sub-group \"" + name + "\"");
    return g.id();
  }
  int count(int group, const std::string& name) const {
    int n = 0;
    if (VX_GET_PROPERTY_NUMBER(group, name, n) < 0) fail("no property \"" + name + "\"");
    return n;
  }
  // A query that fails counts as absent, so the caller falls back to its default instead of
  // stopping.
  bool has(int group, const std::string& name) const {
    bool exists = false;
    return VX_DOES_PROP_W_NAME_EXIST(group, name, exists) >= 0 && exists;
  }
  Array<int> integers(const std::string& name) const {
    Array<int> a(count(group(), name));
    if (VX_READ_PROPERTY_INT(group(), name, a.size(), a.span()) < 0) {
      fail("cannot read \"" + name + "\"");
    }
    return a;
  }
  // `expected` is the number of times the values must pair with; the default -1 skips the test.
  // With 4 times, a property of 5 values stops the run, so later code can use one record number
  // for both arrays.
  Array<float> reals(int group, const std::string& name, int expected = -1) const {
    const int n = count(group, name);
    if (expected >= 0 && n != expected) {
      fail(fmt::format("\"{}\" holds {} values, the times {}", name, n, expected));
    }
    Array<float> a(n);
    if (VX_READ_PROPERTY_FLOAT(group, name, n, a.span()) < 0) fail("cannot read \"" + name + "\"");
    return a;
  }

 private:
  StringSource source_;
  // Destruction runs against the order of declaration: sub-groups, then the group, then the file
  // that holds them.
  VxScopedFile file_;
  VxScopedGroup group_;
  std::vector<VxScopedGroup> subgroups_;
};

// The string's salinity series, or a constant one up to `last_time`.
SalinitySeries salinity_of(const StringGroup& g, float salinity_ic, float last_time) {
  // "Sal_Times" decides. When it is there, "Salinity" must hold as many values. These times are
  // not checked against the end of the run.
  if (!g.has(g.group(), "Sal_Times")) return default_salinity_series(salinity_ic, last_time);
  SalinitySeries s;
  s.times = g.reals(g.group(), "Sal_Times");
  s.salinity = g.reals(g.group(), "Salinity", s.times.size());
  return s;
}

// Arrays count from 1, so the last record sits at size(); an empty series gives hour 0.
float last_of(const Array<float>& times) { return times.empty() ? 0.0f : times(times.size()); }

}  // namespace

// Works in two passes, the first testing and gathering the files, the second deleting them. A
// clash found at the last name therefore still leaves every file in place.
void REMOVE_OLD_OUTPUTS(const std::vector<std::string>& outputs,
                        const std::vector<std::string>& inputs) {
  std::vector<std::filesystem::path> existing;
  for (const auto& name : outputs) {
    if (!names_a_file(name)) continue;
    const auto path = quenlo::to_path(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    for (const auto& input : inputs) {
      if (!names_a_file(input)) continue;
      // This compares the files themselves, so two spellings of one path still clash. An input
      // that does not exist gives false and the loop goes on.
      if (std::filesystem::equivalent(path, quenlo::to_path(input), ec)) {
        quenlo::fatal_error(fmt::format(
            "ERROR: the output {} is also an input of the run; it is not deleted", name));
      }
    }
    existing.push_back(path);
  }
  for (const auto& path : existing) {
    std::error_code ec;
    // A file that is already gone, as when two output names lead to it, leaves `ec` clear and is
    // no error.
    std::filesystem::remove(path, ec);
    if (ec) {
      quenlo::fatal_error(
          fmt::format("ERROR: cannot delete the old output {}: {}", path.string(), ec.message()));
    }
  }
}

void INITIALIZE_BC(const Settings& settings, const ModelValues& values, double run_end_hours,
                   Cells& cells, Boundaries& boundaries) {
  const BoundarySettings& cards = settings.boundaries;
  const bool salinity = settings.transport.calc_salinity;
  const float salinity_ic = settings.transport.salinity_ic;

  // Without a cold start the old outputs stay. The deletion comes before any string is read, and
  // the files of the string lists count as inputs, so an output that names one of them stops the
  // run.
  if (settings.run.cold_start) {
    std::vector<std::string> inputs{
        settings.run.grid_file, settings.run.params_file, settings.forcing.wind_file_name,
        settings.forcing.wind_xy_file_name, settings.forcing.pressure_file_name};
    for (const auto* list :
         {&cards.h_strings, &cards.q_strings, &cards.multi_h_strings, &cards.multi_v_strings}) {
      for (const auto& s : *list) inputs.push_back(s.file);
    }
    REMOVE_OLD_OUTPUTS({settings.output.solution_file, settings.run.hot_start_output_file,
                        "AUTO_HOTSTART.H5", settings.run.steering_file},
                       inputs);
  }
  boundaries.salt_wse_bc_on = settings.transport.salt_wse_bc_on;
  boundaries.salt_flow_bc_on = settings.transport.salt_flow_bc_on;
  // With salinity on, the strings present decide both flags and replace the values just copied
  // from the settings. With it off the settings stand and `salt_series` is left as it was.
  if (salinity) {
    // The list fills in the order water-level, tidal, multiple water-level, flow; velocity strings
    // add nothing. With 2 water-level strings, a tidal one and 1 multiple one, the first flow
    // string's series is the fifth.
    boundaries.salt_series.clear();
    boundaries.salt_wse_bc_on =
        values.has_h_strings || values.has_tidal_string || values.has_multi_h_strings;
    boundaries.salt_flow_bc_on = values.has_q_strings;
  }
  // The wind curve and the level offsets are searched to the end of the run like the strings; a
  // single record is a constant.
  for (const std::vector<float>* times :
       {&settings.forcing.wind_curve_times, &cards.bc_adjust_times}) {
    if (times->size() < 2) continue;
    Array<float> t(static_cast<int>(times->size()));
    std::copy(times->begin(), times->end(), t.begin());
    check_end_of_forcing(t, run_end_hours);
  }

  boundaries.h_strings.clear();
  // The flag gates the cards: strings listed there are not read while it is off.
  for (const auto& source : values.has_h_strings ? cards.h_strings : std::vector<StringSource>{}) {
    StringGroup g(source);
    HString& s = boundaries.h_strings.emplace_back();
    s.cells = g.integers("Cells");
    s.times = g.reals(g.group(), "Times");
    s.level = g.reals(g.group(), "WaterLevel", s.times.size());
    check_end_of_forcing(s.times, run_end_hours);
    if (salinity) boundaries.salt_series.push_back(salinity_of(g, salinity_ic, last_of(s.times)));
    convert_string_cells(cells, g.what(), s.cells);
  }
  // Neighbours are compared by cell number, so this has to follow the conversion in the loop
  // above.
  for (const auto& s : boundaries.h_strings) clear_string_face_flags(s.cells, cells);

  boundaries.tidal_string_cells = Array<int>();
  if (values.has_tidal_string) {
    Array<int>& tidal = boundaries.tidal_string_cells;
    tidal = Array<int>(static_cast<int>(cards.tidal_string_cells.size()));
    // The tidal cells come from the cards and not from a group. They move from a vector counting
    // from 0 to an Array counting from 1 and remain grid ids until the conversion below.
    for (int j = 1; j <= tidal.size(); ++j) {
      tidal(j) = cards.tidal_string_cells[static_cast<std::size_t>(j - 1)];
    }
    if (salinity) {
      StringGroup g(cards.tidal_string);
      // The tidal string has no series of its own: a default series reaches the run's end.
      boundaries.salt_series.push_back(
          salinity_of(g, salinity_ic, static_cast<float>(run_end_hours)));
    }
    convert_string_cells(cells, cards.tidal_string.file + ", tidal string", tidal);
    clear_string_face_flags(tidal, cells);
    quenlo::log::diagnostic(" finished initializing tide time series wse bcs");
  }

  boundaries.multi_h_strings.clear();
  for (const auto& source :
       values.has_multi_h_strings ? cards.multi_h_strings : std::vector<StringSource>{}) {
    StringGroup g(source);
    MultiHString& s = boundaries.multi_h_strings.emplace_back();
    s.cells = g.integers("Cells");
    s.times = g.reals(g.group(), "Times");
    const int wse = g.subgroup("WSE");
    // Indexed by cell, then time; the velocities further down put time first.
    s.level = Array2<float>(s.cells.size(), s.times.size());
    for (int j = 1; j <= s.cells.size(); ++j) {
      // The property name carries the grid-file id, so id 417 reads "WaterLevel_417". The cells
      // must still be unconverted here, or the name would be built from a cell number.
      const Array<float> level =
          g.reals(wse, "WaterLevel_" + std::to_string(s.cells(j)), s.times.size());
      for (int k = 1; k <= level.size(); ++k) s.level(j, k) = level(k);
    }
    check_end_of_forcing(s.times, run_end_hours);
    if (salinity) boundaries.salt_series.push_back(salinity_of(g, salinity_ic, last_of(s.times)));
    convert_string_cells(cells, g.what(), s.cells);
  }
  for (const auto& s : boundaries.multi_h_strings) clear_string_face_flags(s.cells, cells);

  boundaries.multi_v_strings.clear();
  for (const auto& source :
       values.has_multi_v_strings ? cards.multi_v_strings : std::vector<StringSource>{}) {
    StringGroup g(source);
    MultiVString& s = boundaries.multi_v_strings.emplace_back();
    s.cells = g.integers("Cells");
    s.times = g.reals(g.group(), "Times");
    // The third index of `velocity` follows this order, 1 to 4 for Top, Right, Bottom, Left. All
    // four sub-groups must exist.
    const int sides[4] = {g.subgroup("Top"), g.subgroup("Right"), g.subgroup("Bottom"),
                          g.subgroup("Left")};
    s.velocity = Array3<float>(s.times.size(), s.cells.size(), 4);
    for (int j = 1; j <= s.cells.size(); ++j) {
      for (int side = 1; side <= 4; ++side) {
        const Array<float> v =
            g.reals(sides[side - 1], "Velocity_" + std::to_string(s.cells(j)), s.times.size());
        for (int k = 1; k <= v.size(); ++k) s.velocity(k, j, side) = v(k);
      }
    }
    check_end_of_forcing(s.times, run_end_hours);
    // Only now may the ids be replaced, since the velocity names above are built from them.
    convert_string_cells(cells, g.what(), s.cells);
  }
  // Runs once after the loop, because the lists cover all the strings and refer to them by number.
  if (values.has_multi_v_strings) build_multi_v_faces(cells, boundaries);

  boundaries.q_strings.clear();
  for (const auto& source : values.has_q_strings ? cards.q_strings : std::vector<StringSource>{}) {
    StringGroup g(source);
    QString& s = boundaries.q_strings.emplace_back();
    s.cells = g.integers("Cells");
    s.times = g.reals(g.group(), "Times");
    s.flow = g.reals(g.group(), "Flow", s.times.size());
    check_end_of_forcing(s.times, run_end_hours);
    if (salinity) boundaries.salt_series.push_back(salinity_of(g, salinity_ic, last_of(s.times)));
    convert_string_cells(cells, g.what(), s.cells);
    // For a north or east side this replaces the cells by those beyond it, so `s.cells` may
    // afterwards no longer hold the cells read from the file.
    prepare_flow_string(cells, s);
  }
  if (values.has_q_strings) quenlo::log::diagnostic(" finished initializing flow time series bcs");
}

}  // namespace flowhs
