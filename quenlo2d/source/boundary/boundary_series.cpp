/*
 * Turns the string paths named on the cards into cells and series held in memory. BC_INIT is the
 * entry point: it resets the result, drops nested paths given twice, settles whether tides are
 * active, then reads the strings kind by kind through read_string and read_nested. Both open a
 * StringGroup, which ends the run with the file and group named when something is absent or
 * malformed, so the readers need no error paths of their own. Series keep the order of the card
 * paths, which BOUNDARY_SETUP relies on when it pairs them by index.
 */
#include "boundary/boundary_series.hpp"
#include <cmath>

#include <algorithm>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

// One string's group in the parameter file, open for the duration of its reading.
class StringGroup {
 public:
  StringGroup(const std::string& file, const std::string& path) : file_(file), path_(path) {
    if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, handle_.reset()) < 0)
      quenlo::fatal_error("ERROR: cannot open the parameter file " + file + ": " +
                          VX_FILE_REFUSAL(quenlo::to_path(file).string()));
    if (VX_OPEN_GROUP(handle_.id(), path, group_.reset()) < 0)
      quenlo::fatal_error("ERROR: " + file + ": the boundary string group \"" + path +
                          "\" does not exist");
  }

  // A group inside the string's group, such as "WSE".
  StringGroup sub(const std::string& name) const {
    StringGroup s(*this, name);
    return s;
  }

  // An empty property is as fatal as a missing one, so the lists read through here hold at least
  // one value.
  int count(const std::string& name) const {
    int n = 0;
    if (VX_GET_PROPERTY_NUMBER(group_.id(), name, n) < 0 || n <= 0)
      fail("has no values in \"" + name + "\"");
    return n;
  }

  std::vector<int> integers(const std::string& name) const {
    const int n = count(name);
    std::vector<int> v(static_cast<std::size_t>(n));
    if (VX_READ_PROPERTY_INT(group_.id(), name, n, v) < 0)
      fail("cannot read \"" + name + "\" as whole numbers");
    return v;
  }

  // Exactly `n` values when n > 0.
  std::vector<double> reals(const std::string& name, int n = 0) const {
    const int found = count(name);
    if (n > 0 && found != n)
      fail("needs " + std::to_string(n) + " values in \"" + name + "\", found " +
           std::to_string(found));
    // Read in single precision and widened on return: a stored 0.1 comes back as about
    // 0.1000000015, and casting it to float again restores the stored value exactly.
    std::vector<float> v(static_cast<std::size_t>(found));
    if (VX_READ_PROPERTY_FLOAT(group_.id(), name, found, v) < 0)
      fail("cannot read \"" + name + "\" as numbers");
    // Rejects infinities as well as NaN; the message counts values from 1.
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (!std::isfinite(v[k]))
        fail("value " + std::to_string(k + 1) + " of \"" + name + "\" is not a number");
    }
    return {v.begin(), v.end()};
  }

  [[noreturn]] void fail(const std::string& what) const {
    quenlo::fatal_error("ERROR: " + file_ + ", group \"" + path_ + "\": " + what);
  }

 private:
  // Opens relative to the parent's group and leaves its own file handle unused, so the parent
  // should outlive it. The joined path only serves messages.
  StringGroup(const StringGroup& parent, const std::string& name)
      : file_(parent.file_), path_(parent.path_ + "/" + name) {
    if (VX_OPEN_GROUP(parent.group_.id(), name, group_.reset()) < 0)
      parent.fail("has no group \"" + name + "\"");
  }
  std::string file_, path_;
  // Declared before the group: members are destroyed in reverse order, so the group goes before
  // the file it was opened from.
  VxScopedFile handle_;
  VxScopedGroup group_;
};

// Grid-file ids to computational cells; an id outside the grid file is an error.
std::vector<int> mapped_cells(const CellGrid& grid, const std::vector<int>& ids,
                              const StringGroup& group) {
  std::vector<int> cells;
  cells.reserve(ids.size());
  for (int id : ids) {
    // Ids count from 1 and the upper bound is inclusive; the test comes before the lookup so that
    // file_cell_index sees valid ids only.
    if (id < 1 || id > grid.grid_file_cells)
      group.fail("cell id " + std::to_string(id) + " lies outside the grid file's 1 to " +
                 std::to_string(grid.grid_file_cells));
    // An inactive cell stays in the list as 0, keeping positions in step with the file ids;
    // BOUNDARY_SETUP later skips it with a warning that gives its position.
    cells.push_back(grid.file_cell_index(id));
  }
  return cells;
}

// A null `values_name` reads the cells alone and leaves the series at its defaults, as for
// cross-shore and tidal strings.
StringSeries read_string(const CellGrid& grid, const std::string& file, const std::string& path,
                         const char* values_name) {
  const StringGroup group(file, path);
  StringSeries s;
  s.file_ids = group.integers("Cells");
  s.cells = mapped_cells(grid, s.file_ids, group);
  if (values_name != nullptr) {
    s.series.times = group.reals("Times");
    // The time count is at least 1, so the length check in reals applies and each time has its
    // value.
    s.series.values = group.reals(values_name, static_cast<int>(s.series.times.size()));
    s.series.interval = 1;
    s.series.before = BeforeStart::extrapolate;
  }
  return s;
}

