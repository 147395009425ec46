#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "sediment/physics/bed_material.hpp"

namespace quenlo2d {
namespace {

TEST(BedMaterial, NormalQuantilesOfTheClassRange) {
  EXPECT_NEAR(std::sqrt(2.0f) * inverse_erf(0.998f), 3.080f, 0.002f);
  EXPECT_NEAR(std::sqrt(2.0f) * inverse_erf(0.96f), 2.050f, 0.002f);
  EXPECT_NEAR(inverse_erf(-0.5f), -0.4769f, 0.001f);
  // A uniform median: the diameters run evenly in the logarithm from D sg^-3.08 to D sg^2.05.
  const float d = 0.3f, sg = 1.5f;
  const auto limits = class_limits_from_d50_range(d, d, sg, 5);
  const float first = std::sqrt(limits(1) * limits(2)), last = std::sqrt(limits(5) * limits(6));
  EXPECT_NEAR(first, d * std::pow(sg, -3.08f), 1e-3);
  EXPECT_NEAR(last, d * std::pow(sg, 2.05f), 2e-3);
}

TEST(BedMaterial, LogNormalFractionsGiveBackTheirMedian) {
  // Twenty narrow classes from 0.05 to 2 mm.
  const int n = 20;
  std::vector<float> limits(n + 1), log_limits(n + 1), d(n), f(n);
  for (int i = 0; i <= n; ++i) {
    limits[i] = 0.05f * std::pow(40.0f, static_cast<float>(i) / n);
    log_limits[i] = std::log(limits[i]);
  }
  for (int k = 0; k < n; ++k) d[k] = std::sqrt(limits[k] * limits[k + 1]);
  lognormal_fractions(0.3f, 1.5f, d, limits, f);
  EXPECT_NEAR(std::accumulate(f.begin(), f.end(), 0.0f), 1.0f, 1e-5);
  EXPECT_NEAR(percentile_diameter(f, limits, log_limits, 0.5f), 0.3f, 0.01f);
  // D84/D50 of a log-normal bed is its geometric standard deviation.
  EXPECT_NEAR(percentile_diameter(f, limits, log_limits, 0.8413f) / 0.3f, 1.5f, 0.03f);
  lognormal_fractions(0.3f, 1.0f, d, limits, f);  // no spread: taken as 1.1, still finite
  EXPECT_TRUE(std::isfinite(f[0]));
  EXPECT_NEAR(std::accumulate(f.begin(), f.end(), 0.0f), 1.0f, 1e-5);
  // A bed that holds less than the share reports the top limit.
  const std::vector<float> short_bed{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.f, 0.f, 0.f, 0.f, 0.f,
                                     0.f,  0.f,  0.f,  0.f,  0.f,  0.f, 0.f, 0.f, 0.f, 0.f};
  EXPECT_FLOAT_EQ(percentile_diameter(short_bed, limits, log_limits, 0.9f), limits[n]);
}

TEST(BedMaterial, HidingShieldsFineAndExposesCoarseGrains) {
  const std::vector<float> d{0.15f, 0.3f, 0.6f};
  const std::vector<float> p{1.0f / 3, 1.0f / 3, 1.0f / 3};
  EXPECT_GT(hiding_exposure_mixture(p, d, 1, 0.7f), 1.0f);  // fine: needs more stress
  EXPECT_LT(hiding_exposure_mixture(p, d, 3, 0.7f), 1.0f);
  const std::vector<float> pure{0.0f, 1.0f, 0.0f};
  EXPECT_FLOAT_EQ(hiding_exposure_mixture(pure, d, 2, 0.7f), 1.0f);
  EXPECT_FLOAT_EQ(hiding_exposure_median(0.4f, 0.2f, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(hiding_exposure_tracer(0.0f, 1.0e-3f, 1.0e-6f, 1.0f), 0.1f);
  EXPECT_LE(hiding_exposure_tracer(1.0f, 1.0f, 1.0e-5f, 1.0f), 10.0f);
}

}  // namespace
}  // namespace quenlo2d
