// Closed basins run through the flow initialisation and time loop of the program, with the
// initial level set directly in the state. (The seiche and the basins with a refined block are
// in flow_patch_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "flow/momentum.hpp"
#include "flow/residuals.hpp"
#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

const char* const solvers[] = {"GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES"};

// The inertia of a step is that of the water the cell held at its start: in a cell that the step
// deepens from 2 to 3 m, the storage of either component is h1·A/dt, and it carries the old
// velocity u1·h1·A/dt into the step (level water: no pressure gradient, no forcing).
TEST(FlowBasin, MomentumStorageIsTheWaterAtTheStepsStart) {
  Layout layout;
  layout.ni = layout.nj = 3;
  FlowCase basin(testing::layout_tel(layout), "HYDRO_TIMESTEP 60\nDURATION_RUN 1\n");
  basin.set_level([](float, float) { return 0.0f; });
  Model& m = basin.model;
  const int c = basin.cell(5);
  const float dt = 60.0f, h1 = 2.0f, old = 0.4f, area = m.grid.cell_area(c);
  m.flow.h1(c) = h1;
  m.flow.h(c) = 3.0f;
  m.flow.u1(c) = m.flow.v1(c) = old;
  for (const Component component : {Component::u, Component::v}) {
    MOMENTUM_ASSEMBLY(component, AdvectionScheme::hybrid, m.grid, m.hydro, m.vegetation, dt, m.flow,
                      m.equation);
    const float storage = h1 * area / dt;
    EXPECT_FLOAT_EQ(m.equation.sp(c), -storage - m.flow.cfrict(c) * m.flow.uelwc(c) * area);
    EXPECT_FLOAT_EQ(m.equation.su(c), old * storage);
  }
}

// A basin at rest over a flat bed stays at rest under every solver, without a reduction,
// also one cell wide.
TEST(FlowBasin, LevelWaterStaysAtRestUnderEverySolver) {
  for (int rows : {3, 1}) {
    for (const char* solver : solvers) {
      Layout layout;
      layout.nj = rows;
      FlowCase basin(
          testing::layout_tel(layout),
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
        resid(context, m.boundaries, m.flow, values);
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
  Layout layout;
  layout.depth = [&](float x, float y) {
    const int i = static_cast<int>(x / 100.0f) + 1, j = static_cast<int>(y / 100.0f) + 1;
    return depth[static_cast<std::size_t>((j - 1) * 20 + i - 1)];
  };
  FlowCase basin(testing::layout_tel(layout), "HYDRO_TIMESTEP 60\nDURATION_RUN 6\n");
  basin.set_level([](float, float) { return 0.7f; });
  float top = 0.0f;
  FLOW_TIME_LOOP(basin.model, [&](const Model&) { top = std::max(top, basin.max_speed()); });
  EXPECT_LT(top, 1e-5f);
}

}  // namespace
}  // namespace quenlo2d
