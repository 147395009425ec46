/*
 * Builds one salinity record for each open boundary string of the flow and turns those records
 * into values at a given time. SAL_BC_INIT comes first: it pairs each string's cells with the
 * flow's open faces, reads the series of the strings that carry one and sizes the value list to
 * the records. SAL_BOUNDARY_VALUES then fills that list by the same index, so records and values
 * must stay in step. Bad series input stops the run, while a cell without an open face brings only
 * a warning.
 */
#include "salinity/salinity_boundary.hpp"

#include <algorithm>
#include <iostream>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

// The entries of strings first..first+count-1 of a flat list, as one list.
std::vector<BoundaryEntry> entries_of(const StringList& list, int first, int count) {
  // String numbers count from 1, positions in `entries` from 0. A number past the end of the list
  // adds nothing, so the result may be empty.
  std::vector<BoundaryEntry> out;
  for (int s = first; s < first + count && s <= list.count(); ++s) {
    for (int e = list.begin_of(s); e < list.end_of(s); ++e) {
      out.push_back(list.entries[static_cast<std::size_t>(e)]);
    }
  }
  return out;
}

// Reads the series of one string; `missing` is the message of a string without one.
TimeSeries read_series(const std::string& params_file, const std::string& path,
                       const char* missing) {
  VxScopedFile file;
  if (VX_OPEN_FILE(quenlo::to_path(params_file).string(), true, file.reset()) < 0)
    quenlo::fatal_error("ERROR: cannot open the parameter file " + params_file + ": " +
                        VX_FILE_REFUSAL(quenlo::to_path(params_file).string()));
  VxScopedGroup group;
  if (VX_OPEN_GROUP(file.id(), path, group.reset()) < 0)
    quenlo::fatal_error("ERROR: " + params_file + ": the boundary string group \"" + path +
                        "\" does not exist");
  int n = 0;
  // An absent or empty "Sal_Times" means a string without a series: the caller's message names the
  // kind of boundary, and the run waits for the user before it stops.
  if (VX_GET_PROPERTY_NUMBER(group.id(), "Sal_Times", n) < 0 || n <= 0) {
    log::message(missing);
    log::console("Press <RETURN> to continue");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run(missing);
  }
  std::vector<float> times(static_cast<std::size_t>(n)), values(static_cast<std::size_t>(n));
  int nv = 0;
  const std::string where = params_file + ", group \"" + path + "\"";
  if (VX_READ_PROPERTY_FLOAT(group.id(), "Sal_Times", n, times) < 0)
    quenlo::fatal_error("ERROR: " + where + ": cannot read \"Sal_Times\"");
  // Both counts must agree before the values are read, because time and salinity are paired by
  // position and share the length n.
  if (VX_GET_PROPERTY_NUMBER(group.id(), "Salinity", nv) < 0 || nv != n)
    quenlo::fatal_error("ERROR: " + where + ": \"Salinity\" needs " + std::to_string(n) +
                        " values, one for each of \"Sal_Times\"");
  if (VX_READ_PROPERTY_FLOAT(group.id(), "Salinity", n, values) < 0)
    quenlo::fatal_error("ERROR: " + where + ": cannot read \"Salinity\"");
  for (std::size_t k = 1; k < times.size(); ++k) {
    // The negated test refuses equal times as well as a comparison with a value that is not a
    // number: 0, 6, 6 stops at the third sample.
    if (!(times[k] > times[k - 1]))
      quenlo::fatal_error("ERROR: " + where + ": \"Sal_Times\" must increase");
  }
  TimeSeries series;
  series.times.assign(times.begin(), times.end());
  series.values.assign(values.begin(), values.end());
  // Times before the first sample follow the line of the first two: 30 ppt at 10 h and 32 ppt at
  // 20 h give 29 ppt at 5 h.
  series.before = BeforeStart::extrapolate;
  return series;
}

// A string cell through which no open face of the flow passes takes no boundary salinity.
void warn_uncovered(const SalinityBoundary& b) {
  for (int c : b.cells) {
    if (c <= 0) continue;
    const bool covered = std::any_of(b.faces.begin(), b.faces.end(),
                                     [c](const BoundaryEntry& e) { return e.cell == c; });
    if (!covered) {
      log::message("WARNING: salinity string \"" + b.name + "\": cell " + std::to_string(c) +
                   " has no open boundary face and takes no boundary salinity");
    }
  }
}

}  // namespace

