// A closed basin under surface forcing tilts until g·h·slope balances the stress on the water:
// set-up from a wind curve, from gridded wind snapshots, from an equal radiation-stress force,
// and the inverse barometer under a pressure gradient.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cmath>
#include <string>
#include <vector>

#include "explicit_files.hpp"
#include "flow_case.hpp"
#include "forcing/wind_drag.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

constexpr int cells_along = 50;
constexpr double cell_size = 100.0;
constexpr double gravity = 9.8;

// The seiche period of the closed basin, s: twice its length over the shallow-water speed.
double seiche_period(double depth) {
  return 2.0 * cells_along * cell_size / std::sqrt(gravity * depth);
}

// Cards of a basin run: a ramp of five seiche periods, then `periods` whole periods.
Settings basin_settings(double depth, int periods) {
  const double t = seiche_period(depth) / 3600.0;
  Settings s = case_settings(5.0, 5.0 * t + periods * t);
  s.run.duration_ramp = 5.0 * t;
  return s;
}

// The level of the east end cell minus that of the west end cell, averaged over the whole
// periods after the ramp.
double mean_setup(Model& m) {
  const double ramp_end = m.settings.run.duration_ramp;
  const int east = m.cells.grid_to_cell(cells_along), west = m.cells.grid_to_cell(1);
  double sum = 0.0;
  int count = 0;
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    if (m.clock.model_time_hours > ramp_end) {
      sum += m.flow.eta(east) - m.flow.eta(west);
      ++count;
    }
  }
  return sum / count;
}

// The expected tilt of a stress τ (m²/s²) over depth h between the end cell centres.
double stress_setup(double tau, double depth) {
  return tau / (gravity * depth) * (cells_along - 1) * cell_size;
}

using quenlo::testing::weather_grid_points;
using quenlo::testing::weather_snapshots;

const float tau_10 = wind_drag_stress(10.0f, 270.0f, 0.4f, 0.0).x;  // a 10 m/s westerly

TEST(WindSetup, FromTheCurve) {
  Settings s = basin_settings(5.0, 5);
  s.forcing.wind_curve_given = true;
  s.forcing.wind_curve_times = {0.0f, 100.0f};
  s.forcing.wind_curve_speeds = {10.0f, 10.0f};
  s.forcing.wind_curve_directions = {270.0f, 270.0f};
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 5.0f, 0.025f), [](Model&) {});
  EXPECT_NEAR(stress_setup(tau_10, 5.0), 0.019375, 2e-5);
  EXPECT_NEAR(mean_setup(m), 0.019375, 0.005 * 0.019375);
}

TEST(WindSetup, FromTwoSnapshots) {
  quenlo::testing::ScratchFolder folder;
  Settings s = basin_settings(5.0, 5);
  s.forcing.spatial_wind_on = true;
  s.forcing.wind_xy_file_name = folder.write("grid.xy", weather_grid_points()).string();
  s.forcing.wind_file_name =
      folder.write("w.win", weather_snapshots({0, 12}, {{10, 10, 10}, {0, 0, 0}})).string();
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 5.0f, 0.025f), [](Model&) {});
  EXPECT_NEAR(mean_setup(m), 0.019375, 0.005 * 0.019375);
}

TEST(WaveSetup, EqualForceGivesTheSameSetupAlsoAfterTheLastRecord) {
  quenlo::testing::ScratchFolder folder;
  Settings s = basin_settings(5.0, 5);
  const std::string file = (folder / "waves.h5").string();
  const std::vector<double> times = {0.0, 3600.0};
  using quenlo::testing::append_uniform_dataset;
  append_uniform_dataset(file, "Waves/rad_stress", cells_along, 2, {tau_10, tau_10}, times);
  s.forcing.wave_forcing_type = 1;
  s.forcing.wave_rstress_file = file;
  s.forcing.wave_rstress_path = "Waves/rad_stress";
  // Wave fields from the same file: the heights grow, then the last record holds.
  append_uniform_dataset(file, "Waves/height", cells_along, 1, {0.2f, 0.4f}, times);
  append_uniform_dataset(file, "Waves/period", cells_along, 1, {6.0f, 6.0f}, times);
  append_uniform_dataset(file, "Waves/direction", cells_along, 1, {350.0f, 10.0f}, times);
  append_uniform_dataset(file, "Waves/diss", cells_along, 1, {0.0f, 0.0f}, times);
  s.forcing.wave_datasets_on = true;
  s.forcing.wave_file = file;
  s.forcing.wave_height_path = "Waves/height";
  s.forcing.wave_period_path = "Waves/period";
  s.forcing.wave_direction_path = "Waves/direction";
  s.forcing.wave_diss_path = "Waves/diss";
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 5.0f, 0.025f), [](Model&) {});
  ASSERT_GT(m.settings.run.duration_run, 2.0);  // most of the run lies after the last record
  EXPECT_NEAR(mean_setup(m), 0.019375, 0.005 * 0.019375);
  EXPECT_FLOAT_EQ(m.waves.wave_height(1), 0.4f);
  EXPECT_FLOAT_EQ(m.waves.wave_direction(1), 10.0f - 360.0f);
  EXPECT_GT(m.waves.wave_orbital_velocity(1), 0.0f);
}

TEST(PressureSetup, TenMillibarsGiveTheInverseBarometer) {
  quenlo::testing::ScratchFolder folder;
  Settings s = basin_settings(10.0, 10);
  s.forcing.spatial_wind_on = true;
  s.forcing.spatial_pressure_on = true;
  s.forcing.wind_xy_file_name = folder.write("grid.xy", weather_grid_points()).string();
  s.forcing.wind_file_name =
      folder.write("w.win", weather_snapshots({0, 12}, {{0, 0, 0}, {0, 0, 0}})).string();
  // 10 mb more at the east end cell's centre (x = 4950 m) than at the west one's (x = 50 m).
  std::vector<float> by_column;
  for (double x : quenlo::testing::weather_columns)
    by_column.push_back(static_cast<float>(1000.0 + (x - 50.0) * 10.0 / 4900.0));
  s.forcing.pressure_file_name =
      folder.write("p.pre", weather_snapshots({0, 12}, {by_column})).string();
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 10.0f, 0.025f), [](Model&) {});
  EXPECT_NEAR(mean_setup(m), -0.102, 0.01 * 0.102);
}

}  // namespace
}  // namespace flowhs
