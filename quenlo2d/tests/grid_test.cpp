/*
 * Checks the telescoping grid's connectivity on a basin with a split centre, from the file text
 * through reading to connecting, and then that Manning's n, a roughness length and a drag
 * coefficient convert to one bed drag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "flow/bed_friction.hpp"
#include "grid/connect.hpp"
#include "grid/telescoping.hpp"
#include "refined_basin.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::split_centre_tel;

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
  // Cells are numbered from 1 with the active ones first, so the difference counts the ghosts.
  EXPECT_EQ(g.num_cells - g.num_active_cells, 12);
  EXPECT_EQ(g.num_joint_cells, 12);
  // Coarse cell 2 (south of the centre) reaches fine cells 9 and 10 through its north side.
  const float expected = std::sqrt(5.0f) / (std::sqrt(5.0f) + 1.0f);
  int coarse_to_fine = 0;
  for (int k = 1; k <= g.ncface(2); ++k) {
    const int n = g.face_neighbor(2, k);
    if (n == 9 || n == 10) {
      // The weight is about 0.691: the coarse centre lies √5 times as far from the shared face's
      // centre as the fine one.
      EXPECT_NEAR(g.face_weight(2, k), expected, 1e-6);
      // idjface gives the same face's index in the neighbour's own list; the two sides' weights
      // sum to 1.
      EXPECT_NEAR(g.face_weight(n, g.idjface(2, k)), 1.0f - expected, 1e-6);
      ++coarse_to_fine;
    }
  }
  // Without this count, a grid lacking these links would pass the loop unchecked.
  EXPECT_EQ(coarse_to_fine, 2);
  for (int ghost = g.num_active_cells + 1; ghost <= g.num_cells; ++ghost) {
    EXPECT_EQ(flow.zb(ghost), -5.0f);
  }
}

// The same bed drag from every form of friction input, with the fallback n = 0.025.
TEST(BedFriction, EveryInputGivesTheSameDrag) {
  const float h = 2.0f;
  const float cd = drag_from_manning(0.025f, h, default_grav);
  // 9.81·0.025²/2^(1/3) ≈ 0.0048665.
  EXPECT_NEAR(cd, 0.0048665f, 0.0048665f * 1e-4f);
  EXPECT_NEAR(drag_from_roughness(0.07139f / 30.0f, h), cd, cd * 1e-3f);
  EXPECT_NEAR(drag_from_manning(manning_from_drag(0.0048665f, h, default_grav), h, default_grav),
              cd, cd * 1e-4f);
}

}  // namespace
}  // namespace quenlo2d
