// Basins and channels with a refined block, so that the joint cells at the transitions take part
// in whole runs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;
using testing::layout_tel;

// A random bed of ±3 m under 0.7 m of level, with a refined block in the middle: the surface
// stays flat and the water still.
TEST(FlowPatch, RandomBedWithPatchStaysAtRest) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> bump(-3.0f, 3.0f);
  std::map<std::pair<int, int>, float> bed;
  Layout layout;
  layout.i0 = 8;
  layout.i1 = 12;
  layout.j0 = 2;
  layout.j1 = 3;
  layout.depth = [&](float x, float y) {
    const auto key = std::pair{static_cast<int>(x * 10.0f), static_cast<int>(y * 10.0f)};
    auto [it, added] = bed.try_emplace(key, 0.0f);
    if (added) it->second = 5.0f + bump(random);
    return it->second;
  };
  FlowCase run(layout_tel(layout), "HYDRO_TIMESTEP 60\nDURATION_RUN 6\n");
  ASSERT_GT(run.model.grid.num_joint_cells, 0);
  run.set_level([](float, float) { return 0.7f; });
  float top = 0.0f;
  const int reduced = testing::run_counting_reductions(
      run.model, [&](const Model&) { top = std::max(top, run.max_speed()); });
  EXPECT_LT(top, 1e-5f);
  EXPECT_EQ(reduced, 0);
}

// The first mode of a closed basin, 2L/√(gh), with and without a refined block; the volume holds.
TEST(FlowPatch, SeicheWithAndWithoutPatch) {
  constexpr float length = 2000.0f, depth = 5.0f;
  for (bool patch : {false, true}) {
    Layout layout;
    if (patch) {
      layout.i0 = 5;
      layout.i1 = 8;
      layout.j0 = 1;
      layout.j1 = 2;
    }
    FlowCase run(layout_tel(layout),
                 "HYDRO_TIMESTEP 5\nDURATION_RUN 0.8\nMANNINGS_N_CONSTANT 0.001\n");
    run.set_level([&](float x, float) { return 0.01f * std::cos(pi * x / length); });
    const int probe = run.cell(1);  // west end, a coarse cell
    const double start_volume = run.volume();
    std::vector<double> crossings;
    double previous_time = 0.0, previous_level = 0.01, worst_volume = 0.0;
    FLOW_TIME_LOOP(run.model, [&](const Model& m) {
      const double level = m.flow.p(probe) / default_grav;
      if ((level < 0.0) != (previous_level < 0.0)) {
        crossings.push_back(previous_time + (m.clock.time - previous_time) * previous_level /
                                                (previous_level - level));
      }
      previous_time = m.clock.time;
      previous_level = level;
      worst_volume = std::max(worst_volume, std::fabs(run.volume() / start_volume - 1.0));
    });
    ASSERT_GE(crossings.size(), 4u) << "patch " << patch;
    const double period =
        2.0 * (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    const double expected = 2.0 * length / std::sqrt(default_grav * depth);
    EXPECT_NEAR(period, expected, 0.01 * expected) << "patch " << patch;
    EXPECT_LT(worst_volume, 1e-7) << "patch " << patch;
  }
}

}  // namespace
}  // namespace quenlo2d
