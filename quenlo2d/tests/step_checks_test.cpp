#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/error.hpp"
#include "grid/allocate.hpp"
#include "run/adaptive_step.hpp"
#include "run/equation_check.hpp"

namespace quenlo2d {
namespace {

// Two active cells side by side, each with four faces.
Model two_cells() {
  Model m;
  m.grid.num_active_cells = 2;
  ALLOC_CELL_ARRAYS(2, m.grid, m.flow, m.equation);
  m.grid.mapid = quenlo::Array<int>(2);
  for (int i = 1; i <= 2; ++i) {
    m.grid.ncface(i) = 4;
    m.grid.mapid(i) = i;
  }
  m.flow.change_rates.resize(2, 3, 0.0f);
  return m;
}

TEST(AdaptiveStep, ProposesFromTheErrorAndTheResiduals) {
  Model m = two_cells();
  m.clock.dt_base = 8.0;
  m.clock.dt = 4.0f;
  m.hydro.dt_max = 8.0f;
  m.hydro.dt_min = 1.0f;
  testing::internal::CaptureStdout();
  // Steady flow with small residuals: both grow to twice the step, capped at the base step.
  TruncationEstimate steady = TRUNCATION_ERROR_DT(m.grid, m.hydro, m.flow, m.clock, false);
  EXPECT_EQ(steady.norm[0], 0.0f);
  EXPECT_EQ(steady.proposal[0], 8.0f);
  EXPECT_EQ(m.clock.dt, 4.0f);
  // A level rate that doubles: the error is half the step times the old rate.
  m.flow.p(1) = grav * 0.04f;  // 0.01 m/s over the 4 s step
  TRUNCATION_ERROR_DT(m.grid, m.hydro, m.flow, m.clock, false);
  m.flow.p(1) = grav * 0.08f;
  m.flow.residual_norms[2] = 5.0e-4f;  // above the U limit
  TruncationEstimate rising = TRUNCATION_ERROR_DT(m.grid, m.hydro, m.flow, m.clock, true);
  EXPECT_NEAR(rising.max_error[0], 0.5f * 4.0f * 0.01f, 1e-6f);
  EXPECT_EQ(rising.proposal[1], 2.0f);
  EXPECT_EQ(m.clock.dt, 2.0f);  // applied: the smallest proposal
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find(" Truncation Error:"), std::string::npos);
  EXPECT_NE(printed.find(" dt=      8.00000E+00"), std::string::npos);
}

TEST(EquationCheck, ReportsEveryBadValueThenStops) {
  Model clean = two_cells();
  clean.equation.acoef(1, 5) = std::numeric_limits<float>::quiet_NaN();  // beyond the faces
  clean.equation.su(2) = 1.0f;
  EXPECT_NO_THROW(CHECK_EQUATION(clean, 2));

  Model bad = two_cells();
  bad.equation.acoef(2, 3) = std::numeric_limits<float>::quiet_NaN();
  bad.equation.su(2) = std::numeric_limits<float>::quiet_NaN();
  testing::internal::CaptureStdout();
  EXPECT_THROW(CHECK_EQUATION(bad, 3), quenlo::FatalError);
  const std::string printed = testing::internal::GetCapturedStdout();
  std::size_t reports = 0;
  for (auto at = printed.find("ERROR in solving equation: 3"); at != std::string::npos;
       at = printed.find("ERROR in solving equation: 3", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 2u);
  EXPECT_NE(printed.find(" Cell ID: 2"), std::string::npos);
  EXPECT_NE(printed.find("(acoef(i,k),k=1,ncface(i))"), std::string::npos);
}

}  // namespace
}  // namespace quenlo2d
