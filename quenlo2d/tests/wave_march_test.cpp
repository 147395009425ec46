// The march against linear theory: shoaling and refraction over a plane slope conserve the energy
// flux and follow Snell's law.

#include <gtest/gtest.h>

#include "wave_beach_case.hpp"

namespace quenlo::wave::testing {
namespace {

struct Shoaling {
  int solver;
  float angle;      // degrees
  float height;     // expected at the last column, m
  float direction;  // expected at the last column, degrees
};

class ShoalingTest : public ::testing::TestWithParam<Shoaling> {};

// 15 m to 3 m over 120 columns of 10 m: H = 0.616 m at normal incidence and 0.583 m at ±14.9° for
// ±30° offshore (the energy flux along x and sin θ / c conserved).
TEST_P(ShoalingTest, ConservesFluxAndFollowsSnell) {
  const Shoaling s = GetParam();
  BeachCase beach(120, 12, 10.0f,
                  [](int i) { return 15.0f - 12.0f * static_cast<float>(i - 1) / 119.0f; });
  beach.condition.isolv = s.solver;
  beach.monochromatic(0.5f, 8.0f, s.angle);
  beach.run();
  EXPECT_NEAR(beach.core.march_height(120, 6), s.height, 0.015f * s.height);
  EXPECT_NEAR(beach.core.wave_direction(120, 6), s.direction, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    EachSolver, ShoalingTest,
    ::testing::Values(Shoaling{0, 0.0f, 0.616f, 0.0f}, Shoaling{0, 30.0f, 0.583f, 14.9f},
                      Shoaling{0, -30.0f, 0.583f, -14.9f}, Shoaling{1, 0.0f, 0.616f, 0.0f},
                      Shoaling{1, 30.0f, 0.583f, 14.9f}, Shoaling{2, 0.0f, 0.616f, 0.0f},
                      Shoaling{2, -30.0f, 0.583f, -14.9f}));

}  // namespace
}  // namespace quenlo::wave::testing