NestedSeries read_nested(const CellGrid& grid, const std::string& file, const std::string& path,
                         bool with_velocity) {
  const StringGroup group(file, path);
  NestedSeries s;
  s.file_ids = group.integers("Cells");
  s.cells = mapped_cells(grid, s.file_ids, group);
  s.times = group.reals("Times");
  const int nt = static_cast<int>(s.times.size());
  const StringGroup wse = group.sub("WSE");
  // Series are looked up by grid-file id, not computational index: id 12 reads "WaterLevel_12". An
  // inactive cell therefore needs its series too, and level[m] belongs to cells[m].
  for (int id : s.file_ids) s.level.push_back(wse.reals("WaterLevel_" + std::to_string(id), nt));
  if (with_velocity) {
    const StringGroup left = group.sub("Left"), right = group.sub("Right");
    const StringGroup top = group.sub("Top"), bottom = group.sub("Bottom");
    for (int id : s.file_ids) {
      const std::string name = "Velocity_" + std::to_string(id);
      const auto l = left.reals(name, nt), r = right.reals(name, nt);
      const auto t = top.reals(name, nt), b = bottom.reals(name, nt);
      std::vector<double> u(l.size()), v(l.size());
      // Opposite faces are averaged to one velocity per cell: left 0.25 and right 0.75 give u =
      // 0.5. All four lists have `nt` values, so one index serves them.
      for (std::size_t k = 0; k < l.size(); ++k) {
        // Float sums, as the series are stored in single precision.
        u[k] = static_cast<double>((static_cast<float>(l[k]) + static_cast<float>(r[k])) * 0.5f);
        v[k] = static_cast<double>((static_cast<float>(t[k]) + static_cast<float>(b[k])) * 0.5f);
      }
      s.u.push_back(std::move(u));
      s.v.push_back(std::move(v));
    }
  }
  return s;
}

void decide_tides(const BoundaryCards& cards, BoundarySeries& s) {
  // Tides need both cards; with neither given they are simply off, without a message.
  s.has_tides = cards.tidal_cellstring_given && cards.tidal_constituents_given;
  if (cards.tidal_constituents_given && !cards.tidal_cellstring_given) {
    log::message("WARNING: Missing cell string for tidal constituents");
    log::message("         Tidal constituents will be ignored.");
  } else if (cards.tidal_cellstring_given && !cards.tidal_constituents_given) {
    log::message("ERROR: Missing tidal constituents for cell string");
    log::message("Tread T  Tide_read F");
    quenlo::PRESS_RETURN_PROMPT("ERROR: Missing tidal constituents for cell string");
    quenlo::stop_run("a tidal string without constituents");
  }
}

}  // namespace

// Changes `cards` as well as `s`: BOUNDARY_SETUP must get these same cards, since it names nested
// series j by path j of the shortened list.
void BC_INIT(const CellGrid& grid, const std::string& params_file, BoundaryCards& cards,
             BoundarySeries& s) {
  s = BoundarySeries{};
  // A nested string given as both kinds is read with its velocities only.
  std::erase_if(cards.multi_hdriver_path, [&](const std::string& path) {
    return std::find(cards.multi_vdriver_path.begin(), cards.multi_vdriver_path.end(), path) !=
           cards.multi_vdriver_path.end();
  });
  s.has_hdriver = !cards.hdriver_path.empty();
  decide_tides(cards, s);
  // Taken after the duplicates are erased, so it is false when every level-only path was also
  // given with velocities.
  s.has_multi_hdriver = !cards.multi_hdriver_path.empty();
  s.has_multi_vdriver = !cards.multi_vdriver_path.empty();
  s.has_qdriver = !cards.qdriver_path.empty();

  for (const auto& path : cards.hdriver_path)
    s.hdriver.push_back(read_string(grid, params_file, path, "WaterLevel"));
  for (const auto& path : cards.crossshore_path) {
    s.crossshore.push_back(read_string(grid, params_file, path, nullptr));
    // Counts inactive cells too, so the total can exceed the number of faces the strings get
    // later.
    s.crossshore_cell_total += s.crossshore.back().cell_count();
  }
  if (s.has_tides)
    s.tidal_string_cells =
        read_string(grid, params_file, cards.tidal_cellstring_path, nullptr).cells;
  for (const auto& path : cards.multi_hdriver_path)
    s.multi_hdriver.push_back(read_nested(grid, params_file, path, false));
  for (const auto& path : cards.multi_vdriver_path)
    s.multi_vdriver.push_back(read_nested(grid, params_file, path, true));
  for (const auto& path : cards.qdriver_path)
    s.qdriver.push_back(read_string(grid, params_file, path, "Flow"));
  // Must happen before BOUNDARY_SETUP, which copies the gates from the cards.
  resolve_gate_schedule(cards);
}

}  // namespace quenlo2d
