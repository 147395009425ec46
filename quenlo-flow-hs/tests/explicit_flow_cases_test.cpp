// Whole runs of the explicit scheme on cases whose answers are known from outside the code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "flow_case.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

// Water at rest over an uneven bed with an island stays at rest: the pressure gradient is
// balanced cell by cell and no dry cell leaks.
TEST(LakeAtRest, StaysAtRestOverARandomBedWithAnIsland) {
  constexpr int nx = 20, ny = 16;
  GridArrays grid = rectangle(nx, ny, 100.0, 5.0f, 0.025f);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> bed(1.0f, 10.0f);
  for (float& d : grid.bathymetry) d = bed(random);
  for (int j = 6; j <= 10; ++j)
    for (int i = 8; i <= 12; ++i)
      grid.bathymetry[static_cast<std::size_t>((j - 1) * nx + i - 1)] = -2.0f;
  grid.cell_types[3] = 0;  // a notch of land in the shore
  Model m = make_model(case_settings(5.0, 1.0), grid, [](Model&) {});
  RUN_TIME_LOOP(m);
  int wet = 0;
  for (int c = 1; c <= m.cells.ncells; ++c) {
    EXPECT_LT(std::abs(m.flow.u(c)), 1e-4);
    EXPECT_LT(std::abs(m.flow.v(c)), 1e-4);
    if (m.cells.depth(c) > 0.0) {
      ++wet;
      EXPECT_LT(std::abs(m.flow.eta(c)), 1e-4) << "cell " << c;
    }
  }
  EXPECT_GT(wet, 200);
}

// A straight channel with a river inflow at one end and a fixed level at the other reaches
// Manning's uniform flow: q = h^(5/3)·S^(1/2)/n with q = 1 m²/s, n = 0.025 and h = 2 m gives
// the bed slope 6.2e-5.
struct Channel {
  int heading = 0;  // 0 +x, 1 −x, 2 +y, 3 −y: the direction of flow
  int width = 1;    // cells across
  double latitude = 0.0;
  double grid_angle = 0.0;
};

constexpr int channel_length = 50;
constexpr double cell_size = 100.0;
constexpr double bed_slope = 6.2e-5;

// The grid position of cell k along the channel (1 upstream) and m across it.
int channel_position(const Channel& ch, int k, int m) {
  const int along = (ch.heading == 0 || ch.heading == 2) ? k : channel_length + 1 - k;
  const bool in_x = ch.heading <= 1;
  const int ncols = in_x ? channel_length : ch.width;
  const int i = in_x ? along : m, j = in_x ? m : along;
  return (j - 1) * ncols + i;
}

Model uniform_flow_channel(const Channel& ch, double hours) {
  const bool in_x = ch.heading <= 1;
  GridArrays grid = rectangle(in_x ? channel_length : ch.width, in_x ? ch.width : channel_length,
                              cell_size, 2.0f, 0.025f);
  for (int k = 1; k <= channel_length; ++k)
    for (int m = 1; m <= ch.width; ++m) {
      const auto p = static_cast<std::size_t>(channel_position(ch, k, m) - 1);
      // The bed falls toward the outlet; the datum is the outlet level.
      grid.bathymetry[p] = static_cast<float>(2.0 - bed_slope * cell_size * (channel_length - k));
      grid.latitude[p] = static_cast<float>(ch.latitude);
    }
  Settings cards = case_settings(10.0, hours);
  cards.run.grid_angle = ch.grid_angle;
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  return make_model(cards, grid, [&](Model& model) {
    Cells& cells = model.cells;
    std::vector<int> outlet, river;
    const int upstream_side =
        std::array{west, east, south, north}[static_cast<std::size_t>(ch.heading)];
    for (int m = 1; m <= ch.width; ++m) {
      outlet.push_back(cells.grid_to_cell(channel_position(ch, channel_length, m)));
      const int c = cells.grid_to_cell(channel_position(ch, 1, m));
      // A river on a north or east side drives the face of the ghost beyond it.
      river.push_back(
          upstream_side == east || upstream_side == north ? cells.neighbor(c, upstream_side) : c);
    }
    HString level;
    level.cells = cell_list(outlet);
    level.times = series({0.0f, static_cast<float>(hours)});
    level.level = series({0.0f, 0.0f});
    mark_level_string(cells, level.cells);
    model.boundaries.h_strings.push_back(level);
    QString flow;
    flow.cells = cell_list(river);
    flow.flux_in_y = !in_x;
    flow.times = level.times;
    const float q = ch.heading % 2 == 0 ? 1.0f : -1.0f;  // m²/s, + toward +x or +y
    flow.flow = series({q * static_cast<float>(cell_size), q * static_cast<float>(cell_size)});
    model.boundaries.q_strings.push_back(flow);
  });
}

class UniformFlow : public ::testing::TestWithParam<Channel> {};

