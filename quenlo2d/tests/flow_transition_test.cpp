// Currents and set-up across a refined block, in every heading: a uniform current passes the
// block's edges unchanged, with the two small cells beside each large one carrying the same
// current, and a basin tilted by a steady wind round the block stays still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

using testing::Channel;
constexpr float unit_flow = Channel::unit_flow;

struct Departures {
  float pair = 0.0f;  // largest velocity difference of two small cells beside one large, m/s
  float flux = 0.0f;  // largest departure of a cell's unit discharge from the river's, m²/s
};

Departures run_channel(const Channel& c) {
  const Layout l = c.layout();
  FlowCase run(testing::layout_tel(l), testing::channel_cards, c.strings(l));
  EXPECT_GT(run.model.grid.num_joint_cells, 0);
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  const CellGrid& g = run.model.grid;
  const FlowState& f = run.model.flow;
  Departures out;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    out.flux = std::max(out.flux, std::fabs(std::hypot(f.u(i), f.v(i)) * f.h(i) - unit_flow));
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int small = g.face_neighbor(i, k);
      if (small > g.num_active_cells || g.cell_area(small) >= g.cell_area(i)) continue;
      for (int m = k + 1; m <= g.ncface(i); ++m) {
        const int other = g.face_neighbor(i, m);
        if (g.face_direction(i, m) != g.face_direction(i, k) || other > g.num_active_cells)
          continue;
        out.pair = std::max(
            {out.pair, std::fabs(f.u(small) - f.u(other)), std::fabs(f.v(small) - f.v(other))});
      }
    }
  }
  return out;
}

// Along the block's sides the slope that drives the current runs along the edge, across its ends
// the current crosses it. The two small cells beside a large one keep the same velocity, within
// 0.04 % of the current's 0.5 m/s, and every cell carries the river's unit discharge within
// 0.1 %: none of the flow is turned round the block.
TEST(FlowTransition, UniformCurrentPassesARefinedBlockUnchanged) {
  for (int heading : {1, 2, 3, 4}) {
    const Departures d = run_channel(Channel{heading, 5, 2, 4});
    EXPECT_LT(d.pair, 2.0e-4f) << "heading " << heading;
    EXPECT_LT(d.flux, 1.0e-3f * unit_flow) << "heading " << heading;
  }
}

// A square basin of 20 × 20 cells of 100 m, `depth` deep, whose middle 6 × 6 cells are split
// into four, under a steady wind of 10 m/s from `from` degrees (a curve in the parameter file).
// The surface tilts until its slope balances the stress in every cell; the water stays still.
float wind_basin_speed(float from, float depth) {
  Layout l;
  l.depth = [depth](float, float) { return depth; };
  l.ni = l.nj = 20;
  l.i0 = l.j0 = 8;
  l.i1 = l.j1 = 13;
  FlowCase run(
      testing::layout_tel(l),
      "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nDURATION_RAMP 0.0833333\n"
      "MANNINGS_N_CONSTANT 0.025\nPARAMS_FILE basin_mp.h5\n"
      "WIND_INPUT_CURVE basin_mp.h5 \"Wind\"\n",
      {{"Wind", {}, {0.0f, 12.0f}, "Magnitude", {10.0f, 10.0f}, "Direction", {from, from}}});
  EXPECT_GT(run.model.grid.num_joint_cells, 0);
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  return run.max_speed();
}

// The tilt runs along two of the block's edges and across the other two; no current beside them
// reaches 0.01 mm/s after 6 h, 4 or 5 m deep (the same basin without the block stays within
// 1e-9 m/s). Each face between a small cell and a large one sees the level linear across it.
TEST(FlowTransition, WindSetUpLeavesTheWaterStillRoundARefinedBlock) {
  for (float depth : {4.0f, 5.0f}) {
    for (float from : {270.0f, 90.0f, 180.0f, 0.0f}) {
      EXPECT_LT(wind_basin_speed(from, depth), 1.0e-5f)
          << "wind from " << from << ", " << depth << " m deep";
    }
  }
}

// A basin of 20 × 20 cells of 2 km, 10 m deep, nearly frictionless (n = 0.001), with blocks split
// against the north wall and in the open, under a steady 10 m/s wind for four days: the level
// tilts with the depth, so it is slightly curved, and still water is a steady state only if the
// paths round each corner of a block join the same levels. Where they did not, a current of
// 1e-4 m/s grew round the corners without end; now none reaches 1e-5 m/s.
TEST(FlowTransition, CurvedSetUpStaysStillRoundTheCornersOfRefinedBlocks) {
  std::vector<std::pair<int, int>> split;
  for (int j = 1; j <= 20; ++j) {
    for (int i = 1; i <= 20; ++i) {
      if ((i >= 6 && i <= 12 && j >= 18) || (i >= 13 && i <= 16 && j >= 6 && j <= 10)) {
        split.emplace_back(i, j);
      }
    }
  }
  auto cells = quenlo::testing::basin_cells(20, 20, 2000.0f, split);
  for (auto& c : cells) c.depth = 10.0f;
  for (float from : {270.0f, 0.0f}) {
    FlowCase run(
        quenlo::testing::telescoping_cells_text(cells),
        "HYDRO_TIMESTEP 600\nDURATION_RUN 96\nDURATION_RAMP 0.0833333\n"
        "MANNINGS_N_CONSTANT 0.001\nPARAMS_FILE basin_mp.h5\n"
        "WIND_INPUT_CURVE basin_mp.h5 \"Wind\"\n",
        {{"Wind", {}, {0.0f, 200.0f}, "Magnitude", {10.0f, 10.0f}, "Direction", {from, from}}});
    EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
    EXPECT_LT(run.max_speed(), 1.0e-5f) << "wind from " << from;
  }
}

}  // namespace
}  // namespace quenlo2d
