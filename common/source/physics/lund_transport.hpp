#pragma once
// Sand transport capacity under current and waves for one cell and one grain size, after the
// Lund-CIRP formulas (Camenen and Larson 2005, 2007, 2008), with bedform and sheet-flow roughness,
// Soulsby's (1997) fall velocity and the Soulsby–Whitehouse threshold of motion.
//
// Every routine is a pure function of its arguments, templated on the precision, so that both
// programs evaluate the same formulas: the implicit program in single precision with its own
// gravity, the explicit one in double precision with the formulas' own 9.81 m/s². Units are SI:
// lengths m, velocities m/s, densities kg/m³, stresses N/m², angles rad, periods s. Rates are
// sediment volumes per unit width and time (m²/s); concentrations are volume fractions.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlo::physics::lund {

template <typename Real>
inline constexpr Real lund_gravity = Real(9.81);  // m/s²

// Dimensionless grain size D* = d50·cbrt(g·(s − 1)/ν²).
template <typename Real>
Real dimensionless_grain_size(Real d50, Real relative_density_minus_1, Real gravity, Real nu) {
  return std::cbrt(relative_density_minus_1 * gravity / (nu * nu)) * d50;
}

// Soulsby (1997) settling velocity of natural sand: ws = (ν/d)·(sqrt(10.36² + 1.049·D*³) − 10.36).
template <typename Real>
Real soulsby_fall_velocity(Real d50, Real dstar, Real nu) {
  return (nu / d50) *
         (std::sqrt(Real(1.049) * dstar * dstar * dstar + Real(107.32959999999999)) - Real(10.36));
}

// Soulsby–Whitehouse threshold Shields parameter, 0.3/(1 + 1.2·D*) + 0.055·(1 − exp(−0.02·D*)).
template <typename Real>
Real soulsby_critical_shields(Real dstar) {
  return Real(0.3) / (Real(1.2) * dstar + Real(1)) +
         Real(0.055) * (Real(1) - std::exp(Real(-0.02) * dstar));
}

// Hunt's (1979) explicit approximation of the linear dispersion relation.
template <typename Real>
struct Dispersion {
  Real wavelength = 0;      // L, m
  Real group_velocity = 0;  // Cg, m/s
  Real group_ratio = 0;     // n = Cg/C
};

template <typename Real>
Real hunt_wavelength(Real period, Real depth) {
  constexpr Real two_pi = Real(6.283185307179586);
  const Real omega = two_pi / period;
  const Real y = omega * omega * depth / lund_gravity<Real>;
  const Real p =
      Real(1) + y * (Real(0.66667) +
                     y * (Real(0.3555) +
                          y * (Real(0.16084) +
                               y * (Real(0.0632) +
                                    y * (Real(0.02174) +
                                         y * (Real(0.00654) +
                                              y * (Real(0.00171) +
                                                   y * (Real(0.00039) + y * Real(0.000111)))))))));
  const Real k = std::sqrt(y * (y + Real(1) / p) / (depth * depth));
  return two_pi / k;
}

template <typename Real>
Dispersion<Real> DISPD(Real period, Real depth) {
  Dispersion<Real> d;
  d.wavelength = hunt_wavelength(period, depth);
  const Real x = Real(12.566370614359172) * depth / d.wavelength;  // 2kh
  d.group_ratio = x >= Real(15) ? Real(0.5) : Real(0.5) * (Real(1) + x / std::sinh(x));
  d.group_velocity = d.group_ratio * d.wavelength / period;
  return d;
}

// Flow and sediment of one cell, as the Lund routines read them.
template <typename Real>
struct LundCell {
  Real depth = 0;                     // h, total water depth
  Real current = 0;                   // Uc, depth-averaged current speed
  Real orbital = 0;                   // Uw, amplitude of the near-bed orbital velocity
  Real period = 0;                    // T
  Real angle = 0;                     // φ, between waves and current
  Real rho_s = 2650;                  // sediment density
  Real rho_w = 1025;                  // water density
  Real d50 = 0;                       // median grain size
  bool with_ripples = true;           // add bedform roughness
  Real gravity = lund_gravity<Real>;  // m/s²
};

