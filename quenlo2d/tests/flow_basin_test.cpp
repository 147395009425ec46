// Closed basins run through the flow initialisation and time loop of the program, with the
// initial level set directly in the state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "flow/residuals.hpp"
#include "refined_basin.hpp"
#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::ScratchFolder;

// A closed basin of ni × nj square cells as a telescoping grid file; depth(i, j) in metres.
std::string basin_tel(int ni, int nj, float size, const std::function<float(int, int)>& depth) {
  std::vector<quenlo::testing::SquareCell> cells = quenlo::testing::basin_cells(ni, nj, size);
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i)
      cells[static_cast<std::size_t>((j - 1) * ni + i - 1)].depth = depth(i, j);
  }
  return quenlo::testing::telescoping_cells_text(cells);
}

struct Basin {
  ScratchFolder folder;
  Model model;

  Basin(const std::string& tel, const std::string& cards) {
    folder.write("basin.tel", tel);
    folder.write("basin.qlcards", "WATER_PONDING ON\nUSE_WALL_FRICTION_TERMS OFF\n" + cards);
    std::istringstream no_input;
    SELECT_INPUT_FILE({(folder / "basin.qlcards").string()}, no_input, model);
    PRINT_RUN_HEADER(model);
    RunTimers timers;
    FLOW_INIT(model, timers);
  }

  // Sets the level η(x, y) in every cell (a ghost takes its parent's) and starts from rest.
  void set_level(const std::function<float(float, float)>& eta) {
    const CellGrid& g = model.grid;
    for (int i = 1; i <= g.num_cells; ++i) {
      const int at = g.is_ghost(i) ? g.parent(i) : i;
      model.flow.p(i) = grav * eta(g.cell_x(at), g.cell_y(at));
    }
    FLOW_STATE_REFRESH(model);
  }

  double volume() const {
    double sum = 0.0;
    for (int i = 1; i <= model.grid.num_active_cells; ++i) {
      if (model.flow.idry(i) == 1) {
        sum += static_cast<double>(model.flow.h(i)) * static_cast<double>(model.grid.cell_area(i));
      }
    }
    return sum;
  }

  float max_speed() const {
    float top = 0.0f;
    for (int i = 1; i <= model.grid.num_active_cells; ++i) {
      top = std::max(top, std::hypot(model.flow.u(i), model.flow.v(i)));
    }
    return top;
  }
};

const char* const solvers[] = {"GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES"};

// A basin at rest over a flat bed stays at rest under every solver, without a reduction,
// also one cell wide.
TEST(FlowBasin, LevelWaterStaysAtRestUnderEverySolver) {
  for (int rows : {3, 1}) {
    for (const char* solver : solvers) {
      Basin basin(basin_tel(20, rows, 100.0f, [](int, int) { return 5.0f; }),
                  std::string("HYDRO_TIMESTEP 60\nDURATION_RUN 1\nMATRIX_SOLVER ") + solver + "\n");
      basin.set_level([](float, float) { return 0.0f; });
      float top = 0.0f;
      FLOW_TIME_LOOP(basin.model, [&](const Model&) { top = std::max(top, basin.max_speed()); });
      EXPECT_LT(top, 1e-12f) << solver << " rows " << rows;
      EXPECT_EQ(basin.model.clock.dt, 60.0f) << solver;
      // Every equation is satisfied by the state at rest.
      Model& m = basin.model;
      const SourceContext sources{m.hydro, 2, 1, m.flow_work.wc_coefficients, WavesOnCells{}};
      const ResidualContext context{m.grid, m.hydro, m.vegetation, sources, m.clock.dt};
      Array<float> values(m.grid.num_active_cells);
      for (auto* resid : {&RESID_U, &RESID_V, &RESID_PP}) {
        resid(context, m.boundaries, m.flow, m.equation, values);
        for (float r : values) EXPECT_LT(r, 1e-20f) << solver;
      }
    }
  }
}

// A random bed of ±3 m under 0.7 m of level: the surface stays flat and the water still.
TEST(FlowBasin, RandomBedStaysAtRest) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> bump(-3.0f, 3.0f);
  std::vector<float> depth(60);
  for (float& d : depth) d = 5.0f + bump(random);
  Basin basin(basin_tel(20, 3, 100.0f, [&](int i, int j) { return depth[(j - 1) * 20 + i - 1]; }),
              "HYDRO_TIMESTEP 60\nDURATION_RUN 6\n");
  basin.set_level([](float, float) { return 0.7f; });
  float top = 0.0f;
  FLOW_TIME_LOOP(basin.model, [&](const Model&) { top = std::max(top, basin.max_speed()); });
  EXPECT_LT(top, 1e-5f);
}

// The first mode of a closed basin of length L and depth h has the period 2L/√(gh); the volume
// holds.
TEST(FlowBasin, SeichePeriodAndVolume) {
  constexpr float length = 2000.0f, depth = 5.0f;
  Basin basin(basin_tel(20, 3, 100.0f, [](int, int) { return depth; }),
              "HYDRO_TIMESTEP 5\nDURATION_RUN 0.8\nMANNINGS_N_CONSTANT 0.001\n");
  basin.set_level([&](float x, float) { return 0.01f * std::cos(pi * x / length); });
  const double start_volume = basin.volume();
  std::vector<double> crossings;
  double previous_time = 0.0, previous_level = 0.01, worst_volume = 0.0;
  FLOW_TIME_LOOP(basin.model, [&](const Model& m) {
    const double level = m.flow.p(1) / grav;
    if ((level < 0.0) != (previous_level < 0.0)) {
      crossings.push_back(previous_time + (m.clock.time - previous_time) * previous_level /
                                              (previous_level - level));
    }
    previous_time = m.clock.time;
    previous_level = level;
    worst_volume = std::max(worst_volume, std::fabs(basin.volume() / start_volume - 1.0));
  });
  ASSERT_GE(crossings.size(), 4u);
  const double period =
      2.0 * (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
  const double expected = 2.0 * length / std::sqrt(grav * depth);
  EXPECT_NEAR(period, expected, 0.01 * expected);
  EXPECT_LT(worst_volume, 1e-7);
}

}  // namespace
}  // namespace quenlo2d
