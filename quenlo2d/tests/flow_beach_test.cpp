// Levels that rise at an open boundary: a deep basin lifted quickly under the adaptive step, and
// a gentle beach flooded over its dry cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// A level string on the west side rising from 0 to `rise` m in `hours`, then holding.
std::vector<testing::StringGroup> rising_sea(const Layout& l, float rise, float hours) {
  const float column = l.size;
  return {{"Sea",
           testing::cells_where(l, [&](float x, float) { return x < column; }),
           {0.0f, hours, 1000.0f},
           "WaterLevel",
           {0.0f, rise, rise}}};
}

const std::string sea_cards =
    "DURATION_RAMP 0\nWATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n"
    "HDRIVER_CELLSTRING basin_mp.h5 \"Sea\"\n";

// A 20 m deep basin raised by 2 m in an hour needs no reduction of the adaptive step in 6 h.
TEST(FlowRise, DeepBasinRaisedQuicklyKeepsItsStep) {
  Layout l;
  l.depth = [](float, float) { return 20.0f; };
  FlowCase run(testing::layout_tel(l),
               "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nADAPTIVE_TIMESTEP ON\n" + sea_cards,
               rising_sea(l, 2.0f, 1.0f));
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  EXPECT_NEAR(run.model.flow.p(run.cell(40)) / default_grav, 2.0f, 0.01f);
}

// A 1:500 beach flooded by 0.5 m: the stored water grows by what crossed the boundary, within
// the little that wetting adds.
TEST(FlowRise, FloodedBeachClosesItsBudget) {
  Layout l;
  l.depth = [](float x, float) { return 2.0f - x / 500.0f; };
  FlowCase run(testing::layout_tel(l), "HYDRO_TIMESTEP 60\nDURATION_RUN 6\n" + sea_cards,
               rising_sea(l, 0.5f, 3.0f));
  const double start_volume = run.volume();
  double net_in = 0.0;
  int wet_at_start = 0, wet_at_end = 0;
  for (int i = 1; i <= run.model.grid.num_active_cells; ++i) wet_at_start += run.model.flow.idry(i);
  testing::run_counting_reductions(run.model, [&](const Model& m) {
    net_in += run.boundary_inflow() * static_cast<double>(m.clock.dt);
  });
  for (int i = 1; i <= run.model.grid.num_active_cells; ++i) wet_at_end += run.model.flow.idry(i);
  EXPECT_GE(wet_at_end, wet_at_start + 6);  // two columns flooded
  EXPECT_NEAR(run.volume() - start_volume, net_in, 0.02 * net_in);
}

// On a beach large enough to be split among threads, the Krylov solvers give the same bits on
// one and four threads.
TEST(FlowRise, KrylovSolversRepeatOnAnyThreadCount) {
  Layout l;
  l.ni = 64;
  l.nj = 66;
  l.size = 50.0f;
  l.depth = [](float x, float) { return 2.0f - x / 500.0f; };
  for (const char* solver : {"GMRES", "BICGSTAB"}) {
    std::vector<std::vector<float>> levels;
    for (int threads : {1, 4}) {
      FlowCase run(testing::layout_tel(l),
                   "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nMATRIX_SOLVER " + std::string(solver) +
                       "\nOPENMP_THREADS " + std::to_string(threads) + "\n" + sea_cards,
                   rising_sea(l, 0.5f, 0.05f));
      ASSERT_GE(run.model.grid.num_active_cells, 4096);
      FLOW_TIME_LOOP(run.model);
      const auto& p = run.model.flow.p;
      levels.emplace_back(p.data(), p.data() + run.model.grid.num_cells);
    }
    EXPECT_TRUE(levels[0] == levels[1]) << solver;
  }
}

}  // namespace
}  // namespace quenlo2d
