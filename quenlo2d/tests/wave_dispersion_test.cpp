// Linear dispersion against worked values and its limits, and the column solvers on small systems.

#include <gtest/gtest.h>

#include <cmath>

#include "wave/physics/dispersion.hpp"
#include "wave/solvers/column_solvers.hpp"

namespace quenlo::wave {
namespace {

struct DispersionCase {
  float current;  // m/s along the component
  float k;        // rad/m
  float sigma;    // rad/s
};

// T = 10 s in 10 m of water: k = 0.06804, c = 9.235, cg = 8.067 without current; a following
// current of 1 m/s lengthens the wave, an opposing one shortens it (Doppler shift).
TEST(WaveDispersion, WorkedValuesWithAndWithoutCurrent) {
  const float omega = 0.6283185f;
  for (const DispersionCase& d :
       {DispersionCase{0.0f, 0.06804f, omega}, DispersionCase{1.0f, 0.0607f, 0.568f},
        DispersionCase{-1.0f, 0.0780f, 0.706f}}) {
    SCOPED_TRACE(d.current);
    const DispersionResult r = wave_dispersion(0.0f, 10.0f, d.current, 0.0f, omega);
    EXPECT_NEAR(r.k, d.k, 0.002f * d.k);
    EXPECT_NEAR(r.sigma, d.sigma, 0.002f);
  }
  const DispersionResult still = wave_dispersion(0.3f, 10.0f, 0.0f, 0.0f, omega);
  EXPECT_NEAR(still.c, 9.235f, 0.01f);
  EXPECT_NEAR(still.cg, 8.067f, 0.01f);
  // A current at right angles to the component does not shift it.
  const DispersionResult across = wave_dispersion(0.0f, 10.0f, 0.0f, 1.0f, omega);
  EXPECT_EQ(across.k, still_water_dispersion(10.0f, omega).k);
}

// A component that an opposing current blocks, or whose iterate goes negative, falls back to the
// explicit first guess at the absolute frequency; deep water has cg = c/2.
TEST(WaveDispersion, BlockedComponentsAndDeepWater) {
  const float omega = 2.0f * 3.1415927f / 4.0f;
  const DispersionResult blocked = wave_dispersion(0.0f, 2.0f, -2.5f, 0.0f, omega);
  EXPECT_EQ(blocked.sigma, omega);
  const DispersionResult deep = wave_dispersion(0.0f, 500.0f, 0.0f, 0.0f, omega);
  EXPECT_NEAR(deep.k, omega * omega / 9.806f, 1e-3f * deep.k);
  EXPECT_NEAR(deep.cg, 0.5f * deep.c, 1e-3f * deep.c);
  EXPECT_NEAR(WAVE_ORBITAL_VELOCITY(1.0f, 1.0f, 0.01f, 1e-3f),
              3.1415927f / (0.1f * std::sinh(10.0f)), 1e-9f);
}

// Two rows of one bin: 2x − y = 1 and −x + 2y = 1, whose solution is x = y = 1.
ColumnSystem two_unknowns(float rhs) {
  ColumnSystem s;
  s.reserve(2);
  s.n = 2;
  s.coef(1, 1) = 2.0f;
  s.index(1, 1) = 1;
  s.coef(1, 3) = -1.0f;
  s.index(1, 3) = 2;
  s.coef(2, 1) = 2.0f;
  s.index(2, 1) = 2;
  s.coef(2, 2) = -1.0f;
  s.index(2, 2) = 1;
  s.rhs(1) = s.rhs(2) = rhs;
  return s;
}

TEST(WaveSolvers, EachSolverSolvesAndSkipsEmptySystems) {
  const SolverLimits tight = solver_limits(0.5f);
  EXPECT_EQ(tight.tolerance, 1e-6f);
  EXPECT_EQ(solver_limits(0.51f).tolerance, 1e-3f);
  using Solver =
      SolveReport (*)(int, int, int, int, const SolverLimits&, ColumnSystem&, Array2<float>&);
  for (Solver solve : {&GSR, &GSM, &ADI}) {
    Array2<float> action(1, 2, 7.0f);
    ColumnSystem s = two_unknowns(1.0f);
    EXPECT_EQ(solve(1, 2, 1, 1, tight, s, action).status, SolveStatus::converged);
    EXPECT_NEAR(action(1, 1), 1.0f, 1e-4f);
    EXPECT_NEAR(action(1, 2), 1.0f, 1e-4f);
    ColumnSystem empty = two_unknowns(0.0f);
    EXPECT_EQ(solve(1, 2, 1, 1, tight, empty, action).sweeps, 0);
    EXPECT_EQ(action(1, 1), 0.0f);
  }
  // A diagonal out of place is refused and leaves the column alone.
  Array2<float> action(1, 2, 7.0f);
  ColumnSystem s = two_unknowns(1.0f);
  s.index(2, 1) = 1;
  EXPECT_EQ(GSM(1, 2, 1, 1, tight, s, action).status, SolveStatus::misplaced_diagonal);
  EXPECT_EQ(action(1, 2), 7.0f);
}

}  // namespace
}  // namespace quenlo::wave
