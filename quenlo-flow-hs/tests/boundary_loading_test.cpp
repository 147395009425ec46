/*
 * Checks how boundary conditions are loaded and how old output files are removed, using small
 * files and a ten-cell grid made on the spot. Strings are written to a parameter file, the
 * settings name that file and the group, and INITIALIZE_BC reads them back into Boundaries while
 * marking cells in the grid. The parameter file must be closed before it is read, and a Cells
 * object that has been through one call is already changed.
 */
#include <gtest/gtest.h>

#include "boundary/initialize_bc.hpp"
#include "common/error.hpp"
#include "grid/cell_map.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {
namespace {

// A parameter file with one group of properties per string.
class ParamsFile {
 public:
  explicit ParamsFile(const std::filesystem::path& path) : path_(path) {
    int file = 0;
    VX_CREATE_FILE(path.string(), true, file);
    // The scoped handle takes over the raw id here, so the file stays open for group() until
    // close().
    file_ = VxScopedFile(file);
  }
  // `cells` holds grid positions counted from 1, not cell numbers; `reals` pairs a property name
  // with its values, and times and values go in as separate properties of equal length.
  void group(const std::string& path, const std::vector<int>& cells,
             const std::vector<std::pair<std::string, std::vector<float>>>& reals) {
    int g = 0;
    VX_CREATE_GENERIC_GROUP(file_.id(), path, g);
    VxScopedGroup guard(g);
    VX_WRITE_PROPERTY_INT(g, "Cells", static_cast<int>(cells.size()), cells, -1);
    for (const auto& [name, v] : reals) {
      VX_WRITE_PROPERTY_FLOAT(g, name, static_cast<int>(v.size()), v, -1);
    }
  }
  void close() { file_.close(); }
  std::string name() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  VxScopedFile file_;
};

// Five columns by two rows, with positions running along i first: 1 to 5 are the first row and 6
// to 10 the second. Positions 1 and 6 are therefore the west end, 5 and 10 the east end.
Cells channel() {
  GridArrays g;
  for (int i = 1; i <= 5; ++i) g.coords_i.push_back(100.0f * static_cast<float>(i));
  g.coords_j = {100.0f, 200.0f};
  g.cell_types.assign(10, 1);
  g.bathymetry.assign(10, 2.0f);
  g.manning_n.assign(10, 0.025f);
  return BUILD_CELLS(g, GridOptions{});
}

TEST(BoundaryLoading, LevelAndFlowStringsWithSalinity) {
  quenlo::testing::ScratchFolder folder;
  ParamsFile params(folder / "case_mp.h5");
  // The level string ends at hour 12, exactly the end of the run below, and carries no salinity,
  // so its series has to be made up from salinity_ic.
  params.group("Strings/East", {5, 10}, {{"Times", {0, 12}}, {"WaterLevel", {0.5f, 0.5f}}});
  params.group(
      "Strings/West", {1, 6},
      {{"Times", {0, 24}}, {"Flow", {1, 1}}, {"Sal_Times", {0, 24}}, {"Salinity", {5, 10}}});
  params.close();

  Settings s;
  s.run.cold_start = false;
  s.boundaries.h_strings = {{params.name(), "Strings/East"}};
  s.boundaries.q_strings = {{params.name(), "Strings/West"}};
  s.transport.calc_salinity = true;
  s.transport.salinity_ic = 30.0f;
  ModelValues v;
  v.has_h_strings = v.has_q_strings = true;
  Cells cells = channel();
  Boundaries b;
  INITIALIZE_BC(s, v, 12.0, cells, b);

  ASSERT_EQ(b.h_strings.size(), 1u);
  // The string now holds cell numbers in place of the grid positions in the file, and its arrays
  // count from 1.
  EXPECT_EQ(b.h_strings[0].cells(2), cells.grid_to_cell(10));
  // A cell on a level string is no longer active, the mark by which NET_STENCIL_CODES later tells
  // open cells from closed ones.
  EXPECT_FALSE(cells.flag(cells.grid_to_cell(5), cell_active));
  EXPECT_FALSE(b.q_strings[0].flux_in_y);
  // Level strings come first in the salinity series, then flow strings.
  ASSERT_EQ(b.salt_series.size(), 2u);
  EXPECT_EQ(b.salt_series[0].salinity(2), 30.0f);  // defaulted to the level string's end
  EXPECT_EQ(b.salt_series[0].times(2), 12.0f);
  EXPECT_EQ(b.salt_series[1].salinity(2), 10.0f);
  EXPECT_TRUE(b.salt_wse_bc_on);
  EXPECT_TRUE(b.salt_flow_bc_on);

  // A new grid is used because the first call cleared flags in the other. The flow string runs to
  // hour 24, so the level string is what stops a run of 13 hours.
  Boundaries again;
  Cells fresh = channel();
  EXPECT_THROW(INITIALIZE_BC(s, v, 13.0, fresh, again), quenlo::FatalError);  // ends at hour 12
}

// The wind curve and the level offsets must reach the end of the run as the strings do; one
// record is a constant and reaches any end.
TEST(BoundaryLoading, WindCurveAndOffsetsMustLastTheRun) {
  struct Case {
    std::vector<float> wind, offsets;
    bool stops;
  };
  // The run ends at hour 12. A curve ending exactly then is long enough, one ending at 11 is not,
  // and an empty one is not checked.
  const Case cases[] = {
      {{0, 24}, {}, false},   {{0, 6}, {}, true},     {{3}, {}, false},
      {{}, {0, 1e8f}, false}, {{}, {0, 6, 11}, true}, {{0, 12}, {0, 12}, false},
  };
  for (const Case& c : cases) {
    Settings s;
    s.run.cold_start = false;
    s.forcing.wind_curve_times = c.wind;
    s.boundaries.bc_adjust_times = c.offsets;
    s.transport.salt_flow_bc_on = true;  // as a salinity card file leaves it
    Cells cells = channel();
    Boundaries b;
    if (c.stops) {
      EXPECT_THROW(INITIALIZE_BC(s, ModelValues{}, 12.0, cells, b), quenlo::FatalError);
      continue;
    }
    INITIALIZE_BC(s, ModelValues{}, 12.0, cells, b);
    EXPECT_TRUE(b.salt_flow_bc_on);  // salinity off: the cards' switch stands
    s.transport.calc_salinity = true;
    // Runs on the same `b`, where the flow switch is still true from the first call, so the load
    // has to clear it and not just leave it unset.
    INITIALIZE_BC(s, ModelValues{}, 12.0, cells, b);
    EXPECT_FALSE(b.salt_flow_bc_on);  // salinity on without flow strings
    EXPECT_FALSE(b.salt_wse_bc_on);
  }
}

TEST(BoundaryLoading, OldOutputsGoButInputsStay) {
  quenlo::testing::ScratchFolder folder;
  const auto old = folder.write("old_sol.h5", "x");
  const auto grid = folder.write("case_grid.h5", "x");
  // "NONE", an empty name and a file that does not exist are passed over without an error.
  REMOVE_OLD_OUTPUTS({old.string(), "NONE", "", (folder / "missing.h5").string()}, {grid.string()});
  EXPECT_FALSE(std::filesystem::exists(old));
  // A name that is both output and input is refused before anything is deleted, which is why the
  // grid must still exist afterwards.
  EXPECT_THROW(REMOVE_OLD_OUTPUTS({grid.string()}, {grid.string()}), quenlo::FatalError);
  EXPECT_TRUE(std::filesystem::exists(grid));
}

}  // namespace
}  // namespace flowhs
