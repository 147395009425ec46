#pragma once
// Properties of single grains: dimensionless size, threshold of motion and settling velocity.
#include <cmath>
#include <cstddef>
#include <span>

namespace quenlo2d {

// Dimensionless grain size D* = d (g (s - 1) / nu^2)^(1/3), with d in m and s - 1 the submerged
// specific gravity.
inline float dimensionless_grain_size(float d, float submerged_gravity, float gravity, float nu) {
  return d * std::pow(gravity * submerged_gravity, 0.333333f) / std::pow(nu, 2.0f / 3.0f);
}

// Critical Shields parameter for the threshold of motion (Soulsby and Whitehouse 1997).
inline float critical_shields(float dstar) {
  return 0.3f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}

// Critical bed shear stress of a grain, N/m^2.
inline float critical_shear_stress(float d, float dstar, float gravity, float sed_density,
                                   float water_density) {
  return d * gravity * (sed_density - water_density) * critical_shields(dstar);
}

// Settling velocity of natural sand in still water, m/s (Soulsby 1997, eq. 102).
inline float fall_velocity_soulsby(float d, float dstar, float nu) {
  return nu / d * (std::sqrt(107.32959f + 1.049f * dstar * dstar * dstar) - 10.36f);
}

// The shape coefficients of Wu and Wang's settling velocity (2006) for Corey shape factor S.
struct WuFallCoefficients {
  float n = 1.0f;          // exponent 0.7 + 0.9 S
  float inverse_n = 1.0f;  // 1/n
  float a = 0.0f;          // nu M / N, m^2/s
  float b = 0.0f;          // 4 N / (3 M^2)
};

inline WuFallCoefficients FALL_VELOCITY_COEFS(float corey_shape_factor, float nu) {
  const float m = 53.5f * std::exp(-0.65f * corey_shape_factor);
  const float n_drag = 5.65f * std::exp(-2.5f * corey_shape_factor);
  WuFallCoefficients c;
  c.n = 0.7f + 0.9f * corey_shape_factor;
  c.inverse_n = 1.0f / c.n;
  c.a = nu * m / n_drag;
  c.b = 1.333333f * n_drag / (m * m);
  return c;
}

// Settling velocity of a grain of given shape, m/s (Wu and Wang 2006).
inline float fall_velocity_wu(const WuFallCoefficients& c, float d, float dstar) {
  const float bracket =
      std::sqrt(0.25f + std::pow(c.b * dstar * dstar * dstar, c.inverse_n)) - 0.5f;
  return c.a / d * std::pow(bracket, c.n);
}

// The settling velocities ws of grains of diameters d and dimensionless sizes dstar, entry by
// entry, by Soulsby's formula or by Wu and Wang's with coefficients c.
inline void FALL_VELOCITY_SOULSBY(std::span<const float> d, std::span<const float> dstar, float nu,
                                  std::span<float> ws) {
  for (std::size_t j = 0; j < ws.size(); ++j) ws[j] = fall_velocity_soulsby(d[j], dstar[j], nu);
}

inline void FALL_VELOCITY_WU(const WuFallCoefficients& c, std::span<const float> d,
                             std::span<const float> dstar, std::span<float> ws) {
  for (std::size_t j = 0; j < ws.size(); ++j) ws[j] = fall_velocity_wu(c, d[j], dstar[j]);
}

// The settling velocities by the formula the run chose: Wu and Wang's for grains of Corey shape
// factor `corey_shape_factor` when `wu_form`, Soulsby's otherwise.
inline void fall_velocities(bool wu_form, float corey_shape_factor, float nu,
                            std::span<const float> d, std::span<const float> dstar,
                            std::span<float> ws) {
  if (wu_form) {
    FALL_VELOCITY_WU(FALL_VELOCITY_COEFS(corey_shape_factor, nu), d, dstar, ws);
  } else {
    FALL_VELOCITY_SOULSBY(d, dstar, nu, ws);
  }
}

}  // namespace quenlo2d
