// Boundary strings, tides and the solution file of whole QUENLO2D runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model_files.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

int run(const ScratchFolder& folder, std::string* output) {
  return quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards", folder.path(),
                                      output);
}

// One dataset of the solution file, read whole.
struct Results {
  std::vector<double> times;
  std::vector<float> values, mins;  // values record after record
  double reftime = 0.0;
  int cells = 0;
  float at(int record, int cell) const {
    return values[static_cast<std::size_t>((record - 1) * cells + cell - 1)];
  }
};

Results read_results(const ScratchFolder& folder, const char* path, int cells) {
  Results r;
  r.cells = cells;
  VxScopedFile file;
  EXPECT_GT(VX_OPEN_FILE((folder.path() / "bay_sol.h5").string(), true, file.reset()), 0);
  VxScopedGroup d;
  EXPECT_GE(VX_OPEN_GROUP(file.id(), path, d.reset()), 0) << path;
  int n = 0;
  EXPECT_GE(VX_GET_DATASET_NUM_TIMES(d.id(), n), 0);
  r.times.resize(static_cast<std::size_t>(n));
  r.mins.resize(static_cast<std::size_t>(n));
  EXPECT_GE(VX_GET_DATASET_TIMES(d.id(), n, r.times), 0);
  EXPECT_GE(VX_GET_DATASET_MINS(d.id(), n, r.mins), 0);
  EXPECT_GE(VX_GET_DATASET_REFTIME(d.id(), r.reftime), 0);
  std::vector<float> step(static_cast<std::size_t>(cells));
  for (int k = 1; k <= n; ++k) {
    EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), k, cells, step), 0);
    r.values.insert(r.values.end(), step.begin(), step.end());
  }
  return r;
}

// A lake at rest on a bed that rises eastward out of the water, with two inactive cells: the
// water level is written in grid-file order at every listed time, with the null value exactly
// where there is no water to show.
TEST(SolutionFile, LakeAtRestInGridFileOrder) {
  ScratchFolder folder;
  auto grid = quenlo::testing::uniform_grid(8, 3, 100.0f);
  grid.cell_types.assign(24, 1);
  grid.cell_types[1] = 0;   // file cell 2
  grid.cell_types[12] = 0;  // file cell 13
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 8; ++i) grid.depth.push_back(3.0f - 0.8f * static_cast<float>(i));
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                  "HYDRO_TIMESTEP 60\nDURATION_RUN 2.4\nWATER_PONDING ON\n"
                                  "STARTING_JDATE 10032\nSTARTING_JDATE_HOUR 6\n"
                                  "TIME_LIST_1 1 0 2.4 0.1\nWSE_OUT_TIMES_LIST 1\n"
                                  "VEL_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  const Results r = read_results(folder, "Simulation/Water_Elevation", 24);
  ASSERT_EQ(r.times.size(), 25u);
  EXPECT_DOUBLE_EQ(r.reftime, 2455228.75);
  for (int k = 1; k <= 25; ++k) {
    EXPECT_NEAR(r.times[static_cast<std::size_t>(k - 1)], 0.1 * (k - 1), 1e-9);
    EXPECT_NE(r.mins[static_cast<std::size_t>(k - 1)], -999.0f);
    for (int n = 1; n <= 24; ++n) {
      const int i = (n - 1) % 8;  // column from 0; depth 3 - 0.8 i is positive for i <= 3
      const bool shown = n != 2 && n != 13 && i <= 3;
      if (shown)
        EXPECT_NEAR(r.at(k, n), 0.0f, 1e-6f) << "record " << k << " cell " << n;
      else
        EXPECT_EQ(r.at(k, n), -999.0f) << "record " << k << " cell " << n;
    }
  }
}

// A step that does not divide the hour evenly in single precision still lands every output
// on its hour, because the clock counts steps in double.
TEST(SolutionFile, ShortStepsHitEveryHour) {
  ScratchFolder folder;
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5",
                                   quenlo::testing::uniform_grid(3, 1, 100.0f));
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                  "HYDRO_TIMESTEP 7.2\nDURATION_RUN 24\nWATER_PONDING ON\n"
                                  "HYDRO_MAX_ITER 2\nTIME_LIST_2 1 0 24 1\nWSE_OUT_TIMES_LIST 2\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0)
      << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
  const Results r = read_results(folder, "Simulation/Water_Elevation", 3);
  ASSERT_EQ(r.times.size(), 25u);
  for (std::size_t k = 0; k < 25; ++k) EXPECT_NEAR(r.times[k], static_cast<double>(k), 1e-9);
}

