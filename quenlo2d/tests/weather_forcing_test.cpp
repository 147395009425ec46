// Wind and atmospheric pressure driving closed basins through the program's flow run, with the
// drag law, the pressure-gradient force and the refusals of faulty meteorological files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "common/error.hpp"
#include "refined_basin.hpp"
#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "scratch.hpp"
#include "state/constants.hpp"
#include "weather/pressure_gradient.hpp"
#include "weather/wind_stress.hpp"
#include "weather_files.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::ow_field;
using quenlo::testing::ow_header;
using quenlo::testing::ScratchFolder;
using quenlo::testing::to_world;
using quenlo::testing::wind_cell_xy;

// A closed basin of ni × nj square cells of `size` m and depth 5 m as a telescoping grid file.
std::string basin_tel(int ni, int nj, float size) {
  return quenlo::testing::telescoping_cells_text(quenlo::testing::basin_cells(ni, nj, size));
}

struct Basin {
  ScratchFolder folder;
  Model model;
  void start(const std::string& tel, const std::string& cards) {
    folder.write("basin.tel", tel);
    folder.write("basin.qlcards",
                 "WATER_PONDING ON\nUSE_WALL_FRICTION_TERMS OFF\n"
                 "STARTING_JDATE 05001\nHYDRO_TIMESTEP 60\n"
                 "MANNINGS_N_CONSTANT 0.025\n" +
                     cards);
    std::istringstream no_input;
    SELECT_INPUT_FILE({(folder / "basin.qlcards").string()}, no_input, model);
    PRINT_RUN_HEADER(model);
    RunTimers timers;
    FLOW_INIT(model, timers);
  }
  float level(int cell) const { return model.flow.p(cell) / default_grav; }
};

// The stress of a 10 m/s wind: 0.0012 · (0.4 / (14.56 − 2 ln 10))² · 10².
TEST(WindStress, DragLawAndItsBranches) {
  EXPECT_NEAR(wind_stress(10.0f, 0.0f, 0.4f, 0.0012f).x, 1.9375e-4f, 2e-8f);
  EXPECT_EQ(wind_stress(0.0f, 0.0f, 0.4f, 0.0012f).x, 0.0f);
  EXPECT_NEAR(wind_drag_coefficient(30.5f, 0.4f), 0.0039f - 4e-5f * 30.5f, 1e-7f);
  EXPECT_EQ(wind_drag_coefficient(70.0f, 0.4f), 0.0015f);
  const Stress turned = wind_stress(6.0f, 8.0f, 0.4f, 0.0012f);
  EXPECT_NEAR(turned.y / turned.x, 8.0f / 6.0f, 1e-5f);
}

// A steady wind along a closed basin tilts the surface until g·h·slope balances the stress:
// the end cells differ by τ·1900 m / (g·h). Oceanweather and single files, turned grids too.
TEST(WindSetup, BalancesTheStress) {
  const double expected = 1.9375e-4 * 1900.0 / (9.81 * 5.0);
  for (float angle : {0.0f, 30.0f}) {
    for (bool single : {false, true}) {
      Basin basin;
      float u, v;
      to_world(angle, 10.0f, 0.0f, u, v);
      basin.folder.write("wind.xy", wind_cell_xy(angle));
      std::string cards =
          "DURATION_RUN 6\nDURATION_RAMP 0.0833333\nGRID_ANGLE " + std::to_string(angle) + "\n";
      if (single) {
        std::ostringstream file;
        for (int k = 0; k < 8; ++k) {
          for (int p = 0; p < 4; ++p) file << u << " " << v << " 101000\n";
        }
        basin.folder.write("wind.txt", file.str());
        cards +=
            "WIND_PRESSURE_SINGLE_FILE wind.txt\nWIND_PRESSURE_XY_FILE wind.xy\n"
            "WIND_PRESSURE_GRID_PARAM 2 2 0 0 0 0\nWIND_PRESSURE_TIME_INCREMENT 3600\n";
      } else {
        std::string file = "winds\n";
        for (int hour : {0, 12})
          file += ow_header(2, 2, hour) + ow_field({u, u, u, u}) + ow_field({v, v, v, v});
        basin.folder.write("wind.win", file);
        cards += "OCEANWEATHER_WIND_FILE wind.win\nOCEANWEATHER_XY_FILE wind.xy\n";
      }
      basin.start(basin_tel(20, 3, 100.0f), cards);
      FLOW_TIME_LOOP(basin.model);
      const double rise = basin.level(40) - basin.level(21);  // middle row, east end minus west
      EXPECT_NEAR(rise, expected, 0.01 * expected) << "angle " << angle << " single " << single;
    }
  }
}

