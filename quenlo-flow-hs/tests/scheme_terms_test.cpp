// One term of the explicit scheme at a time, each against a case whose answer comes from outside
// the code: a river's volume on oblong cells, a friction-controlled profile over a sloping bed,
// a salt step spreading in still water, a basin at rest over a salinity gradient and the eddy
// viscosity of a uniform channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "flow_case.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

constexpr double gravity = 9.8;

// A grid of nx × ny cells of dx × dy metres.
GridArrays oblong(int nx, int ny, double dx, double dy, float depth, float manning) {
  GridArrays g = rectangle(nx, ny, dx, depth, manning);
  for (int j = 1; j <= ny; ++j)
    g.coords_j[static_cast<std::size_t>(j - 1)] = static_cast<float>(j * dy);
  return g;
}

double water_volume(const Model& m) {
  double v = 0.0;
  for (int c = 1; c <= m.cells.ncells; ++c)
    v += (m.cells.depth(c) + m.flow.eta(c)) * m.cells.dx(c) * m.cells.dy(c);
  return v;
}

// A river string across the upstream end of a channel that runs along +x, −x, +y or −y
// (`heading` 0 to 3) from grid position `upstream(m)`, m across it.
template <class Upstream>
QString river_string(const Cells& cells, int heading, int across, float flow, Upstream upstream) {
  const int side = std::array{west, east, south, north}[static_cast<std::size_t>(heading)];
  std::vector<int> list;
  for (int m = 1; m <= across; ++m) {
    const int c = cells.grid_to_cell(upstream(m));
    // A river on a north or east side drives the face of the ghost beyond it.
    list.push_back(side == east || side == north ? cells.neighbor(c, side) : c);
  }
  QString river;
  river.cells = cell_list(list);
  river.flux_in_y = heading >= 2;
  river.times = series({0.0f, 100.0f});
  const float sign = heading % 2 == 0 ? 1.0f : -1.0f;  // + toward +x or +y
  river.flow = series({sign * flow, sign * flow});
  return river;
}

// A river of 2 × 5 m³/s into a closed channel of cells 40 m wide in x and 100 m long in y, on
// every heading: the water in the channel grows by exactly what the river brings. Each face's
// discharge per metre counts over the face's own width, dy for an x face and dx for a y face.
class RiverIntoAClosedChannel : public ::testing::TestWithParam<int> {};

TEST_P(RiverIntoAClosedChannel, HoldsWhatTheRiverBrings) {
  const int heading = GetParam();
  const bool in_x = heading <= 1;
  constexpr int length = 20, across = 2;
  const int nx = in_x ? length : across, ny = in_x ? across : length;
  Settings cards = case_settings(5.0, 0.5);
  cards.run.duration_ramp = 0.0;
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  Model m = make_model(cards, oblong(nx, ny, 40.0, 100.0, 2.0f, 0.025f), [&](Model& model) {
    model.boundaries.q_strings.push_back(
        river_string(model.cells, heading, across, 5.0f, [&](int k) {
          const int along = heading % 2 == 0 ? 1 : length;
          return in_x ? (k - 1) * nx + along : (along - 1) * nx + k;
        }));
  });
  const double before = water_volume(m);
  RUN_TIME_LOOP(m);
  const double brought = 2 * 5.0 * m.clock.hydro_dt * m.clock.nsteps;
  EXPECT_NEAR(water_volume(m) - before, brought, 1e-4 * brought);
}

INSTANTIATE_TEST_SUITE_P(AllHeadings, RiverIntoAClosedChannel, ::testing::Values(0, 1, 2, 3));

