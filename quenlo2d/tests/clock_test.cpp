#include <gtest/gtest.h>

#include <cmath>

#include "state/clock.hpp"

namespace quenlo2d {
namespace {

Clock clock_with(double dt, double end_seconds, int spinup = 0) {
  Clock c;
  c.dt_base = dt;
  c.end_time = end_seconds;
  c.spinup_steps = spinup;
  CLOCK_START(c, 0.0);
  return c;
}

// Steps of a long run land exactly: the time is a count of base steps, not a float sum.
TEST(Clock, LongRunsTakeTheExactNumberOfSteps) {
  struct Case {
    double dt, end;
    long long steps;
  };
  for (const Case& k :
       {Case{7.2, 24 * 3600.0, 12000}, Case{1.0, 200 * 86400.0, 17280000}, Case{30.0, 100.0, 4}}) {
    Clock c = clock_with(k.dt, k.end);
    while (!c.finished()) ADVANCE_CLOCK(c);
    EXPECT_EQ(c.ntime, k.steps) << k.dt;
  }
}

TEST(Clock, SpinUpStepsStandAtTheStartTime) {
  Clock c = clock_with(30.0, 120.0, 3);
  for (float expected : {15.0f, 22.5f, 30.0f}) {
    ADVANCE_CLOCK(c);
    EXPECT_EQ(c.dt, expected);
    EXPECT_EQ(c.time, 0.0);
  }
  ADVANCE_CLOCK(c);
  EXPECT_EQ(c.time, 30.0);
}

// After reductions the step recovers by doubling and the run still hits every full hour.
TEST(Clock, ReducedStepsStillLandOnEveryHour) {
  for (bool in_spinup : {false, true}) {
    Clock c = clock_with(600.0, 101 * 86400.0, in_spinup ? 2 : 0);
    c.rcrit = 0.0f;
    int reductions = 0;
    int hours_hit = 0;
    while (!c.finished()) {
      ADVANCE_CLOCK(c);
      const bool reduce_now = in_spinup ? c.ntime == 1 : c.time >= 100 * 86400.0;
      while (reduce_now && reductions < (in_spinup ? 1 : 4)) {
        ASSERT_TRUE(REDUCE_CLOCK(c));
        ++reductions;
      }
      if (in_spinup && c.ntime == 1) {
        EXPECT_EQ(c.time, 0.0);
      }
      const double hours = c.time / 3600.0;
      if (c.time > 100 * 86400.0 && std::abs(hours - std::round(hours)) < 1e-9) ++hours_hit;
    }
    EXPECT_EQ(hours_hit, 24) << in_spinup;
  }
}

TEST(Clock, HalvingBelowOneOver128IsDivergent) {
  Clock c = clock_with(60.0, 3600.0);
  ADVANCE_CLOCK(c);
  int halvings = 0;
  while (REDUCE_CLOCK(c)) ++halvings;
  EXPECT_EQ(halvings, 6);
}

TEST(Clock, ZeroRampGivesFullForcing) { EXPECT_EQ(cosine_ramp(0.5, 0.0), 1.0f); }

// A step that converges, by the relative or by the absolute test, is told from one accepted
// because the iteration limit ran out, also at the last iteration; the first two iterations
// only set the reference residual.
TEST(Clock, ConvergenceIsToldFromTheEndOfTheIterations) {
  const IterationLimits limits{.max_iterations = 5, .adaptive_timestep = false};
  const struct {
    int k;
    float residuals[3];
    float rcrit00;
    IterationVerdict verdict;
  } cases[] = {
      {3, {1e-7f, 1e-7f, 1e-7f}, 1e-2f, IterationVerdict::converged},      // relative
      {5, {1e-10f, 5e-8f, 5e-8f}, 1e-7f, IterationVerdict::converged},     // absolute, last
      {5, {1e-5f, 1e-4f, 1e-4f}, 1e-3f, IterationVerdict::limit_reached},  // neither, last
      {4, {1e-5f, 1e-4f, 1e-4f}, 1e-3f, IterationVerdict::continue_iterating},
      {5, {2e-3f, 1e-4f, 1e-4f}, 1e-3f, IterationVerdict::reduce},  // far off at the last
      {2, {1e-10f, 1e-10f, 1e-10f}, 1.0f, IterationVerdict::continue_iterating},
  };
  for (const auto& c : cases) {
    float rcrit00 = c.rcrit00;
    EXPECT_EQ(iteration_verdict(c.k, c.residuals, rcrit00, limits, nullptr), c.verdict) << c.k;
  }
  float rcrit00 = 1.0f;
  const float residuals[3] = {1e-3f, 1e-3f, 1e-3f};
  EXPECT_EQ(iteration_verdict(2, residuals, rcrit00, {.max_iterations = 2}, nullptr),
            IterationVerdict::limit_reached);
}

}  // namespace
}  // namespace quenlo2d
