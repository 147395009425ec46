// A string that holds the water level holds it within the step at any time step: the boundary
// face's flux answers the difference between the string's level and its cell's as an interior
// face's does. And a step accepted at the iteration limit keeps its water: its levels agree
// with its face fluxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

constexpr double rate = 0.1 / 3600.0;  // the filling string's rise, m/s
constexpr double m2_period = 12.4206012 * 3600.0;

// A nested string of `cells` whose level moves at `sign`·`rate` from datum over 10 h, with the
// velocity `speed` along +x on its east and west sides when `with_velocity`.
void write_nested(const std::filesystem::path& folder, const std::vector<int>& cells,
                  bool with_velocity, float sign, float speed) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder / "basin_mp.h5").string(), true, file.reset()), 0);
  VxScopedGroup g;
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "West", g.reset()), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(cells.size()), cells, -1), 0);
  const std::vector<float> times{0.0f, 10.0f};
  ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", 2, times, -1), 0);
  auto series = [&](const char* sub, const char* name, float first, float last) {
    VxScopedGroup s;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(g.id(), sub, s.reset()), 0);
    for (int id : cells) {
      const std::vector<float> values{first, last};
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(s.id(), name + std::to_string(id), 2, values, -1), 0);
    }
  };
  series("WSE", "WaterLevel_", 0.0f, sign * static_cast<float>(rate * 36000.0));
  if (!with_velocity) return;
  for (const char* side : {"Left", "Right"}) series(side, "Velocity_", speed, speed);
  for (const char* side : {"Top", "Bottom"}) series(side, "Velocity_", 0.0f, 0.0f);
  ASSERT_GE(file.close(), 0);
}

// The level's lag behind the string, s, fitted over the run's second half: for a rising string
// the level difference over the rate, for a tide its phase over its angular speed.
struct LagFit {
  double omega = 0.0;  // 0 for a rising string
  double sums[3][3] = {}, rhs[3] = {};
  double worst_rise_lag = 0.0;
  void add(double t, double cell, double string) {
    if (omega == 0.0) {
      worst_rise_lag = std::max(worst_rise_lag, std::fabs(string - cell) / rate);
      return;
    }
    // Fit cell − string = a·sin ωt + b·cos ωt + c; the string is A·cos ωt.
    const double f[3] = {std::sin(omega * t), std::cos(omega * t), 1.0};
    for (int i = 0; i < 3; ++i) {
      rhs[i] += f[i] * (cell - string);
      for (int j = 0; j < 3; ++j) sums[i][j] += f[i] * f[j];
    }
  }
  // For a tide of amplitude A: the lag of A·cos ωt + a·sin ωt + b·cos ωt behind A·cos ωt.
  double lag(double amplitude) const {
    if (omega == 0.0) return worst_rise_lag;
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] = sums[i][j];
      m[i][3] = rhs[i];
    }
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) {
        const double r = m[j][i] / m[i][i];
        for (int k = i; k < 4; ++k) m[j][k] -= r * m[i][k];
      }
    double x[3];
    for (int i = 2; i >= 0; --i) {
      double v = m[i][3];
      for (int k = i + 1; k < 3; ++k) v -= m[i][k] * x[k];
      x[i] = v / m[i][i];
    }
    return std::atan2(x[0], amplitude + x[1]) / omega;
  }
};

struct StringCase {
  const char* kind;  // "series", "nested", "nested with velocity", "tide"
  float dt;          // s
};

class LevelStrings : public ::testing::TestWithParam<StringCase> {};