// The record order follows the numbering of the flow's strings, and the face lookup depends on it:
// plain water-level strings take slots 1 to nh, the tidal string the next one, nested strings the
// slots after that.
void SAL_BC_INIT(const std::string& params_file, const BoundaryCards& cards,
                 const BoundarySeries& series, const Boundaries& fb, SalinityState& state) {
  state.boundaries.clear();
  const int nh = static_cast<int>(series.hdriver.size());
  const int nt = series.has_tides ? 1 : 0;
  auto add = [&](const std::string& name, const std::vector<int>& cells,
                 std::vector<BoundaryEntry> faces, const char* missing) {
    SalinityBoundary b;
    b.name = name;
    b.cells = cells;
    b.faces = std::move(faces);
    b.series = read_series(params_file, name, missing);
    warn_uncovered(b);
    state.boundaries.push_back(std::move(b));
  };
  for (int j = 1; j <= nh; ++j) {
    const auto u = static_cast<std::size_t>(j - 1);
    add(cards.hdriver_path[u], series.hdriver[u].cells, entries_of(fb.wse_strings, j, 1),
        "ERROR: Salinity must be specified at all wse boundary conditions");
  }
  if (series.has_tides) {
    add(cards.tidal_cellstring_path, series.tidal_string_cells,
        entries_of(fb.wse_strings, nh + 1, 1),
        "ERROR: Salinity must be specified at tidal continuent boundary conditions");
  }
  // A nested string has one water-level slot per cell.
  int slot = nh + nt + 1;
  // With two plain strings, a tidal string and nested strings of 5 and 3 cells, `slot` starts at
  // 4; the nested strings take 4 to 8 and 9 to 11, which leaves `slot` at 12.
  for (std::size_t j = 0; j < series.multi_hdriver.size(); ++j) {
    const NestedSeries& s = series.multi_hdriver[j];
    add(cards.multi_hdriver_path[j], s.cells, entries_of(fb.wse_strings, slot, s.cell_count()),
        "ERROR: Salinity must be specified at multi-wse boundary conditions");
    slot += s.cell_count();
  }
  // River strings are numbered from 1 in a list of their own, so `slot` stays where the nested
  // water-level strings left it.
  for (std::size_t j = 0; j < series.qdriver.size(); ++j) {
    add(cards.qdriver_path[j], series.qdriver[j].cells,
        entries_of(fb.flux_strings, static_cast<int>(j) + 1, 1),
        "ERROR: Salinity must be specified at all flux boundary conditions");
  }
  // Strings that carry no salinity of their own keep records without a series; their faces
  // have zero gradient.
  auto add_without_series = [&](const std::vector<int>& cells, std::vector<BoundaryEntry> faces) {
    SalinityBoundary b;
    b.cells = cells;
    b.faces = std::move(faces);
    state.boundaries.push_back(std::move(b));
  };
  // These strings continue the same slot count, so this loop must come after the one over
  // `multi_hdriver`.
  for (const NestedSeries& s : series.multi_vdriver) {
    add_without_series(s.cells, entries_of(fb.wse_strings, slot, s.cell_count()));
    slot += s.cell_count();
  }
  for (std::size_t j = 0; j < series.crossshore.size(); ++j) {
    add_without_series(series.crossshore[j].cells,
                       entries_of(fb.crossshore_strings, static_cast<int>(j) + 1, 1));
  }
  // Sized once all records exist, since values are found by record index.
  state.boundary_values.assign(state.boundaries.size(), 0.0f);
}

void SAL_BOUNDARY_VALUES(double time_hours, SalinityState& state) {
  for (std::size_t s = 0; s < state.boundaries.size(); ++s) {
    SalinityBoundary& b = state.boundaries[s];
    // Strings without a series keep the 0 set at initialisation; the salinity step closes their
    // faces instead of using it.
    if (b.has_series()) state.boundary_values[s] = static_cast<float>(b.series.at(time_hours));
  }
}

}  // namespace quenlo2d
