#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "flow/bed_friction.hpp"
#include "grid/connect.hpp"
#include "grid/telescoping.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

// A 3 x 3 grid of 2 m cells whose centre is split into four 1 m cells, as a .tel file.
std::string split_centre_tel() {
  // Coarse cells 1..8 around the centre; fine cells 9 (SW), 10 (SE), 11 (NE), 12 (NW).
  // Slots: N(west,east) E(north,south) S(east,west) W(south,north).
  return "split centre\n0 0 0 12\n"
         "1 1 1 2 2 4 0 2 0 0 0 0 0 5\n"
         "2 3 1 2 2 9 10 3 0 0 0 1 0 5\n"
         "3 5 1 2 2 5 0 0 0 0 0 2 0 5\n"
         "4 1 3 2 2 6 0 12 9 1 0 0 0 5\n"
         "5 5 3 2 2 8 0 0 0 3 0 10 11 5\n"
         "6 1 5 2 2 0 0 7 0 4 0 0 0 5\n"
         "7 3 5 2 2 0 0 8 0 11 12 6 0 5\n"
         "8 5 5 2 2 0 0 0 0 5 0 7 0 5\n"
         "9 2.5 2.5 1 1 12 0 10 0 2 0 4 0 5\n"
         "10 3.5 2.5 1 1 11 0 5 0 2 0 9 0 5\n"
         "11 3.5 3.5 1 1 7 0 5 0 10 0 12 0 5\n"
         "12 2.5 3.5 1 1 7 0 11 0 9 0 4 0 5\n";
}

TEST(TelescopingGrid, SplitCentreHasTwelveJointCells) {
  quenlo::testing::ScratchFolder folder;
  folder.write("split.tel", split_centre_tel());
  CellGrid g;
  FlowState flow;
  Equation eq;
  Boundaries b;
  READ_TEL_FILE(folder.path() / "split.tel", g, flow, eq);
  GRID_CONNECT(g, b, flow);
  EXPECT_EQ(g.num_active_cells, 12);
  EXPECT_EQ(g.num_cells - g.num_active_cells, 12);
  EXPECT_EQ(g.num_joint_cells, 12);
  // Coarse cell 2 (south of the centre) reaches fine cells 9 and 10 through its north side.
  const float expected = std::sqrt(5.0f) / (std::sqrt(5.0f) + 1.0f);
  int coarse_to_fine = 0;
  for (int k = 1; k <= g.ncface(2); ++k) {
    const int n = g.face_neighbor(2, k);
    if (n == 9 || n == 10) {
      EXPECT_NEAR(g.face_weight(2, k), expected, 1e-6);
      EXPECT_NEAR(g.face_weight(n, g.idjface(2, k)), 1.0f - expected, 1e-6);
      ++coarse_to_fine;
    }
  }
  EXPECT_EQ(coarse_to_fine, 2);
  for (int ghost = g.num_active_cells + 1; ghost <= g.num_cells; ++ghost) {
    EXPECT_EQ(flow.zb(ghost), -5.0f);
  }
}

// The same bed drag from every form of friction input, with the fallback n = 0.025.
TEST(BedFriction, EveryInputGivesTheSameDrag) {
  const float h = 2.0f;
  const float cd = drag_from_manning(0.025f, h);
  EXPECT_NEAR(cd, 0.0048665f, 0.0048665f * 1e-4f);
  EXPECT_NEAR(drag_from_roughness(0.07139f / 30.0f, h), cd, cd * 1e-3f);
  EXPECT_NEAR(drag_from_manning(manning_from_drag(0.0048665f, h), h), cd, cd * 1e-4f);
}

}  // namespace
}  // namespace quenlo2d