// The solution's datasets and statistics lie in the group of SIMULATION_LABEL, and at the
// root of the file when the label is empty.
TEST(SolutionFile, TheLabelNamesTheGroupAndAnEmptyOneTheRoot) {
  const struct {
    const char* card;
    const char* group;
  } labels[] = {
      {"", "Simulation/"}, {"SIMULATION_LABEL Bay_A\n", "Bay_A/"}, {"SIMULATION_LABEL \"\"\n", ""}};
  for (const auto& label : labels) {
    SCOPED_TRACE(label.card);
    ScratchFolder folder;
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5",
                                     quenlo::testing::uniform_grid(3, 1, 100.0f));
    folder.write("bay.qlcards", quenlo::testing::grid_file_cards() + label.card +
                                    "HYDRO_TIMESTEP 60\nDURATION_RUN 0.1\nWATER_PONDING ON\n"
                                    "TIME_LIST_1 1 0 0.1 0.05\nWSE_OUT_TIMES_LIST 1\n"
                                    "GLOBAL_STATISTICS 0 0.1\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0)
        << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    EXPECT_EQ(read_results(folder, (std::string(label.group) + "Water_Elevation").c_str(), 3)
                  .times.size(),
              3u);
    EXPECT_GE(read_results(folder, (std::string(label.group) + "Stats/Water_Level_Max").c_str(), 3)
                  .times.size(),
              1u);
  }
}

void write_params_file(const ScratchFolder& folder,
                       const std::vector<quenlo::testing::StringGroup>& groups) {
  quenlo::testing::write_string_groups(folder.path() / "bay_mp.h5", groups);
}

// A river of 1 m^2/s down a channel of slope 6.2e-5 to an outlet held at 2 m depth reaches
// Manning's normal depth, (q n / S^0.5)^0.6 = 2.00 m, in the middle of the channel.
TEST(BoundaryStrings, RiverReachesNormalDepth) {
  constexpr float slope = 6.2e-5f, length = 2000.0f;
  ScratchFolder folder;
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5",
                                   quenlo::testing::sloped_channel(20, 3, 100.0f, slope, 2.0f));
  write_params_file(folder, {{"River", {1, 21, 41}, {0.0f, 100.0f}, "Flow", {100.0f, 100.0f}},
                             {"Outlet", {20, 40, 60}, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}});
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                  "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nDURATION_RAMP 0.05\n"
                                  "USE_WALL_FRICTION_TERMS OFF\n"
                                  "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\n"
                                  "HDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
                                  "TIME_SERIES_1 1 6\nWSE_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  const Results r = read_results(folder, "Simulation/Water_Elevation", 60);
  ASSERT_EQ(r.times.size(), 1u);
  const float level = 0.5f * (r.at(1, 30) + r.at(1, 31));  // x = 1000 m, middle row
  const float bed = -2.0f + slope * (length - 1000.0f);
  EXPECT_NEAR(level - bed, 2.0f, 0.01f);
}

// An M2 tide of 0.05 m at the mouth of a 41 km basin, 10 m deep, stands as a quarter-wave
// resonator: the amplitude at the closed end is 0.05/cos(k L) with k = 2 pi / (T sqrt(g h)).
TEST(BoundaryStrings, TideStandsInAClosedBasin) {
  ScratchFolder folder;
  auto grid = quenlo::testing::uniform_grid(20, 3, 2000.0f);
  grid.depth.assign(60, 10.0f);
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  write_params_file(folder, {{"Tide", {1, 21, 41}, {}, nullptr, {}}});
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                  "HYDRO_TIMESTEP 300\nDURATION_RUN 37.5\nDURATION_RAMP 0.5\n"
                                  "MANNINGS_N_CONSTANT 0.015\nUSE_WALL_FRICTION_TERMS OFF\n"
                                  "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\nTIDAL_CORRECTIONS OFF\n"
                                  "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.05 0\n"
                                  "TIDAL_CONSTITUENTS_END\n"
                                  "TIME_LIST_1 1 25 37.5 0.25\nWSE_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  const Results r = read_results(folder, "Simulation/Water_Elevation", 60);
  ASSERT_GE(r.times.size(), 49u);
  float high = -1.0f, low = 1.0f;
  for (int k = 1; k <= static_cast<int>(r.times.size()); ++k) {
    high = std::max(high, r.at(k, 40));
    low = std::min(low, r.at(k, 40));
  }
  const double c = std::sqrt(9.81 * 10.0), period = 360.0 / 28.984104 * 3600.0;
  const double expected = 0.05 / std::cos(2.0 * M_PI / (period * c) * 41000.0);
  EXPECT_NEAR(0.5 * (high - low), expected, 0.02 * expected) << high << " " << low;
}