TEST_P(UniformFlow, ReachesManningDepthAndDischarge) {
  const Channel ch = GetParam();
  Model m = uniform_flow_channel(ch, 12.0);
  RUN_TIME_LOOP(m);
  const bool in_x = ch.heading <= 1;
  const float sign = ch.heading % 2 == 0 ? 1.0f : -1.0f;
  for (int k = 1; k <= channel_length; ++k)
    for (int w = 1; w <= ch.width; ++w) {
      const int c = m.cells.grid_to_cell(channel_position(ch, k, w));
      EXPECT_NEAR(m.cells.depth(c) + m.flow.eta(c), 2.0, 1e-3) << "cell " << k << "," << w;
      // The face on the upstream side of the cell, inside the channel.
      if (k == 1) continue;
      const int face =
          (ch.heading == 0 || ch.heading == 2) ? c : m.cells.neighbor(c, in_x ? east : north);
      const float q = in_x ? m.flow.qx(face) : m.flow.qy(face);
      EXPECT_NEAR(sign * q, 1.0, 1e-4) << "face " << k << "," << w;
    }
}

INSTANTIATE_TEST_SUITE_P(AllHeadings, UniformFlow,
                         ::testing::Values(Channel{0, 1}, Channel{1, 1}, Channel{2, 1},
                                           Channel{3, 1}, Channel{0, 3}, Channel{3, 3}));

// In a channel at 45° N the flow leans on its right bank: geostrophic cross slope f·u/g.
class CrossSlope : public ::testing::TestWithParam<double> {};

TEST_P(CrossSlope, BalancesTheCoriolisForce) {
  const Channel ch{.heading = 0, .width = 5, .latitude = 45.0, .grid_angle = GetParam()};
  Model m = uniform_flow_channel(ch, 12.0);
  RUN_TIME_LOOP(m);
  const int mid = channel_length / 2;
  const int right = m.cells.grid_to_cell(channel_position(ch, mid, 2));
  const int left = m.cells.grid_to_cell(channel_position(ch, mid, 4));
  const double slope = (m.flow.eta(right) - m.flow.eta(left)) / (2.0 * cell_size);
  EXPECT_NEAR(slope, 5.25e-6, 0.02 * 5.25e-6);
}

INSTANTIATE_TEST_SUITE_P(GridAngles, CrossSlope, ::testing::Values(0.0, 90.0));

// Gaussian elimination with partial pivoting of the n × n system a·x = b (a by rows).
std::vector<double> solve(std::vector<double> a, std::vector<double> b) {
  const auto n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::abs(a[i * n + k]) > std::abs(a[pivot * n + k])) pivot = i;
    for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[pivot * n + j]);
    std::swap(b[k], b[pivot]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = a[i * n + k] / a[k * n + k];
      for (std::size_t j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (std::size_t k = n; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < n; ++j) s -= a[k * n + j] * x[j];
    x[k] = s / a[k * n + k];
  }
  return x;
}

// A frictionless dead-end channel forced by M2 at its mouth: the head amplitude is 1/cos(kL)
// times the forcing, k = ω/√(g·h), L from the forced cell's centre to the wall.
TEST(StandingTide, AmplifiesTowardTheHead) {
  constexpr int n = 50;
  GridArrays grid = rectangle(n, 1, 1000.0, 10.0f, 0.0f);
  Settings cards = case_settings(50.0, 120.0);
  cards.run.duration_ramp = 48.0;
  cards.boundaries.tidal_string_given = true;
  cards.boundaries.tidal_constituents_given = true;
  cards.boundaries.tidal_amplitudes[0] = 0.01;
  Model m = make_model(cards, grid, [](Model& model) {
    model.boundaries.tidal_string_cells = cell_list({1});
    mark_level_string(model.cells, model.boundaries.tidal_string_cells);
  });
  // Least-squares fit to the head level over the last three days: a mean, the M2 tide and the
  // two slowest free oscillations of the channel (quarter-wave modes, undamped without
  // friction), which the end of the ramp sets ringing.
  const double omega = tidal_speeds[0] * std::numbers::pi / 180.0 / 3600.0;
  const double celerity = std::sqrt(9.8 * 10.0), length = 49500.0;
  const int modes = 2;
  std::vector<double> frequencies = {omega};
  for (int k = 1; k <= modes; ++k)
    frequencies.push_back((2 * k - 1) * std::numbers::pi * celerity / (2.0 * length));
  const int nb = 1 + 2 * static_cast<int>(frequencies.size());
  std::vector<double> normal(static_cast<std::size_t>(nb * nb)), rhs(static_cast<std::size_t>(nb));
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    const double t = m.clock.sim_time_seconds;
    if (t < 48.0 * 3600.0) continue;
    std::vector<double> basis = {1.0};
    for (double f : frequencies) {
      basis.push_back(std::cos(f * t));
      basis.push_back(std::sin(f * t));
    }
    for (int a = 0; a < nb; ++a) {
      rhs[static_cast<std::size_t>(a)] += basis[static_cast<std::size_t>(a)] * m.flow.eta(n);
      for (int b = 0; b < nb; ++b)
        normal[static_cast<std::size_t>(a * nb + b)] +=
            basis[static_cast<std::size_t>(a)] * basis[static_cast<std::size_t>(b)];
    }
  }
  const std::vector<double> coef = solve(normal, rhs);
  const double ratio = std::hypot(coef[1], coef[2]) / 0.01;
  EXPECT_NEAR(ratio, 1.3103, 0.001 * 1.3103);
}

}  // namespace
}  // namespace flowhs

