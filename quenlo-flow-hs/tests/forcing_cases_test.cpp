// A closed basin under surface forcing tilts until g·h·slope balances the stress on the water:
// set-up from a wind curve, from gridded wind snapshots, from an equal radiation-stress force,
// and the inverse barometer under a pressure gradient.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cmath>
#include <string>
#include <vector>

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

// A 3 × 3 wind grid over the basin: columns at x = −100, 2500, 5100 m, rows at y = −100, 50,
// 200 m; the points file lists rows outer.
std::string wind_grid_points() {
  std::string text;
  for (double y : {-100.0, 50.0, 200.0})
    for (double x : {-100.0, 2500.0, 5100.0}) text += fmt::format("{} {}\n", x, y);
  return text;
}

// One snapshot header with the counts, the date and the minutes at their columns.
std::string snapshot_header(long long date) {
  std::string line(80, ' ');
  auto put = [&](int first, const std::string& text) {
    line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
  };
  put(1, "iLat=");
  put(6, fmt::format("{:4d}", 3));
  put(11, "iLong=");
  put(16, fmt::format("{:4d}", 3));
  put(23, "  0.10");
  put(32, "  0.10");
  put(44, "  29.000");
  put(58, " -90.000");
  put(69, fmt::format("{:10d}", date));
  put(79, " 0");
  return line + "\n";
}

// Blocks of 3 × 3 values, each a function of the column (x), eight fields to a line.
std::string snapshot_file(const std::vector<long long>& dates,
                          const std::vector<std::vector<float>>& blocks_by_column) {
  std::string text = "Oceanweather snapshots\n";
  for (long long d : dates) {
    text += snapshot_header(d);
    for (const auto& by_column : blocks_by_column) {
      for (int k = 0; k < 9; ++k) {
        text += fmt::format("{:10.4f}", by_column[static_cast<std::size_t>(k % 3)]);
        if (k % 8 == 7 || k == 8) text += "\n";
      }
    }
  }
  return text;
}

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
  s.forcing.wind_xy_file_name = folder.write("grid.xy", wind_grid_points()).string();
  s.forcing.wind_file_name =
      folder.write("w.win", snapshot_file({2010010100, 2010010112}, {{10, 10, 10}, {0, 0, 0}}))
          .string();
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 5.0f, 0.025f), [](Model&) {});
  EXPECT_NEAR(mean_setup(m), 0.019375, 0.005 * 0.019375);
}

// A radiation-stress dataset of uniform force (x, 0) at the given times (s).
void write_force_dataset(const std::string& file, const std::string& path, int npos, float force,
                         const std::vector<double>& times) {
  VxScopedFile f;
  ASSERT_GE(VX_CREATE_FILE(file, true, f.reset()), 0);
  VxScopedGroup d;
  ASSERT_GE(VX_CREATE_VECTOR_DATASET(f.id(), path, "none", "Seconds", 0, d.reset()), 0);
  std::vector<float> values(static_cast<std::size_t>(2 * npos), 0.0f);
  for (int p = 0; p < npos; ++p) values[static_cast<std::size_t>(2 * p)] = force;
  for (double t : times) ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(d.id(), t, npos, 2, values), 0);
  d.close();
  ASSERT_GE(f.close(), 0);
}

// A scalar dataset of one value everywhere at the given times (s), in an existing file.
void write_uniform_dataset(const std::string& file, const std::string& path, int npos,
                           const std::vector<float>& by_record, const std::vector<double>& times) {
  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE(file, false, f.reset()), 0);
  VxScopedGroup d;
  ASSERT_GE(VX_CREATE_SCALAR_DATASET(f.id(), path, "none", "Seconds", 0, d.reset()), 0);
  for (std::size_t r = 0; r < times.size(); ++r) {
    const std::vector<float> values(static_cast<std::size_t>(npos), by_record[r]);
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), times[r], npos, values), 0);
  }
  d.close();
  ASSERT_GE(f.close(), 0);
}

TEST(WaveSetup, EqualForceGivesTheSameSetupAlsoAfterTheLastRecord) {
  quenlo::testing::ScratchFolder folder;
  Settings s = basin_settings(5.0, 5);
  const std::string file = (folder / "waves.h5").string();
  write_force_dataset(file, "Waves/rad_stress", cells_along, tau_10, {0.0, 3600.0});
  s.forcing.wave_forcing_type = 1;
  s.forcing.wave_rstress_file = file;
  s.forcing.wave_rstress_path = "Waves/rad_stress";
  // Wave fields from the same file: the heights grow, then the last record holds.
  write_uniform_dataset(file, "Waves/height", cells_along, {0.2f, 0.4f}, {0.0, 3600.0});
  write_uniform_dataset(file, "Waves/period", cells_along, {6.0f, 6.0f}, {0.0, 3600.0});
  write_uniform_dataset(file, "Waves/direction", cells_along, {350.0f, 10.0f}, {0.0, 3600.0});
  write_uniform_dataset(file, "Waves/diss", cells_along, {0.0f, 0.0f}, {0.0, 3600.0});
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
  s.forcing.wind_xy_file_name = folder.write("grid.xy", wind_grid_points()).string();
  s.forcing.wind_file_name =
      folder.write("w.win", snapshot_file({2010010100, 2010010112}, {{0, 0, 0}, {0, 0, 0}}))
          .string();
  // 10 mb more at the east end cell's centre (x = 4950 m) than at the west one's (x = 50 m).
  std::vector<float> by_column;
  for (double x : {-100.0, 2500.0, 5100.0})
    by_column.push_back(static_cast<float>(1000.0 + (x - 50.0) * 10.0 / 4900.0));
  s.forcing.pressure_file_name =
      folder.write("p.pre", snapshot_file({2010010100, 2010010112}, {by_column})).string();
  Model m = make_model(s, rectangle(cells_along, 1, cell_size, 10.0f, 0.025f), [](Model&) {});
  EXPECT_NEAR(mean_setup(m), -0.102, 0.01 * 0.102);
}

}  // namespace
}  // namespace flowhs
