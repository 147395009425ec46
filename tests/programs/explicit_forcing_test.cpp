// Runs of QUENLO-Flow-HS under surface forcing from its own input files. A closed basin tilts
// until g·h·slope balances the stress on the water: set-up from a wind curve, from gridded wind
// snapshots, from an equal radiation-stress force in a wave dataset, and the inverse barometer
// under a pressure gradient. And a channel at 45° N leans on its right bank whatever the grid's
// angle.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "explicit_files.hpp"
#include "scratch.hpp"

namespace {

using namespace quenlo::testing;

constexpr int cells_along = 50;
constexpr double cell_size = 100.0;
constexpr double gravity = 9.8;

// The stress of a 10 m/s wind, m²/s²: Cd·0.0012·U² with Cd = (0.4 / (14.56 − 2 ln U))².
const double tau_10 = std::pow(0.4 / (14.56 - 2.0 * std::log(10.0)), 2) * 0.0012 * 100.0;

// The tilt that a stress τ (m²/s²) holds over depth h between the end cell centres, m.
double stress_setup(double tau, double depth) {
  return tau / (gravity * depth) * (cells_along - 1) * cell_size;
}

// The seiche period of the closed basin, h: twice its length over the shallow-water speed.
double seiche_hours(double depth) {
  return 2.0 * cells_along * cell_size / std::sqrt(gravity * depth) / 3600.0;
}

void write_basin(const ScratchFolder& folder, float depth) {
  ExplicitGrid g{.nx = cells_along, .ny = 1, .size = cell_size};
  g.types.assign(cells_along, 1);
  g.depth.assign(cells_along, depth);
  g.manning.assign(cells_along, 0.025f);
  write_explicit_grid(folder / "basin_grid.h5", g);
}

// Cards of a basin run with 5 s steps: a ramp of five seiche periods, then `periods` whole
// periods, writing the levels of the two end cells at every step.
std::string basin_cards(double depth, int periods) {
  const double t = seiche_hours(depth);
  std::ostringstream cards;
  cards.precision(12);
  cards << R"(QUENLO_PARAMETERS 3.5
GRID_FILE "basin_grid.h5"
BATHYMETRY_DATASET "basin_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "basin_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
USE_MIXING_TERMS OFF
USE_WALL_FRICTION_TERMS OFF
HYDRO_TIMESTEP 5
ELEV_OBS_CELLS_BEGIN
1
50
ELEV_OBS_CELLS_END
U_TIME_SERIES_OUTPUT "basin.txt" "u"
V_TIME_SERIES_OUTPUT "basin.txt" "v"
ETA_TIME_SERIES_OUTPUT "basin.txt" "eta"
TIME_SERIES_INCREMENT 0
)"
        << "DURATION_RAMP " << 5.0 * t / 24.0 << "\nDURATION_RUN " << (5.0 + periods) * t << "\n";
  return cards.str();
}

// The level of the east end cell minus that of the west one, averaged over the written steps
// after the ramp.
double mean_setup(const ScratchFolder& folder, double depth) {
  const double ramp_end = 5.0 * seiche_hours(depth);
  std::istringstream lines(folder.read("basin_eta.txt"));
  std::string line;
  std::getline(lines, line);  // the header
  double sum = 0.0;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    double time = 0.0, west = 0.0, east = 0.0;
    if (!(fields >> time >> west >> east)) continue;
    if (time <= ramp_end) continue;
    sum += east - west;
    ++count;
  }
  EXPECT_GT(count, 1000);
  const double mean = count > 0 ? sum / count : 0.0;
  ::testing::Test::RecordProperty("setup_m", std::to_string(mean));
  return mean;
}

std::string run_basin(const ScratchFolder& folder, const std::string& cards) {
  folder.write("basin.qlcards", cards);
  std::string output;
  EXPECT_EQ(
      run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " basin.qlcards", folder.path(), &output),
      0)
      << output;
  EXPECT_NE(output.find("SUCCESS:"), std::string::npos) << output;
  return output;  // a failed run leaves no level file, which the caller then reports
}

