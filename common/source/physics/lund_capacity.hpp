#pragma once
// The total-load capacity of a sand class under currents and waves, after Camenen and Larson
// (2005, 2008) as assembled for non-equilibrium transport by Lund and co-workers: roughness from
// grains, ripples and sheet flow; current and wave friction factors; combined bed stresses; a
// reference concentration and an exponential suspended profile; and a Meyer-Peter-type bed load.
// Without waves (orbital velocity and breaking dissipation zero) it is the current-only form.
// Templated on the precision, so that both programs evaluate the same formula.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlo::physics {

template <class T>
struct LundCell {
  T speed;             // depth-averaged current speed U, m/s
  T depth;             // total depth h, m
  T d50;               // bed median diameter, m
  T orbital_velocity;  // near-bed orbital velocity Uw, m/s (0 without waves)
  T period;            // wave period, s
  T dissipation;       // wave-breaking dissipation (0 without waves)
  T cos_wave_current;  // |cos| of the angle between waves and current
};

template <class T>
struct LundClass {
  T diameter;        // class diameter dk, m
  T dstar;           // dimensionless grain size of the class
  T fall_velocity;   // m/s
  T critical_shear;  // critical bed shear stress of the class, hiding applied, N/m^2
};

template <class T>
struct LundConstants {
  T water_density;  // kg/m^3
  T sed_density;    // kg/m^3
  T grav;           // m/s^2
};

// The per-cell friction of the formula.
template <class T>
struct LundFriction {
  T fc, fc_skin;                    // current friction factors, total and skin
  T fw, fw_skin;                    // wave friction factors, total and skin
  T tau_c, tau_c_skin;              // current stresses, N/m^2
  T tau_w;                          // wave stress (maximum), N/m^2
  T tau_cw_mean, tau_cw;            // combined stresses with total roughness: mean and maximum
  T tau_cw_skin_mean, tau_cw_skin;  // combined skin-friction stresses: mean and maximum
};

// The rates of one class and the values the wave-induced transport reuses.
template <class T>
struct LundRates {
  T bed_load;        // qb, m^2/s
  T suspended_load;  // qs, m^2/s
  T reference_conc;  // cR, volume fraction
  T diffusivity;     // sediment diffusivity, m^2/s
};

namespace lund_detail {

template <class T>
T exp_poly(T x, T a, T b, T c, T d) {
  return std::exp(((a * x + b) * x + c) * x + d);
}

// Friction factor of a current over roughness length z0 (a logarithmic profile), at most 0.3.
template <class T>
T current_friction(T z0, T h) {
  const T f = T(0.4) / (T(1) + std::log(z0 / h));
  return std::min(T(2) * f * f, T(0.3));
}

// Wave friction factor over roughness ks for orbital amplitude a (Swart 1974), at most 0.3.
template <class T>
T wave_friction(T a, T ks) {
  return std::min(std::exp(T(5.2) * std::pow(std::max(a / ks, T(1)), T(-0.194)) - T(5.98)), T(0.3));
}

// Sum of two stresses at the angle whose |cosine| is c.
template <class T>
T combine(T a, T b, T c) {
  return std::sqrt(a * a + b * b + T(2) * a * b * c);
}

// Mixing factor of the diffusivity for the ratio of fall to shear velocity; the two branches
// and their constants are those of a current (3.5, 0.4; 2.9, 1) or of waves (1.5, 0.15; 0.65, 1).
template <class T>
T mixing_factor(T fall, T shear, T a, T b, T c, T d) {
  if (shear == T(0)) return T(0);
  const T half_pi = std::numbers::pi_v<T> / T(2);
  const T ratio = fall / shear;
  if (ratio <= T(1)) {
    const T s = std::sin(half_pi * ratio);
    return a * s * s + b;
  }
  const T s = std::sin(half_pi / ratio);
  return c * s * s + d;
}

}  // namespace lund_detail