// A river of 4 × 25 m³/s whose cells stand 0.5 m above the still water of a channel 2 m deep,
// with a level of 0 m at its far end: the river's cells fill and spill into the deep water
// below, and in every step the water in the channel changes by what the river brings less what
// leaves over the level boundary, however fast a shallow cell would empty.
TEST(RiverOverALedge, MakesNoWater) {
  constexpr int nx = 12, ny = 4;
  GridArrays grid = rectangle(nx, ny, 100.0, 2.0f, 0.025f);
  for (int j = 1; j <= ny; ++j) grid.bathymetry[static_cast<std::size_t>((j - 1) * nx)] = -0.5f;
  Settings cards = case_settings(10.0, 2.0);
  cards.hydro.use_mixing_terms = 1;
  cards.hydro.use_wall_friction_terms = 1;
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  std::vector<int> river, outlet;
  Model m = make_model(cards, grid, [&](Model& model) {
    const Cells& cells = model.cells;
    for (int j = 1; j <= ny; ++j) {
      river.push_back(cells.grid_to_cell((j - 1) * nx + 1));
      outlet.push_back(cells.grid_to_cell(j * nx));
    }
    HString level;
    level.cells = cell_list(outlet);
    level.times = series({0.0f, 100.0f});
    level.level = series({0.0f, 0.0f});
    mark_level_string(model.cells, level.cells);
    model.boundaries.h_strings.push_back(level);
    model.boundaries.q_strings.push_back(
        river_string(cells, 0, ny, 25.0f, [&](int k) { return (k - 1) * nx + 1; }));
  });
  const auto stored = [&] {
    double v = 0.0;
    for (int c = 1; c <= m.cells.ncells; ++c)
      if (m.cells.flag(c, cell_active))
        v += (m.cells.depth(c) + m.flow.eta(c)) * m.cells.dx(c) * m.cells.dy(c);
    return v;
  };
  const auto through = [&](const std::vector<int>& faces) {
    double q = 0.0;
    for (int c : faces) q += static_cast<double>(m.flow.qx(c)) * m.cells.dy(c) * m.clock.hydro_dt;
    return q;
  };
  const double start = stored();
  double brought = 0.0, left = 0.0, worst = 0.0;
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    brought += through(river);
    left += through(outlet);
    worst = std::max(worst, std::abs(stored() - start - (brought - left)));
  }
  EXPECT_GT(brought, 5e5);
  EXPECT_GT(left, 0.8 * brought);  // the river runs through the channel
  EXPECT_LT(worst, 1e-5 * brought);
}

// A river string on the east side of a channel of 12 × 4 cells of 100 m that takes water out
// (a negative discharge). Drawn from a column 0.1 m deep beside water 2 m deep, the string takes
// no more than the column holds: the ghosts' faces are limited as the active cells' are, and no
// water is made (without the limit the film floor refilled the overdrawn column, 2.7 % of what
// was taken). From a channel that is dry throughout (0.04 m) it takes nothing.
TEST(EastWithdrawal, TakesOnlyTheWaterThatIsThere) {
  constexpr int nx = 12, ny = 4;
  struct Row {
    float depth, column, draw;  // m, m (the east column), m³/s per cell
    double hours;
  };
  for (const Row row : {Row{2.0f, 0.1f, 100.0f, 1.0}, Row{0.04f, 0.04f, 10.0f, 0.5}}) {
    GridArrays grid = rectangle(nx, ny, 100.0, row.depth, 0.025f);
    for (int j = 1; j <= ny; ++j)
      grid.bathymetry[static_cast<std::size_t>(j * nx - 1)] = row.column;
    Settings cards = case_settings(10.0, row.hours);
    cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
    std::vector<int> ghosts;
    Model m = make_model(cards, grid, [&](Model& model) {
      model.boundaries.q_strings.push_back(
          river_string(model.cells, 1, ny, -row.draw, [&](int k) { return k * nx; }));
      for (int c : model.boundaries.q_strings.back().cells) ghosts.push_back(c);
    });
    const double start = water_volume(m);
    double taken = 0.0, worst = 0.0;
    for (int step = 1; step <= m.clock.nsteps; ++step) {
      TIME_STEP(m, step);
      // The limited flux of the ghosts' west faces: qx of a ghost keeps the unlimited one.
      for (int g : ghosts)
        taken += static_cast<double>(m.flow.qxn(g)) * m.cells.dy(g) * m.clock.hydro_dt;
      worst = std::max(worst, std::abs(water_volume(m) - start + taken));
    }
    if (row.depth > 1.0f) {
      EXPECT_GT(taken, 1e4);
      EXPECT_LT(worst, 1e-5 * taken);
    } else {
      EXPECT_EQ(taken, 0.0);
      EXPECT_EQ(water_volume(m), start);
    }
  }
}

