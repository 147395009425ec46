#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quenlo2d
