#pragma once
// Linear wave theory for one wave component: the dispersion relation with a Doppler shift by the
// ambient current, and the near-bed orbital velocity. Shared by the wave model and the wave–flow
// coupling.

namespace quenlo::wave {

struct DispersionResult {
  float c = 0.0f;      // phase speed, m/s
  float cg = 0.0f;     // group speed relative to the water, m/s
  float sigma = 0.0f;  // intrinsic angular frequency, rad/s
  float k = 0.0f;      // wavenumber, rad/m
};

// Solves (ω − U·k)² = g·k·tanh(k·h) with U = u·cos θ + v·sin θ by Newton's method from an explicit
// first guess (without current ω² = g·k·tanh(k·h)). Non-convergence, a singular derivative, a
// non-positive iterate and a component blocked by an opposing current (U + cg ≤ 0) all return the
// first guess with σ = ω. Depth in m (> 0), angles in rad, ω in rad/s.
void WAVE_DISPERSION(float theta, float depth, float u, float v, float omega, float& c, float& cg,
                     float& sigma, float& k);

inline DispersionResult wave_dispersion(float theta, float depth, float u, float v, float omega) {
  DispersionResult r;
  WAVE_DISPERSION(theta, depth, u, v, omega, r.c, r.cg, r.sigma, r.k);
  return r;
}

// The same without current: the one result that serves every bin of a cell and frequency.
DispersionResult still_water_dispersion(float depth, float omega);

// Amplitude of the near-bed orbital velocity of linear theory, u_b = π·H / (T·sinh(2π·h/L)), with
// T at least 0.1 s and the sinh argument at most 10 (m/s). A depth or wavelength of zero or less
// gives 0.
float WAVE_ORBITAL_VELOCITY(float depth, float height, float period, float wavelength);

}  // namespace quenlo::wave