// Friction factors and bed shear stresses; the primed ones come from skin friction alone.
template <typename Real>
struct LundShear {
  Real tau_c = 0, tau_wm = 0, tau_wx = 0, tau_cwm = 0, tau_cwx = 0;
  Real tau_c_skin = 0, tau_cwm_skin = 0, tau_cwx_skin = 0;
  Real fc = 0, fw = 0, fcw = 0;
};

// Roughness lengths of one cell, m.
template <typename Real>
struct LundRoughness {
  Real excursion = 0;  // A, orbital excursion amplitude
  Real ripple_wave = 0, ripple_current = 0, grain = 0, sheet_wave = 0, sheet_current = 0;
};

template <typename Real>
LundRoughness<Real> lund_roughness(const LundCell<Real>& c) {
  const Real g = c.gravity;
  constexpr Real two_pi = Real(6.283185307179586);
  LundRoughness<Real> k;
  k.excursion = c.orbital > 0 ? c.period * c.orbital / two_pi : Real(0);
  const Real s1 = c.rho_s / c.rho_w - Real(1);
  if (c.with_ripples) {
    if (c.orbital > 0) {
      // Wave ripples from the mobility number (after Nielsen's ripple geometry).
      const Real psi = c.orbital * c.orbital / (s1 * g * c.d50);
      Real height = 0, length = 1;
      if (psi <= Real(10)) {
        height = Real(0.22) * k.excursion;
        length = Real(1.25) * k.excursion;
      } else if (psi <= Real(250)) {
        height = Real(2.8e-13) * std::pow(Real(250) - psi, Real(5)) * k.excursion;
        length = Real(1.4e-6) * std::pow(Real(250) - psi, Real(2.5)) * k.excursion;
      }
      k.ripple_wave = height > 0 ? Real(7.5) * height * (height / length) : Real(0);
    }
    if (c.current > 0) {
      const Real length = Real(1000) * c.d50;
      const Real height = length / Real(7);
      k.ripple_current = Real(7.5) * height * (height / length);
    }
  }
  k.grain = Real(2) * c.d50;
  if (c.orbital > 0 && c.period > 0) {
    const Real x = std::log(c.orbital / (s1 * g * c.period));
    Real p;
    if (x < Real(-5))
      p = (Real(0.03004) * x + Real(1.62956)) * x + Real(0.58184);
    else if (x < Real(-3))
      p = (Real(0.1411) * x + Real(2.70983)) * x + Real(3.23319);
    else
      p = ((Real(2.43875) * x + Real(19.85308)) * x + Real(56.02861)) * x + Real(51.59618);
    k.sheet_wave = std::exp(p) * k.excursion;
  }
  if (!(c.current <= Real(0.001) || c.depth < Real(0.001))) {
    const Real x = std::log(c.current * c.current / (s1 * g * c.depth));
    Real p;
    if (x < Real(-4))
      p = (Real(0.0083) * x + Real(1.269405)) * x - Real(4.167248);
    else if (x < Real(-1))
      p = (Real(0.022333) * x + Real(1.376399)) * x - Real(3.95803);
    else
      p = ((Real(0.028461) * x + Real(0.086438)) * x + Real(1.461098)) * x - Real(3.907731);
    k.sheet_current = std::exp(p) * c.depth;
  }
  return k;
}

// Current friction factor of a logarithmic profile over roughness height z0 = k/30.
template <typename Real>
Real current_friction_factor(Real z0, Real depth) {
  const Real a = Real(0.4) / (std::log(z0 / depth) + Real(1));
  return Real(2) * a * a;
}

// Swart's (1974) wave friction factor, with the relative roughness raised to at least 1.
template <typename Real>
Real swart_friction_factor(Real excursion, Real z0) {
  const Real r = std::max(excursion / (Real(30) * z0), Real(1));
  return std::exp(Real(5.2) * std::pow(r, static_cast<Real>(-0.194f)) - Real(5.98));
}

