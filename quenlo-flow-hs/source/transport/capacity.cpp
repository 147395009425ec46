/*
 * Computes how much sediment a flow, with or without waves, can carry in one cell, by several
 * alternative formula sets. The functions keep no state: grain_constants prepares the sediment
 * constants once, and the Wu, van Rijn and Watanabe formulas read them with the cell's depth and
 * velocities. The two Lund sets work in steps, a shear function first, whose stresses and friction
 * factors then feed the matching suspension function and the bed-load function. Both sets share
 * release_shear and suspension_from and differ in their caps, thresholds and mixing weights.
 * Fractional powers are taken of clamped excesses, because a negative base would give NaN.
 */
#include "transport/capacity.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flowhs {

namespace qp = quenlo::physics::lund;

namespace {

// The published fits were tuned in single precision; their constants keep those values.
constexpr double single(float value) { return static_cast<double>(value); }

}  // namespace

// The assignments build on each other: relative density gives the dimensionless grain size, which
// gives the critical Shields number and from that the critical stress, so their order matters.
// Densities of 2650 and 1025 give a relative density of 1625/1025 = 1.585. Viscosity is not a
// parameter and keeps the struct's default.
GrainConstants grain_constants(double d50, double sediment_density, double water_density,
                               double gravity, double given_fall_velocity,
                               double a_coefficient_watanabe, bool waves_on) {
  GrainConstants g;
  g.d50 = d50;
  g.sediment_density = sediment_density;
  g.water_density = water_density;
  g.gravity = gravity;
  g.submerged_relative_density = (sediment_density - water_density) / water_density;
  g.dstar = qp::dimensionless_grain_size(d50, g.submerged_relative_density, gravity,
                                         g.kinematic_viscosity);
  g.shields_critical = qp::soulsby_critical_shields(g.dstar);
  g.tau_critical = (sediment_density - water_density) * g.shields_critical * gravity * d50;
  // Zero or a negative value means that no fall velocity was given, and the formula is used.
  g.fall_velocity = given_fall_velocity > 0.0
                        ? given_fall_velocity
                        : qp::soulsby_fall_velocity(d50, g.dstar, g.kinematic_viscosity);
  g.a_coefficient_watanabe = a_coefficient_watanabe;
  g.waves_on = waves_on;
  return g;
}

// Needs a positive depth, Manning coefficient and grain size, since each is divided by. The
// threshold and the bed stress are compared first; above the threshold both loads are scaled by
// the same grain-size term.
LoadRates WUCAPAC(const GrainConstants& g, double depth, double speed, double manning_n) {
  const double rho_s = g.sediment_density, rho_w = g.water_density, d50 = g.d50;
  const double tau_cr = g.gravity * (rho_s - rho_w) * d50 * single(0.03f);
  // With n = 0.025, a depth of 1 m, a speed of 1 m/s, ρw = 1025 and g = 9.8 this is 9.8 · 0.000625
  // · 1025 = 6.28 N/m². For a grain of 0.0002 m and ρs = 2650 the threshold above is about 0.096
  // N/m².
  const double tau_b =
      g.gravity * manning_n * manning_n / std::pow(depth, single(0.33333f)) * rho_w * speed * speed;
  if (tau_cr > tau_b) return {};
  const double scale = std::sqrt(d50 * d50 * d50 * g.submerged_relative_density * g.gravity);
  const double grain_n = std::pow(d50, 0.166667) / 20.0;  // Strickler's grain roughness
  LoadRates r;
  // The early return does not make this bracket positive: the grain share (grain_n/n)^1.5 can pull
  // the stress ratio back under 1, so the clamp is still needed. For the 0.0002 m grain and n =
  // 0.025 the share is about 0.34.
  r.bed = single(0.0053f) *
          std::pow(std::max(std::pow(grain_n / manning_n, 1.5) * tau_b / tau_cr - 1.0, 0.0),
                   single(2.2f)) *
          scale;
  // Zhang's settling velocity.
  const double a = single(13.95f) * g.kinematic_viscosity / d50;
  // Positive as long as the sediment is denser than water, which the division by ws below relies
  // on.
  const double ws = std::sqrt(a * a + (rho_s / rho_w - 1.0) * single(1.09f) * g.gravity * d50) - a;
  r.suspended = single(2.62e-5f) *
                std::pow(std::max((tau_b / tau_cr - 1.0) * speed / ws, 0.0), single(1.74f)) * scale;
  return r;
}

