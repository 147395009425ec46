/*
 * Pins the sediment capacity formulas to reference rates for one uniform flow, then probes still
 * water, shallow water and wave-length limits. A shared fixture supplies grain constants and a
 * cell; the shear step turns the cell into stresses, which the bed and suspended formulas then
 * take. The two Lund sets run the same way on the same input but have separate expected values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/lund_transport.hpp"
#include "transport/capacity.hpp"

namespace flowhs {
namespace {

namespace qp = quenlo::physics::lund;

// Uniform flow 5 m deep at 1 m/s over 0.2 mm sand, Manning n 0.025, no waves: the published
// rates of each capacity formula, m²/s.
struct UniformFlow {
  // The fourth argument is single-precision 9.8 widened to double, about 9.8000002, so it differs
  // slightly from a double 9.8.
  GrainConstants grain =
      grain_constants(0.0002, 2650.0, 1025.0, static_cast<double>(9.8f), -1.0, 0.1, false);
  LundCell cell{.depth = 5.0,
                .current = 1.0,
                .orbital = 0.0,
                .period = 10.0,
                .angle = 0.0,
                .rho_s = 2650.0,
                .rho_w = 1025.0,
                .d50 = 0.0002,
                .with_ripples = true};
  // Built from the grain on each call, so the suspended load uses the same critical stress that
  // the tests pass to the bed load.
  LundSuspensionInput suspension() const {
    return {.fall_velocity = grain.fall_velocity,
            .dstar = grain.dstar,
            .dissipation = 0.0,
            .tau_critical = grain.tau_critical};
  }
};

TEST(CapacityFormulas, UniformFlowRates) {
  const UniformFlow f;
  // Shear comes first because both the suspended and bed rates need its result.
  const LundShear s = qp::SHEARLUND(f.cell);
  const double lund_qs = qp::SUSPLUND(f.cell, s, f.suspension()).rate;
  const double lund_qb = qp::BEDLUND(2650.0, 1025.0, s.tau_c_skin, s.tau_cwm_skin, s.tau_cwx_skin,
                                     f.grain.tau_critical);
  // Tolerances are relative, one part in ten thousand, since the rates span nearly two orders of
  // magnitude.
  EXPECT_NEAR(lund_qb, 2.0795e-5, 1e-4 * 2.0795e-5);
  EXPECT_NEAR(lund_qs, 7.8116e-4, 1e-4 * 7.8116e-4);

  const LundShear r = SHEARLUNDR(f.cell);
  const double release_qs = SUSPLUNDR(f.cell, r, f.suspension()).rate;
  // This set is given the total stresses, where the bed load call above takes the skin stresses;
  // swapping them would change the rate.
  const double release_qb =
      BEDLUNDR(2650.0, 1025.0, r.tau_c, r.tau_cwm, r.tau_cwx, f.grain.tau_critical);
  EXPECT_NEAR(release_qb, 9.3569e-5, 1e-4 * 9.3569e-5);
  EXPECT_NEAR(release_qs, 7.9963e-4, 1e-4 * 7.9963e-4);

  const LoadRates rijn = VANRIJN(f.grain, 5.0, 1.0, 0.0, 10.0);
  EXPECT_NEAR(rijn.bed, 1.3792e-5, 1e-4 * 1.3792e-5);
  EXPECT_NEAR(rijn.suspended, 2.6834e-4, 1e-4 * 2.6834e-4);

  const LoadRates wu = WUCAPAC(f.grain, 5.0, 1.0, 0.025);
  EXPECT_NEAR(wu.bed, 1.3793e-5, 1e-4 * 1.3793e-5);
  EXPECT_NEAR(wu.suspended, 1.3149e-4, 1e-4 * 1.3149e-4);

  const WatanabeResult w = WATANABECAPAC(f.grain, 5.0, 1.0, 0.0, 10.0, 0.0, f.grain.tau_critical);
  EXPECT_NEAR(w.total, 1.0339e-5, 1e-4 * 1.0339e-5);
}

TEST(CapacityFormulas, StillWaterAndThresholds) {
  UniformFlow f;
  // Only the current is cleared; with the orbital velocity already zero, nothing is left to move
  // the grains.
  f.cell.current = 0.0;
  const LundShear s = qp::SHEARLUND(f.cell);
  EXPECT_EQ(s.tau_c, 0.0);
  EXPECT_EQ(qp::SUSPLUND(f.cell, s, f.suspension()).rate, 0.0);
  EXPECT_EQ(qp::BEDLUND(2650.0, 1025.0, s.tau_c_skin, s.tau_cwm_skin, s.tau_cwx_skin, 0.1), 0.0);
  EXPECT_EQ(WUCAPAC(f.grain, 5.0, 0.0, 0.025).bed, 0.0);
  EXPECT_EQ(VANRIJN(f.grain, 5.0, 0.0, 0.3, 8.0).suspended, 0.0);
  // The release set does not cap the current friction factor in shallow water over ripples.
  f.cell = {.depth = 0.02,
            .current = 1.0,
            .orbital = 0.0,
            .period = 10.0,
            .angle = 0.0,
            .rho_s = 2650.0,
            .rho_w = 1025.0,
            .d50 = 0.002,
            .with_ripples = true};
  // Exact equality holds because the factor sits on its cap of 0.3 here.
  EXPECT_EQ(qp::SHEARLUND(f.cell).fc, 0.3);
  EXPECT_GT(SHEARLUNDR(f.cell).fc, 0.3);
  // NaN never compares equal, even to itself, so this result needs isnan.
  EXPECT_TRUE(std::isnan(BEDLOADVANRIJN84(0.0)));
  EXPECT_EQ(BEDLOADVANRIJN84(2.0), 0.0);
}

TEST(CapacityFormulas, DispersionAndWaveLength) {
  // Deep water: L → g·T²/(2π).
  const auto deep = qp::DISPD(8.0, 500.0);
  // For 8 s this is about 99.9 m, far less than the 500 m depth.
  EXPECT_NEAR(deep.wavelength, 9.81 * 64.0 / (2.0 * M_PI), 1e-3);
  EXPECT_EQ(deep.group_ratio, 0.5);
  // Shallow water: L → T·sqrt(g·h).
  const auto shallow = qp::DISPD(60.0, 1.0);
  EXPECT_NEAR(shallow.wavelength / (60.0 * std::sqrt(9.81)), 1.0, 2e-3);
  EXPECT_NEAR(shallow.group_ratio, 1.0, 2e-3);
  // A 3 s period yields exactly 1.0, while the 8 s wave below stays within one percent of the
  // dispersion solution.
  EXPECT_EQ(WAVELENGTH(3.0, 10.0, 9.8), 1.0);
  EXPECT_NEAR(WAVELENGTH(8.0, 10.0, 9.8) / qp::DISPD(8.0, 10.0).wavelength, 1.0, 0.01);
  // Mixing factors meet where the fall velocity equals the friction velocity.
  EXPECT_NEAR(qp::mixing_factor(0.02, 0.02, 0.4, 3.5, 2.9, 2.0), 3.9, 1e-12);
  // At equal velocities the result is the sum of the third and fourth arguments: 0.7 + 3.6 = 4.3.
  EXPECT_NEAR(qp::mixing_factor(0.02, 0.02, 0.7, 3.6, 3.3, 2.5), 4.3, 1e-12);
}

}  // namespace
}  // namespace flowhs