// Combined friction factor, weighted by the share of the current in the velocity.
template <typename Real>
Real combined_friction_factor(Real current, Real orbital, Real fc, Real fw) {
  const Real x =
      std::abs(current) > 0 ? std::abs(current) / (orbital + std::abs(current)) : Real(0);
  return x * fc + (Real(1) - x) * fw;
}

// Mean and maximum combined stresses from the current stress and the wave stresses.
template <typename Real>
Real combined_mean_stress(Real tau_c, Real tau_wm, Real cos_angle) {
  return std::sqrt(tau_wm * (tau_wm + Real(2) * tau_c * cos_angle) + tau_c * tau_c);
}
template <typename Real>
Real combined_max_stress(Real tau_c, Real tau_wx, Real cos_angle) {
  return std::sqrt(tau_c * tau_c + tau_wx * (Real(2) * tau_c * cos_angle + tau_wx));
}

// Bed shear stresses of the Lund formulas, with friction factors capped at 0.3, for the given
// |cosine| of the angle between waves and current.
template <typename Real>
LundShear<Real> lund_shear(const LundCell<Real>& c, Real cosine) {
  constexpr Real cap = Real(0.3);
  const LundRoughness<Real> k = lund_roughness(c);
  Real fc = 0, fc_skin = 0, fw = 0, fw_skin = 0;
  if (c.depth > 0) {
    const Real zc = k.ripple_current / 30 + k.grain / 30 + k.sheet_current / 30;
    const Real zc_skin = k.grain / 30 + k.sheet_current / 30;
    fc = std::min(current_friction_factor(zc, c.depth), cap);
    fc_skin = std::min(current_friction_factor(zc_skin, c.depth), cap);
  }
  if (k.excursion > 0) {
    const Real zw = k.ripple_wave / 30 + k.grain / 30 + k.sheet_wave / 30;
    const Real zw_skin = k.sheet_wave / 30 + k.grain / 30;
    fw = std::min(swart_friction_factor(k.excursion, zw), cap);
    fw_skin = std::min(swart_friction_factor(k.excursion, zw_skin), cap);
  }
  LundShear<Real> s;
  s.fc = fc;
  s.fw = fw;
  s.fcw = combined_friction_factor(c.current, c.orbital, fc, fw);
  const Real uc2 = c.current * c.current, uw2 = c.orbital * c.orbital;
  s.tau_c = Real(0.5) * c.rho_w * fc * uc2;
  s.tau_wm = Real(0.25) * c.rho_w * fw * uw2;
  s.tau_wx = Real(0.5) * c.rho_w * fw * uw2;
  s.tau_cwm = combined_mean_stress(s.tau_c, s.tau_wm, cosine);
  s.tau_cwx = combined_max_stress(s.tau_c, s.tau_wx, cosine);
  s.tau_c_skin = Real(0.5) * c.rho_w * fc_skin * uc2;
  const Real wm_skin = Real(0.25) * c.rho_w * fw_skin * uw2;
  const Real wx_skin = Real(0.5) * c.rho_w * fw_skin * uw2;
  s.tau_cwm_skin = std::sqrt((wm_skin + Real(2) * cosine * s.tau_c_skin) * wm_skin +
                             s.tau_c_skin * s.tau_c_skin);
  s.tau_cwx_skin = std::sqrt(wx_skin * (Real(2) * cosine * s.tau_c_skin + wx_skin) +
                             s.tau_c_skin * s.tau_c_skin);
  return s;
}

template <typename Real>
LundShear<Real> SHEARLUND(const LundCell<Real>& c) {
  return lund_shear(c, std::abs(std::cos(c.angle)));
}

// What the suspended-load formula needs beyond the cell.
template <typename Real>
struct LundSuspensionInput {
  Real fall_velocity = 0;  // ws
  Real dstar = 0;          // D*
  Real dissipation = 0;    // Db, wave-energy dissipation per unit bed area, W/m²
  Real tau_critical = 0;   // τcr
  Real diameter = 0;       // grain size of the Shields numbers, m; 0 takes the cell's d50
};