// A river of 1 m²/s over a bed sloping at 4e-4 (Manning's n 0.04, normal depth 1.516 m) into a
// level 3 m above the bed at the outlet: without advection the steady surface follows the
// friction slope of the local depth, dh/dx = S0 − n²q²/h^(10/3), integrated from the outlet. The
// depth of a face is the mean of its two cells, whose beds and levels both differ.
TEST(FrictionProfile, FollowsTheLocalFrictionSlopeOverASlopingBed) {
  constexpr int length = 50;
  constexpr double dx = 100.0, slope = 4e-4, n = 0.04, q = 1.0, outlet_depth = 3.0;
  GridArrays grid = rectangle(length, 1, dx, 0.0f, static_cast<float>(n));
  for (int k = 1; k <= length; ++k)
    grid.bathymetry[static_cast<std::size_t>(k - 1)] =
        static_cast<float>(outlet_depth - slope * dx * (length - k));
  Settings cards = case_settings(10.0, 16.0);
  cards.hydro.use_advection_terms = 0;
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  Model m = make_model(cards, grid, [&](Model& model) {
    add_channel_ends(model, length, 20.0, static_cast<float>(q * dx));
  });
  RUN_TIME_LOOP(m);
  // Fourth-order Runge–Kutta upstream from the outlet's centre, 100 steps a cell.
  const auto rise = [&](double h) { return n * n * q * q / std::pow(h, 10.0 / 3.0) - slope; };
  double h = outlet_depth, worst = 0.0;
  for (int k = length - 1; k >= 2; --k) {
    constexpr int substeps = 100;
    const double d = dx / substeps;
    for (int s = 0; s < substeps; ++s) {
      const double k1 = rise(h), k2 = rise(h + 0.5 * d * k1), k3 = rise(h + 0.5 * d * k2),
                   k4 = rise(h + d * k3);
      h += d * (k1 + 2 * k2 + 2 * k3 + k4) / 6.0;
    }
    const int c = m.cells.grid_to_cell(k);
    const double model_depth = m.cells.depth(c) + m.flow.eta(c);
    worst = std::max(worst, std::abs(model_depth - h));
    EXPECT_NEAR(model_depth, h, 2e-4) << "cell " << k;
  }
  RecordProperty("largest_depth_error_m", std::to_string(worst));
  EXPECT_LT(h, 1.8);  // the profile reaches toward the normal depth
}

// The salinity cards of the cases below: salinity on, the density feedback as given.
Settings salinity_settings(double dt, double hours, bool density) {
  Settings cards = case_settings(dt, hours);
  cards.transport.calc_salinity = true;
  cards.transport.salinity_density = density;
  cards.transport.salinity_ic = 20.0f;
  return cards;
}

// A step from 30 to 10 ppt in still water 2 m deep spreads by the eddy diffusivity alone (a
// constant 1 m²/s): after an hour S = 20 − 10·erf((x − x0)/(σ√2)) with σ² = 2Dt.
TEST(SaltStep, SpreadsAsTheErrorFunction) {
  constexpr int length = 80;
  constexpr double dx = 10.0, diffusivity = 1.0, hours = 1.0;
  Settings cards = salinity_settings(5.0, hours, false);
  cards.hydro.use_mixing_terms = 1;
  cards.hydro.eddy_viscosity_constant = diffusivity;
  cards.hydro.eddy_viscosity_bottom = 0.0;
  cards.hydro.eddy_viscosity_horiz = 0.0;
  Model m = make_model(cards, rectangle(length, 1, dx, 2.0f, 0.025f), [](Model&) {});
  for (int k = 1; k <= length; ++k)
    m.salinity(m.cells.grid_to_cell(k)) = k <= length / 2 ? 30.0f : 10.0f;
  RUN_TIME_LOOP(m);
  const double t = m.clock.hydro_dt * m.clock.nsteps;
  const double sigma = std::sqrt(2.0 * diffusivity * t);
  const double x0 = dx * length / 2;
  for (int k = 1; k <= length; ++k) {
    const double x = (k - 0.5) * dx;
    const double expected = 20.0 - 10.0 * std::erf((x - x0) / (sigma * std::numbers::sqrt2));
    EXPECT_NEAR(m.salinity(m.cells.grid_to_cell(k)), expected, 0.05) << "cell " << k;
  }
}

