/*
 * Builds the sediment strings at set-up and later gives their rates at a given time. SED_BC_INIT
 * gathers inflow strings from the flux cards and then from the flow's own strings, ties them to
 * the open boundary faces and marks the ghost cells behind those faces, and only then appends the
 * source strings. Both routes read a group through read_string, but a card without usable data
 * earns a warning while a flow string without it is passed over silently. sed_string_rates
 * interpolates in a string's series and moves the string's stored interval forward as the clock
 * advances.
 */
#include "sediment/sed_strings.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// The file of a kind of card: its name, or the parameter file's; a bare name lies beside the
// case.
std::string string_file(const std::string& named, const SedStringInputs& in) {
  return quenlo::resolve_in(in.case_path, named.empty() ? in.params_file : named).string();
}

// The stored count must equal `n` before anything is read, so that each value has its time. After
// a failed read `out` may already hold zeros, and callers must go by the return value.
bool read_floats(int group, const std::string& name, int n, std::vector<float>& out) {
  int found = 0;
  if (VX_GET_PROPERTY_NUMBER(group, name, found) < 0 || found != n) return false;
  out.assign(static_cast<std::size_t>(n), 0.0f);
  return VX_READ_PROPERTY_FLOAT(group, name, n, out) >= 0;
}

// One string from its open group, or nothing when the group has no series. A per-class series
// that cannot be read stops the run with `bad_format`.
bool read_string(const SedStringInputs& in, int group, const std::string& path, bool inflow,
                 int nsed, const std::string& bad_format, SedString& out) {
  int ntimes = 0;
  if (VX_GET_PROPERTY_NUMBER(group, "Sed_Times", ntimes) < 0 || ntimes <= 0) return false;
  SedString s;
  s.path = path;
  if (!read_floats(group, "Sed_Times", ntimes, s.times)) return false;
  std::vector<float> total;
  // A "Sediment" series as long as the times makes the string a total. Otherwise one series per
  // class is required: with nsed = 3 these are Sediment_1, Sediment_2 and Sediment_3, and a
  // missing one ends the run.
  if (read_floats(group, "Sediment", ntimes, total)) {
    s.kind = inflow ? SedString::inflow_total : SedString::source_total;
    s.values.push_back(total);
  } else {
    s.kind = inflow ? SedString::inflow_classes : SedString::source_classes;
    for (int k = 1; k <= nsed; ++k) {
      std::vector<float> column;
      if (!read_floats(group, "Sediment_" + std::to_string(k), ntimes, column)) {
        quenlo::fatal_error(bad_format + "\n  group \"" + path + "\", class " + std::to_string(k));
      }
      s.values.push_back(column);
    }
  }
  int ncells = 0;
  std::vector<int> ids;
  if (VX_GET_PROPERTY_NUMBER(group, "Cells", ncells) >= 0 && ncells > 0) {
    ids.assign(static_cast<std::size_t>(ncells), 0);
    if (VX_READ_PROPERTY_INT(group, "Cells", ncells, ids) < 0) ids.clear();
  }
  if (ids.empty()) quenlo::fatal_error(bad_format + "\n  group \"" + path + "\" has no cells");
  for (int id : ids) {
    // The range test comes first so that an unknown number never indexes the map. Unknown and
    // inactive cells are stored as 0 rather than dropped, which keeps `cells` in step with the
    // file's list.
    const bool known = id >= 1 && id <= in.grid.file_cell_index.size();
    const int c = known ? in.grid.file_cell_index(id) : 0;
    s.cells.push_back(c >= 1 && c <= in.grid.num_active_cells ? c : 0);
  }
  // `out` is written only here, so a caller's string stays untouched when the function returns
  // false.
  out = std::move(s);
  return true;
}

// The strings named by one kind of card, from one file.
void card_strings(const SedStringInputs& in, const std::string& named,
                  const std::vector<std::string>& paths, bool inflow, int nsed,
                  std::vector<SedString>& out) {
  // Without cards of this kind no file has to exist.
  if (paths.empty()) return;
  const std::string file = string_file(named, in);
  if (!std::filesystem::exists(quenlo::to_path(file))) {
    quenlo::fatal_error("ERROR: " + file + " does not exist");
  }
  VxScopedFile handle;
  VX_OPEN_FILE(quenlo::to_path(file).string(), true, handle.reset());
  const std::string bad = inflow ? "ERROR: Invalid input format for sediment boundary condition"
                                 : "ERROR: Invalid input format for sediment source";
  for (const std::string& path : paths) {
    VxScopedGroup group;
    SedString s;
    // The tests run from file to group to series, each needing the one before. A failure in any of
    // them gives the same warning and skips just this string.
    if (handle.id() < 0 || VX_OPEN_GROUP(handle.id(), path, group.reset()) < 0 ||
        !read_string(in, group.id(), path, inflow, nsed, bad, s)) {
      log::message("WARNING: the sediment string \"" + path + "\" has no group with Sed_Times in " +
                   file + "; it is ignored");
      continue;
    }
    out.push_back(std::move(s));
  }
}