template <typename Real>
struct LundSuspension {
  Real reference_concentration = 0;  // cR
  Real diffusivity = 0;              // ε, m²/s
  Real rate = 0;                     // qs, with the sign of the current
  Real depth_factor = 0;             // F = (ε/ws)(1 − exp(−ws·h/ε)), m; 0 when not formed
  Real ustar_current = 0, ustar_wave = 0;
};

// Van Rijn-type mixing factor σ of the diffusivity for one forcing (current or waves), from the
// ratio of fall velocity to friction velocity.
template <typename Real>
Real mixing_factor(Real ws, Real ustar, Real low, Real low_gain, Real high_gain, Real power) {
  if (ustar <= 0) return Real(0);
  constexpr Real half_pi = std::numbers::pi_v<Real> / 2;
  const auto sine_power = [power](Real x) {
    const Real s = std::sin(half_pi * x);
    return power == Real(2) ? s * s : std::pow(s, power);
  };
  const Real ratio = ws / ustar;
  return ratio <= Real(1) ? low + low_gain * sine_power(ratio)
                          : Real(1) + high_gain * sine_power(ustar / ws);
}

// Reference concentration at the bed (Camenen and Larson 2008).
template <typename Real>
Real lund_reference_concentration(const LundCell<Real>& c, Real dstar, Real tau_cr, Real tau_cwm,
                                  Real tau_cwx, Real diameter) {
  const Real delta = (c.rho_s - c.rho_w) * c.gravity * diameter;
  const Real theta_cr = tau_cr / delta, theta_cwm = tau_cwm / delta, theta_cwx = tau_cwx / delta;
  if (theta_cwx <= Real(0.2) * theta_cr) return Real(0);
  return Real(0.0035) * std::exp(Real(-0.3) * dstar) * theta_cwm *
         std::exp(Real(-4.5) * theta_cr / theta_cwx);
}

// Depth-integrated diffusivity h·cbrt((kc³·τc·u*c + kb³·Db + kw³·τwx·u*w)/ρw), at least 1e-6.
template <typename Real>
Real lund_diffusivity(Real depth, Real rho_w, Real current_term, Real breaking_term,
                      Real wave_term) {
  const Real e = depth * std::cbrt((current_term + breaking_term + wave_term) / rho_w);
  return e >= Real(1e-6) ? e : Real(1e-6);  // also catches NaN
}

// Suspended load qs = Uc·cR·(ε/ws)·(1 − exp(−ws·h/ε)).
template <typename Real>
LundSuspension<Real> SUSPLUND(const LundCell<Real>& c, const LundShear<Real>& s,
                              const LundSuspensionInput<Real>& in) {
  LundSuspension<Real> out;
  out.ustar_current = std::sqrt(Real(0.5) * s.fc * c.current * c.current);
  out.ustar_wave = std::sqrt(Real(0.5) * s.fw * c.orbital * c.orbital);
  const Real ws = in.fall_velocity;
  const Real sigma_c =
      mixing_factor(ws, out.ustar_current, Real(0.4), Real(3.5), Real(2.9), Real(2));
  const Real sigma_w =
      mixing_factor(ws, out.ustar_wave, Real(0.15), Real(1.5), Real(0.65), Real(2));
  Real kc = Real(0.4) * sigma_c / Real(6), kw = Real(0.4) * sigma_w / Real(9.42);
  if (s.tau_c > 0 && s.tau_wx > 0) {
    const Real x = s.tau_c / (s.tau_c + s.tau_wx);
    const Real sigma = x * sigma_c + (Real(1) - x) * sigma_w;
    kc = Real(0.4) * sigma / Real(6);
    kw = Real(0.4) * sigma / Real(9.42);
  }
  constexpr Real kb3 = Real(1.0000000000000002e-06);  // 0.01³
  out.diffusivity =
      lund_diffusivity(c.depth, c.rho_w, kc * kc * kc * s.tau_c * out.ustar_current,
                       kb3 * in.dissipation, kw * kw * kw * s.tau_wx * out.ustar_wave);
  out.reference_concentration = lund_reference_concentration(
      c, in.dstar, in.tau_critical, s.tau_cwm, s.tau_cwx, in.diameter > 0 ? in.diameter : c.d50);
  const Real eps = out.diffusivity;
  if (c.depth > 0 && eps > 0 && ws > 0) {
    out.depth_factor = (eps / ws) * (Real(1) - std::exp(-ws * c.depth / eps));
    out.rate = c.current * out.reference_concentration * out.depth_factor;
  }
  return out;
}

