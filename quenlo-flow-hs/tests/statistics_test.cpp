// Statistics over a window of the run: when samples are taken, when the window closes, what the
// maxima keep, and the residual current of a long uniform flow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"
#include "output/statistics.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

OutputSettings window(double start, double end, double interval) {
  OutputSettings o;
  o.statistics_on = true;
  o.statistics_start = start;
  o.statistics_end = end;
  o.statistics_interval = interval;
  return o;
}

// A basin of three cells stepped by hand: which steps sample, and whether the window closes.
struct Steps {
  int samples = 0;
  bool closed = false;
};

Steps step_through(const OutputSettings& cards, double dt, double run_hours) {
  Model m =
      make_model(case_settings(dt, run_hours), rectangle(3, 1, 100.0, 5.0f, 0.025f), [](Model&) {});
  INIT_SIM_STATS(m.cells, cards, "Solution", m.statistics);
  Clock clock;
  clock.hydro_dt = dt;
  const int nsteps = static_cast<int>(run_hours * 3600.0 / dt + 1.0 + 1e-6);
  for (int n = 0; n < nsteps; ++n) {
    clock.set_step(n);
    SIM_STATS(m.cells, m.flow, clock, m.solution, 0.05, m.statistics);
  }
  END_SIM_STATS(m.statistics);
  return {m.statistics.stats_count, m.statistics.closed};
}

TEST(Statistics, SamplesAtTheStepNearestEachMultipleAndClosesOnce) {
  struct Case {
    double start, end, interval, dt, run_hours;
    int samples;
    bool closed;
  };
  const Case cases[] = {
      {1.5, 5.0, 1.0, 60.0, 6.0, 4, true},  // 2, 3, 4, 5 h; never 1.5 h
      {0.0, 4.0, 1.0, 7.0, 5.0, 5, true},   // 7 s steps meet no whole hour: nearest steps
      {0.0, 4.0, 0.5, 7.0, 5.0, 9, true},
      {0.0, 3.999, 1.0, 7.0, 5.0, 4, true},  // an end that no step meets still closes
      {0.0, 4.0, 1.0, 3600.0 / 7.0, 5.0, 5, true},
      {3.0, 2.0, 1.0, 60.0, 5.0, 0, true},    // an end before the start: nothing to write
      {2.2, 2.8, 1.0, 60.0, 5.0, 0, true},    // no multiple inside the window
      {0.0, 10.0, 1.0, 60.0, 5.0, 6, false},  // the run ends first
      // Windows far beyond the run: the multiples before it are passed over at once.
      {-1e15, 2.0, 0.001, 60.0, 3.0, 121, true},
      {-1e30, 2.0, 1.0, 60.0, 3.0, 3, true},
      {0.0, 1e30, 1.0, 60.0, 5.0, 6, false},
  };
  for (const Case& c : cases) {
    const Steps s = step_through(window(c.start, c.end, c.interval), c.dt, c.run_hours);
    EXPECT_EQ(s.samples, c.samples)
        << c.start << " to " << c.end << " every " << c.interval << " h, " << c.dt << " s steps";
    EXPECT_EQ(s.closed, c.closed) << c.start << " to " << c.end;
  }
}

TEST(Statistics, MaximaKeepTheLargestValueAndItsSign) {
  Model m =
      make_model(case_settings(60.0, 1.0), rectangle(3, 1, 100.0, 5.0f, 0.025f), [](Model&) {});
  INIT_SIM_STATS(m.cells, window(0.0, 1.0, 0.1), "Solution", m.statistics);
  const int e = m.cells.neighbor(2, east);
  for (auto [u, eta] : {std::pair{-0.8f, -0.3}, std::pair{0.5f, -0.2}, std::pair{0.1f, -0.4}}) {
    for (int c = 1; c <= m.cells.ncells_total; ++c) {
      m.flow.u(c) = u;
      m.flow.eta(c) = eta;
    }
    CALC_SIM_STATS(m.cells, m.flow, m.statistics);
  }
  EXPECT_EQ(m.cells.neighbor(2, east), e);
  EXPECT_DOUBLE_EQ(m.statistics.current_max_x(2), -0.8f);
  EXPECT_DOUBLE_EQ(m.statistics.current_max_y(2), 0.0);
  EXPECT_DOUBLE_EQ(m.statistics.current_max_speed(2), 0.8f);
  // A level that stays below the datum keeps its own highest value, not 0.
  EXPECT_DOUBLE_EQ(m.statistics.wse_max(2), -0.2);
  EXPECT_NEAR(m.statistics.residual_x(2), -0.2, 1e-7);
  EXPECT_EQ(m.statistics.stats_count, 3);
}

