// The set-up report: the thread count it settles, its column layout and its conditional lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/status_report.hpp"

namespace flowhs {
namespace {

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StatusReport, ThreadCount) {
  struct Case {
    ThreadRequest request;
    int threads, processors;
    std::vector<std::string> lines;
  };
  const std::string enabled = " OPENMP PARALLELIZATION ENABLED - 8 CPU(s) and 4 threads available";
  const Case cases[] = {
      // No card: the one thread set after the card files stays, and no lines.
      {{8, 8, -1, -1, 1}, 1, 0, {}},
      // One processor: no lines, and the threads asked for after the card files stay.
      {{1, 1, 4, -1, 4}, 4, 0, {}},
      {{8, 4, 8, -1, 8},
       4,
       0,
       {enabled, "   Total number of threads requested, 8, EXCEEDS maximum of 4",
        "   QUENLO-Flow will use 4 threads", "  "}},
      // Both asked: the processors decide.
      {{8, 8, 6, 2, 6},
       2,
       2,
       {" OPENMP PARALLELIZATION ENABLED - 8 CPU(s) and 8 threads available",
        "   Total number of threads requested - 6", "   Total number of processors requested - 2",
        "   QUENLO-Flow will use 2 threads", "  "}},
      {{4, 4, -1, 16, 1},
       4,
       4,
       {" OPENMP PARALLELIZATION ENABLED - 4 CPU(s) and 4 threads available",
        "   Total number of processors requested, 16, EXCEEDS maximum of 4",
        "   QUENLO-Flow will use 4 threads", "  "}},
      // More threads available than processors (OMP_NUM_THREADS=16 on 8 processors): the
      // threads asked for are capped by those available only.
      {{8, 16, 12, -1, 12},
       12,
       0,
       {" OPENMP PARALLELIZATION ENABLED - 8 CPU(s) and 16 threads available",
        "   Total number of threads requested - 12", "   QUENLO-Flow will use 12 threads", "  "}},
      // A request equal to its cap is taken without the excess line.
      {{8, 8, 8, -1, 8},
       8,
       0,
       {" OPENMP PARALLELIZATION ENABLED - 8 CPU(s) and 8 threads available",
        "   Total number of threads requested - 8", "   QUENLO-Flow will use 8 threads", "  "}},
  };
  for (const Case& c : cases) {
    const ThreadChoice choice = choose_threads(c.request);
    EXPECT_EQ(choice.threads, c.threads) << c.request.threads << " " << c.request.processors;
    EXPECT_EQ(choice.processors, c.processors);
    EXPECT_EQ(choice.lines, c.lines);
  }
}

TEST(StatusReport, SecondHalfStartsAtColumnForty) {
  EXPECT_EQ(at_column("ab", 5, "cd"), "ab  cd");
  EXPECT_EQ(at_column("abcdef", 5, "XY"), "abcdXY");     // overwritten from the column on
  EXPECT_EQ(at_column("abcdefgh", 5, "X"), "abcdXfgh");  // what is not overwritten stays
}

TEST(StatusReport, SectionsFollowTheSetUp) {
  Model m;
  m.settings.run.duration_run = 36.5;
  m.settings.run.hydro_dt = 5.0;
  m.settings.forcing.wind_drag_coefficient = 0.5f;
  m.settings.transport.calc_sediment_transport = 1;
  m.settings.transport.sed_tran_formulation = 4;
  m.settings.transport.net_transport_capacity = 0;  // no formulation line
  m.settings.transport.sed_tran_interval = 100000.0;
  m.settings.transport.morph_update_interval = 9.0e5;
  m.settings.output.q_trans_obs_count = 2;
  m.settings.boundaries.h_strings.resize(12);
  m.values.rad_stress_on = true;
  m.cells.ncells = 300;
  const auto lines = status_lines(m, {});
  EXPECT_EQ(lines[1], " *********************");
  EXPECT_TRUE(has(lines, "  Run Duration    - 1 days, 12 hrs     Ramp Duration   - 0.250 hrs"));
  EXPECT_TRUE(has(lines, "  Drying depth    - 0.050 m            WSEL Smoothing Iter    -    0"));
  EXPECT_TRUE(has(lines, " SEDIMENT TRANSPORT"));
  EXPECT_FALSE(has(lines, "  Non-equilibrium Sediment Transport"));
  // Six digits before the point: the second half overwrites the first from column 40.
  EXPECT_TRUE(
      has(lines, "  Timestep: Sed Transport - 100000.000 Morphology Update   -   250.00 hr"));
  EXPECT_TRUE(has(lines, "  * Water level - spatially CONSTANT boundary condition(s)"));
  EXPECT_TRUE(has(lines, "  Radiation stress forcing will be used"));
  EXPECT_FALSE(has(lines, "  Wave height, period, direction and dissipation will be used"));
  EXPECT_TRUE(has(lines, "  Using non-default for Wind Drag, Coefficient = 0.50"));
  EXPECT_TRUE(has(lines, "  - Qx/Qy transport rate cells - 2"));
  EXPECT_EQ(lines.back(), "  There are 300 Computational cells");

  // The intervals are those the run keeps, in whole steps, not the card values.
  const struct {
    double dt, sed_card, morph_card;
    std::string line;
  } intervals[] = {
      {5.0, 0.0, 0.0, "  Timestep: Sed Transport - 5.000 s    Morphology Update   - 5.00 s"},
      {300.0, 650.0, 1000.0,
       "  Timestep: Sed Transport - 600.000 s  Morphology Update   - 600.00 s"},
      {300.0, 600.0, 900.0,
       "  Timestep: Sed Transport - 600.000 s  Morphology Update   - 600.00 s"},
      {300.0, 300.0, 900.0,
       "  Timestep: Sed Transport - 300.000 s  Morphology Update   -   0.25 hr"},
  };
  for (const auto& c : intervals) {
    m.settings.run.hydro_dt = c.dt;
    m.settings.transport.sed_tran_interval = c.sed_card;
    m.settings.transport.morph_update_interval = c.morph_card;
    EXPECT_TRUE(has(status_lines(m, {}), c.line)) << c.line;
  }

  m.settings.forcing.wind_drag_coefficient = 0.4f;
  m.settings.transport.calc_sediment_transport = 0;
  m.settings.run.duration_run = 24.0;
  const auto plain = status_lines(m, {});
  EXPECT_FALSE(has(plain, " ADVANCED DIRECTIVES"));
  EXPECT_FALSE(has(plain, "  - Qx/Qy transport rate cells - 2"));
  EXPECT_TRUE(has(plain, "  Observation Cell output in ASCII format"));
  EXPECT_TRUE(
      has(plain, "  Run Duration    - 24.000 hrs         Ramp Duration          -   0.250 hrs"));
}

}  // namespace
}  // namespace flowhs
