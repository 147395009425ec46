/*
 * Finds wavenumber, intrinsic frequency and wave speeds from ω, depth and current by Newton
 * iteration in single precision. WAVE_DISPERSION projects the current on the wave direction and
 * hands over to the still-water solve when that part is negligible. Both start from the same
 * explicit guess and fall back on it when the iteration fails, without telling the caller. Nothing
 * is kept between calls.
 */
#include "wave/physics/dispersion.hpp"

#include <cmath>

namespace quenlo::wave {

namespace {

constexpr float gravity = 9.806f;  // m/s², the wave model's value, also for the coupling
constexpr float relative_tolerance = 0.001f;
constexpr float tiny_derivative = 1e-10f;
constexpr float smallest_wavenumber = 1e-8f;
constexpr float current_threshold = 1e-5f;  // m/s, below it the still-water iteration runs

// Explicit first guess of k·h from x = ω·√(h/g) (a Padé-like fit to the dispersion relation).
inline float first_guess_kh(float omega, float depth) {
  // Both limits come out right: for large x the divisor tends to 1 and kh to x² (deep water), for
  // small x the divisor tends to x and kh to x (shallow water). Depth and ω must be positive, or
  // the quotient becomes 0/0.
  const float x = omega * std::sqrt(depth / gravity);
  const float x25 = std::sqrt(x) * x * x;
  return x * x / std::pow(1.0f - std::exp(-x25), 0.4f);
}

// Group speed factor n = 0.5 + kh / sinh(2 kh); kh capped at 10 before doubling.
inline float group_factor_capped_kh(float kh) {
  // Tends to 1 in shallow and 0.5 in deep water; kh = 1 gives about 0.78. The cap keeps sinh from
  // overflowing.
  return 0.5f + kh / std::sinh(2.0f * std::fmin(kh, 10.0f));
}

inline DispersionResult first_guess(float omega, float depth) {
  const float kh0 = first_guess_kh(omega, depth);
  const float k0 = kh0 / depth;
  DispersionResult r;
  r.k = k0;
  r.c = omega / k0;
  r.sigma = omega;
  // Here the sinh argument itself is capped at 10.
  r.cg = r.c * (0.5f + kh0 / std::sinh(std::fmin(2.0f * kh0, 10.0f)));
  return r;
}

}  // namespace

DispersionResult still_water_dispersion(float depth, float omega) {
  const float k0 = first_guess_kh(omega, depth) / depth;
  float k = k0;
  const float w2 = omega * omega;
  for (int evaluation = 1; evaluation <= 20; ++evaluation) {
    const float kh = depth * k;
    const float t = std::tanh(std::fmin(kh, 10.0f));
    const float f = w2 - gravity * k * t;
    const float df = gravity * ((t * t - 1.0f) * kh - t);
    if (std::fabs(df) < tiny_derivative) break;
    const float k_new = k - f / df;
    if (k_new < smallest_wavenumber) break;
    // The accepted value is k, not k_new, because t and kh belong to k; the two differ by less
    // than 0.1 %.
    if (std::fabs(k_new - k) / k_new < relative_tolerance) {
      DispersionResult r;
      r.k = k;
      r.c = omega / k;
      r.sigma = omega;
      r.cg = r.c * group_factor_capped_kh(kh);
      return r;
    }
    k = k_new;
  }
  return first_guess(omega, depth);
}

void WAVE_DISPERSION(float theta, float depth, float u, float v, float omega, float& c, float& cg,
                     float& sigma, float& k) {
  const float current = u * std::cos(theta) + v * std::sin(theta);
  DispersionResult r;
  if (std::fabs(current) < current_threshold) {
    r = still_water_dispersion(depth, omega);
  } else {
    // r holds the fallback from here on and is replaced only by a converged, unblocked solution.
    r = first_guess(omega, depth);
    float kk = r.k;
    for (int evaluation = 1; evaluation <= 30; ++evaluation) {
      const float kh = depth * kk;
      const float t = std::tanh(std::fmin(kh, 10.0f));
      const float shifted = omega - current * kk;
      const float f = shifted * shifted - gravity * kk * t;
      const float df = 2.0f * current * current * kk - 2.0f * current * omega +
                       gravity * ((t * t - 1.0f) * kh - t);
      if (std::fabs(df) < tiny_derivative) break;
      const float k_new = kk - f / df;
      if (k_new < smallest_wavenumber) break;
      if (std::fabs(k_new - kk) / k_new < relative_tolerance) {
        DispersionResult s;
        s.k = kk;
        s.sigma = std::sqrt(gravity * kk * t);
        s.c = s.sigma / kk;
        s.cg = s.c * group_factor_capped_kh(kh);
        // Energy still travels along θ unless the opposing current blocks it.
        if (current + s.cg > 0.0f) r = s;
        break;
      }
      kk = k_new;
    }
  }
  c = r.c;
  cg = r.cg;
  sigma = r.sigma;
  k = r.k;
}

float WAVE_ORBITAL_VELOCITY(float depth, float height, float period, float wavelength) {
  if (depth <= 0.0f || wavelength <= 0.0f) return 0.0f;
  constexpr float pi = 3.1415927f;
  // H = 1 m, T = 5 s and kh = 1 give π / (5 · 1.175) ≈ 0.53 m/s.
  const float kh = std::fmin(2.0f * pi * depth / wavelength, 10.0f);
  return pi * height / (std::fmax(period, 0.1f) * std::sinh(kh));
}

}  // namespace quenlo::wave