// The first 60 s step of an M2 tide at the mouth of a basin 10 m deep raises the level of the
// mouth's cells in proportion to the ramp factor 0.5 - 0.5 cos(pi min(t, T) / T) of the step's
// time: a ramp of no length or of one step gives the rise of the whole tide, one of a step and
// a half three quarters of it, one of two steps a half and one of three steps a quarter.
TEST(BoundaryStrings, TheFirstStepTakesTheCosineRampOfItsTime) {
  const struct {
    double ramp_seconds;
    double factor;
  } ramps[] = {{0.0, 1.0}, {60.0, 1.0}, {90.0, 0.75}, {120.0, 0.5}, {180.0, 0.25}};
  std::vector<double> rise;
  for (const auto& ramp : ramps) {
    ScratchFolder folder;
    auto grid = quenlo::testing::uniform_grid(10, 3, 500.0f);
    grid.depth.assign(30, 10.0f);
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    write_params_file(folder, {{"Tide", {1, 11, 21}, {}, nullptr, {}}});
    folder.write("bay.qlcards",
                 quenlo::testing::grid_file_cards() +
                     fmt::format("HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nDURATION_RAMP {:.12f}\n",
                                 ramp.ramp_seconds / 86400.0) +
                     "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\nTIDAL_CORRECTIONS OFF\n"
                     "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\n"
                     "TIDAL_CONSTITUENTS_END\nTIME_LIST_1 1 0 0.05 0.0166666667\n"
                     "WSE_OUT_TIMES_LIST 1\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0)
        << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    const Results r = read_results(folder, "Simulation/Water_Elevation", 30);
    ASSERT_GE(r.times.size(), 2u);
    ASSERT_NEAR(r.times[1], 1.0 / 60.0, 1e-6);
    rise.push_back(static_cast<double>(r.at(2, 11) - r.at(1, 11)));
  }
  ASSERT_GT(rise[0], 0.01);
  for (std::size_t k = 0; k < rise.size(); ++k) {
    EXPECT_NEAR(rise[k] / rise[0], ramps[k].factor, 0.02 * ramps[k].factor)
        << "ramp of " << ramps[k].ramp_seconds << " s";
  }
}

// A river of 8 m^3/s into a channel one cell wide, 40 m across and 2 m deep, held at its far
// end, enters through the channel's end face and not through a side: every cell carries
// 8 / (40 * 2) = 0.1 m/s along the channel and nothing across it, laid out as a row or a column.
TEST(BoundaryStrings, OneCellWideChannelsTakeTheirEndFaces) {
  constexpr int n = 16;
  for (const bool row : {true, false}) {
    SCOPED_TRACE(row ? "row" : "column");
    ScratchFolder folder;
    quenlo::testing::StructuredGrid grid;
    std::vector<float>& along = row ? grid.coords_i : grid.coords_j;
    for (int k = 1; k <= n; ++k) along.push_back(50.0f * static_cast<float>(k));
    (row ? grid.coords_j : grid.coords_i).push_back(40.0f);
    grid.depth.assign(n, 2.0f);
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    write_params_file(folder, {{"River", {1}, {0.0f, 100.0f}, "Flow", {8.0f, 8.0f}},
                               {"Outlet", {n}, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}});
    folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                    "HYDRO_TIMESTEP 20\nDURATION_RUN 2\nDURATION_RAMP 0.01\n"
                                    "MANNINGS_N_CONSTANT 0.025\n"
                                    "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\n"
                                    "HDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
                                    "TIME_SERIES_1 1 2\nVEL_OUT_TIMES_LIST 1\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0)
        << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_sol.h5").string(), true, file.reset()), 0);
    VxScopedGroup d;
    ASSERT_GE(VX_OPEN_GROUP(file.id(), "Simulation/Current_Velocity", d.reset()), 0);
    std::vector<float> uv(2 * n);
    ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(d.id(), 1, n, 2, uv), 0);
    for (int c = 1; c <= n; ++c) {
      const float u = uv[static_cast<std::size_t>(2 * c - 2)];
      const float v = uv[static_cast<std::size_t>(2 * c - 1)];
      EXPECT_NEAR(row ? u : v, 0.1f, 1e-3f) << "cell " << c;
      EXPECT_LE(std::abs(row ? v : u), 1e-3f) << "cell " << c;
    }
  }
}

}  // namespace
