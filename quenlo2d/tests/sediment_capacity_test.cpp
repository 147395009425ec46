/*
 * Checks the grain properties and five sediment capacity formulas at a single point, without a
 * grid or a model run. Two helpers build the inputs: one turns a diameter into a grain class, the
 * other gives a steady channel flow. The tests pass both, with a set of constants, to each formula
 * and compare the result with a fixed number, with zero, or with the same flow under waves. Four
 * of the formulas return bed and suspended rates, while the Watanabe one returns a concentration
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/physics/capacity.hpp"
#include "sediment/physics/grains.hpp"

namespace quenlo2d {
namespace {

constexpr float nu = 1.0e-6f, g = 9.81f;

// A grain of the given diameter with its class constants, hiding off.
CapacityClass sand(float d, const CapacityConstants& s) {
  // The dimensionless size comes first because both the fall velocity and the critical stress take
  // it.
  const float dstar = dimensionless_grain_size(d, s.submerged_gravity(), g, nu);
  return {d, dstar, fall_velocity_soulsby(d, dstar, nu),
          critical_shear_stress(d, dstar, g, s.sed_density, s.water_density), 1.0f};
}

// A uniform channel flow with Manning friction: U = 1 m/s, h = 2 m, n = 0.025.
CapacityCell channel(float d50) {
  const float U = 1.0f, h = 2.0f, n = 0.025f;
  // With these numbers the stress is 1025 * 9.81 * 0.000625 / 1.26, about 4.99 N/m². The density
  // is written out, so it does not follow a change in CapacityConstants.
  const float taub = 1025.0f * g * n * n * U * U / std::cbrt(h);
  // The values are positional and must keep the field order of CapacityCell.
  return {U, h, taub, n, d50, 2.5f * d50, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

TEST(GrainProperties, MatchPublishedValues) {
  // About 1.585, which with 0.2 mm grains gives the dimensionless size of 4.99 expected below.
  const float s1 = 2650.0f / 1025.0f - 1.0f;
  const float d = 2.0e-4f;
  const float dstar = dimensionless_grain_size(d, s1, g, nu);
  EXPECT_NEAR(dstar, 4.99f, 0.01f);
  EXPECT_NEAR(fall_velocity_soulsby(d, dstar, nu), 0.025f, 0.001f);
  const WuFallCoefficients wu = FALL_VELOCITY_COEFS(0.7f, nu);
  EXPECT_NEAR(wu.n, 1.33f, 1e-5);
  EXPECT_NEAR(fall_velocity_wu(wu, d, dstar), 0.019f, 0.001f);
  // Soulsby (1997), fig. 7: the threshold Shields number is about 0.048 at D* = 5, and it
  // tends to 0.055 for coarse grains.
  EXPECT_NEAR(critical_shields(dstar), 0.048f, 0.001f);
  EXPECT_NEAR(critical_shields(1000.0f), 0.055f, 0.001f);
  // The size is passed apart from the diameter, so the limit of a vanishing dimensionless size can
  // be tested while d stays at 0.2 mm.
  EXPECT_NEAR(fall_velocity_soulsby(d, 1.0e-4f, nu), 0.0f, 1e-9);
}

// The equilibrium concentration of 0.2 mm sand in the channel by each formula.
TEST(CapacityFormulas, GiveTheChannelConcentrations) {
  const CapacityConstants s;
  const CapacityClass k = sand(2.0e-4f, s);
  const CapacityCell c = channel(2.0e-4f);
  // The 1.0 and 2.0 repeat the speed and depth set in channel() and must change with them.
  auto conc = [&](float rate) { return capacity_concentration(rate, s.sed_density, 1.0f, 2.0f); };
  const auto lund = lund_varnok_capacity(c, k, s);
  const LoadRates vr = VAN_RIJN_POINT(c, k, s);
  const LoadRates so = soulsby_capacity(c, k, s, false);
  const LoadRates wu = wu_capacity(c, k, s);
  // The tolerances are about 2 % of each value, while the formulas themselves differ by more than
  // a factor of two, from 0.256 to 0.588.
  EXPECT_NEAR(conc(lund.bed_load + lund.suspended_load), 0.588f, 0.012f);
  EXPECT_NEAR(conc(vr.bed + vr.suspended), 0.427f, 0.009f);
  EXPECT_NEAR(watanabe_concentration(c, k, s, false), 0.319f, 0.007f);
  EXPECT_NEAR(conc(so.bed + so.suspended), 0.533f, 0.011f);
  EXPECT_NEAR(conc(wu.bed + wu.suspended), 0.256f, 0.006f);
}

TEST(CapacityFormulas, StillWaterAndScaleFactorsCarryNothing) {
  CapacityConstants s;
  const CapacityClass k = sand(2.0e-4f, s);
  CapacityCell still = channel(2.0e-4f);
  still.speed = 0.0f;
  // The cell stores its bed stress separately from its speed, so still water needs both set to
  // zero.
  still.bed_shear = 0.0f;
  const auto lund = lund_varnok_capacity(still, k, s);
  EXPECT_EQ(lund.bed_load + lund.suspended_load, 0.0f);
  EXPECT_EQ(VAN_RIJN_POINT(still, k, s).bed, 0.0f);
  EXPECT_EQ(watanabe_concentration(still, k, s, false), 0.0f);
  EXPECT_EQ(soulsby_capacity(still, k, s, false).suspended, 0.0f);
  CapacityCell at_threshold = channel(2.0e-4f);
  // This is the stress at a Shields number of 0.03, where the Wu bed load must be exactly zero and
  // not merely small.
  at_threshold.bed_shear = 0.03f * g * (s.sed_density - s.water_density) * k.diameter;
  EXPECT_EQ(wu_capacity(at_threshold, k, s).bed, 0.0f);
  // The scales are cleared only after the checks above; set earlier, they could make those loads
  // zero whatever the flow. Van Rijn's rates vanish with them, but Watanabe's concentration stays
  // positive.
  s.bed_load_scale = s.susp_load_scale = 0.0f;
  const CapacityCell c = channel(2.0e-4f);
  const LoadRates vr = VAN_RIJN_POINT(c, k, s);
  EXPECT_EQ(vr.bed + vr.suspended, 0.0f);
  EXPECT_GT(watanabe_concentration(c, k, s, false), 0.0f);
}

TEST(CapacityFormulas, WavesStirMoreSand) {
  const CapacityConstants s;
  const CapacityClass k = sand(2.0e-4f, s);
  const CapacityCell calm = channel(2.0e-4f);
  CapacityCell wavy = calm;
  wavy.orbital_velocity = 0.5f;
  wavy.period = 8.0f;
  // The waves run at right angles to the current. The other fields are copied from the calm cell,
  // so a difference in load can only come from the waves.
  wavy.cos_angle = 0.0f;
  wavy.sin_angle = 1.0f;
  const auto a = lund_varnok_capacity(calm, k, s), b = lund_varnok_capacity(wavy, k, s);
  // The waves raise the bed stresses, so the bed load and the reference concentration.
  EXPECT_GT(b.bed_load, a.bed_load);
  EXPECT_GT(b.reference_conc, a.reference_conc);
  // The calm cell also goes through the wave variant, so the two results differ by input and not
  // by formula.
  const LoadRates vc = VAN_RIJN_POINT_WAVES(calm, k, s), vw = VAN_RIJN_POINT_WAVES(wavy, k, s);
  EXPECT_GT(vw.bed + vw.suspended, vc.bed + vc.suspended);
  EXPECT_GT(soulsby_capacity(wavy, k, s, true).suspended,
            soulsby_capacity(calm, k, s, true).suspended);
  EXPECT_GT(watanabe_concentration(wavy, k, s, true), watanabe_concentration(calm, k, s, true));
}

}  // namespace
}  // namespace quenlo2d