// A linear pressure field that grows to 10 mbar between the end cells lifts the low end by
// 1000 Pa / (ρ g) against the high end.
TEST(InverseBarometer, LowPressureEndStandsHigher) {
  Basin basin;
  basin.folder.write("wind.xy", wind_cell_xy(0.0f));
  // Pressure linear in x: 1010 mbar at the west end cell's centre (50 m) falling 10 mbar by
  // the east end's (1950 m); the wind cell spans −100 … 2100 m.
  auto p = [](float x) { return 1010.0f - 10.0f * (x - 50.0f) / 1900.0f; };
  std::string wind = "winds\n", pressure = "pressures\n";
  for (int hour : {0, 2, 12}) {
    wind += ow_header(2, 2, hour) + ow_field({0, 0, 0, 0}) + ow_field({0, 0, 0, 0});
    const float a = hour == 0 ? 1010.0f : p(-100.0f), b = hour == 0 ? 1010.0f : p(2100.0f);
    pressure += ow_header(2, 2, hour) + ow_field({a, b, a, b});
  }
  basin.folder.write("wind.win", wind);
  basin.folder.write("wind.pre", pressure);
  basin.start(basin_tel(20, 3, 100.0f),
              "DURATION_RUN 6\nDURATION_RAMP 0.0833333\nOCEANWEATHER_WIND_FILE wind.win\n"
              "OCEANWEATHER_PRES_FILE wind.pre\nOCEANWEATHER_XY_FILE wind.xy\n");
  FLOW_TIME_LOOP(basin.model);
  const double expected = 1000.0 / (1025.0 * 9.81);
  EXPECT_NEAR(basin.level(40) - basin.level(21), expected, 0.01 * expected);
}

// Uniform pressure gives no force, also in a channel two cells wide where every cell is a
// boundary cell; a linear field gives its slope over the density inside.
TEST(PressureGradient, UniformIsZeroAndLinearIsItsSlope) {
  for (int rows : {2, 5}) {
    Basin basin;
    basin.start(basin_tel(6, rows, 100.0f), "DURATION_RUN 1\n");
    Model& m = basin.model;
    AtmosphericForcing& f = m.forcing;
    const int n = m.grid.num_cells;
    f.pressatm.resize(n, 0.0f);
    f.pressure_gradient_x.resize(n, 0.0f);
    f.pressure_gradient_y.resize(n, 0.0f);
    f.wind_grid_index.resize(n, 2, 0);
    for (int c = 1; c <= m.grid.num_active_cells; ++c) {
      f.wind_grid_index(c, 1) = f.wind_grid_index(c, 2) = 1;
      f.pressatm(c) = 101000.0f;
    }
    GRADIENT_FACES(m.grid, m.boundaries, 1025.0f, f);
    for (int c = 1; c <= m.grid.num_active_cells; ++c) {
      EXPECT_EQ(f.pressure_gradient_x(c), 0.0f) << rows << " rows, cell " << c;
      EXPECT_EQ(f.pressure_gradient_y(c), 0.0f) << rows << " rows, cell " << c;
    }
    for (int c = 1; c <= m.grid.num_active_cells; ++c) {
      f.pressatm(c) = 101000.0f + 2.0f * m.grid.cell_x(c) - 1.0f * m.grid.cell_y(c);
    }
    GRADIENT_FACES(m.grid, m.boundaries, 1025.0f, f);
    for (int c = 1; c <= m.grid.num_active_cells; ++c) {
      EXPECT_NEAR(f.pressure_gradient_x(c), 2.0f / 1025.0f, 1e-6f) << "cell " << c;
      if (rows == 5) {
        EXPECT_NEAR(f.pressure_gradient_y(c), -1.0f / 1025.0f, 1e-6f) << "cell " << c;
      }
    }
    // A cell outside the wind grid has no gradient, and its neighbours keep theirs.
    f.wind_grid_index(9, 1) = 0;
    GRADIENT_FACES(m.grid, m.boundaries, 1025.0f, f);
    EXPECT_EQ(f.pressure_gradient_x(9), 0.0f);
    EXPECT_NEAR(f.pressure_gradient_x(8), 1.0f / 1025.0f, 1e-6f);
  }
}

// A snapshot cut short, and wind and pressure files of different size, stop the run.
TEST(MeteorologicalFiles, FaultyFilesStopTheRun) {
  const std::string cards =
      "DURATION_RUN 1\nOCEANWEATHER_WIND_FILE wind.win\nOCEANWEATHER_XY_FILE wind.xy\n";
  {
    Basin basin;
    basin.folder.write("wind.xy", wind_cell_xy(0.0f));
    basin.folder.write("wind.win", "winds\n" + ow_header(2, 2, 0) + ow_field({1, 1, 1, 1}));
    EXPECT_THROW(basin.start(basin_tel(20, 3, 100.0f), cards), quenlo::FatalError);
  }
  {
    Basin basin;
    basin.folder.write("wind.xy", wind_cell_xy(0.0f));
    basin.folder.write("wind.win", "winds\n" + ow_header(2, 2, 0) + ow_field({1, 1, 1, 1}) +
                                       ow_field({1, 1, 1, 1}));
    basin.folder.write("wind.pre", "pressures\n" + ow_header(3, 2, 0) + ow_field({1, 1, 1, 1}));
    EXPECT_THROW(basin.start(basin_tel(20, 3, 100.0f), cards + "OCEANWEATHER_PRES_FILE wind.pre\n"),
                 quenlo::FatalError);
  }
}

}  // namespace
}  // namespace quenlo2d