// The flow strings whose groups also carry a sediment series.
void flow_strings(const SedStringInputs& in, int nsed, std::vector<SedString>& out) {
  // Each path with whether a bad series of its string asks for <RETURN> (tidal and river flux
  // strings do).
  std::vector<std::pair<std::string, bool>> paths;
  for (const std::string& p : in.cards.hdriver_path) paths.emplace_back(p, false);
  if (in.series.has_tides) paths.emplace_back(in.cards.tidal_cellstring_path, true);
  for (const std::string& p : in.cards.multi_hdriver_path) paths.emplace_back(p, false);
  for (const std::string& p : in.cards.qdriver_path) paths.emplace_back(p, true);
  // The parameter file is optional on this route: if it is absent or cannot be opened, the flow
  // strings simply add no sediment strings.
  if (paths.empty() || !std::filesystem::exists(quenlo::to_path(in.params_file))) return;
  VxScopedFile handle;
  if (VX_OPEN_FILE(quenlo::to_path(in.params_file).string(), true, handle.reset()) < 0) return;
  const std::string bad = "ERROR: Invalid input format for sediment boundary condition";
  for (const auto& [path, prompt] : paths) {
    VxScopedGroup group;
    SedString s;
    if (VX_OPEN_GROUP(handle.id(), path, group.reset()) < 0) continue;
    // A flow string without sediment data is simply not a sediment string.
    if (read_string(in, group.id(), path, true, nsed,
                    prompt ? bad + "\nPress <RETURN> to continue" : bad, s)) {
      out.push_back(std::move(s));
    }
  }
}

// The flow's open boundary faces of each cell of an inflow string.
void string_faces(const SedStringInputs& in, SedString& s) {
  // A set makes the lookup per boundary entry cheap and merges repeated cells, so listing a cell
  // twice does not double its faces.
  const std::set<int> cells(s.cells.begin(), s.cells.end());
  std::set<int> found;
  const Boundaries& b = in.boundaries;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      if (cells.count(e.cell) == 0) continue;
      // A cell with two open faces, such as one in a corner, gets two entries.
      s.entries.push_back(e);
      found.insert(e.cell);
    }
  }
  for (int c : s.cells) {
    // Cells stored as 0 are outside the model and get no warning here.
    if (c == 0 || found.count(c) != 0) continue;
    log::message("WARNING: cell " + std::to_string(in.grid.mapid(c)) +
                 " of the sediment string \"" + s.path +
                 "\" lies on no open boundary; no sediment enters there");
  }
}

}  // namespace

SedStrings SED_BC_INIT(const SedStringInputs& in, const SedimentSettings& s, int nsed) {
  SedStrings out;
  card_strings(in, s.sed_flux_file, s.sed_flux_paths, true, nsed, out.strings);
  flow_strings(in, nsed, out.strings);
  // The count has to be taken before the source strings join the same vector. With 3 inflow
  // strings and a final size of 5, source_count becomes 5 - 3 = 2.
  out.inflow_count = static_cast<int>(out.strings.size());
  out.ghost_of_string = quenlo::Array<int>(in.grid.num_cells);
  for (SedString& string : out.strings) {
    string_faces(in, string);
    // The neighbour across an open face is the ghost cell that gets the mark.
    for (const BoundaryEntry& e : string.entries) {
      out.ghost_of_string(in.grid.face_neighbor(e.cell, e.face)) = 1;
    }
  }
  card_strings(in, s.sed_source_file, s.sed_source_paths, false, nsed, out.strings);
  out.source_count = static_cast<int>(out.strings.size()) - out.inflow_count;
  if (out.source_count > 0) {
    log::message("WARNING: sediment source strings are read but not applied by this program");
  }
  return out;
}

std::vector<float> sed_string_rates(SedString& string, double time_hours, int nsed) {
  const std::vector<float>& t = string.times;
  const int n = static_cast<int>(t.size());
  // The interval only moves forward, so calls should come with times that do not decrease. The
  // loop can pass several entries at once when the clock jumps.
  while (string.interval + 1 < n &&
         static_cast<double>(t[static_cast<std::size_t>(string.interval) + 1]) <=
             time_hours + 1e-20) {
    ++string.interval;
  }
  const auto i = static_cast<std::size_t>(string.interval);
  // With times 0, 2, 6 h and rates 10, 20, 40 kg/s, a clock of 3 h gives interval 1 and w = (3 -
  // 2) / (6 - 2) = 0.25, hence 0.75 * 20 + 0.25 * 40 = 25 kg/s. Before the first time w stays 0
  // and the first value holds.
  float w = 0.0f;
  if (string.interval + 1 < n && time_hours > static_cast<double>(t[i])) {
    w = static_cast<float>((time_hours - static_cast<double>(t[i])) /
                           static_cast<double>(t[i + 1] - t[i]));
  }
  // Rates are indexed from 1 like the classes; entry 0 is filler.
  std::vector<float> rates(static_cast<std::size_t>(nsed) + 1, 0.0f);
  for (int k = 1; k <= nsed; ++k) {
    // A total string has one column, so each class receives the full total here and the caller
    // must not add them up.
    const std::vector<float>& v = string.values[string.per_class() ? k - 1 : 0];
    rates[static_cast<std::size_t>(k)] =
        string.interval + 1 < n ? (1.0f - w) * v[i] + w * v[i + 1] : v[i];
  }
  return rates;
}

}  // namespace quenlo2d