// Weighs a critical velocity for current alone and one for waves alone by their share of the
// motion, then drives both loads from the excess over that blend. Both loads carry the current as
// a factor, so waves over still water move nothing here.
LoadRates VANRIJN(const GrainConstants& g, double depth, double current, double orbital,
                  double period) {
  const double d50 = g.d50;
  const double sg = g.submerged_relative_density * g.gravity;
  const double log_term = std::log10(12.0 * depth / 3.0 / d50);
  double critical_current, critical_wave;
  // A grain of exactly 0.0005 m takes the coarse branch. The wave term has the period to a
  // positive power, so a zero period gives a zero critical wave velocity.
  if (d50 < single(0.0005f)) {
    critical_current = std::pow(d50, single(0.1f)) * single(0.19f) * log_term;
    critical_wave = std::pow(sg, single(0.66f)) * single(0.24f) * std::pow(d50, single(0.33f)) *
                    std::pow(period, single(0.33f));
  } else {
    critical_current = std::pow(d50, single(0.6f)) * 8.5 * log_term;
    critical_wave = std::pow(sg, single(0.57f)) * single(0.95f) * std::pow(d50, single(0.43f)) *
                    std::pow(period, single(0.14f));
  }
  // The tiny constant avoids 0/0 when current and orbital velocity are both zero. A current of 0.6
  // and an orbital velocity of 0.2 give beta = 0.75, so the critical velocity is three quarters
  // current and one quarter wave.
  const double beta = current / (current + single(1e-20f) + orbital);
  const double critical = (1.0 - beta) * critical_wave + beta * critical_current;
  const double mobility =
      std::max(((orbital * single(0.4f) + current) - critical) / std::sqrt(sg * d50), 0.0);
  LoadRates r;
  r.suspended = single(0.012f) * current * d50 * std::pow(mobility, single(2.4f)) *
                std::pow(g.dstar, -single(0.6f));
  r.bed = std::pow(mobility, 1.5) * current * single(0.015f) * depth *
          std::pow(d50 / depth, single(1.2f));
  return r;
}

// Takes the critical stress as an argument and does not read g.tau_critical. The logarithm is
// squared in a divisor, so the depth must differ from ks/12, where it is zero.
WatanabeResult WATANABECAPAC(const GrainConstants& g, double depth, double current, double orbital,
                             double period, double angle, double tau_critical) {
  const double rho_w = g.water_density;
  const double ks = 2.5 * g.d50;
  const double log_term = std::log10(12.0 * depth / ks);
  const double tau_c =
      (single(0.24f) / (log_term * log_term)) * (rho_w * 0.125) * current * current;
  WatanabeResult r;
  double tau = tau_c;
  r.stress = tau_c;
  if (g.waves_on) {
    constexpr double pi = std::numbers::pi;
    // Orbital excursion over roughness, held at 1 or more. Without the floor a zero period would
    // divide by zero in the exponent; at the floor fw is exp(5.5 − 6.3) = 0.45.
    const double relative = std::max((period * orbital / (pi + pi)) / ks, 1.0);
    const double fw = std::exp(5.5 / std::pow(relative, single(0.2f)) - single(6.3f));
    const double tau_w = orbital * orbital * 0.5 * rho_w * fw;
    // Soulsby's (1997) mean stress of waves and current together.
    const double tau_m =
        (1.0 + single(1.2f) * std::pow(tau_w / (tau_c + single(1e-20f) + tau_w), single(3.2f))) *
        tau_c;
    // The reported stress is the mean one, while the load below uses the maximum.
    r.stress = tau_m;
    // The wave stress is split across and along the current and added as a vector. At angle 0 the
    // maximum is tau_w + tau_m; at a right angle it is the root of the sum of their squares.
    const double across = tau_w * std::sin(angle), along = tau_w * std::cos(angle) + tau_m;
    tau = std::sqrt(across * across + along * along);
  }
  r.total = std::max(tau - tau_critical, 0.0) * g.a_coefficient_watanabe *
            (single(1e-20f) + current) / (rho_w * g.gravity);
  return r;
}

