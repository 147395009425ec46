// A standing wave in a closed basin keeps its energy: the implicit step takes from it only what
// the bed friction and backward Euler's own damping take, whatever the time step; and a steady
// river reaches the same levels at any time step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

constexpr double length = 2000.0, depth = 2.0, amplitude = 0.06;
const double merian = 2.0 * length / std::sqrt(default_grav * depth);  // the first mode's period
const double omega = 2.0 * std::numbers::pi / merian;

// The level at the south end of the basin, one peak per half period.
struct Seiche {
  double period = 0.0;  // from the zero crossings, s
  std::vector<double> peaks, peak_times;
};

// The first mode, η = 6 cm·cos(π·y/L), in a flat basin 2 km long (40 cells of 50 m along y and
// 3 across) and 2 m deep, started from rest and run for four periods.
Seiche run_seiche(float dt, float manning) {
  Layout layout;
  layout.ni = 3;
  layout.nj = 40;
  layout.size = 50.0f;
  layout.depth = [](float, float) { return static_cast<float>(depth); };
  FlowCase run(testing::layout_tel(layout),
               "HYDRO_TIMESTEP " + std::to_string(dt) + "\nDURATION_RUN " +
                   std::to_string(4.0 * merian / 3600.0) + "\nMANNINGS_N_CONSTANT " +
                   std::to_string(manning) + "\n");
  run.set_level([](float, float y) {
    return static_cast<float>(amplitude * std::cos(std::numbers::pi * y / length));
  });
  const int probe = run.cell(2);
  const double start = run.model.flow.p(probe) / default_grav;
  Seiche out;
  std::vector<double> crossings;
  double previous_time = 0.0, previous_level = start, top = 0.0, top_time = 0.0;
  auto close_peak = [&] {
    out.peaks.push_back(top / start * amplitude);
    out.peak_times.push_back(top_time);
    top = 0.0;
  };
  FLOW_TIME_LOOP(run.model, [&](const Model& m) {
    const double level = m.flow.p(probe) / default_grav, t = m.clock.time;
    if ((level < 0.0) != (previous_level < 0.0)) {
      crossings.push_back(previous_time +
                          (t - previous_time) * previous_level / (previous_level - level));
      if (crossings.size() > 1) close_peak();
    }
    if (std::fabs(level) > top) {
      top = std::fabs(level);
      top_time = t;
    }
    previous_time = t;
    previous_level = level;
  });
  close_peak();
  if (crossings.size() >= 2) {
    out.period =
        2.0 * (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
  }
  return out;
}

// Without friction to speak of, the wave keeps after four periods at least 80 % of what backward
// Euler's damping (1 + (ω·Δt)²)^(−n/2) over n steps leaves, and a shorter step keeps more; its
// period is Merian's within 0.5 %.
TEST(FlowSeiche, KeepsItsEnergyAtEveryStep) {
  double kept_at_one = 0.0, kept_at_five = 0.0;
  for (float dt : {1.0f, 2.0f, 5.0f}) {
    const Seiche s = run_seiche(dt, 0.001f);
    ASSERT_GE(s.peaks.size(), 8u) << "dt " << dt;
    const double kept = s.peaks.back() / amplitude;
    const double steps = s.peak_times.back() / static_cast<double>(dt);
    const double euler = std::pow(1.0 + omega * dt * omega * dt, -steps / 2.0);
    EXPECT_GT(kept, 0.8 * euler) << "dt " << dt;
    EXPECT_NEAR(s.period, merian, 0.005 * merian) << "dt " << dt;
    if (dt == 1.0f) kept_at_one = kept;
    if (dt == 5.0f) kept_at_five = kept;
  }
  EXPECT_GT(kept_at_one, kept_at_five);
}

// Under a quadratic bed stress Cd·|u|·u with Cd = g·n²/h^(1/3), the standing wave's energy
// balance gives da/dt = −(32/(9π²))·Cd·√g·h^(−3/2)·a², so 1/a grows at that constant rate. Once
// the scheme's own damping (the frictionless run's ratio at the same peak) is divided out, the
// growth of 1/a over four periods at dt 1 s is that rate within 25 %.
TEST(FlowSeiche, BedFrictionTakesWhatTheEnergyBalanceGives) {
  constexpr double manning = 0.025;
  const double cd = default_grav * manning * manning / std::cbrt(depth);
  const double rate = 32.0 / (9.0 * std::numbers::pi * std::numbers::pi) * cd *
                      std::sqrt(default_grav) / std::pow(depth, 1.5);
  const Seiche rough = run_seiche(1.0f, static_cast<float>(manning));
  const Seiche smooth = run_seiche(1.0f, 0.001f);
  const std::size_t n = std::min(rough.peaks.size(), smooth.peaks.size());
  ASSERT_GE(n, 8u);
  // The least-squares slope of 1/a over the peak times.
  double st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = rough.peak_times[i];
    const double y = smooth.peaks[i] / amplitude / rough.peaks[i];
    st += t;
    sy += y;
    stt += t * t;
    sty += t * y;
  }
  const double count = static_cast<double>(n);
  const double slope = (count * sty - st * sy) / (count * stt - st * st);
  EXPECT_NEAR(slope, rate, 0.25 * rate);
}

// A river of 1 m²/s down a 2 km channel reaches the same steady levels with a step of 30 s and
// of 300 s, within 1 mm in every cell: the face fluxes' memory of their previous level cancels
// in a steady state instead of weighting the interpolation by the step.
TEST(FlowSeiche, SteadyRiverLevelsDoNotDependOnTheStep) {
  const testing::Channel c{2, 3};
  const Layout l = c.layout();
  std::vector<float> levels[2];
  int r = 0;
  for (const char* dt : {"30", "300"}) {
    FlowCase run(testing::layout_tel(l),
                 std::string("HYDRO_TIMESTEP ") + dt +
                     "\nDURATION_RUN 12\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
                     "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
                     "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\n",
                 c.strings(l));
    EXPECT_EQ(testing::run_counting_reductions(run.model), 0) << "dt " << dt;
    for (int i = 1; i <= run.model.grid.num_active_cells; ++i)
      levels[r].push_back(run.model.flow.p(i) / default_grav);
    ++r;
  }
  ASSERT_EQ(levels[0].size(), levels[1].size());
  float fall = 0.0f, worst = 0.0f;
  for (std::size_t i = 0; i < levels[0].size(); ++i) {
    fall = std::max(fall, levels[0][i]);
    worst = std::max(worst, std::fabs(levels[0][i] - levels[1][i]));
  }
  EXPECT_GT(fall, 0.05f);
  EXPECT_LT(worst, 1.0e-3f);
}

}  // namespace
}  // namespace quenlo2d
