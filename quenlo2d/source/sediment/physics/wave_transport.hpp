#pragma once
// The potential wave-induced transport of one class under breaking and shoaling waves, after
// Camenen and Larson: suspended sand carried onshore in the roller zone and offshore by the
// undertow, bed load dragged by the undertow, and bed load of the wave asymmetry. Volume rates
// per unit width, m^2/s, positive onshore (along the wave direction).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "sediment/physics/capacity.hpp"

namespace quenlo2d {

// The scale factors of the four terms: onshore, offshore, roller, asymmetry and undertow
// factors combined with the bed- and suspended-load scales.
struct WaveTransportFactors {
  float roller_suspended = 1.0f;    // onshore · suspended · roller
  float asymmetry_bed = 1.0f;       // onshore · bed · asymmetry
  float undertow_suspended = 1.0f;  // undertow · suspended · offshore
  float undertow_bed = 1.0f;        // undertow · bed · offshore
};

struct WaveTransportCell {
  float height;            // wave height H, m
  float period;            // s
  float wavelength;        // m
  float orbital_velocity;  // Uw, m/s
  float depth;             // h, m
};

// The fraction of breaking waves and the root-mean-square height of a cell's waves.
struct WaveBreaking {
  float hrms = 0.0f, breaking_fraction = 0.0f;
};

inline WaveBreaking wave_breaking(const WaveTransportCell& w) {
  WaveBreaking b;
  b.hrms = w.height / std::sqrt(2.0f);
  const float k = 2.0f * std::numbers::pi_v<float> / w.wavelength;
  const float hm = 0.88f / k * std::tanh(0.78f * k * w.depth / 0.88f);
  const float ratio = hm / b.hrms;
  b.breaking_fraction = std::exp(-ratio * ratio);
  return b;
}

// The Ursell-number dependent asymmetry of the near-bed orbital velocity.
inline float wave_asymmetry(float ursell) {
  if (ursell < 290.0f) {
    const float x = ursell / 10.0f;
    return 0.049211383f + x * (0.046810836f + x * (-0.0050567635f +
                                                   x * (0.00028412385f +
                                                        x * (-7.9351275e-6f + x * 8.6494616e-8f))));
  }
  if (ursell < 2000.0f) {
    const float x = ursell / 100.0f;
    return 0.24426563f + x * (0.0023223518f +
                              x * (-0.0009955405f +
                                   x * (9.043785e-5f + x * (-3.6777149e-6f + x * 5.6885128e-8f))));
  }
  return 0.21f;
}

// The undertow velocities and the four unscaled terms, m/s and m^2/s, for a report.
struct WaveTransportTerms {
  float um = 0.0f, ur = 0.0f;
  float Qsr = 0.0f, Qba = 0.0f, Qsm = 0.0f, Qbm = 0.0f;
};

// The potential wave-induced rate of one class from the friction and rates of formula 1.
inline float wave_induced_rate(const WaveTransportCell& w, const WaveBreaking& b,
                               const LundShear& f, const LundRates& r, float diameter,
                               float fall_velocity, float tau_cr, float water_density,
                               float sed_density, float gravity, const WaveTransportFactors& F,
                               WaveTransportTerms* terms = nullptr) {
  const float h = w.depth, hrms = b.hrms, ws = fall_velocity, eps = r.diffusivity;
  const float hm = h - hrms / 2.0f;
  const float celerity = w.wavelength / w.period;
  float um = 0.596448f * hrms * hrms / (celerity * hm) +
             0.0896f * celerity * (0.78f * h) / hm * b.breaking_fraction;
  float Qsm = 0.0f, Qsr = 0.0f, Qbm = 0.0f, ur = 0.0f;
  // Still water over the bed moves no bed load.
  const float mobility = f.tau_cwx_skin > 0.0f ? std::exp(-4.5f * tau_cr / f.tau_cwx_skin) : 0.0f;
  if (um >= 1.0e-4f) {
    ur = um * hm / hrms;
    const float E = std::exp(-ws * hm / eps);
    Qsm = eps * r.reference_conc * um / ws * (1.0f - E);
    Qsr = eps * r.reference_conc * ur / ws * 2.0f * E *
          std::sinh(std::min(ws * hrms / (2.0f * eps), 10.0f));
    Qbm = 12.0f * std::sqrt(f.fc / 2.0f) * um * diameter *
          (f.tau_cwm_skin / ((sed_density - water_density) * gravity * diameter)) * mobility;
  } else {
    um = 0.0f;
  }
  const float ursell = hrms * gravity * w.period * w.period / (h * h);
  const float R = wave_asymmetry(ursell);
  const float Qba = 6.0f * std::sqrt(f.fw / 2.0f) * 2.0f * (1.0f - 0.4f * hrms / h) *
                    (w.orbital_velocity / std::sqrt(2.0f)) * diameter * R *
                    (f.tau_cwm_skin / ((sed_density - water_density) * gravity * diameter)) *
                    mobility;
  if (terms != nullptr) *terms = {um, ur, Qsr, Qba, Qsm, Qbm};
  return F.roller_suspended * Qsr - F.undertow_bed * Qbm - F.undertow_suspended * Qsm +
         F.asymmetry_bed * Qba;
}

}  // namespace quenlo2d
