// Face coefficients of the three convection–diffusion schemes.
#include <gtest/gtest.h>

#include <cmath>

#include "numerics/face_schemes.hpp"

namespace quenlo2d {
namespace {

// Both exponential tables are D·|P|/(exp|P| − 1) + max(0, −F_out); the hybrid scheme is
// max(−F_out, D − F_out/2, 0), upwind once |F_out| ≥ 2D; with no flux every scheme gives D.
TEST(FaceSchemes, AgreeWithTheirClosedForms) {
  const float d = 2.0f;
  for (float flux : {-30.0f, -3.0f, -0.5f, 0.5f, 3.0f, 30.0f}) {
    for (int dir : {north, east, south, west}) {
      const float out = face_sign[static_cast<std::size_t>(dir)] * flux;
      const float p = std::fabs(flux / d);
      const float closed = d * p / std::expm1(p) + std::fmax(0.0f, -out);
      EXPECT_NEAR(exponential_coefficient(flux, d, dir), closed, 1e-5f * (1 + closed))
          << flux << " " << dir;
    }
    const float out = flux;
    const float h = hybrid_coefficient(out, d);
    EXPECT_NEAR(h, std::fmax(std::fmax(-out, d - 0.5f * out), 0.0f), 1e-5f) << out;
    if (std::fabs(out) >= 2 * d) {
      EXPECT_EQ(h, std::fmax(0.0f, -out));
    }
  }
  for (int dir : {north, east, south, west}) EXPECT_EQ(exponential_coefficient(0, d, dir), d);
  EXPECT_EQ(hybrid_coefficient(0, d), d);
  EXPECT_EQ(hlpa_coefficient(0, d), d);
  // Strong outflow through a north face, and the same flux through a south face.
  EXPECT_EQ(exponential_coefficient(60.0f, 1.0f, north), 0.0f);
  EXPECT_EQ(exponential_coefficient(60.0f, 1.0f, south), 60.0f);
  EXPECT_GT(exponential_coefficient(50.0f, 1.0f, north), 0.0f);  // P = 50 still exponential
  // Without conductance (a one-cell-wide channel) the scheme is upwinding, never 0/0.
  EXPECT_EQ(exponential_coefficient(-4.0f, 0.0f, north), 4.0f);
  EXPECT_EQ(exponential_coefficient(4.0f, 0.0f, north), 0.0f);
  EXPECT_EQ(exponential_coefficient(4.0f, 0.0f, west), 4.0f);
  EXPECT_EQ(exponential_coefficient(0.0f, 0.0f, east), 0.0f);
  EXPECT_EQ(exponential_coefficient(1.0f, 1.0f, 5), 0.0f);
}

TEST(FaceSchemes, HlpaCorrectsMonotoneProfilesOnly) {
  // Monotone: φUU = 0, φU = 1, φD = 3 gives φf = 1 + 2·1/3, correction −F·(φf − φU).
  EXPECT_FLOAT_EQ(hlpa_correction(2.0f, 1.0f, 3.0f, 0.0f), -2.0f * (2.0f / 3.0f));
  EXPECT_EQ(hlpa_correction(2.0f, 4.0f, 3.0f, 0.0f), 0.0f);  // a local extremum
  EXPECT_EQ(hlpa_correction(2.0f, 1.0f, 1.0f, 1.0f), 0.0f);  // flat: no division
}

}  // namespace
}  // namespace quenlo2d
