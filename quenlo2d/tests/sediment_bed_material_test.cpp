#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "sediment/grain_statistics.hpp"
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

// The three characteristic-diameter inputs describe the same log-normal bed when their spreads
// agree: D90/D35 = 2 is a spread of 2^0.61, and so is D84/D16 = 2^1.22. Every layer of a cell
// gets the same normalised fractions.
TEST(BedMaterial, CharacteristicDiametersGiveOneLogNormalBed) {
  CellGrid grid;
  grid.num_active_cells = 2;
  grid.num_cells = 2;
  const quenlo::Array<float> d50(2, 0.3f);
  const quenlo::Array<float> limits = CLASS_LIMITS_FROM_D50_RANGE(grid, d50, 1.5f, 6);
  quenlo::Array<float> diameter(6);
  for (int k = 1; k <= 6; ++k) diameter(k) = std::sqrt(limits(k) * limits(k + 1));
  const SizeClasses classes{diameter, limits};
  const float sigma = std::pow(2.0f, 0.61f);
  EXPECT_NEAR(sigma, 1.526f, 1e-3f);
  quenlo::Array3<float> alt(2, 6, 3), d35(2, 6, 3), d16(2, 6, 3);
  GRAIN_STATS_CELLS_ALT(grid, classes, d50, sigma, alt);
  GRAIN_STATS_CELLS(grid, classes, quenlo::Array<float>(2, 0.2f), d50,
                    quenlo::Array<float>(2, 0.4f), d35);
  FRACTIONS_FROM_D50(grid, classes, quenlo::Array<float>(2, 0.1f), d50,
                     quenlo::Array<float>(2, 0.1f * std::pow(2.0f, 1.22f)), d16);
  for (int i = 1; i <= 2; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= 6; ++k) {
      sum += alt(i, k, 1);
      EXPECT_NEAR(d35(i, k, 1), alt(i, k, 1), 1e-5f);
      EXPECT_NEAR(d16(i, k, 1), alt(i, k, 1), 1e-5f);
      EXPECT_EQ(alt(i, k, 3), alt(i, k, 1));
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace quenlo2d
