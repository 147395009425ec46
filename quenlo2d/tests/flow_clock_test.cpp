// The clock under the flow: a reduced step takes the ramp of its own time, spin-up steps bring
// in no river water, and the debug switch only reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

constexpr float river_flow = 200.0f;  // m^3/s
constexpr double hour_inflow = 3600.0 * river_flow;

// 20 × 3 cells of 100 m, 2 m deep, Manning 0.02: a west river of 200 m^3/s, or an east level
// string at 0.5 m (a series or a tide), with the west half `lift` metres up at the start.
struct Basin {
  enum Kind { river, level_series, tide } kind = river;
  float lift = 0.0f;
};

std::unique_ptr<FlowCase> basin_case(const Basin& b, double dt, const std::string& more) {
  Layout l;
  l.depth = [](float, float) { return 2.0f; };
  const auto west = testing::cells_where(l, [](float x, float) { return x < 100.0f; });
  const auto east = testing::cells_where(l, [](float x, float) { return x > 1900.0f; });
  std::string cards = "HYDRO_TIMESTEP " + std::to_string(dt) +
                      "\nMANNINGS_N_CONSTANT 0.02\nPARAMS_FILE basin_mp.h5\n" + more;
  std::vector<testing::StringGroup> strings;
  const float per_cell = river_flow / static_cast<float>(west.size());
  switch (b.kind) {
    case Basin::river:
      strings.push_back({"River", west, {0.0f, 100.0f}, "Flow", {per_cell, per_cell}});
      cards += "QDRIVER_CELLSTRING basin_mp.h5 \"River\"\n";
      break;
    case Basin::level_series:
      strings.push_back({"Sea", east, {0.0f, 100.0f}, "WaterLevel", {0.5f, 0.5f}});
      cards += "HDRIVER_CELLSTRING basin_mp.h5 \"Sea\"\n";
      break;
    case Basin::tide:
      strings.push_back({"Sea", east, {}, nullptr, {}});
      cards +=
          "TIDAL_CELLSTRING basin_mp.h5 \"Sea\"\nTIDAL_CORRECTIONS OFF\n"
          "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\nTIDAL_CONSTITUENTS_END\n";
      break;
  }
  auto run = std::make_unique<FlowCase>(testing::layout_tel(l), cards, strings);
  if (b.lift != 0.0f) run->set_level([&](float x, float) { return x < 1000.0f ? b.lift : 0.0f; });
  return run;
}

// What a run leaves at the end of each step: the volume gained and every level.
struct Trace {
  std::map<double, double> gained;              // m^3, by step end time, s
  std::map<double, std::vector<float>> levels;  // m
  int reduced = 0;
};

Trace trace(FlowCase& run) {
  Trace t;
  const double start = run.volume();
  t.reduced = testing::run_counting_reductions(run.model, [&](const Model& m) {
    t.gained[m.clock.time] = run.volume() - start;
    std::vector<float>& eta = t.levels[m.clock.time];
    for (int i = 1; i <= m.grid.num_active_cells; ++i) eta.push_back(m.flow.p(i) / m.hydro.grav);
  });
  return t;
}

// A 600 s step that fails and is halved again and again takes, at each try, the ramp of the
// time that try ends at. Up to 1200 s it matches a run at the reduced step under the same ramp
// wherever their steps end together, in the water the river brought and in the levels: under a
// ramp of 600 s, and with no ramp, where a try shorter than the step takes the whole forcing
// (counted over the step that the ramp is never shorter than, the river's first try of 18.75 s
// brought 9 m³ in place of 3750).
TEST(FlowClock, AReducedStepTakesTheRampOfItsOwnTime) {
  const struct {
    Basin basin;
    double small_dt;
    const char* ramp;
  } cases[] = {{{Basin::river, 10.0f}, 18.75, "0.006944444444444444"},
               {{Basin::level_series, 4.0f}, 75.0, "0.006944444444444444"},
               {{Basin::tide, 4.0f}, 75.0, "0.006944444444444444"},
               {{Basin::river, 10.0f}, 18.75, "0"},
               {{Basin::tide, 4.0f}, 75.0, "0"}};
  for (const auto& c : cases) {
    const std::string cards = std::string("DURATION_RUN 0.34\nDURATION_RAMP ") + c.ramp + "\n";
    const Trace reduced = trace(*basin_case(c.basin, 600.0, cards));
    const Trace small = trace(*basin_case(c.basin, c.small_dt, cards));
    EXPECT_GT(reduced.reduced, 0) << c.basin.kind << " ramp " << c.ramp;
    int compared = 0;
    for (const auto& [time, gained] : reduced.gained) {
      const auto same = small.gained.find(time);
      if (time > 1200.0 || same == small.gained.end()) continue;
      ++compared;
      EXPECT_NEAR(gained, same->second, 1e-6 * hour_inflow)
          << c.basin.kind << " ramp " << c.ramp << " at " << time;
      const std::vector<float>&a = reduced.levels.at(time), &b = small.levels.at(time);
      float apart = 0.0f;
      for (std::size_t i = 0; i < a.size(); ++i) apart = std::max(apart, std::fabs(a[i] - b[i]));
      EXPECT_LE(apart, 1e-6f) << c.basin.kind << " ramp " << c.ramp << " at " << time;
    }
    EXPECT_GE(compared, 4) << c.basin.kind << " ramp " << c.ramp;
  }
}

