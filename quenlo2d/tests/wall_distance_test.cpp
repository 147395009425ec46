// The distance to the nearest dry cell that the mixing length uses, found through WET_DRY, against
// a look at every dry cell: it must agree exactly, whatever the pattern of wet and dry cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "flow/wet_dry.hpp"
#include "flow_case.hpp"
#include "grid/connect.hpp"
#include "grid/telescoping.hpp"

namespace quenlo2d {
namespace {

struct WallGrid {
  std::string name;
  testing::Layout layout;
  float x0 = 0.0f, y0 = 0.0f;  // shift of every centre, m
};

void PrintTo(const WallGrid& grid, std::ostream* out) { *out << grid.name; }

struct Model {
  CellGrid grid;
  FlowState flow;
  Equation equation;
  Boundaries boundaries;
};

void build(const WallGrid& w, Model& m) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("walls.tel", testing::layout_tel(w.layout));
  READ_TEL_FILE(file, m.grid, m.flow, m.equation);
  GRID_CONNECT(m.grid, m.boundaries, m.flow);
  for (int c = 1; c <= m.grid.num_cells; ++c) {
    m.grid.cell_x(c) += w.x0;
    m.grid.cell_y(c) += w.y0;
  }
}

// Every dry cell j other than i: |x_i − x_j| less half of the smaller side of j; 1e9 without one.
std::vector<float> direct_distance(const CellGrid& g, const FlowState& flow) {
  std::vector<float> distance(static_cast<std::size_t>(g.num_active_cells) + 1, 0.0f);
  for (int i = 1; i <= g.num_active_cells; ++i) {
    float best = 1.0e9f;
    for (int j = 1; j <= g.num_cells; ++j) {
      if (flow.idry(j) != 0 || j == i) continue;
      const float dx = g.cell_x(i) - g.cell_x(j), dy = g.cell_y(i) - g.cell_y(j);
      best = std::min(best,
                      std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(g.cell_dx(j), g.cell_dy(j)));
    }
    distance[static_cast<std::size_t>(i)] = best;
  }
  return distance;
}

// Runs WET_DRY with the mixing length on the wet (1) and dry (0) pattern of every cell, ghosts
// included, and returns how many cells it left dry.
int wet_dry(Model& m, const std::vector<int>& wet) {
  HydroSettings hydro;
  hydro.turbulence_model = static_cast<int>(TurbulenceModel::mixing_length);
  hydro.water_ponding = true;
  hydro.one_cell_wide_channels = true;
  for (int c = 1; c <= m.grid.num_cells; ++c) {
    m.flow.p(c) = 0.0f;
    m.flow.zb(c) = wet[static_cast<std::size_t>(c)] != 0 ? -5.0f : 5.0f;
    m.flow.idry1(c) = 1;
  }
  WallDistanceCache cache;
  WET_DRY(m.grid, hydro, 0.0, m.boundaries, m.flow, cache);
  int dry = 0;
  for (int c = 1; c <= m.grid.num_cells; ++c) dry += m.flow.idry(c) == 0 ? 1 : 0;
  return dry;
}

void expect_direct_distance(const Model& m, const std::string& what) {
  const std::vector<float> direct = direct_distance(m.grid, m.flow);
  int differ = 0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    if (m.flow.wall_distance(i) != direct[static_cast<std::size_t>(i)] && ++differ <= 3) {
      ADD_FAILURE() << what << ": cell " << i << " has " << m.flow.wall_distance(i)
                    << ", the nearest dry cell gives " << direct[static_cast<std::size_t>(i)];
    }
  }
  EXPECT_EQ(differ, 0) << what;
}

class WallDistance : public ::testing::TestWithParam<WallGrid> {};

TEST_P(WallDistance, EqualsTheNearestDryCellExactly) {
  Model m;
  build(GetParam(), m);
  const int na = m.grid.num_active_cells, nc = m.grid.num_cells;
  ASSERT_GT(nc, na) << "the grid has ghost cells";
  const auto cells = static_cast<std::size_t>(nc) + 1;

  std::vector<int> wet(cells, 1);
  ASSERT_EQ(wet_dry(m, wet), 0);
  for (int i = 1; i <= na; ++i) EXPECT_EQ(m.flow.wall_distance(i), 1.0e9f) << "nothing dry";

  std::mt19937 random(13);
  for (int trial = 0; trial < 4; ++trial) {
    std::fill(wet.begin(), wet.end(), 1);
    wet[std::uniform_int_distribution<std::size_t>(1, static_cast<std::size_t>(na))(random)] = 0;
    ASSERT_EQ(wet_dry(m, wet), 1);
    expect_direct_distance(m, "one dry cell");
  }

  // Only a ghost stays wet: a wet active cell alone would be dried as cut off.
  std::fill(wet.begin(), wet.end(), 0);
  wet[static_cast<std::size_t>(na + 1 + (nc - na) / 2)] = 1;
  ASSERT_EQ(wet_dry(m, wet), nc - 1);
  expect_direct_distance(m, "all cells but one dry");

  // Every other column dry: most wet cells have two dry cells at the same distance.
  for (int c = 1; c <= nc; ++c) {
    const float column = std::floor((m.grid.cell_x(c) - GetParam().x0) / GetParam().layout.size);
    wet[static_cast<std::size_t>(c)] = static_cast<int>(column) % 2 == 0 ? 1 : 0;
  }
  wet_dry(m, wet);
  expect_direct_distance(m, "dry stripes");

  for (const double dry_share : {0.05, 0.3, 0.7, 0.95}) {
    for (int trial = 0; trial < 5; ++trial) {
      std::bernoulli_distribution dry(dry_share);
      for (std::size_t c = 1; c < cells; ++c) wet[c] = dry(random) ? 0 : 1;
      wet_dry(m, wet);
      expect_direct_distance(m, "dry share " + std::to_string(dry_share));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallGrids, WallDistance,
    ::testing::Values(
        WallGrid{"square", {.ni = 7, .nj = 5, .size = 10.0f}},
        WallGrid{"channel", {.ni = 40, .nj = 3, .size = 5.0f}},
        WallGrid{"refined", {.ni = 12, .nj = 9, .size = 8.0f, .i0 = 4, .i1 = 7, .j0 = 3, .j1 = 6}},
        WallGrid{"refined_far_from_origin",
                 {.ni = 12, .nj = 9, .size = 8.0f, .i0 = 4, .i1 = 7, .j0 = 3, .j1 = 6},
                 512000.0f,
                 4096000.0f}),
    [](const ::testing::TestParamInfo<WallGrid>& grid) { return grid.param.name; });

}  // namespace
}  // namespace quenlo2d