// A basin of 10 × 3 cells of 500 m, 5 m deep, Manning 0.02, filled through a west string that
// rises 0.1 m/h, started from its filling flow u = R·(L − x)/h: the mouth cell follows the
// string within 5 s at every step, whatever kind of string holds the level. A nested string of
// level and velocity lets its own velocity in, so it drains the basin instead, its level falling
// as fast. Under an M2 tide of 0.5 m from a still basin at high water, the mouth's phase is
// within 1° of the tide's at every step.
TEST_P(LevelStrings, HoldTheLevelWithinTheStep) {
  const StringCase sc = GetParam();
  const std::string kind = sc.kind;
  const bool tide = kind == "tide", nested = kind.starts_with("nested");
  const bool with_velocity = kind == "nested with velocity";
  constexpr float depth = 5.0f, length = 5000.0f;
  Layout l;
  l.ni = 10;
  l.size = 500.0f;
  const auto west = testing::cells_where(l, [](float x, float) { return x < 500.0f; });
  const float sign = with_velocity ? -1.0f : 1.0f;
  const float mouth_speed = sign * static_cast<float>(rate) * length / depth;
  std::string cards = "HYDRO_TIMESTEP " + std::to_string(sc.dt) +
                      "\nDURATION_RUN 6\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.02\n"
                      "WATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n";
  std::vector<testing::StringGroup> groups;
  if (tide) {
    cards +=
        "TIDAL_CELLSTRING basin_mp.h5 \"West\"\nTIDAL_CORRECTIONS OFF\n"
        "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\nTIDAL_CONSTITUENTS_END\n";
    groups.push_back({"West", west, {}, nullptr, {}});
  } else if (nested) {
    cards += std::string(with_velocity ? "MULTI_VDRIVER" : "MULTI_HDRIVER") +
             "_CELLSTRING basin_mp.h5 \"West\"\n";
  } else {
    cards += "HDRIVER_CELLSTRING basin_mp.h5 \"West\"\n";
    groups.push_back(
        {"West", west, {0.0f, 10.0f}, "WaterLevel", {0.0f, static_cast<float>(rate * 36000.0)}});
  }
  FlowCase run(testing::layout_tel(l), cards, groups, [&](const std::filesystem::path& folder) {
    if (nested) write_nested(folder, west, with_velocity, sign, mouth_speed);
  });
  const CellGrid& g = run.model.grid;
  run.set_level([&](float, float) { return tide ? 0.5f : 0.0f; });
  if (!tide) {
    for (int i = 1; i <= g.num_cells; ++i) {
      const float x = g.cell_x(g.is_ghost(i) ? g.parent(i) : i);
      run.model.flow.u(i) = sign * static_cast<float>(rate) * std::max(0.0f, length - x) / depth;
    }
    FLOW_STATE_REFRESH(run.model);
  }
  const int mouth = run.cell(11);
  LagFit fit{tide ? 2.0 * std::numbers::pi / m2_period : 0.0};
  EXPECT_EQ(testing::run_counting_reductions(run.model,
                                             [&](const Model& m) {
                                               if (m.clock.time < 3.0 * 3600.0) return;
                                               const double string = m.boundaries.wse_value[0];
                                               fit.add(m.clock.time, m.flow.p(mouth) / default_grav,
                                                       string);
                                             }),
            0);
  EXPECT_LT(std::fabs(fit.lag(0.5)), tide ? m2_period / 360.0 : 5.0) << kind << " at dt " << sc.dt;
}

INSTANTIATE_TEST_SUITE_P(KindsAndSteps, LevelStrings,
                         ::testing::Values(StringCase{"series", 10.0f},
                                           StringCase{"series", 300.0f},
                                           StringCase{"nested", 10.0f},
                                           StringCase{"nested", 300.0f},
                                           StringCase{"nested with velocity", 10.0f},
                                           StringCase{"nested with velocity", 300.0f},
                                           StringCase{"tide", 30.0f}, StringCase{"tide", 600.0f}));