double BEDLOADVANRIJN84(double stress) { return 0.0 / std::pow(stress, single(0.3f)); }

namespace {

// Shear stresses of the release and variant sets, which have no skin-friction part.
// `current_cap` bounds fc; `fw_threshold` > 0 sets fw = 0.3 below that relative roughness.
LundShear release_shear(const LundCell& c, double current_cap, double fw_threshold) {
  // Each friction factor stays zero when its depth or orbital excursion is not positive, so the
  // stresses built on it vanish too. The roughness heights are divided by 30 to give the
  // zero-velocity levels zc and zw.
  const auto k = qp::lund_roughness(c);
  double fc = 0.0, fw = 0.0;
  if (c.depth > 0.0) {
    const double zc = k.sheet_current / 30 + k.ripple_current / 30 + k.grain / 30;
    fc = std::min(qp::current_friction_factor(zc, c.depth), current_cap);
  }
  if (k.excursion > 0.0) {
    const double zw = k.ripple_wave / 30 + k.grain / 30 + k.sheet_wave / 30;
    // Excursion over the total wave roughness, as zw is a thirtieth of it. With a threshold of
    // 1.57, an excursion of 0.03 m over 0.02 m of roughness gives 1.5 and so fw = 0.3.
    const double r = k.excursion / (30.0 * zw);
    if (fw_threshold > 0.0 && r < fw_threshold)
      fw = 0.3;
    else
      fw = std::min(qp::swart_friction_factor(k.excursion, zw), 0.3);
  }
  LundShear s;
  s.fc = fc;
  s.fw = fw;
  s.fcw = qp::combined_friction_factor(c.current, c.orbital, fc, fw);
  // The absolute value makes waves with and against the current count alike.
  const double cosine = std::abs(std::cos(c.angle));
  s.tau_c = 0.5 * c.rho_w * fc * c.current * c.current;
  s.tau_wm = 0.25 * c.rho_w * fw * c.orbital * c.orbital;
  s.tau_wx = 0.5 * c.rho_w * fw * c.orbital * c.orbital;
  s.tau_cwm = qp::combined_mean_stress(s.tau_c, s.tau_wm, cosine);
  s.tau_cwx = qp::combined_max_stress(s.tau_c, s.tau_wx, cosine);
  return s;
}

// kc and kw are cubed in here, but kb3 must arrive already cubed.
LundSuspension suspension_from(const LundCell& c, const LundShear& s, const LundSuspensionInput& in,
                               double kc, double kw, double kb3) {
  LundSuspension out;
  out.ustar_current = std::sqrt(0.5 * s.fc * c.current * c.current);
  out.ustar_wave = std::sqrt(0.5 * s.fw * c.orbital * c.orbital);
  out.diffusivity =
      qp::lund_diffusivity(c.depth, c.rho_w, kc * kc * kc * s.tau_c * out.ustar_current,
                           kb3 * in.dissipation, kw * kw * kw * s.tau_wx * out.ustar_wave);
  out.reference_concentration =
      qp::lund_reference_concentration(c, in.dstar, in.tau_critical, s.tau_cwm, s.tau_cwx, c.d50);
  const double eps = out.diffusivity, ws = in.fall_velocity;
  if (c.depth > 0.0 && eps > 0.0 && ws > 0.0) {
    // The integral over the depth of a concentration that decays as exp(−ws·z/eps). With eps =
    // 0.01, ws = 0.02 and a depth of 1 m it is 0.5 · (1 − e^−2) = 0.43 m. The test above keeps
    // both divisors positive.
    out.depth_factor = (eps / ws) * (1.0 - std::exp(-ws * c.depth / eps));
    out.rate = c.current * out.reference_concentration * out.depth_factor;
  }
  return out;
}

}  // namespace

// An infinite cap leaves fc unbounded and a zero threshold switches the fixed 0.3 off; fw is still
// capped at 0.3.
LundShear SHEARLUNDR(const LundCell& c) { return release_shear(c, HUGE_VAL, 0.0); }

