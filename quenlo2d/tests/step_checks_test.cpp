#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "common/error.hpp"
#include "grid/allocate.hpp"
#include "refined_basin.hpp"
#include "run/adaptive_step.hpp"
#include "run/equation_check.hpp"
#include "run/flow_run.hpp"
#include "run/model.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

// Two active cells side by side, each with four faces.
Model two_cells() {
  Model m;
  m.grid.num_active_cells = 2;
  ALLOC_CELL_ARRAYS(2, kMaxFaces, m.grid, m.flow, m.equation);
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
  m.flow.p(1) = default_grav * 0.04f;  // 0.01 m/s over the 4 s step
  TRUNCATION_ERROR_DT(m.grid, m.hydro, m.flow, m.clock, false);
  m.flow.p(1) = default_grav * 0.08f;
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
  int dumps = 0;
  const auto dump = [&dumps] { ++dumps; };
  EXPECT_NO_THROW(
      CHECK_EQUATION(clean.grid, clean.flow, default_grav, clean.equation, 2, false, dump));
  EXPECT_EQ(dumps, 0);

  Model bad = two_cells();
  bad.equation.acoef(2, 3) = std::numeric_limits<float>::quiet_NaN();
  bad.equation.su(2) = std::numeric_limits<float>::quiet_NaN();
  testing::internal::CaptureStdout();
  EXPECT_THROW(CHECK_EQUATION(bad.grid, bad.flow, default_grav, bad.equation, 3, false, dump),
               quenlo::FatalError);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(dumps, 1);  // the state is dumped once, after the whole scan
  std::size_t reports = 0;
  for (auto at = printed.find("ERROR in solving equation: 3"); at != std::string::npos;
       at = printed.find("ERROR in solving equation: 3", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 2u);
  EXPECT_NE(printed.find("Cell ID: 2"), std::string::npos);
  EXPECT_NE(printed.find("(acoef(i,k),k=1,ncface(i))"), std::string::npos);
}

// In debug mode a value that is not a number in the assembled U equation stops the run before
// the solver sees it, with the cell's report and the state dumped into the solution file;
// without debug mode the solver meets it, reports the cell and the attempt fails instead.
TEST(EquationCheck, DebugModeStopsBeforeTheSolve) {
  for (bool debug : {true, false}) {
    quenlo::testing::ScratchFolder folder;
    folder.write("basin.tel", quenlo::testing::telescoping_cells_text(
                                  quenlo::testing::basin_cells(6, 3, 100.0f)));
    folder.write("basin.qlcards",
                 std::string("WATER_PONDING ON\nHYDRO_TIMESTEP 60\nDURATION_RUN 1\n") +
                     (debug ? "DEBUG_MODE ON\n" : ""));
    Model m;
    std::istringstream no_input;
    SELECT_INPUT_FILE({(folder / "basin.qlcards").string()}, no_input, m);
    testing::internal::CaptureStdout();
    PRINT_RUN_HEADER(m);
    RunTimers timers;
    FLOW_INIT(m, timers);
    const auto solution = std::filesystem::path(m.files.solution_file);
    std::filesystem::remove(solution);
    m.flow.p.fill(0.0f);  // still water, 5 m deep
    FLOW_STATE_REFRESH(m);
    m.flow.forcex(5) = std::numeric_limits<float>::quiet_NaN();
    int last = 0;
    if (debug) {
      EXPECT_THROW(NONLINEAR_ITERATIONS(m, last), quenlo::FatalError);
    } else {
      EXPECT_EQ(NONLINEAR_ITERATIONS(m, last), AttemptOutcome::failed);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ERROR in solving equation: 2"), std::string::npos);
    EXPECT_EQ(printed.find("Divergent in solving Eq. 2") != std::string::npos, !debug);
    EXPECT_EQ(printed.find(" Press <RETURN> to continue") != std::string::npos, debug);
    EXPECT_TRUE(std::filesystem::exists(solution)) << "debug " << debug;
  }
}

}  // namespace
}  // namespace quenlo2d