// The label is a field of 25 characters: one that fills it without a blank names nothing.
TEST(Statistics, GroupIsTheLabelUpToItsFirstBlank) {
  EXPECT_EQ(stats_group("Solution"), "Solution/Stats");
  EXPECT_EQ(stats_group("Run A"), "Run/Stats");
  EXPECT_EQ(stats_group(" Run"), "/Stats");
  EXPECT_EQ(stats_group("ABCDEFGHIJKLMNOPQRSTUVWX"), "ABCDEFGHIJKLMNOPQRSTUVWX/Stats");
  EXPECT_EQ(stats_group("ABCDEFGHIJKLMNOPQRSTUVWXY"), "/Stats");
  EXPECT_EQ(stats_group("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "/Stats");
}

// A channel of 50 cells in uniform flow (q = 1 m²/s, 2 m deep, n = 0.025, bed slope 6.2e-5)
// runs 240 h; hourly statistics from hour 12 give a residual current of q/h = 0.5 m/s.
TEST(Statistics, ResidualCurrentOfAUniformFlow) {
  constexpr int length = 50;
  constexpr double hours = 240.0, slope = 6.2e-5, size = 100.0;
  GridArrays grid = rectangle(length, 1, size, 2.0f, 0.025f);
  for (int k = 1; k <= length; ++k)
    grid.bathymetry[static_cast<std::size_t>(k - 1)] =
        static_cast<float>(2.0 - slope * size * (length - k));
  Settings cards = case_settings(10.0, hours);
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  Model m = make_model(cards, grid, [&](Model& model) { add_channel_ends(model, length, hours); });
  quenlo::testing::ScratchFolder folder;
  m.solution.file = (folder / "channel_sol.h5").string();
  INIT_SIM_STATS(m.cells, window(12.0, hours, 1.0), "Channel run", m.statistics);
  RUN_TIME_LOOP(m);
  END_SIM_STATS(m.statistics);
  ASSERT_TRUE(m.statistics.closed);
  EXPECT_EQ(m.statistics.stats_count, 229);

  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE(m.solution.file, true, f.reset()), 0);
  for (const char* name : {"Current_Maximum", "Current_Maximum_Mag", "Water_Level_Maximum",
                           "Current_Residual", "Current_Residual_Mag"}) {
    VxScopedGroup d;
    EXPECT_GE(VX_OPEN_GROUP(f.id(), std::string("Datasets/Channel/Stats/") + name, d.reset()), 0)
        << name;
  }
  VxScopedGroup d;
  ASSERT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Channel/Stats/Current_Residual", d.reset()), 0);
  int nt = 0, nv = 0;
  VX_GET_DATASET_NUM_TIMES(d.id(), nt);
  VX_GET_DATASET_NUMVALS(d.id(), nv);
  ASSERT_EQ(nt, 1);
  ASSERT_EQ(nv, length);
  std::vector<double> times(1);
  VX_GET_DATASET_TIMES(d.id(), 1, times);
  EXPECT_NEAR(times[0], hours, 1e-9);
  std::vector<float> residual(2 * length);
  ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(d.id(), 1, nv, 2, residual), 0);
  float smallest = 1.0f, largest = 0.0f;
  for (int k = 2; k < length; ++k) {  // the cells between the river and the level string
    const float u = residual[static_cast<std::size_t>(2 * (k - 1))];
    EXPECT_NEAR(u, 0.5, 0.005 * 0.5) << "cell " << k;
    EXPECT_EQ(residual[static_cast<std::size_t>(2 * (k - 1) + 1)], 0.0f);
    smallest = std::min(smallest, u);
    largest = std::max(largest, u);
  }
  RecordProperty("residual_range", std::to_string(smallest) + " " + std::to_string(largest));
}

}  // namespace
}  // namespace flowhs
