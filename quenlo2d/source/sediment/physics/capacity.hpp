#pragma once
// The transport capacity formulas of one cell and class. Each gives the bed-load and the
// suspended-load rate, m^2/s (volume of sediment per unit width); the potential capacity
// concentration is the sum carried by the depth-averaged flow.
#include <algorithm>
#include <cmath>

#include "physics/lund_transport.hpp"

namespace quenlo2d {

inline constexpr float capacity_epsilon = 1.0e-15f;

// The flow, waves and bed of one cell as the formulas read them.
struct CapacityCell {
  float speed;             // U, m/s
  float depth;             // h, m
  float bed_shear;         // taub of the flow, N/m^2
  float manning;           // friction value of the cell as a Manning coefficient
  float d50, d90;          // bed grain sizes, m
  float orbital_velocity;  // Uw, m/s (0 without waves)
  float period;            // wave period, s
  float cos_angle;         // cosine of the angle between waves and current
  float sin_angle;
  float dissipation;  // wave-breaking dissipation
};

struct CapacityClass {
  float diameter;       // dk, m
  float dstar;          // D*
  float fall_velocity;  // ws, m/s
  float tau_cr;         // critical shear stress, N/m^2
  float hiding;         // hiding and exposure factor
};

struct CapacityConstants {
  float water_density = 1025.0f;
  float sed_density = 2650.0f;
  float grav = 9.81f;
  float bed_load_scale = 1.0f;
  float susp_load_scale = 1.0f;
  float watanabe_a = 0.5f;  // coefficient A of Watanabe's formula
  float submerged_gravity() const { return sed_density / water_density - 1.0f; }
};

struct LoadRates {
  float bed = 0.0f;        // qb, m^2/s, scaled
  float suspended = 0.0f;  // qs, m^2/s, scaled
};

// The depth-averaged concentration that carries a rate, kg/m^3.
inline float capacity_concentration(float rate, float sed_density, float speed, float depth) {
  return sed_density * rate / (speed * depth + capacity_epsilon);
}

// Formula 1: the non-equilibrium total-load capacity of Camenen and Larson under waves and
// current (see physics/lund_transport.hpp), in single precision with the program's gravity and
// bedform roughness always on. The friction belongs to the cell; the rates to each class.
using LundShear = quenlo::physics::lund::LundShear<float>;

struct LundRates {
  float bed_load = 0.0f;        // qb, m^2/s
  float suspended_load = 0.0f;  // qs, m^2/s
  float reference_conc = 0.0f;  // cR, volume fraction
  float diffusivity = 0.0f;     // sediment diffusivity, m^2/s
};

inline quenlo::physics::lund::LundCell<float> lund_cell(const CapacityCell& c,
                                                        const CapacityConstants& s) {
  return {.depth = c.depth,
          .current = c.speed,
          .orbital = c.orbital_velocity,
          .period = c.period,
          .angle = 0.0f,
          .rho_s = s.sed_density,
          .rho_w = s.water_density,
          .d50 = c.d50,
          .with_ripples = true,
          .gravity = s.grav};
}

inline LundShear lund_shear(const CapacityCell& c, const CapacityConstants& s) {
  return quenlo::physics::lund::lund_shear(lund_cell(c, s), std::abs(c.cos_angle));
}

// The unscaled rates of one class; its critical stress carries the hiding factor.
inline LundRates lund_class_rates(const CapacityCell& c, const LundShear& f, const CapacityClass& k,
                                  const CapacityConstants& s) {
  namespace lund = quenlo::physics::lund;
  const lund::LundCell<float> cell = lund_cell(c, s);
  const float tau_cr = k.hiding * k.tau_cr;
  const lund::LundSuspension<float> susp = lund::SUSPLUND(cell, f,
                                                          {.fall_velocity = k.fall_velocity,
                                                           .dstar = k.dstar,
                                                           .dissipation = c.dissipation,
                                                           .tau_critical = tau_cr,
                                                           .diameter = k.diameter});
  return {.bed_load = lund::BEDLUND(s.sed_density, s.water_density, f.tau_c_skin, f.tau_cwm_skin,
                                    f.tau_cwx_skin, tau_cr, s.grav),
          .suspended_load = susp.rate,
          .reference_conc = susp.reference_concentration,
          .diffusivity = susp.diffusivity};
}

inline LundRates lund_varnok_capacity(const CapacityCell& c, const CapacityClass& k,
                                      const CapacityConstants& s) {
  return lund_class_rates(c, lund_shear(c, s), k, s);
}

// Formula 2: van Rijn (1984, 1993, simplified 2007): the excess of the effective velocity over
// the critical velocity, with the waves' critical velocity and stirring when there are waves,
// each rate times its load scale factor. Under a current alone the d90 of the critical velocity
// is the class diameter itself.
LoadRates VAN_RIJN_POINT(const CapacityCell& c, const CapacityClass& k, const CapacityConstants& s);
LoadRates VAN_RIJN_POINT_WAVES(const CapacityCell& c, const CapacityClass& k,
                               const CapacityConstants& s);

// Formula 3: Watanabe (1987): a rate proportional to the excess of the bed stress (current and
// waves combined) over the critical stress, times the current speed. Returns the capacity
// concentration directly, kg/m^3; its suspended share comes from van Rijn.
float watanabe_concentration(const CapacityCell& c, const CapacityClass& k,
                             const CapacityConstants& s, bool waves);

// Formula 4: Soulsby and van Rijn (Soulsby 1997, sec. 10.5.4).
LoadRates soulsby_capacity(const CapacityCell& c, const CapacityClass& k,
                           const CapacityConstants& s, bool waves);

// Formula 5: Wu, Wang and Jia (2000), bed and suspended load of a graded bed from the bed
// shear stress; currents only.
LoadRates wu_capacity(const CapacityCell& c, const CapacityClass& k, const CapacityConstants& s);

}  // namespace quenlo2d
