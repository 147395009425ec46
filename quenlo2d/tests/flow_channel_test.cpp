// A river of 1 m^2/s down a sloping channel to an outlet held at datum, in every heading and
// through a refined block: normal depth, the volume budget and the Coriolis tilt across it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

using testing::Channel;
constexpr float slope = Channel::slope, unit_flow = Channel::unit_flow;

// Runs the channel to the end; returns the mean depth of the middle cells halfway down and
// checks that the stored volume changed by the net boundary inflow.
float run_channel(const Channel& c, FlowCase& run) {
  const double start_volume = run.volume();
  double net_in = 0.0, through = 0.0;
  const int reduced = testing::run_counting_reductions(run.model, [&](const Model& m) {
    const double in = run.boundary_inflow();
    net_in += in * static_cast<double>(m.clock.dt);
    through += static_cast<double>(unit_flow) * 100.0 * c.width * m.clock.ramp_factor *
               static_cast<double>(m.clock.dt);
  });
  EXPECT_EQ(reduced, 0);
  EXPECT_NEAR(run.volume() - start_volume, net_in, 1e-4 * through)
      << "heading " << c.heading << " patch " << (c.patch_to >= c.patch_from);
  const CellGrid& g = run.model.grid;
  const float middle = 50.0f * static_cast<float>(c.width);
  double sum = 0.0;
  int count = 0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    const float s = c.along(g.cell_x(i), g.cell_y(i)), t = c.across(g.cell_x(i), g.cell_y(i));
    if (std::fabs(s - 1000.0f) < 60.0f && std::fabs(t - middle) < 50.0f) {
      sum += static_cast<double>(run.model.flow.h(i));
      ++count;
    }
  }
  EXPECT_GT(count, 0);
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

// Manning's normal depth (q n / S^0.5)^0.6 = 2.00 m in every heading and through a patch.
TEST(FlowChannel, NormalDepthInEveryHeadingAndThroughAPatch) {
  const float normal = std::pow(unit_flow * 0.025f / std::sqrt(slope), 0.6f);
  for (int heading : {1, 2, 3, 4}) {
    for (bool patch : {false, true}) {
      if (patch && heading != 2) continue;  // one heading through the block
      const Channel c{heading, 3, patch ? 2 : 0, patch ? 2 : -1};
      const Layout l = c.layout();
      FlowCase run(testing::layout_tel(l), testing::channel_cards, c.strings(l));
      if (patch) {
        ASSERT_GT(run.model.grid.num_joint_cells, 0);
      }
      const float depth = run_channel(c, run);
      EXPECT_NEAR(depth, normal, 0.005f * normal) << "heading " << heading << " patch " << patch;
    }
  }
}

// Five cells wide with f = 1e-4 /s, geostrophic balance lifts the right-hand edge (south, for a
// flow to the east) by f·u·200 m/g above the middle.
TEST(FlowChannel, CoriolisTiltsTheSurfaceAcross) {
  const Channel c{2, 5};
  const Layout l = c.layout();
  FlowCase run(testing::layout_tel(l), testing::channel_cards, c.strings(l));
  run.model.hydro.coriolis = 1.0e-4f;
  const float depth = run_channel(c, run);
  const CellGrid& g = run.model.grid;
  double edge = 0.0, middle = 0.0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (std::fabs(g.cell_x(i) - 1000.0f) > 60.0f) continue;
    if (g.cell_y(i) < 100.0f) edge += 0.5 * static_cast<double>(run.model.flow.p(i) / default_grav);
    if (std::fabs(g.cell_y(i) - 250.0f) < 1.0f)
      middle += 0.5 * static_cast<double>(run.model.flow.p(i) / default_grav);
  }
  const double expected = 1.0e-4 * (unit_flow / depth) * 200.0 / default_grav;
  EXPECT_NEAR(edge - middle, expected, 0.15 * expected);
}

}  // namespace
}  // namespace quenlo2d
