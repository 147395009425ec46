// A river of 1 m^2/s down a sloping channel to an outlet held at datum, in every heading and
// through a refined block: normal depth, the volume budget and the Coriolis tilt across it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flow_case.hpp"
#include "vexa/vexa.hpp"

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

// In uniform flow the mixing-length model has no shear to work on, and the eddy viscosity is
// the bed's own, cb·u*·h + c0, with Manning's u* = n·√g·U/h^(1/6).
TEST(FlowChannel, MixingLengthViscosityIsTheBedsInUniformFlow) {
  const Channel c{2, 3};
  const Layout l = c.layout();
  FlowCase run(testing::layout_tel(l), testing::channel_cards, c.strings(l));
  ASSERT_EQ(run.model.hydro.turbulence_model, 4);  // mixing length, the default
  run_channel(c, run);
  const FlowState& f = run.model.flow;
  const HydroSettings& h = run.model.hydro;
  const CellGrid& g = run.model.grid;
  int checked = 0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (std::fabs(g.cell_x(i) - 1050.0f) > 1.0f || std::fabs(g.cell_y(i) - 150.0f) > 1.0f) continue;
    const float ustar = 0.025f * std::sqrt(default_grav) * f.uv(i) / std::pow(f.h(i), 1.0f / 6);
    const float expected = h.cvisbot * ustar * f.h(i) + h.eddy_visc_constant;
    EXPECT_NEAR(f.vis(i), expected, 0.01f * expected);
    ++checked;
  }
  EXPECT_EQ(checked, 1);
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

// A current of 0.5 m/s along a flat channel 2 km long, five cells of 100 m wide and 5 m deep,
// carried in and out by nested strings of level and velocity at both ends, with f = 1e-4 /s:
// the surface falls along the channel as the bed friction needs and tilts across it as
// geostrophy needs, f·U/g. Started in that state, the channel keeps its tilt in the middle
// within 0.5 % over 6 h: the balance holds at every face, beside the walls too.
TEST(FlowChannel, NestedStringsKeepAGeostrophicTilt) {
  constexpr float current = 0.5f, depth = 5.0f, manning = 0.025f, coriolis = 1.0e-4f;
  const float drag = default_grav * manning * manning / std::cbrt(depth);
  const float fall = drag * current * current / (default_grav * depth);  // along x
  const float tilt = coriolis * current / default_grav;                  // across y
  auto level = [&](float x, float y) { return -fall * (x - 1000.0f) - tilt * (y - 250.0f); };
  Layout l;
  l.nj = 5;
  l.depth = [&](float, float) { return depth; };
  auto nested = [&](const std::filesystem::path& folder) {
    VxScopedFile file;
    ASSERT_GT(VX_CREATE_FILE((folder / "basin_mp.h5").string(), true, file.reset()), 0);
    for (const char* end : {"West", "East"}) {
      const bool west = end[0] == 'W';
      std::vector<int> cells;
      std::vector<float> levels;
      for (const auto& c : testing::layout_cells(l)) {
        if (west ? c.x < 100.0f : c.x > 1900.0f) {
          cells.push_back(c.id);
          levels.push_back(level(c.x, c.y));
        }
      }
      VxScopedGroup g;
      ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), end, g.reset()), 0);
      ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(cells.size()), cells, -1),
                0);
      const std::vector<float> times{0.0f, 100.0f};
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", 2, times, -1), 0);
      auto series = [&](const char* sub, const char* name, auto value) {
        VxScopedGroup s;
        ASSERT_GT(VX_CREATE_GENERIC_GROUP(g.id(), sub, s.reset()), 0);
        for (std::size_t m = 0; m < cells.size(); ++m) {
          const float v = value(m);
          const std::vector<float> values{v, v};
          ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(s.id(), name + std::to_string(cells[m]), 2, values, -1),
                    0);
        }
      };
      series("WSE", "WaterLevel_", [&](std::size_t m) { return levels[m]; });
      for (const char* side : {"Left", "Right"})
        series(side, "Velocity_", [&](std::size_t) { return current; });
      for (const char* side : {"Top", "Bottom"})
        series(side, "Velocity_", [&](std::size_t) { return 0.0f; });
    }
    ASSERT_GE(file.close(), 0);
  };
  FlowCase run(testing::layout_tel(l),
               "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nDURATION_RAMP 0\nWATER_PONDING OFF\n"
               "MANNINGS_N_CONSTANT 0.025\nPARAMS_FILE basin_mp.h5\n"
               "MULTI_VDRIVER_CELLSTRING basin_mp.h5 \"West\"\n"
               "MULTI_VDRIVER_CELLSTRING basin_mp.h5 \"East\"\n",
               {}, nested);
  run.model.hydro.coriolis = coriolis;
  for (int i = 1; i <= run.model.grid.num_cells; ++i) run.model.flow.u(i) = current;
  run.set_level(level);
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  const CellGrid& g = run.model.grid;
  double south = 0.0, north = 0.0, speed = 0.0;
  int count = 0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (std::fabs(g.cell_x(i) - 1000.0f) > 60.0f) continue;
    const double eta = run.model.flow.p(i) / default_grav;
    if (g.cell_y(i) < 100.0f) south += 0.5 * eta;
    if (g.cell_y(i) > 400.0f) north += 0.5 * eta;
    speed += run.model.flow.u(i);
    ++count;
  }
  ASSERT_EQ(count, 10);
  const double expected = coriolis * (speed / count) * 400.0 / default_grav;
  EXPECT_NEAR(south - north, expected, 0.005 * expected);
}