// Bed roughness, friction factors and bed stresses of one cell.
template <class T>
LundFriction<T> lund_friction(const LundCell<T>& cell, const LundConstants<T>& k) {
  using namespace lund_detail;
  const T s1 = k.sed_density / k.water_density - T(1);
  const T g = k.grav;
  const T U = cell.speed, h = cell.depth, Uw = cell.orbital_velocity, Tw = cell.period;
  const T amplitude = Uw > T(0) ? Tw * Uw / (T(2) * std::numbers::pi_v<T>) : T(0);

  // Wave ripples from the wave mobility number; none once the bed is flattened.
  T ks_rw = T(0);
  if (Uw > T(0)) {
    const T psi = Uw * Uw / (s1 * g * cell.d50);
    T eta = T(0), lambda = T(0);
    if (psi <= T(10)) {
      eta = T(0.22) * amplitude;
      lambda = T(1.25) * amplitude;
    } else if (psi <= T(250)) {
      eta = T(2.8e-13) * std::pow(T(250) - psi, T(5)) * amplitude;
      lambda = T(1.4e-6) * std::pow(T(250) - psi, T(2.5)) * amplitude;
    }
    ks_rw = eta > T(0) ? T(7.5) * eta * (eta / lambda) : T(0);
  }
  // Sheet-flow roughness under waves and under the current.
  T ks_sw = T(0);
  if (Uw > T(0) && Tw > T(0)) {
    const T x = std::log(Uw / (s1 * g * Tw));
    const T p = x < T(-5)   ? exp_poly(x, T(0), T(0.03004), T(1.62956), T(0.58184))
                : x < T(-3) ? exp_poly(x, T(0), T(0.1411), T(2.70983), T(3.23319))
                            : exp_poly(x, T(2.43875), T(19.85308), T(56.02861), T(51.59618));
    ks_sw = amplitude * p;
  }
  T ks_sc = T(0);
  if (U > T(0.001) && h >= T(0.001)) {
    const T x = std::log(U * U / (s1 * g * h));
    const T p = x < T(-4)   ? exp_poly(x, T(0), T(0.0083), T(1.269405), T(-4.167248))
                : x < T(-1) ? exp_poly(x, T(0), T(0.022333), T(1.376399), T(-3.95803))
                            : exp_poly(x, T(0.028461), T(0.086438), T(1.461098), T(-3.907731));
    ks_sc = h * p;
  }
  // Current ripples of length 1000 d50 and steepness 1/7, and grain roughness 2 d50.
  const T ks_rc = U > T(0) ? T(7.5) * (T(1000) * cell.d50 / T(7)) * (T(1) / T(7)) : T(0);
  const T ks_g = T(2) * cell.d50;

  LundFriction<T> f{};
  if (h > T(0)) {
    f.fc = current_friction((ks_rc + ks_g + ks_sc) / T(30), h);
    f.fc_skin = current_friction((ks_g + ks_sc) / T(30), h);
  }
  if (amplitude > T(0)) {
    f.fw = wave_friction(amplitude, ks_rw + ks_g + ks_sw);
    f.fw_skin = wave_friction(amplitude, ks_g + ks_sw);
  }
  const T rho = k.water_density, c = cell.cos_wave_current;
  f.tau_c = T(0.5) * rho * f.fc * U * U;
  f.tau_c_skin = T(0.5) * rho * f.fc_skin * U * U;
  f.tau_w = T(0.5) * rho * f.fw * Uw * Uw;
  f.tau_cw_mean = combine(f.tau_c, T(0.25) * rho * f.fw * Uw * Uw, c);
  f.tau_cw = combine(f.tau_c, f.tau_w, c);
  f.tau_cw_skin_mean = combine(f.tau_c_skin, T(0.25) * rho * f.fw_skin * Uw * Uw, c);
  f.tau_cw_skin = combine(f.tau_c_skin, T(0.5) * rho * f.fw_skin * Uw * Uw, c);
  return f;
}

// Bed and suspended load of one class over the friction of its cell.
template <class T>
LundRates<T> lund_rates(const LundCell<T>& cell, const LundFriction<T>& f,
                        const LundClass<T>& grain, const LundConstants<T>& k) {
  using namespace lund_detail;
  const T rho = k.water_density, h = cell.depth, ws = grain.fall_velocity;
  const T ustar_c = std::sqrt(f.fc / T(2)) * cell.speed;
  const T ustar_w = std::sqrt(f.fw / T(2)) * cell.orbital_velocity;
  const T sigma_c = mixing_factor(ws, ustar_c, T(3.5), T(0.4), T(2.9), T(1));
  const T sigma_w = mixing_factor(ws, ustar_w, T(1.5), T(0.15), T(0.65), T(1));
  T kc, kw;
  if (f.tau_c > T(0) && f.tau_w > T(0)) {
    const T x = f.tau_c / (f.tau_c + f.tau_w);
    const T sigma = x * sigma_c + (T(1) - x) * sigma_w;
    kc = T(0.4) * sigma / T(6);
    kw = T(0.4) * sigma / T(9.42);
  } else {
    kc = T(0.4) * sigma_c / T(6);
    kw = T(0.4) * sigma_w / T(9.42);
  }
  const T mixing = T(1e-6) * cell.dissipation + ustar_c * f.tau_c * kc * kc * kc +
                   ustar_w * f.tau_w * kw * kw * kw;
  LundRates<T> r{};
  r.diffusivity = std::max(h * std::cbrt(mixing / rho), T(1e-6));

  const T tau_cr = grain.critical_shear;
  const T weight = (k.sed_density - rho) * k.grav;  // submerged weight per unit volume
  const T shields_scale = weight * grain.diameter;
  const T theta_cr = tau_cr / shields_scale;
  const T theta_cw_mean = f.tau_cw_mean / shields_scale;
  const T theta_cw = f.tau_cw / shields_scale;
  if (theta_cw > T(0.2) * theta_cr) {
    r.reference_conc = T(0.0035) * std::exp(T(-0.3) * grain.dstar) * theta_cw_mean *
                       std::exp(T(-4.5) * theta_cr / theta_cw);
  }
  if (h > T(0) && ws > T(0)) {
    r.suspended_load = cell.speed * r.reference_conc * (r.diffusivity / ws) *
                       (T(1) - std::exp(-ws * h / r.diffusivity));
  }
  if (f.tau_cw_skin > T(0.2) * tau_cr) {
    r.bed_load = T(12) * std::sqrt(f.tau_c_skin / rho) * f.tau_cw_skin_mean *
                 std::exp(T(-4.5) * tau_cr / f.tau_cw_skin) / weight;
  }
  return r;
}

}  // namespace quenlo::physics