TEST(ExplicitForcing, WindCurveSetsUpTheBasin) {
  EXPECT_NEAR(stress_setup(tau_10, 5.0), 0.019375, 2e-5);
  ScratchFolder folder;
  write_basin(folder, 5.0f);
  // A westerly of 10 m/s at 10 m for 100 hours.
  write_parameter_file(folder / "basin_mp.h5", {{.group = "Weather/Wind",
                                                 .ids = {},
                                                 .properties = {{"Times", {0.0f, 100.0f}},
                                                                {"Magnitude", {10.0f, 10.0f}},
                                                                {"Direction", {270.0f, 270.0f}}}}});
  run_basin(folder, basin_cards(5.0, 5) +
                        "PARAMS_FILE \"basin_mp.h5\"\n"
                        "WIND_INPUT_CURVE \"basin_mp.h5\" \"Weather/Wind\"\n");
  EXPECT_NEAR(mean_setup(folder, 5.0), 0.019375, 0.005 * 0.019375);
}

TEST(ExplicitForcing, TwoWindSnapshotsSetUpTheBasin) {
  ScratchFolder folder;
  write_basin(folder, 5.0f);
  folder.write("basin.xy", weather_grid_points());
  // Eastward 10 m/s, northward 0, twelve hours apart.
  folder.write("basin.win", weather_snapshots({0, 12}, {{10, 10, 10}, {0, 0, 0}}));
  run_basin(folder, basin_cards(5.0, 5) + "WIND_SPATIAL \"basin.win\" \"basin.xy\"\n");
  EXPECT_NEAR(mean_setup(folder, 5.0), 0.019375, 0.005 * 0.019375);
}

// Two wave records an hour apart, each with the force of the 10 m/s wind; the run goes on for
// three hours after the last one, which holds.
TEST(ExplicitForcing, AnEqualWaveForceSetsUpTheSameAlsoAfterItsLastRecord) {
  ScratchFolder folder;
  write_basin(folder, 5.0f);
  const auto grid = folder / "basin_grid.h5";
  const std::vector<double> times = {0.0, 3600.0};
  const auto tau = static_cast<float>(tau_10);
  append_uniform_dataset(grid, "Waves/rad_stress", cells_along, 2, {tau, tau}, times);
  append_uniform_dataset(grid, "Waves/height", cells_along, 1, {0.2f, 0.4f}, times);
  append_uniform_dataset(grid, "Waves/period", cells_along, 1, {6.0f, 6.0f}, times);
  append_uniform_dataset(grid, "Waves/direction", cells_along, 1, {350.0f, 10.0f}, times);
  append_uniform_dataset(grid, "Waves/diss", cells_along, 1, {0.0f, 0.0f}, times);
  ASSERT_GT(10.0 * seiche_hours(5.0), 3.0);
  const std::string output = run_basin(
      folder, basin_cards(5.0, 5) + R"(WAVE_RSTRESS_DATASET "basin_grid.h5" "Waves/rad_stress"
WAVE_HEIGHT_DATASET "basin_grid.h5" "Waves/height"
WAVE_PERIOD_DATASET "basin_grid.h5" "Waves/period"
WAVE_DIRECTION_DATASET "basin_grid.h5" "Waves/direction"
WAVE_DISS_DATASET "basin_grid.h5" "Waves/diss"
)");
  EXPECT_NE(output.find("Found starting WAVE information"), std::string::npos) << output;
  EXPECT_NE(output.find("Found starting RAD STRESS information"), std::string::npos) << output;
  EXPECT_NEAR(mean_setup(folder, 5.0), 0.019375, 0.005 * 0.019375);
}

// 10 mb more at the east end cell's centre (x = 4950 m) than at the west one's (x = 50 m): the
// level falls 0.0102 m per millibar, averaged over ten periods.
TEST(ExplicitForcing, TenMillibarsGiveTheInverseBarometer) {
  ScratchFolder folder;
  write_basin(folder, 10.0f);
  folder.write("basin.xy", weather_grid_points());
  folder.write("basin.win", weather_snapshots({0, 12}, {{0, 0, 0}, {0, 0, 0}}));
  std::vector<float> by_column;
  for (double x : weather_columns)
    by_column.push_back(static_cast<float>(1000.0 + (x - 50.0) * 10.0 / 4900.0));
  folder.write("basin.pre", weather_snapshots({0, 12}, {by_column}));
  run_basin(folder, basin_cards(10.0, 10) +
                        "WIND_SPATIAL \"basin.win\" \"basin.xy\"\n"
                        "PRESSURE \"basin.pre\"\n");
  EXPECT_NEAR(mean_setup(folder, 10.0), -0.102, 0.01 * 0.102);
}