// Salt rising from 10 ppt in the west to 30 ppt in the east of a closed basin 5 m deep, with
// ρ = 1 + 0.000808·S, its surface tilted so that the depth-integrated pressure ρgh²/2 is the same
// everywhere (dη/dx = −(h/2)·0.000808·dS/dx / ρ): the water stays at rest.
TEST(DensityGradient, HoldsABasinTiltedAgainstItAtRest) {
  constexpr int length = 50;
  constexpr double depth = 5.0, expansion = 0.000808;  // per ppt
  const auto salinity = [](int k) { return 10.0 + 20.0 * (k - 0.5) / length; };
  const auto level = [&](int k) {
    return depth * std::sqrt((1.0 + expansion * 20.0) / (1.0 + expansion * salinity(k))) - depth;
  };
  Model m =
      make_model(salinity_settings(5.0, 2.0, true),
                 rectangle(length, 1, 100.0, static_cast<float>(depth), 0.025f), [&](Model& model) {
                   for (int k = 1; k <= length; ++k) {
                     const int c = model.cells.grid_to_cell(k);
                     model.flow.eta(c) = model.flow.etan(c) = level(k);
                   }
                 });
  for (int k = 1; k <= length; ++k)
    m.salinity(m.cells.grid_to_cell(k)) = static_cast<float>(salinity(k));
  EXPECT_NEAR(level(1) - level(length), 0.0390, 1e-4);  // the tilt that is held
  double moved = 0.0, fastest = 0.0;
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    for (int k = 1; k <= length; ++k) {
      const int c = m.cells.grid_to_cell(k);
      moved = std::max(moved, std::abs(m.flow.eta(c) - level(k)));
      fastest = std::max(fastest, static_cast<double>(std::abs(m.flow.u(c))));
    }
  }
  EXPECT_LT(moved, 2e-4);
  EXPECT_LT(fastest, 1e-3);
}

// In a uniform channel (1 m²/s at 2 m deep, Manning's n 0.025) the bottom-generated eddy
// viscosity is c·u*·h with the Manning friction velocity u* = √g·n·U·h^(−1/6), plus the constant.
TEST(EddyViscosity, IsTheBottomFormulaOfAUniformChannel) {
  constexpr int length = 50;
  constexpr double bed_slope = 6.2e-5, bottom = 0.0667, constant = 1e-6;
  GridArrays grid = rectangle(length, 1, 100.0, 2.0f, 0.025f);
  for (int k = 1; k <= length; ++k)
    grid.bathymetry[static_cast<std::size_t>(k - 1)] =
        static_cast<float>(2.0 - bed_slope * 100.0 * (length - k));
  Settings cards = case_settings(10.0, 12.0);
  cards.hydro.use_mixing_terms = 1;
  cards.hydro.eddy_viscosity_bottom = bottom;
  cards.hydro.eddy_viscosity_constant = constant;
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  Model m = make_model(cards, grid, [&](Model& model) { add_channel_ends(model, length, 20.0); });
  RUN_TIME_LOOP(m);
  for (int k = 5; k <= length - 5; ++k) {
    const int c = m.cells.grid_to_cell(k);
    const double h = m.cells.depth(c) + m.flow.eta(c);
    const double speed = 1.0 / h;
    const double expected =
        bottom * std::sqrt(gravity) * 0.025 * speed * std::pow(h, -1.0 / 6.0) * h + constant;
    EXPECT_NEAR(m.flow.eddy_viscosity(c), expected, 1e-3 * expected) << "cell " << k;
  }
}

}  // namespace
}  // namespace flowhs
