// The structured rows of the explicit grid, and the loops that run over them at unit stride: the
// rows cover what they should, and a run gives the same bits with them as with the neighbour
// table alone.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "flow/elementary.hpp"
#include "flow_case.hpp"
#include "grid/cell_map.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

// Every cell of a row has its neighbours where the row loops look for them, also beside a
// position of land, and the rows take in every cell inside a rectangle.
TEST(StructuredRows, HoldTheNeighboursWhereTheLoopsLook) {
  GridArrays grid = rectangle(7, 6, 100.0, 5.0f, 0.025f);
  for (bool land : {false, true}) {
    if (land) grid.cell_types[static_cast<std::size_t>(2 * 7 + 3)] = 0;  // (4, 3)
    const Cells cells = BUILD_CELLS(grid, GridOptions{});
    std::vector<bool> in_row(static_cast<std::size_t>(cells.ncells + 1), false);
    for (int r = 1; r <= cells.structured_rows.size1(); ++r) {
      const int first = cells.structured_rows(r, 1), last = cells.structured_rows(r, 2);
      const int up = cells.structured_rows(r, 3), down = cells.structured_rows(r, 4);
      EXPECT_LT(first, last);
      for (int c = first; c <= last; ++c) {
        in_row[static_cast<std::size_t>(c)] = true;
        const int s = c - down;
        EXPECT_EQ(cells.neighbor(c, north), c + up);
        EXPECT_EQ(cells.neighbor(c, east), c + 1);
        EXPECT_EQ(cells.neighbor(c, south), s);
        EXPECT_EQ(cells.neighbor(c, west), c - 1);
        EXPECT_EQ(cells.neighbor(c - 1, north), c - 1 + up);
        EXPECT_EQ(cells.neighbor(s, east), s + 1);
        EXPECT_EQ(cells.neighbor(s, west), s - 1);
      }
    }
    for (int c = 1; c <= cells.ncells; ++c) {
      const int i = cells.cell_col(c), j = cells.cell_row(c);
      const bool inside = i > 1 && i < 7 && j > 1 && j < 6;
      EXPECT_TRUE(land || !inside || in_row[static_cast<std::size_t>(c)]) << "cell " << c;
    }
  }
}

struct Terms {
  bool mixing, walls, vegetation, wind;
};

class RowsAndTable : public ::testing::TestWithParam<Terms> {};

// A basin with an island, a notch of land, a dry bank and a random bed, driven by a tide on its
// west side: every field after 40 steps is the same bit for bit whether the inner cells run in
// rows or through the neighbour table.
TEST_P(RowsAndTable, GiveTheSameBits) {
  const Terms terms = GetParam();
  constexpr int nx = 24, ny = 18;
  GridArrays grid = rectangle(nx, ny, 50.0, 3.0f, 0.03f);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> bed(0.2f, 4.0f);
  for (float& d : grid.bathymetry) d = bed(random);
  for (int j = 7; j <= 10; ++j)
    for (int i = 9; i <= 13; ++i)
      grid.bathymetry[static_cast<std::size_t>((j - 1) * nx + i - 1)] = -1.0f;
  for (int j = 1; j <= ny; ++j) grid.bathymetry[static_cast<std::size_t>(j * nx - 1)] = -0.02f;
  grid.cell_types[static_cast<std::size_t>(5 * nx + 4)] = 0;
  grid.stem_density.assign(grid.bathymetry.size(), 50.0f);

  Settings settings = case_settings(2.0, 40 * 2.0 / 3600.0);
  settings.hydro.use_mixing_terms = terms.mixing ? 1 : 0;
  settings.hydro.use_wall_friction_terms = terms.walls ? 1 : 0;
  settings.hydro.include_vegetation = terms.vegetation;
  if (terms.wind) {
    settings.forcing.wind_curve_given = true;
    settings.forcing.wind_curve_times = {0.0f, 100.0f};
    settings.forcing.wind_curve_speeds = {25.0f, 25.0f};
    settings.forcing.wind_curve_directions = {200.0f, 200.0f};
  }
  settings.run.duration_ramp = 0.0;
  settings.boundaries.tidal_string_given = true;
  settings.boundaries.tidal_constituents_given = true;
  settings.boundaries.tidal_amplitudes[0] = 0.5;
  const auto tide = [](Model& m) {
    std::vector<int> west_side;
    for (int j = 1; j <= ny; ++j) west_side.push_back(m.cells.grid_to_cell((j - 1) * nx + 1));
    m.boundaries.tidal_string_cells = cell_list(west_side);
    mark_level_string(m.cells, m.boundaries.tidal_string_cells);
  };
  Model rows = make_model(settings, grid, tide);
  Model table = make_model(settings, grid, tide);
  ASSERT_GT(rows.cells.structured_rows.size1(), 0);
  table.cells.structured_rows = Array2<int>();
  RUN_TIME_LOOP(rows);
  RUN_TIME_LOOP(table);

  int moving = 0;
  for (int c = 1; c <= rows.cells.ncells_total; ++c) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(rows.flow.eta(c)),
              std::bit_cast<std::uint64_t>(table.flow.eta(c)))
        << "cell " << c;
    for (auto field : {&FlowState::qx, &FlowState::qy, &FlowState::u, &FlowState::v})
      ASSERT_EQ(std::bit_cast<std::uint32_t>((rows.flow.*field)(c)),
                std::bit_cast<std::uint32_t>((table.flow.*field)(c)))
          << "cell " << c;
    if (std::abs(rows.flow.qx(c)) > 1e-3f) ++moving;
  }
  EXPECT_GT(moving, 50);  // the tide has reached well into the basin
}

INSTANTIATE_TEST_SUITE_P(Terms, RowsAndTable,
                         ::testing::Values(Terms{false, false, false, false},
                                           Terms{true, true, false, false},
                                           Terms{false, true, true, true},
                                           Terms{true, false, false, true}));

// Distance in units in the last place between two finite floats of the same sign.
std::int64_t ulps(float a, float b) {
  return std::abs(static_cast<std::int64_t>(std::bit_cast<std::int32_t>(a)) -
                  static_cast<std::int64_t>(std::bit_cast<std::int32_t>(b)));
}

// The inline power and exponential agree with the library's to one unit in the last place over
// the depths and exponents the friction takes, and keep its infinities and NaN.
TEST(Elementary, PowerAndExponentialAgreeWithTheLibrary) {
  std::int64_t worst_power = 0, worst_exp = 0;
  for (float h = 1e-20f; h < 1e30f; h *= 1.0009f) {
    worst_power = std::max(worst_power, ulps(power_of(h, 0.333f), std::pow(h, 0.333f)));
    worst_power = std::max(worst_power, ulps(power_of(h, -0.7f), std::pow(h, -0.7f)));
  }
  for (float t = -80.0f; t < 80.0f; t += 0.0137f)
    worst_exp = std::max(worst_exp, ulps(exponential_of(t), std::exp(t)));
  EXPECT_LE(worst_power, 1);
  EXPECT_LE(worst_exp, 1);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(power_of(inf, 0.333f), inf);
  EXPECT_TRUE(std::isnan(power_of(std::numeric_limits<float>::quiet_NaN(), 0.333f)));
  EXPECT_EQ(exponential_of(-10.0f), std::exp(-10.0f));
  EXPECT_EQ(power_of(1.0f, 0.333f), 1.0f);
}

}  // namespace
}  // namespace flowhs
