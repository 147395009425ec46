// The march against linear theory: shoaling and refraction over a plane slope conserve the energy
// flux and follow Snell's law.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "wave/physics/breaking.hpp"
#include "wave/physics/dispersion.hpp"
#include "wave_beach_case.hpp"

namespace quenlo::wave::testing {
namespace {

struct Shoaling {
  int solver;
  float angle;      // degrees
  float height;     // expected at the last column, m
  float direction;  // expected at the last column, degrees
};

class ShoalingTest : public ::testing::TestWithParam<Shoaling> {};

// 15 m to 3 m over 120 columns of 10 m: H = 0.616 m at normal incidence and 0.583 m at ±14.9° for
// ±30° offshore (the energy flux along x and sin θ / c conserved).
TEST_P(ShoalingTest, ConservesFluxAndFollowsSnell) {
  const Shoaling s = GetParam();
  BeachCase beach(120, 12, 10.0f,
                  [](int i) { return 15.0f - 12.0f * static_cast<float>(i - 1) / 119.0f; });
  beach.condition.isolv = s.solver;
  beach.monochromatic(0.5f, 8.0f, s.angle);
  beach.run();
  EXPECT_NEAR(beach.core.march_height(120, 6), s.height, 0.015f * s.height);
  EXPECT_NEAR(beach.core.wave_direction(120, 6), s.direction, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    EachSolver, ShoalingTest,
    ::testing::Values(Shoaling{0, 0.0f, 0.616f, 0.0f}, Shoaling{0, 30.0f, 0.583f, 14.9f},
                      Shoaling{0, -30.0f, 0.583f, -14.9f}, Shoaling{1, 0.0f, 0.616f, 0.0f},
                      Shoaling{1, 30.0f, 0.583f, 14.9f}, Shoaling{2, 0.0f, 0.616f, 0.0f},
                      Shoaling{2, -30.0f, 0.583f, -14.9f}));

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// An opposing current that ramps from 0 to −0.5 m/s over deep water shortens 4 s waves and
// raises them by the conservation of wave action: H grows by 1.207.
TEST(WaveCurrent, OpposingCurrentConservesAction) {
  BeachCase beach(101, 12, 10.0f, [](int) { return 20.0f; });
  auto ramp = [](float x) { return -0.5f * std::clamp(x / 100.0f, 0.0f, 1.0f); };
  for (int j = 1; j <= 13; ++j)
    for (int i = 1; i <= 102; ++i) {
      if (i <= 101 && j <= 12) beach.grid.current_u(i, j) = ramp(static_cast<float>(i - 1));
      beach.grid.node_current_u(i, j) = ramp(static_cast<float>(i) - 1.5f);
    }
  beach.monochromatic(0.3f, 4.0f, 0.0f);
  beach.run();
  EXPECT_NEAR(beach.core.march_height(101, 6) / beach.core.march_height(1, 6), 1.207f,
              0.02f * 1.207f);
}

// A 1:50 slope from 8 m with 5 m cells, H 1.5 m and 8 s at 20°.
BeachCase slope_beach(int form) {
  BeachCase beach(80, 12, 5.0f,
                  [](int i) { return 8.0f - 5.0f * static_cast<float>(i - 1) / 50.0f; });
  beach.condition.irs = 1;
  beach.condition.iwvbk = form;
  beach.monochromatic(1.5f, 8.0f, 20.0f);
  beach.run();
  return beach;
}

// Every breaking form limits the surf-zone height and puts the whole offshore alongshore momentum
// flux into the forcing: Σ F_y·dx across the surf zone equals the offshore Sxy.
TEST(WaveBreaking, EveryFormLimitsHeightAndConservesMomentum) {
  for (int form = 0; form <= 4; ++form) {
    SCOPED_TRACE(form);
    const BeachCase beach = slope_beach(form);
    double sum = 0.0;
    for (int i = 1; i <= beach.grid.work_ni; ++i) {
      sum += static_cast<double>(beach.core.wave_force_y(i, 6)) * 5.0;
      const float h = beach.grid.work_depth(i, 6);
      if (h <= 2.0f) {
        EXPECT_LE(beach.core.march_height(i, 6), 0.92f * h);
      }
    }
    const double offshore = beach.core.sxy(1, 6);
    EXPECT_NEAR(sum, offshore, 0.02 * offshore);
  }
}

// The default form starts breaking at about 3 m and follows Goda's surf-zone heights.
TEST(WaveBreaking, DefaultFormGivesGodasSurfZoneHeights) {
  const BeachCase beach = slope_beach(0);
  int first = 0;
  for (int i = 1; i <= beach.grid.work_ni && first == 0; ++i)
    if (beach.core.breaking_index(i, 6) == 1) first = i;
  ASSERT_GT(first, 0);
  EXPECT_NEAR(beach.grid.work_depth(first, 6), 3.0f, 0.3f);
  for (auto [depth, goda] : {std::pair{2.0f, 1.34f}, {1.5f, 1.06f}, {1.0f, 0.78f}}) {
    SCOPED_TRACE(depth);
    const int column = 1 + static_cast<int>(std::lround((8.0f - depth) * 10.0f));
    ASSERT_NEAR(beach.grid.work_depth(column, 6), depth, 1e-4f);
    EXPECT_NEAR(beach.core.march_height(column, 6), goda, 0.15f * goda);
  }
}

// A wall reflecting half the height before a flat bed: the standing field is 1.1 to 1.2 times the
// incident height, the reflected wave travels straight back and the incident one is untouched.
TEST(WaveReflection, BackwardReflectionFromAWall) {
  BeachCase beach(41, 12, 10.0f, [](int i) { return i <= 40 ? 10.0f : 0.0f; });
  beach.condition.bwd_refl_on = true;
  beach.condition.irs = 1;
  for (int j = 1; j <= 12; ++j) beach.lists.bwd_refl_cells.push_back({40, j, 0.5f, 0.0f});
  beach.monochromatic(0.3f, 8.0f, 0.0f);
  beach.run();
  for (int i : {1, 10, 20, 30}) {
    SCOPED_TRACE(i);
    const float h = beach.core.march_height(i, 6), hr = beach.core.second_height(i, 6);
    const float combined = std::sqrt(h * h + hr * hr) / 0.3f;
    EXPECT_GE(combined, 1.1f);
    EXPECT_LE(combined, 1.2f);
    EXPECT_NEAR(beach.core.wave_direction(i, 6), 0.0f, 1.0f);
    EXPECT_NEAR(std::fabs(beach.core.second_direction(i, 6)), 3.1415927f, 0.02f);
  }
  // The backward march leaves the grid as it found it.
  EXPECT_EQ(beach.grid.work_depth(1, 6), 10.0f);
  EXPECT_EQ(beach.grid.current_u(1, 6), 0.0f);
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// A wind of 12 m/s along x over one half of a 6 km basin, calm over the other, raises the same sea
// whichever half is windy: each row grows by its own wind.
TEST(WaveWind, WindFieldGrowsEachRowByItsOwnWind) {
  float windy_height[2] = {0.0f, 0.0f};
  for (int half = 0; half < 2; ++half) {
    BeachCase basin(60, 60, 100.0f, [](int) { return 10.0f; });
    basin.grid.wind_file_read = true;
    basin.grid.wave_wind_u.resize(60, 60);
    basin.grid.wave_wind_v.resize(60, 60);
    for (int j = 1; j <= 60; ++j)
      for (int i = 1; i <= 60; ++i)
        basin.grid.wave_wind_u(i, j) = (j <= 30) == (half == 0) ? 12.0f : 0.0f;
    basin.condition.wind_speed = 6.0f;  // half the mean, as a wind field gives it
    basin.condition.wind_wave_freq = 0.9f * 9.806f / 12.0f;
    SpectralGrid& sp = basin.spectral;
    sp.wave_nf_work = 10;
    sp.work_frequencies.resize(10);
    sp.freq_width.resize(10, 0.03f);
    for (int k = 1; k <= 10; ++k) sp.work_frequencies(k) = 0.1f + 0.03f * static_cast<float>(k - 1);
    sp.peak_freq_index = 5;
    basin.condition.peak_period = 4.0f;
    basin.condition.deep_water_length = 1.56f * 16.0f;
    for (int m = 1; m <= sp.wave_nd_work; ++m)
      basin.condition.wind_dir_factor(m) =
          0.0016f * (9.806f / 3.1415927f) * std::pow(std::cos(sp.dir_angle(m)), 20.0f);
    size_core_state(basin.grid, sp, basin.lists, 1, basin.core);
    for (int j = 1; j <= 60; ++j) basin.core.row_hs(j) = 0.01f;
    basin.core.march_dx = 100.0f;
    basin.run();
    windy_height[half] = basin.core.march_height(60, half == 0 ? 15 : 45);
  }
  EXPECT_GT(windy_height[0], 0.3f);
  EXPECT_NEAR(windy_height[1], windy_height[0], 0.03f * windy_height[0]);
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// Reflection from the shoreline of a plane beach leaves the forward surf zone as it was: the
// breaking field is the same for a reflection coefficient of 0 and 0.3.
TEST(WaveReflection, BackwardMarchKeepsTheSurfZone) {
  Array2<int> breaking[2];
  const float coefficients[2] = {0.0f, 0.3f};
  for (int k = 0; k < 2; ++k) {
    BeachCase beach(90, 12, 5.0f,
                    [](int i) { return i <= 79 ? 8.0f - 0.1f * static_cast<float>(i - 1) : 0.0f; });
    beach.condition.bwd_refl_on = true;
    beach.condition.irs = 1;
    for (int j = 1; j <= 12; ++j)
      beach.lists.bwd_refl_cells.push_back({79, j, coefficients[k], 0.0f});
    beach.monochromatic(1.5f, 8.0f, 20.0f);
    beach.run();
    breaking[k] = beach.core.breaking_index;
  }
  int flagged = 0;
  for (int b : breaking[0].span()) flagged += b;
  EXPECT_GT(flagged, 0);
  EXPECT_EQ(breaking[0], breaking[1]);
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// On a flat bed the energy flux of a normally incident wave is g·E·Cg along x and nothing across.
TEST(WaveEnergyFlux, IsEnergyTimesGroupSpeed) {
  BeachCase flat(20, 8, 10.0f, [](int) { return 10.0f; });
  flat.condition.ibk = 2;
  flat.monochromatic(0.5f, 8.0f, 0.0f);
  flat.run();
  const float cg = still_water_dispersion(10.0f, 2.0f * 3.1415927f / 8.0f).cg;
  const float expected = 9.806f * 0.125f * 0.125f * cg;
  EXPECT_NEAR(flat.core.energy_flux_x(10, 4), expected, 0.01f * expected);
  EXPECT_NEAR(flat.core.energy_flux_y(10, 4), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// A submerged breakwater across a flat bed divides the energy by
// D = 1 + (k·Δx·sinh kh / cosh k|h − d_s|)², k the wavenumber of the peak frequency, whatever the
// breaking form. The spectrum holds a long swell below the peak, whose wavenumber would give a
// much smaller D.
TEST(WaveStructures, SubmergedBreakwaterTakesThePeakWavenumber) {
  const float depth = 5.0f, crest = 1.0f, dx = 10.0f, swell = 0.06f, peak = 0.125f;
  for (int form : {0, -1}) {
    SCOPED_TRACE(form);
    BeachCase beach(30, 8, dx, [depth](int) { return depth; });
    beach.condition.iwvbk = form;
    for (int j = 1; j <= 8; ++j) beach.lists.breakwater_cells.push_back({15, j, 1, crest, 0.0f});
    beach.monochromatic(0.5f, 1.0f / peak, 0.0f);
    SpectralGrid& s = beach.spectral;
    s.wave_nf_work = 2;
    s.work_frequencies.resize(2);
    s.work_frequencies(1) = swell;
    s.work_frequencies(2) = peak;
    s.freq_width.resize(2, 0.01f);
    s.peak_freq_index = 2;
    size_core_state(beach.grid, s, beach.lists, beach.condition.threads, beach.core);
    const int bin = beach.bin_of(0.0f);
    const float e_peak = 0.125f * 0.125f, e_swell = 0.1f * e_peak;
    for (int j = 1; j <= 8; ++j) {
      for (auto [f, e] : {std::pair{1, e_swell}, std::pair{2, e_peak}}) {
        beach.core.column_spectrum(bin, f, j) = e;
        beach.core.column_spectrum_prev(bin, f, j) = e;
      }
      beach.core.row_mean_direction(j) = 0.0f;
      beach.core.row_height(j) = beach.core.row_hs(j) = 0.5f;
      beach.core.row_energy_prev(j) = e_peak + e_swell;
    }
    beach.core.march_dx = dx;
    beach.run();
    const float k = still_water_dispersion(depth, 2.0f * 3.1415927f * peak).k;
    const float t = k * dx * std::sinh(k * depth) / std::cosh(k * (depth - crest));
    const float ratio = beach.core.march_height(15, 4) / beach.core.march_height(14, 4);
    EXPECT_NEAR(ratio, 1.0f / std::sqrt(1.0f + t * t), 0.01f);
  }
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// Set-up on a plane beach at normal incidence, 1:50 from 8 m, H 1 m and 8 s, long enough along
// the shore that its middle row never feels the edge rows. Seaward of the breakers each column's
// set-down follows its own radiation stress, η(c) − η(c−1) = −½·ΔSxx/(g·h): the alongshore
// smoothing relaxes every column halfway toward the one before it, so the set-down is half the
// momentum balance. In the surf zone the set-up rises with the bed and stays within the 0.02 m
// that the run-up limit holds it to.
TEST(WaveSetup, FollowsTheRadiationStressSeawardOfTheBreakers) {
  BeachCase beach(80, 200, 5.0f,
                  [](int i) { return 8.0f - 5.0f * static_cast<float>(i - 1) / 50.0f; });
  beach.condition.irs = 2;
  beach.monochromatic(1.0f, 8.0f, 0.0f);
  beach.run();
  const WaveCoreState& w = beach.core;
  const int j = 100;
  int breaking = 0;
  for (int c = 3; c < 80 && breaking == 0; ++c) {
    if (w.breaking_index(c, j) == 1) {
      breaking = c;
      break;
    }
    SCOPED_TRACE(c);
    const float h = beach.grid.work_depth(c, j);
    const float balance = -(w.sxx(c, j) - w.sxx(c - 1, j)) / (wave_gravity * h);
    ASSERT_LT(std::fabs(balance), 0.001f);  // outside the clamp of one column's change
    EXPECT_NEAR(w.wave_setup(c, j) - w.wave_setup(c - 1, j), 0.5f * balance,
                0.01f * std::fabs(balance));
  }
  ASSERT_GT(breaking, 40);
  EXPECT_NEAR(beach.grid.work_depth(breaking, j), 2.1f, 0.3f);
  EXPECT_LT(w.wave_setup(breaking - 1, j), -0.005f);  // the set-down before the breakers
  for (int c = breaking + 1; c < 80; ++c) {
    EXPECT_GT(w.wave_setup(c, j), w.wave_setup(c - 1, j) - 1e-6f) << c;
    EXPECT_LE(w.wave_setup(c, j), 0.02f + 1e-6f) << c;
  }
  EXPECT_GT(w.wave_setup(79, j), 0.019f);
}

}  // namespace
}  // namespace quenlo::wave::testing

namespace quenlo::wave::testing {
namespace {

// Along a uniform channel ending at a wall, every row reflects alike, the edge rows too. The
// channel's edge rows start as open water (code 1); the forward march's column solves turn
// them into closed edges, and a backward march that took those codes instead of the grid's own
// would let no energy in across its edges and thin the reflected wave from one side.
TEST(WaveReflection, BackwardMarchStartsFromTheGridsOwnCodes) {
  BeachCase beach(40, 8, 10.0f, [](int i) { return i <= 35 ? 5.0f : 0.0f; });
  beach.condition.bwd_refl_on = true;
  const float r = 0.5f;
  for (int j = 1; j <= 8; ++j) beach.lists.bwd_refl_cells.push_back({35, j, r, 0.0f});
  beach.monochromatic(0.5f, 8.0f, 20.0f);
  const Array2<int> codes = beach.grid.cell_flag;
  beach.run();
  ASSERT_NE(beach.grid.cell_flag, codes);  // the forward march did change them
  const WaveCoreState& w = beach.core;
  for (int i : {1, 10, 20, 34, 35}) {
    SCOPED_TRACE(i);
    EXPECT_GT(w.second_height(i, 4), 0.25f);
    for (int j = 1; j <= 8; ++j) EXPECT_NEAR(w.second_height(i, j), w.second_height(i, 4), 1e-4f);
  }
  EXPECT_NEAR(w.second_height(35, 4), r * w.march_height(35, 4), 0.01f);
}

// Breaking form 1 spreads its breaker height H_m by δ over the step and takes
// a = ((H_m ± δ)·1.6/H)² as they come: where δ exceeds H_m the lower height is negative, and
// its square, not a floor at 0, gives the fraction Q(a₂). The rate is
// (Q(a₂) − Q(a₁))/(1 − Q(a₁))·C/Δx (Battjes and Janssen 1978).
TEST(WaveBreaking, SlopeFormSquaresTheLowerBreakerHeightAsItComes) {
  for (const float slope : {0.02f, 0.1f}) {
    SCOPED_TRACE(slope);
    BreakingCell cell;
    cell.height = 1.0f;
    cell.depth = 0.5f;
    cell.wavelength = 17.5f;
    cell.phase_speed = 2.2f;
    cell.slope = slope;
    cell.step = 50.0f;
    cell.previous_broke = true;
    const double gamma = 5.0 * slope + 0.8;
    const double x = std::min(7.14 * gamma * 0.5 / 17.5, 10.0);
    const double hm = 0.14 * 17.5 * std::tanh(x);
    const double delta = 0.5 * slope * gamma * 50.0 / (std::cosh(x) * std::cosh(x));
    auto q = [](double hb) {
      const double a = (1.6 * hb) * (1.6 * hb), p = 0.25 * std::numbers::pi * a;
      return a > 25.0 ? 0.0 : (1.0 + p) * std::exp(-p);
    };
    const double rate = (q(hm - delta) - q(hm + delta)) / (1.0 - q(hm + delta)) * 2.2 / 50.0;
    const BreakingResult result = breaking_form(1, cell);
    EXPECT_EQ(result.index, 1);
    EXPECT_NEAR(result.rate, rate, 1e-4 * rate);
    EXPECT_NEAR(result.dissipation, -9.806 / 8.0 * 0.5 * rate, 1e-4 * rate);
  }
}

}  // namespace
}  // namespace quenlo::wave::testing