namespace flowhs {
namespace {

using namespace flowhs::testing;

// A closed basin of 50 cells of 100 m, 5 m deep (10 m for pressure), ramped over five seiche
// periods; returns the level difference between the end cells averaged over five more periods.
template <class Force>
double basin_tilt(double depth, Force force) {
  constexpr int n = 50;
  const double seiche = 2.0 * n * 100.0 / std::sqrt(9.8 * depth);  // s
  Settings cards = case_settings(5.0, 10.0 * seiche / 3600.0);
  cards.run.duration_ramp = 5.0 * seiche / 3600.0;
  force(cards);
  Model m =
      make_model(cards, rectangle(n, 1, 100.0, static_cast<float>(depth), 0.025f), [](Model&) {});
  // The pressure below is put on the cells by hand, not read from a pressure file.
  if (!m.forcing.on()) m.forcing = INITIALIZE_CELL_FORCING(m.cells);
  double sum = 0.0;
  int count = 0;
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    if (!m.settings.forcing.wind_curve_given) {
      // Air pressure rising by 10 mb from the west end to the east end, about 1010 mb.
      for (int c = 1; c <= m.cells.ncells_total; ++c) {
        const double x = m.cells.cell_x(c) - 50.0;
        m.forcing.pressure_head(c) = static_cast<float>((1005.0 + 10.0 * x / 4900.0) * 0.0102);
      }
    }
    TIME_STEP(m, step);
    if (m.clock.sim_time_seconds > 5.0 * seiche) {
      sum += m.flow.eta(n) - m.flow.eta(1);
      ++count;
    }
  }
  return sum / count;
}

// A steady wind tilts the surface until g·h·slope balances the stress: 10 m/s over 5 m gives
// τ = 1.937e-4 m²/s² and 0.019375 m between the end cells 4.9 km apart.
TEST(SetUp, WindTiltsAClosedBasin) {
  const double tilt = basin_tilt(5.0, [](Settings& s) {
    s.forcing.wind_curve_given = true;
    s.forcing.wind_curve_times = {0.0f, 100.0f};
    s.forcing.wind_curve_speeds = {10.0f, 10.0f};
    s.forcing.wind_curve_directions = {270.0f, 270.0f};  // from the west
  });
  EXPECT_NEAR(tilt, 0.019375, 0.005 * 0.019375);
}

// The sea surface answers air pressure as an inverted barometer: 10 mb more at the east end
// lowers it there by 0.102 m, whatever the absolute pressure.
TEST(SetUp, AirPressureDifferenceIsAnInvertedBarometer) {
  const double tilt = basin_tilt(10.0, [](Settings&) {});
  EXPECT_NEAR(tilt, -0.102, 0.01 * 0.102);
}

// Step counts that follow from the cards: a run of more steps than an int counts is refused, and
// sediment intervals longer than any run are held as the longest that one can have.
TEST(SetUp, StepCountsBeyondAnIntegerAreRefusedOrNeverCome) {
  try {
    make_model(case_settings(1.0, 1e6), rectangle(3, 1, 100.0, 5.0f, 0.025f), [](Model&) {});
    ADD_FAILURE() << "a run of 3.6e9 steps was accepted";
  } catch (const quenlo::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("DURATION_RUN of 1000000 h makes more steps of 1 s"),
              std::string::npos)
        << e.what();
  }
  constexpr int most = std::numeric_limits<int>::max();
  const SedimentSchedule never = sediment_schedule(1e30, 1e30, 1.0);
  EXPECT_EQ(never.sed_steps, most);
  EXPECT_EQ(never.morph_steps, most);
  const SedimentSchedule rare = sediment_schedule(3600.0, 1e30, 1.0);
  EXPECT_EQ(rare.sed_steps, 3600);
  EXPECT_EQ(rare.morph_steps, most / 3600 * 3600);
  const SedimentSchedule usual = sediment_schedule(600.0, 3600.0, 60.0);
  EXPECT_EQ(usual.sed_steps, 10);
  EXPECT_EQ(usual.morph_steps, 60);
}

}  // namespace
}  // namespace flowhs
