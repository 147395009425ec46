#include <gtest/gtest.h>

#include <cmath>

#include "model_files.hpp"
#include "run/flow_setup.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

// Every form of bed-friction input, with the depth 2 m before the initialisation, gives the same
// drag coefficient on every cell, ghosts included; without a friction card Manning's n is 0.025.
TEST(HydroInit, EveryFrictionInputGivesTheSameDrag) {
  struct Case {
    int type;
    bool constant_given;
    float constant;
  };
  const Case cases[] = {{2, false, 0.0f}, {1, true, 0.0048665f}, {3, true, 0.07139f}};
  for (const Case& k : cases) {
    quenlo::testing::ScratchFolder folder;
    quenlo::testing::write_grid_file(folder / "bay_grid.h5", quenlo::testing::uniform_grid(4, 3));
    Model m;
    m.files.grid_file = (folder / "bay_grid.h5").string();
    m.hydro.bathymetry_path = quenlo::testing::kDepthPath;
    m.hydro.cell_types_path = quenlo::testing::kCellTypesPath;
    m.hydro.friction_input_type = k.type;
    m.hydro.friction_constant_given = k.constant_given;
    m.hydro.friction_constant = k.constant;
    BUILD_GRID(m);
    EXPECT_EQ(m.hydro.friction_fallback, !k.constant_given);
    m.flow.h.fill(2.0f);
    HYDRO_INIT(m.grid, m.hydro, m.clock, m.flow);
    ASSERT_EQ(m.grid.num_cells, 12 + 14);
    for (int i = 1; i <= m.grid.num_cells; ++i) {
      EXPECT_NEAR(m.flow.cfrict(i), 0.0048665f, 0.0048665f * 1e-4f)
          << "type " << k.type << " cell " << i;
    }
  }
}

// On a plane bed the slope factor is the bed's true area per plan area, √(1 + zx² + zy²), on the
// cells away from the edge; ghost cells keep 1.
TEST(HydroInit, BedSlopeFactorOfAPlaneBed) {
  quenlo::testing::ScratchFolder folder;
  quenlo::testing::StructuredGrid grid = quenlo::testing::uniform_grid(4, 3);
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 4; ++i) grid.depth.push_back(5.0f + 1.0f * (i - 1) + 0.5f * (j - 1));
  }
  quenlo::testing::write_grid_file(folder / "bay_grid.h5", grid);
  Model m;
  m.files.grid_file = (folder / "bay_grid.h5").string();
  m.hydro.bathymetry_path = quenlo::testing::kDepthPath;
  m.hydro.cell_types_path = quenlo::testing::kCellTypesPath;
  m.hydro.bed_slope_friction = true;
  BUILD_GRID(m);
  m.flow.h.fill(2.0f);
  HYDRO_INIT(m.grid, m.hydro, m.clock, m.flow);
  ASSERT_EQ(m.flow.bed_slope_factor.size(), m.grid.num_cells);
  int inner = 0;
  for (int c = 1; c <= m.grid.num_active_cells; ++c) {
    const int i = m.grid.cell_i(c), j = m.grid.cell_j(c);
    if (i == 1 || i == 4 || j == 1 || j == 3) continue;
    ++inner;  // the bed falls 1 m per 10 m eastward and 0.5 m per 10 m northward
    EXPECT_NEAR(m.flow.bed_slope_factor(c), std::sqrt(1.0f + 0.01f + 0.0025f), 1e-6f) << c;
  }
  EXPECT_EQ(inner, 2);
  for (int c = m.grid.num_active_cells + 1; c <= m.grid.num_cells; ++c) {
    EXPECT_EQ(m.flow.bed_slope_factor(c), 1.0f) << c;
  }
}

}  // namespace
}  // namespace quenlo2d
