#pragma once
// The wind drag law shared by the curve and the gridded wind.
#include <algorithm>
#include <cmath>

namespace quenlo2d {

struct Stress {
  float x = 0.0f, y = 0.0f;  // kinematic stress, m^2/s^2
};

// Drag coefficient of a 10 m wind of speed U (m/s): (k / (14.56 − 2 ln U))² up to 30 m/s
// (a logarithmic profile with roughness length fitted to Charnock-type sea roughness), then the
// linear fall 0.0039 − 4e-5 U of strong winds, not below 0.0015. Calm gives 0.
inline float wind_drag_coefficient(float speed, float k) {
  if (!(speed > 0.0f)) return 0.0f;
  if (speed <= 30.0f) {
    const float c = k / (14.56f - 2.0f * std::log(speed));
    return c * c;
  }
  return std::max(0.0039f - 4.0e-5f * speed, 0.0015f);
}

// Stress of the wind (u, v) on the water: ρa/ρw · Cd · U · (u, v).
inline Stress wind_stress(float u, float v, float k, float density_ratio) {
  const float speed = std::sqrt(u * u + v * v);
  if (!(speed > 0.0f)) return {};
  const float cd = wind_drag_coefficient(speed, k);
  const float factor = density_ratio * cd * speed * speed / std::max(speed, 1.0e-5f);
  return {factor * u, factor * v};
}

}  // namespace quenlo2d