// A river of 1 m²/s enters a straight channel five cells wide at 45° N; a fixed level holds its
// outlet. The uniform flow leans on its right bank with the geostrophic slope f·u/g =
// 1.03e-4 · 0.5 / 9.8 = 5.25e-6, for the grid laid east (0°) or turned south (90°).
class ExplicitCrossSlope : public ::testing::TestWithParam<int> {};

TEST_P(ExplicitCrossSlope, BalancesTheCoriolisForce) {
  constexpr int length = 50, width = 5;
  ScratchFolder folder;
  ExplicitGrid g{.nx = length, .ny = width, .size = cell_size};
  const auto n = static_cast<std::size_t>(length * width);
  g.types.assign(n, 1);
  g.manning.assign(n, 0.025f);
  std::vector<int> outlet, river;
  for (int j = 1; j <= width; ++j)
    for (int i = 1; i <= length; ++i)
      g.depth.push_back(static_cast<float>(2.0 - 6.2e-5 * cell_size * (length - i)));
  for (int j = 1; j <= width; ++j) {
    river.push_back((j - 1) * length + 1);
    outlet.push_back(j * length);
  }
  write_explicit_grid(folder / "channel_grid.h5", g);
  write_parameter_file(folder / "channel_mp.h5",
                       {{.group = "Strings/Outlet",
                         .ids = outlet,
                         .properties = {{"Times", {0.0f, 12.0f}}, {"WaterLevel", {0.0f, 0.0f}}}},
                        {.group = "Strings/River",
                         .ids = river,
                         .properties = {{"Times", {0.0f, 12.0f}}, {"Flow", {100.0f, 100.0f}}}}});
  folder.write("channel.qlcards", R"(QUENLO_PARAMETERS 3.5
GRID_FILE "channel_grid.h5"
PARAMS_FILE "channel_mp.h5"
BATHYMETRY_DATASET "channel_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "channel_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
USE_MIXING_TERMS OFF
USE_WALL_FRICTION_TERMS OFF
AVERAGE_LATITUDE 45
GRID_ANGLE )" + std::to_string(GetParam()) +
                                      R"(
HDRIVER_CELLSTRING "channel_mp.h5" "Strings/Outlet"
QDRIVER_CELLSTRING "channel_mp.h5" "Strings/River"
GLOBAL_WATER_LEVEL_OUTPUT "channel_sol.h5" "Grid/Datasets/WSE"
TIME_SERIES_1 1 12.0
WSE_OUT_TIMES_LIST 1
HYDRO_TIMESTEP 10
DURATION_RUN 12
)");
  std::string output;
  ASSERT_EQ(
      run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " channel.qlcards", folder.path(), &output),
      0)
      << output;
  std::vector<double> times;
  const auto levels = read_scalar_records(folder / "channel_sol.h5", "Grid/Datasets/WSE", times);
  ASSERT_EQ(times, std::vector<double>{12.0});
  // Mid-channel, between the second and the fourth row (200 m apart); the first row is the right
  // bank of a flow toward +x.
  const int mid = length / 2;
  const double slope = (levels[0][static_cast<std::size_t>(mid - 1 + length)] -
                        levels[0][static_cast<std::size_t>(mid - 1 + 3 * length)]) /
                       (2.0 * cell_size);
  EXPECT_NEAR(slope, 5.25e-6, 0.02 * 5.25e-6);
  RecordProperty("cross_slope", std::to_string(slope * 1e6) + "e-6");
}

INSTANTIATE_TEST_SUITE_P(GridAngles, ExplicitCrossSlope, ::testing::Values(0, 90));

}  // namespace
