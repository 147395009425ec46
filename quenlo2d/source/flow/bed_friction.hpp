#pragma once
// Conversions between the three forms of bed friction: the drag coefficient Cd, Manning's n and
// the roughness length z0. The depth factor h^(1/3) is capped at 10 m; the log law uses the
// full depth (von Karman constant 0.4).
#include <algorithm>
#include <cmath>

#include "state/constants.hpp"

namespace quenlo2d {

inline constexpr float kFrictionDepthCap = 10.0f;    // m, cap of the Manning depth factor
inline constexpr float kFrictionExponent = 0.3333f;  // the Manning depth exponent as used
inline constexpr float kFrictionVonKarman = 0.4f;
inline constexpr float kMinimumRoughness = 1.0e-5f;  // m

// Manning: Cd = g n^2 / h^(1/3), with the run's gravity g.
inline float drag_from_manning(float n, float h, float grav) {
  return grav * n * n / (std::pow(std::min(h, kFrictionDepthCap), kFrictionExponent) + small_value);
}
inline float manning_from_drag(float cd, float h, float grav) {
  return std::sqrt(cd * std::pow(std::min(h, kFrictionDepthCap), kFrictionExponent) / grav);
}
// Log law over the depth: sqrt(Cd) = kappa / (ln(h / z0) - 1).
inline float roughness_from_drag(float cd, float h) {
  return std::max(h / std::exp(1.0f + kFrictionVonKarman / std::sqrt(cd)), kMinimumRoughness);
}
inline float drag_from_roughness(float z0, float h) {
  const float r = kFrictionVonKarman / (std::log(h / std::min(z0, h)) - 1.0f);
  return r * r;
}

}  // namespace quenlo2d