// Bed load qb = 12·sqrt(τ/ρw)·τm·exp(−4.5·τcr/τx)/((ρs − ρw)·g), zero below a fifth of the
// threshold. The caller chooses the current, mean and maximum stresses.
template <typename Real>
Real BEDLUND(Real rho_s, Real rho_w, Real tau_current, Real tau_mean, Real tau_max, Real tau_cr,
             Real gravity = lund_gravity<Real>) {
  if (tau_max <= Real(0.2) * tau_cr) return Real(0);
  return Real(12) * std::sqrt(tau_current / rho_w) * tau_mean *
         std::exp(Real(-4.5) * tau_cr / tau_max) / ((rho_s - rho_w) * gravity);
}

// The whole Lund capacity of one cell from its wave height and period.
template <typename Real>
struct LundCapacity {
  Real total = 0, bed = 0, suspended = 0;  // qt, qb, qs after the scale factors
  Real depth_factor = 0, reference_concentration = 0, fall_velocity = 0;
  Real ustar_current = 0, ustar_wave = 0;
};

template <typename Real>
struct LundWaves {
  Real height = 0, period = 0, dissipation = 0, angle = 0;
};

template <typename Real>
LundCapacity<Real> LUNDVARNOK(const LundWaves<Real>& waves, Real current, Real depth, Real d50,
                              Real nu, Real rho_w, Real rho_s, bool with_ripples, Real bed_scale,
                              Real susp_scale) {
  const Real gs = static_cast<Real>(9.81f);
  LundCell<Real> c{.depth = depth,
                   .current = current,
                   .orbital = 0,
                   .period = waves.period,
                   .angle = waves.angle,
                   .rho_s = rho_s,
                   .rho_w = rho_w,
                   .d50 = d50,
                   .with_ripples = with_ripples};
  if (waves.period > 0) {
    const Real length = hunt_wavelength(waves.period, depth);
    c.orbital = waves.period * (waves.height * Real(0.5) * gs) / length /
                std::cosh(Real(6.283185307179586) * depth / length);
  }
  const Real dstar = dimensionless_grain_size(d50, (rho_s - rho_w) / rho_w, gs, nu);
  LundCapacity<Real> out;
  out.fall_velocity = soulsby_fall_velocity(d50, dstar, nu);
  const Real tau_cr = soulsby_critical_shields(dstar) * (rho_s - rho_w) * gs * d50;
  const LundShear<Real> s = SHEARLUND(c);
  const LundSuspension<Real> susp = SUSPLUND(c, s,
                                             {.fall_velocity = out.fall_velocity,
                                              .dstar = dstar,
                                              .dissipation = waves.dissipation,
                                              .tau_critical = tau_cr});
  out.reference_concentration = susp.reference_concentration;
  out.depth_factor = susp.depth_factor;
  out.ustar_current = susp.ustar_current;
  out.ustar_wave = susp.ustar_wave;
  const Real qb = BEDLUND(rho_s, rho_w, s.tau_c_skin, s.tau_cwm_skin, s.tau_cwx_skin, tau_cr);
  out.suspended = susp.rate * susp_scale;
  out.bed = qb * bed_scale;
  out.total = out.suspended + out.bed;
  return out;
}

}  // namespace quenlo::physics::lund