// A string of 1 cm and 20 min at the west end of a channel of 63 × 3 cells of 400 m, 5 m deep,
// at dt 20 s: the string cell's level is the same whether the momentum is relaxed by 0.8 or 0.5,
// within 1e-3 of the string's amplitude, as the converged flux of the face toward the string's
// ghost is that of the unrelaxed equations. (Built from the relaxed cell velocity alone, it kept
// 1 − α of the cell's pressure sum, and the two runs' levels differed by 2 % of the amplitude.)
TEST(LevelStrings, HoldTheirCellsWhateverTheMomentumRelaxation) {
  Layout l;
  l.ni = 63;
  l.size = 400.0f;
  const auto west = testing::cells_where(l, [](float x, float) { return x < 400.0f; });
  std::vector<float> times, values;
  for (int k = 0; k <= 1440; ++k) {
    times.push_back(static_cast<float>(k) / 360.0f);
    values.push_back(0.01f *
                     std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 120.0f));
  }
  std::vector<std::vector<float>> levels;
  for (const char* relax : {"0.8 0.8 0.8", "0.5 0.5 0.8"}) {
    FlowCase run(testing::layout_tel(l),
                 "HYDRO_TIMESTEP 20\nDURATION_RUN 4\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.01\n"
                 "WATER_PONDING OFF\nRELAX_COEF " +
                     std::string(relax) +
                     "\nPARAMS_FILE basin_mp.h5\nHDRIVER_CELLSTRING basin_mp.h5 \"West\"\n",
                 {{"West", west, times, "WaterLevel", values}});
    const int string_cell = run.cell(west[1]);
    auto& series = levels.emplace_back();
    FLOW_TIME_LOOP(run.model, [&](const Model& m) {
      if (m.clock.time > 7200.0) series.push_back(m.flow.p(string_cell) / default_grav);
    });
  }
  ASSERT_EQ(levels[0].size(), levels[1].size());
  ASSERT_FALSE(levels[0].empty());
  float worst = 0.0f;
  for (std::size_t i = 0; i < levels[0].size(); ++i)
    worst = std::max(worst, std::fabs(levels[0][i] - levels[1][i]));
  EXPECT_LT(worst, 1.0e-5f);
}

// Every step of a 0.5 m M2 tide into a basin of 20 × 3 cells of 100 m, 5 m deep, at dt 600 s,
// and of a river of 20 m³/s through it to a level string, stops at an iteration limit of 3: the
// water in the basin changes by what its boundary faces passed, within 1e-6 of the water that
// passed, over 6 h.
TEST(LevelStrings, KeepTheirWaterAtTheIterationLimit) {
  for (bool river : {false, true}) {
    Layout l;
    const auto west = testing::cells_where(l, [](float x, float) { return x < 100.0f; });
    const auto east = testing::cells_where(l, [](float x, float) { return x > 1900.0f; });
    std::string cards =
        "HYDRO_TIMESTEP 600\nDURATION_RUN 6\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.02\n"
        "WATER_PONDING OFF\nHYDRO_MAX_ITER 3\nPARAMS_FILE basin_mp.h5\n";
    std::vector<testing::StringGroup> groups;
    if (river) {
      cards += "QDRIVER_CELLSTRING basin_mp.h5 \"West\"\nHDRIVER_CELLSTRING basin_mp.h5 \"East\"\n";
      groups.push_back({"West", west, {0.0f, 10.0f}, "Flow", {20.0f, 20.0f}});
      groups.push_back({"East", east, {0.0f, 10.0f}, "WaterLevel", {0.0f, 0.0f}});
    } else {
      cards +=
          "TIDAL_CELLSTRING basin_mp.h5 \"West\"\nTIDAL_CORRECTIONS OFF\n"
          "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\nTIDAL_CONSTITUENTS_END\n";
      groups.push_back({"West", west, {}, nullptr, {}});
    }
    FlowCase run(testing::layout_tel(l), cards, groups);
    const double start = run.volume();
    double net = 0.0, passed = 0.0;
    int at_limit = 0, steps = 0;
    FLOW_TIME_LOOP(run.model, [&](const Model& m) {
      const double in = run.boundary_inflow() * static_cast<double>(m.clock.dt);
      net += in;
      passed += river ? 20.0 * static_cast<double>(m.clock.dt) : std::fabs(in);
      ++steps;
      if (m.flow_work.iteration == m.hydro.max_iterations) ++at_limit;
    });
    EXPECT_EQ(at_limit, steps) << "river " << river;
    EXPECT_NEAR(run.volume() - start, net, 1.0e-6 * passed) << "river " << river;
  }
}

}  // namespace
}  // namespace quenlo2d
