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

constexpr float slope = 6.2e-5f, length = 2000.0f, unit_flow = 1.0f;  // m^2/s

// A channel of 20 × `width` cells of 100 m along one heading (1 north, 2 east, 3 south, 4 west),
// with a bed that puts the outlet 2 m deep and rises upstream with the slope.
struct Channel {
  int heading;
  int width;
  bool patch;
  // Distance downstream from the river end and across the channel, m.
  float along(float x, float y) const {
    return heading == 2 ? x : heading == 4 ? length - x : heading == 1 ? y : length - y;
  }
  float across(float x, float y) const { return heading == 2 || heading == 4 ? y : x; }

  Layout layout() const {
    Layout l;
    const bool east_west = heading == 2 || heading == 4;
    l.ni = east_west ? 20 : width;
    l.nj = east_west ? width : 20;
    if (patch) {
      const int middle = (width + 1) / 2;
      (east_west ? l.i0 : l.j0) = 9;
      (east_west ? l.i1 : l.j1) = 12;
      (east_west ? l.j0 : l.i0) = middle;
      (east_west ? l.j1 : l.i1) = middle;
    }
    l.depth = [this](float x, float y) { return 2.0f - slope * (length - along(x, y)); };
    return l;
  }

  std::vector<testing::StringGroup> strings(const Layout& l) const {
    const auto river =
        testing::cells_where(l, [&](float x, float y) { return along(x, y) < 100.0f; });
    const auto outlet =
        testing::cells_where(l, [&](float x, float y) { return along(x, y) > 1900.0f; });
    const float per_cell = unit_flow * 100.0f;
    return {{"River", river, {0.0f, 100.0f}, "Flow", {per_cell, per_cell}},
            {"Outlet", outlet, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}};
  }
};

const char* const channel_cards =
    "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
    "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
    "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\n";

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
      << "heading " << c.heading << " patch " << c.patch;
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
      const Channel c{heading, 3, patch};
      const Layout l = c.layout();
      FlowCase run(testing::layout_tel(l), channel_cards, c.strings(l));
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
  const Channel c{2, 5, false};
  const Layout l = c.layout();
  FlowCase run(testing::layout_tel(l), channel_cards, c.strings(l));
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