LundSuspension SUSPLUNDR(const LundCell& c, const LundShear& s, const LundSuspensionInput& in) {
  const double ws = in.fall_velocity;
  const double ustar_c = std::sqrt(0.5 * s.fc * c.current * c.current);
  const double ustar_w = std::sqrt(0.5 * s.fw * c.orbital * c.orbital);
  const double sigma_c = qp::mixing_factor(ws, ustar_c, 0.7, 3.6, 3.3, 2.5);
  const double sigma_w = qp::mixing_factor(ws, ustar_w, 0.09, 1.4, 0.49, 2.5);
  double kc = 0.4 * sigma_c / 6.0, kw = 0.4 * sigma_w / 6.0;
  if (c.current > 0.0 && c.orbital > 0.0) {
    // The fifth power lets waves dominate the blend: equal velocities give x = 0.5^5 = 0.03, so
    // about 97 % of the factor comes from the waves. With just one of the motions present, kc and
    // kw keep their separate values.
    const double x = std::pow(c.current / (c.orbital + c.current), 5.0);
    kc = kw = 0.4 * (x * sigma_c + (1.0 - x) * sigma_w) / 6.0;
  }
  LundSuspension out = suspension_from(c, s, in, kc, kw, 4.913000000000001e-06);  // 0.017³
  out.depth_factor = 0.0;  // this set reports no depth factor or friction velocities
  out.ustar_current = out.ustar_wave = 0.0;
  return out;
}

double BEDLUNDR(double rho_s, double rho_w, double tau_current, double tau_mean, double tau_max,
                double tau_cr) {
  return qp::BEDLUND(rho_s, rho_w, tau_current, tau_mean, tau_max, tau_cr);
}

LundShear BSHEARLUND(const LundCell& c) { return release_shear(c, 0.05, single(1.57f)); }

LundSuspension BSUSPLUND(const LundCell& c, const LundShear& s, const LundSuspensionInput& in) {
  const double ws = in.fall_velocity;
  const double ustar_c = std::sqrt(0.5 * s.fc * c.current * c.current);
  const double ustar_w = std::sqrt(0.5 * s.fw * c.orbital * c.orbital);
  // At 0.01 m/s or slower both mixing factors are zero, so kc and kw vanish and wave breaking is
  // the one source of diffusivity left.
  const bool fine = ws <= 0.01;
  const double sigma_c = fine ? 0.0 : qp::mixing_factor(ws, ustar_c, 0.4, 3.5, 2.9, 2.0);
  const double sigma_w = fine ? 0.0 : qp::mixing_factor(ws, ustar_w, 0.15, 1.5, 0.65, 2.0);
  double kc = 0.4 * sigma_c / 6.0, kw = 0.4 * sigma_w / 9.42;
  if (c.current > 0.0 && c.orbital > 0.0) {
    // The weight is a share of stress here, not of velocity as in SUSPLUNDR. The blended factor is
    // common to both, but kc and kw keep their own divisors.
    const double x = s.tau_c / (s.tau_c + s.tau_wx);
    const double sigma = x * sigma_c + (1.0 - x) * sigma_w;
    kc = 0.4 * sigma / 6.0;
    kw = 0.4 * sigma / 9.42;
  }
  LundSuspension out = suspension_from(c, s, in, kc, kw, 1.0000000000000002e-06);
  // Cleared after suspension_from has used the depth factor, so the rate is unaffected.
  out.depth_factor = 0.0;
  out.ustar_current = out.ustar_wave = 0.0;
  return out;
}

double BBEDLUND(double rho_s, double rho_w, double tau_current, double tau_mean, double tau_max,
                double tau_cr) {
  return qp::BEDLUND(rho_s, rho_w, tau_current, tau_mean, tau_max, tau_cr);
}

double WAVELENGTH(double period, double depth, double gravity) {
  if (depth <= 0.01 || period <= 3.0) return 1.0;
  constexpr double two_pi = 2.0 * std::numbers::pi;
  const double x = (two_pi / period) * depth / std::sqrt(gravity * depth);
  return two_pi * depth / (x * x * std::pow(1.0 - std::exp(-std::pow(x, 2.5)), -0.4));
}

}  // namespace flowhs