// Spin-up steps stand at the start time: the river brings in nothing during them, so the water
// gained is what it carries in model time, with or without a ramp and at either step.
TEST(FlowClock, SpinUpAddsNoRiverWater) {
  for (const char* ramp : {"", "DURATION_RAMP 0.0125\n"}) {
    for (double dt : {600.0, 60.0}) {
      const auto spun = basin_case({Basin::river}, dt,
                                   std::string("DURATION_RUN 1\nSPIN_UP_ITERATIONS 5\n") + ramp);
      FlowCase& run = *spun;
      const double start = run.volume();
      double carried = 0.0;  // the river's discharge over model time, m^3
      double last_time = run.model.clock.time;
      int spin_up = 0;
      testing::run_counting_reductions(run.model, [&](const Model& m) {
        if (m.clock.time == last_time) ++spin_up;
        const double step = m.clock.time - last_time;
        carried += static_cast<double>(river_flow * m.clock.ramp_factor) * step;
        last_time = m.clock.time;
      });
      EXPECT_EQ(spin_up, 5) << dt << ramp;
      EXPECT_NEAR(run.volume() - start, carried, 1e-5 * carried) << dt << " " << ramp;
    }
  }
}

// The switch checks equations and adds the residual datasets; the run itself is the same to the
// bit, through the residuals rebuilt at every output, a river, a level string and rotation.
TEST(FlowClock, DebugModeChangesNothing) {
  std::vector<float> first;
  for (bool debug : {false, true}) {
    Layout l;
    l.ni = 20;
    l.nj = 5;
    l.size = 50.0f;
    l.depth = [](float, float) { return 2.0f; };
    const auto west = testing::cells_where(l, [](float x, float) { return x < 50.0f; });
    const auto east = testing::cells_where(l, [](float x, float) { return x > 950.0f; });
    FlowCase run(testing::layout_tel(l),
                 std::string("HYDRO_TIMESTEP 30\nDURATION_RUN 1\nDURATION_RAMP 0.01\n"
                             "AVERAGE_LATITUDE 45\nMANNINGS_N_CONSTANT 0.02\n"
                             "TIME_LIST_1 1 0 1 0.05\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
                             "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
                             "HDRIVER_CELLSTRING basin_mp.h5 \"Sea\"\n") +
                     (debug ? "DEBUG_MODE ON\n" : "DEBUG_MODE OFF\n"),
                 {{"River", west, {0.0f, 100.0f}, "Flow", {2.0f, 2.0f}},
                  {"Sea", east, {0.0f, 100.0f}, "WaterLevel", {0.1f, 0.1f}}});
    ASSERT_EQ(run.model.debug_mode, debug);
    testing::run_counting_reductions(run.model);
    std::vector<float> state;
    for (const Array<float>* a : {&run.model.flow.p, &run.model.flow.u, &run.model.flow.v})
      state.insert(state.end(), a->begin(), a->end());
    if (!debug) {
      first = state;
      continue;
    }
    ASSERT_EQ(state.size(), first.size());
    EXPECT_EQ(std::memcmp(state.data(), first.data(), state.size() * sizeof(float)), 0);
  }
}

}  // namespace
}  // namespace quenlo2d
