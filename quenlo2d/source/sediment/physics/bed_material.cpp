/*
 * Does the arithmetic of a graded bed on plain numbers and spans, without a grid or settings. The
 * quantiles from inverse_erf fix the range of the class limits, lognormal_fractions shares a bed
 * among such classes, and percentile_diameter goes back from shares to a diameter. The hiding
 * functions compare a grain with its surroundings and give a factor near 1 when the two are alike.
 */
#include "sediment/physics/bed_material.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlo2d {

// x must lie strictly between -1 and 1, as the logarithm is infinite at both ends. The formula
// sees only x squared, so copysign restores the sign.
float inverse_erf(float x) {
  constexpr float a = 0.140012f;
  constexpr float two_over_pi_a = 4.546894f;
  const float lambda = std::log(1.0f - x * x);
  const float b = two_over_pi_a + lambda / 2.0f;
  return std::copysign(std::sqrt(std::sqrt(b * b - lambda / a) - b), x);
}

quenlo::Array<float> class_limits_from_d50_range(float d50_min, float d50_max, float sigma_g,
                                                 int nsed) {
  const float log_sigma = std::log(sigma_g);
  // These probabilities are two-sided: 0.998 leaves 0.1 % in each tail, about 3.09 standard
  // deviations out, and 0.96 leaves 2 %, about 2.05.
  const float z_low = std::numbers::sqrt2_v<float> * inverse_erf(0.998f);
  const float z_high = std::numbers::sqrt2_v<float> * inverse_erf(0.96f);
  const float low = std::max(std::exp(std::log(d50_min) - z_low * log_sigma), 0.05f);
  const float high = std::exp(std::log(d50_max) + z_high * log_sigma);
  const float m = std::log(low);
  // Needs nsed of 2 or more, since nsed - 1 steps join the two ends.
  const float step = (std::log(high) - m) / static_cast<float>(nsed - 1);
  quenlo::Array<float> limits(nsed + 1);
  // The 1.5 sets the limits half a step either side of each class centre. For low = 0.1, high = 10
  // and three classes they are about 0.032, 0.32, 3.2 and 32, centred on 0.1, 1 and 10.
  for (int i = 1; i <= nsed + 1; ++i)
    limits(i) = std::exp(m + step * (static_cast<float>(i) - 1.5f));
  return limits;
}

void lognormal_fractions(float d50, float sigma, std::span<const float> diameter,
                         std::span<const float> limits, std::span<float> fractions) {
  const float log_sigma = std::log(sigma > 1.0f ? sigma : 1.1f);
  const float norm = log_sigma * std::sqrt(2.0f * std::numbers::pi_v<float>);
  const float mu = std::log(d50);
  float sum = 0.0f;
  for (std::size_t k = 0; k < diameter.size(); ++k) {
    const float z = (std::log(diameter[k]) - mu) / log_sigma;
    const float f = (limits[k + 1] - limits[k]) * std::exp(-0.5f * z * z) / (norm * diameter[k]);
    fractions[k] = std::max(f, 1.0e-20f);
    sum += fractions[k];
  }
  // Density times width only approximates a share, so the raw sum is seldom 1; the floor keeps it
  // above zero.
  for (float& f : fractions) f /= sum;
}

float percentile_diameter(std::span<const float> fractions, std::span<const float> limits,
                          std::span<const float> log_limits, float share) {
  const std::size_t n = fractions.size();
  float below = 0.0f;
  for (std::size_t k = 0; k < n; ++k) {
    const float above = below + fractions[k];
    if (above >= share && below < share) {
      // t is the part of the class above the share. Fractions 0.3, 0.4, 0.3 and a share of 0.5
      // give 0.2 / 0.4 = 0.5, the geometric mean of the middle class's limits.
      const float t = (above - share) / (above - below);
      return std::exp((1.0f - t) * log_limits[k + 1] + t * log_limits[k]);
    }
    below = above;
  }
  // No class crossed the share: a share at or above the total gives the top limit, one of zero or
  // less the bottom limit.
  return below <= share ? limits[n] : limits[0];
}

// k counts from 1. For equal shares of sizes 1 and 3, the fine class gets 0.625 / 0.375, about
// 1.67, and the coarse one 0.6, both before the power m.
float hiding_exposure_mixture(std::span<const float> p, std::span<const float> d, int k, float m) {
  const float dk = d[static_cast<std::size_t>(k - 1)];
  float hidden = 0.0f, exposed = 0.0f;
  for (std::size_t j = 0; j < p.size(); ++j) {
    hidden += p[j] * d[j] / (dk + d[j]);
    exposed += p[j] * dk / (dk + d[j]);
  }
  return std::pow(hidden / exposed, m);
}

float hiding_exposure_median(float d50, float d, float m) { return std::pow(d50 / d, m); }

float hiding_exposure_tracer(float p, float d1, float d50, float m) {
  // With p = 0 the ratio is d50/d1, as for a single size; the 1e-6 keeps the divisor above zero.
  const float r = ((1.0f - p) * d50 + p * d1) / ((1.0f - p) * d1 + p * d50 + 1.0e-6f);
  return std::clamp(std::pow(r, m), 0.1f, 10.0f);
}

}  // namespace quenlo2d
