/*
 * Computes how much sediment of one size class the flow can carry at a point, by four alternative
 * formulas. Each sets the flow's speed or bed shear against a critical value multiplied by the
 * class's hiding factor, and nothing moves below that threshold. Van Rijn, Soulsby and Wu give
 * suspended and bed load separately, each with its own scale factor, while Watanabe gives a single
 * concentration. Nothing is kept between calls.
 */
#include "sediment/physics/capacity.hpp"

#include <numbers>

namespace quenlo2d {

namespace {

// Critical depth-averaged velocity of a current (van Rijn 1984).
float current_critical_velocity(float d, float h, float d90) {
  // The formula changes at 0.5 mm, so d must be in metres. The logarithm is positive only while
  // the depth exceeds a quarter of d90.
  return d < 0.0005f ? 0.19f * std::pow(d, 0.1f) * std::log10(4.0f * h / d90)
                     : 8.5f * std::pow(d, 0.6f) * std::log10(4.0f * h / d90);
}

LoadRates van_rijn_rates(const CapacityCell& c, const CapacityClass& k, const CapacityConstants& s,
                         bool waves) {
  const float s1g = s.submerged_gravity() * s.grav;
  const float d = k.diameter, U = c.speed, h = c.depth;
  float critical = 0.0f, effective = U;
  if (waves) {
    const float current = current_critical_velocity(d, h, c.d90);
    const float T = c.period;
    const float wave = d < 0.0005f
                           ? 0.24f * std::pow(s1g, 0.66f) * std::pow(d, 0.33f) * std::pow(T, 0.33f)
                           : 0.95f * std::pow(s1g, 0.57f) * std::pow(d, 0.43f) * std::pow(T, 0.14f);
    // Weighs the current and wave thresholds by their share of the motion: a speed of 0.6 and an
    // orbital velocity of 0.2 give beta = 0.75. In still water the 1e-20 avoids 0/0 and beta is 0.
    const float beta = U / (U + c.orbital_velocity + 1.0e-20f);
    critical = beta * current + (1.0f - beta) * wave;
    effective = U + 0.4f * c.orbital_velocity;
  } else {
    // Without waves the class diameter also stands in for d90.
    critical = current_critical_velocity(d, h, d);
  }
  // Floored at zero because a negative number to a fractional power is NaN. Both rates below also
  // carry the factor U, so waves without a current move nothing.
  const float mobility = std::max((effective - k.hiding * critical) / std::sqrt(s1g * d), 0.0f);
  LoadRates q;
  q.suspended =
      s.susp_load_scale * 0.012f * d * U * std::pow(mobility, 2.4f) * std::pow(k.dstar, -0.6f);
  q.bed = s.bed_load_scale * 0.015f * U * h * std::pow(d / h, 1.2f) * std::pow(mobility, 1.5f);
  return q;
}

}  // namespace

LoadRates VAN_RIJN_POINT(const CapacityCell& c, const CapacityClass& k,
                         const CapacityConstants& s) {
  return van_rijn_rates(c, k, s, false);
}

LoadRates VAN_RIJN_POINT_WAVES(const CapacityCell& c, const CapacityClass& k,
                               const CapacityConstants& s) {
  return van_rijn_rates(c, k, s, true);
}

float watanabe_concentration(const CapacityCell& c, const CapacityClass& k,
                             const CapacityConstants& s, bool waves) {
  float tau = c.bed_shear;
  if (waves) {
    const float amplitude = c.period * c.orbital_velocity / (2.0f * std::numbers::pi_v<float>);
    const float ks = 2.5f * c.d50;
    // The ratio is held at 1 or more, which caps the friction factor at exp(-0.8), about 0.45, and
    // avoids dividing by zero when there is no orbital motion.
    const float fw = std::exp(5.5f * std::pow(std::max(amplitude / ks, 1.0f), -0.2f) - 6.3f);
    const float tau_w = 0.5f * s.water_density * fw * c.orbital_velocity * c.orbital_velocity;
    // Current and wave stresses add as vectors: the wave part is split along and across the
    // current before the length is taken.
    const float along = c.bed_shear + tau_w * c.cos_angle;
    const float across = tau_w * c.sin_angle;
    tau = std::sqrt(along * along + across * across);
  }
  const float rate = s.watanabe_a / (s.water_density * s.grav) *
                     std::max(tau - k.hiding * k.tau_cr, 0.0f) * c.speed;
  return capacity_concentration(rate, s.sed_density, c.speed, c.depth);
}

LoadRates soulsby_capacity(const CapacityCell& c, const CapacityClass& k,
                           const CapacityConstants& s, bool waves) {
  const float s1gd = s.submerged_gravity() * s.grav * k.diameter;
  const float h = c.depth, d = k.diameter;
  const float critical = current_critical_velocity(d, h, c.d90);
  const float a_bed = 0.005f * h * std::pow(d / h, 1.2f) / std::pow(s1gd, 1.2f);
  const float a_susp = 0.012f * d * std::pow(k.dstar, -0.6f) / std::pow(s1gd, 1.2f);
  const float a_total = a_bed + a_susp;
  float stirring = c.speed;
  if (waves) {
    // Drag coefficient of the current over a roughness length of 0.6 mm.
    constexpr float z0 = 0.0006f;
    // min(h, z0) keeps the logarithm from going negative in very shallow water. At a depth of 1 m
    // the drag coefficient comes to about 0.0039.
    const float cd_root = 0.4f / (std::log(h / std::min(h, z0)) - 1.0f);
    const float cd = h <= z0 ? 0.16f : cd_root * cd_root;
    const float urms = c.orbital_velocity / std::numbers::sqrt2_v<float>;
    stirring = std::sqrt(c.speed * c.speed + 0.018f / cd * urms * urms);
  }
  const float q =
      c.speed * a_total * std::pow(std::max(stirring - k.hiding * critical, 0.0f), 2.4f);
  LoadRates rates;
  // The total is split by each load's share of a_total, so with both scale factors at 1 the two
  // rates add up to q.
  rates.suspended = s.susp_load_scale * q * a_susp / a_total;
  rates.bed = s.bed_load_scale * q * (1.0f - a_susp / a_total);
  return rates;
}

LoadRates wu_capacity(const CapacityCell& c, const CapacityClass& k, const CapacityConstants& s) {
  const float d = k.diameter;
  const float critical = 0.03f * s.grav * (s.sed_density - s.water_density) * d * k.hiding;
  LoadRates q;
  // At or below the threshold the rates are returned as LoadRates sets them up.
  if (c.bed_shear <= critical) return q;
  const float scale = std::sqrt(s.submerged_gravity() * s.grav * d * d * d);
  const float grain_ratio = std::pow(d, 1.0f / 6.0f) / 20.0f / c.manning;
  // Only the grain part of the shear drives the bed load, so x can be negative above the
  // threshold: a grain_ratio of 0.5 at twice the critical shear gives 0.354 * 2 - 1, about -0.29.
  // Suspended load uses the full shear and can still occur.
  const float x = std::pow(grain_ratio, 1.5f) * c.bed_shear / critical - 1.0f;
  const float y = (c.bed_shear / critical - 1.0f) * c.speed / k.fall_velocity;
  if (x > capacity_epsilon) q.bed = s.bed_load_scale * 0.0053f * scale * std::pow(x, 2.2f);
  if (y > capacity_epsilon) q.suspended = s.susp_load_scale * 2.62e-5f * scale * std::pow(y, 1.74f);
  return q;
}

}  // namespace quenlo2d