// A flat channel 30 cells of 50 m long, 2 m deep, fed with 0.6 m²/s at one end and held at datum
// at the other, on each heading (1 north, 2 east, 3 south, 4 west): every cell carries what the
// inflow brings, u·h within 0.5 %, whether the inflow is a nested string of level and velocity
// or a river, across a refined block, through an open gate across its middle and, three cells
// wide, under rotation (but at the outlet). A boundary cell whose own velocity departs from what
// its prescribed face carries would pass the difference to its neighbour.
struct FeedCase {
  const char* inflow;  // "nested" or "river"
  int heading, rows;
  bool refined;
  float coriolis;     // 1/s
  bool gate = false;  // an open gate across the 15th cells, its crest below the bed
};

class StringsFeedAChannel : public ::testing::TestWithParam<FeedCase> {};

TEST_P(StringsFeedAChannel, AsARiverDoes) {
  const FeedCase fc = GetParam();
  constexpr float length = 1500.0f, speed = 0.3f, depth = 2.0f;
  const bool east_west = fc.heading == 2 || fc.heading == 4;
  const float sign = fc.heading == 1 || fc.heading == 2 ? 1.0f : -1.0f;
  Layout l;
  (east_west ? l.ni : l.nj) = 30;
  (east_west ? l.nj : l.ni) = fc.rows;
  l.size = 50.0f;
  l.depth = [](float, float) { return depth; };
  if (fc.refined) {
    (east_west ? l.i0 : l.j0) = 12;
    (east_west ? l.i1 : l.j1) = 15;
    (east_west ? l.j0 : l.i0) = 1;
    (east_west ? l.j1 : l.i1) = 2;
  }
  auto along = [&](float x, float y) {
    const float s = east_west ? x : y;
    return sign > 0.0f ? s : length - s;
  };
  const auto inlet = testing::cells_where(l, [&](float x, float y) { return along(x, y) < 50.0f; });
  const auto outlet =
      testing::cells_where(l, [&](float x, float y) { return along(x, y) > length - 50.0f; });
  const bool nested = std::string(fc.inflow) == "nested";
  std::string gate;
  if (fc.gate) {
    const auto cells = testing::cells_where(
        l, [&](float x, float y) { return along(x, y) > 700.0f && along(x, y) < 750.0f; });
    gate = "TIDAL_GATE_NUMBER_ID 1 " + std::to_string(cells.size());
    for (int id : cells) gate += " " + std::to_string(id);
    gate +=
        " " + std::to_string(fc.heading) + " 1.0 0.5 -3.0\nTIDAL_GATE_OPERATE_SCHEME 1 0 100 100\n";
  }
  auto files = [&](const std::filesystem::path& folder) {
    const std::vector<float> times{0.0f, 100.0f};
    std::vector<testing::StringGroup> groups{{"Out", outlet, times, "WaterLevel", {0.0f, 0.0f}}};
    const float per_cell = speed * depth * 50.0f;
    if (!nested) groups.push_back({"In", inlet, times, "Flow", {per_cell, per_cell}});
    quenlo::testing::write_string_groups(folder / "basin_mp.h5", groups);
    if (!nested) return;
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE((folder / "basin_mp.h5").string(), false, file.reset()), 0);
    VxScopedGroup g;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "In", g.reset()), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(inlet.size()), inlet, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", 2, times, -1), 0);
    auto series = [&](const char* sub, const char* name, float value) {
      VxScopedGroup s;
      ASSERT_GT(VX_CREATE_GENERIC_GROUP(g.id(), sub, s.reset()), 0);
      for (int id : inlet) {
        const std::vector<float> values{value, value};
        ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(s.id(), name + std::to_string(id), 2, values, -1), 0);
      }
    };
    series("WSE", "WaterLevel_", 0.0f);
    for (const char* side : {"Left", "Right"})
      series(side, "Velocity_", east_west ? sign * speed : 0.0f);
    for (const char* side : {"Top", "Bottom"})
      series(side, "Velocity_", east_west ? 0.0f : sign * speed);
    ASSERT_GE(file.close(), 0);
  };
  FlowCase run(
      testing::layout_tel(l),
      std::string("HYDRO_TIMESTEP 30\nDURATION_RUN 2\nDURATION_RAMP 0.05\n"
                  "WATER_PONDING OFF\nMANNINGS_N_CONSTANT 0.02\nPARAMS_FILE basin_mp.h5\n") +
          (nested ? "MULTI_VDRIVER_CELLSTRING" : "QDRIVER_CELLSTRING") +
          " basin_mp.h5 \"In\"\nHDRIVER_CELLSTRING basin_mp.h5 \"Out\"\n" + gate,
      {}, files);
  run.model.hydro.coriolis = fc.coriolis;
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  const CellGrid& g = run.model.grid;
  int gate_cells = 0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (g.gate_mask(i) == 0) {  // a gate cell passes the flow over its weir
      ++gate_cells;
      continue;
    }
    const float carried =
        sign * (east_west ? run.model.flow.u(i) : run.model.flow.v(i)) * run.model.flow.h(i);
    // The outlet holds a flat level, which under rotation cannot keep the current's geostrophic
    // tilt across it: its cells carry the current unevenly, within 1.5 %.
    const bool at_outlet = along(g.cell_x(i), g.cell_y(i)) > length - 50.0f;
    const float share = fc.coriolis != 0.0f && at_outlet ? 0.015f : 0.005f;
    EXPECT_NEAR(carried, speed * depth, share * speed * depth)
        << "cell at " << g.cell_x(i) << ", " << g.cell_y(i);
  }
  EXPECT_EQ(gate_cells, fc.gate ? fc.rows : 0);
}

INSTANTIATE_TEST_SUITE_P(
    BoundaryTypes, StringsFeedAChannel,
    ::testing::Values(FeedCase{"nested", 1, 3, false, 0.0f}, FeedCase{"nested", 2, 3, false, 0.0f},
                      FeedCase{"nested", 3, 3, false, 0.0f}, FeedCase{"nested", 4, 3, false, 0.0f},
                      FeedCase{"nested", 1, 7, false, 0.0f}, FeedCase{"nested", 2, 7, false, 0.0f},
                      FeedCase{"nested", 3, 7, false, 0.0f}, FeedCase{"nested", 4, 7, false, 0.0f},
                      FeedCase{"nested", 1, 3, false, 1.0e-4f},
                      FeedCase{"nested", 2, 3, true, 1.0e-4f},
                      FeedCase{"river", 4, 3, false, 1.0e-4f}, FeedCase{"river", 1, 7, true, 0.0f},
                      FeedCase{"river", 2, 3, false, 0.0f, true},
                      FeedCase{"nested", 3, 3, false, 0.0f, true}));

}  // namespace
}  // namespace quenlo2d
