#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid/cell_map.hpp"
#include "transport/bed_change.hpp"
#include "transport/noneq.hpp"

namespace flowhs {
namespace {

// A grid with columns and rows of the given widths, every position computed, uniform depth.
GridArrays uneven_grid(const std::vector<double>& widths_x, const std::vector<double>& widths_y,
                       float depth, float manning) {
  GridArrays g;
  double edge = 0.0;
  for (double w : widths_x) g.coords_i.push_back(static_cast<float>(edge += w));
  edge = 0.0;
  for (double w : widths_y) g.coords_j.push_back(static_cast<float>(edge += w));
  const auto n = widths_x.size() * widths_y.size();
  g.cell_types.assign(n, 1);
  g.bathymetry.assign(n, depth);
  g.manning_n.assign(n, manning);
  g.latitude.assign(n, 0.0f);
  g.d50.assign(n, 0.0002f);
  return g;
}

struct NetCase {
  Cells cells;
  FlowState flow;
  CellWaves waves;
  NetSettings settings;
  GrainConstants grain =
      grain_constants(0.0002, 2650.0, 1025.0, static_cast<double>(9.8f), -1.0, 0.1, false);
  NetState state;

  explicit NetCase(const GridArrays& grid) {
    cells = BUILD_CELLS(grid, GridOptions{});
    flow = INITIALIZE_FLOW_STATE(cells, GridOptions{});
    waves = INITIALIZE_CELL_WAVES(cells);
    allocate_net_state(cells, flow.etan, state);
  }
  int at(int col, int row) const { return cells.grid_to_cell((row - 1) * cells.ncols + col); }
  bool full = false;  // the full-option variant of the step
  NetFailure step() {
    return full ? NONEQ(cells, flow, waves, settings, grain, settings.sed_interval, state)
                : NONEQFAST(cells, flow, waves, settings, grain, settings.sed_interval, state);
  }
  double area(int i) const { return cells.dx(i) * cells.dy(i); }
};

// Uniform flow 5 m deep at 1 m/s over 0.2 mm sand entering clear: with upwind advection and a
// fixed adaptation length the steady concentration climbs to capacity as 1 − (1 + dx/Lt)^−i, and
// far downstream the rate is the capacity formula's qb + qs.
TEST(NetTransport, ChannelApproachesCapacity) {
  NetCase c(uneven_grid(std::vector<double>(60, 10.0), {10.0}, 5.0f, 0.025f));
  c.settings.advection_scheme = 1;
  c.settings.adaptation_total_mode = 0;
  c.settings.adaptation_length_total = 20.0;
  c.settings.sed_interval = 2.0;
  const int last = c.at(60, 1);
  c.state.stencil_code(last, 2) = stencil_open_high;
  for (int i = 1; i <= c.cells.ncells_total; ++i) {
    c.flow.qxn(i) = 5.0f;
    c.state.net(i).qx = 5.0;
  }
  for (int k = 0; k < 1500; ++k) ASSERT_EQ(c.step().cell, 0);
  const NetCellCapacity cap =
      net_capacity(c.settings, c.grain, 5.0, 1.0, 0.0, 10.0, 0.0, 0.0, c.grain.tau_critical, 0.025);
  EXPECT_NEAR(cap.bed, 2.0795e-5, 1e-8);
  const double capacity = c.state.net(c.at(30, 1)).Ctstar;
  EXPECT_NEAR(capacity, cap.total / 5.0, 1e-9);
  for (int col : {1, 2, 3, 5, 10}) {
    const double ratio = c.state.net(c.at(col, 1)).Ctn / capacity;
    EXPECT_NEAR(ratio, 1.0 - std::pow(1.0 + 10.0 / 20.0, -col), 0.01) << "column " << col;
  }
  EXPECT_NEAR(c.state.qsx(c.at(50, 1)), cap.bed + cap.suspended, 0.03 * cap.total);
}

// In a closed, wet basin with an uneven bed and a stirring flow, what the water holds and what the
// bed gave balance: Σ area·(C·h/0.7 − (1 − porosity)·Δdepth) stays 0.
// Each step variant, and the full-option one with the bed slope moving the bed (3) or the load (1).
struct BudgetCase {
  bool full;
  int bedslope_scheme;
};
class NetBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(NetBudget, ClosedBasinConservesMassWithTheBed) {
  const std::vector<double> wx{8, 12, 10, 9, 11, 10, 14, 8}, wy{10, 7, 12, 9, 11};
  GridArrays grid = uneven_grid(wx, wy, 2.0f, 0.025f);
  for (std::size_t p = 0; p < grid.bathymetry.size(); ++p)
    grid.bathymetry[p] = 1.0f + 0.15f * static_cast<float>((p * 7) % 11);
  NetCase c(grid);
  c.full = GetParam().full;
  c.settings.bedslope_scheme = GetParam().bedslope_scheme;
  c.settings.sed_interval = 1.0;
  c.settings.slope_coefficient = 0.5;
  // A circulation with strong, uneven currents on the inner faces.
  for (int i = 1; i <= c.cells.ncells; ++i) {
    const float phase = static_cast<float>(i);
    c.flow.qxn(i) = 2.0f * std::sin(0.7f * phase);
    c.flow.qyn(i) = 1.5f * std::cos(0.3f * phase);
    c.flow.eddy_viscosity(i) = 0.5f;
    c.state.net(i).qx = c.flow.qxn(i);
    c.state.net(i).qy = c.flow.qyn(i);
  }
  const Array<double> start = c.cells.depth;
  const BedChangeSettings bed{.sediment_steps_per_update = 5,
                              .morph_interval = 5.0,
                              .morph_accel_factor = 1.0,
                              .porosity_factor = 1.0 / 0.6,
                              .drying_depth = 0.05};
  for (int k = 1; k <= 400; ++k) {
    ASSERT_EQ(c.step().cell, 0);
    if (k % 5 == 0) BEDCHANGE_NET(bed, c.cells, c.flow.etan, c.state);
  }
  double balance = 0.0, change = 0.0;
  for (int i = 1; i <= c.cells.ncells; ++i) {
    const double dh = c.cells.depth(i) - start(i);
    balance +=
        c.area(i) * (c.state.net(i).Ctn * c.state.net(i).D / static_cast<double>(0.7f) - 0.6 * dh);
    change += c.area(i) * std::abs(dh);
  }
  ASSERT_GT(change / (c.cells.ncells * 100.0), 1e-3);  // the bed did move, by over 1 mm
  EXPECT_LT(std::abs(balance), 1e-3 * change);
}

INSTANTIATE_TEST_SUITE_P(Variants, NetBudget,
                         ::testing::Values(BudgetCase{false, 3}, BudgetCase{true, 3},
                                           BudgetCase{true, 1}));

TEST(NetTransport, StillWaterExchangesNothing) {
  NetCase c(uneven_grid({10, 10, 10}, {10, 10}, 3.0f, 0.025f));
  c.settings.sed_interval = 10.0;
  ASSERT_EQ(c.step().cell, 0);
  for (int i = 1; i <= c.cells.ncells; ++i) {
    EXPECT_EQ(c.state.net(i).rate, 0.0);
    EXPECT_EQ(c.state.net(i).Ctn, 0.0);
  }
}

// Over-steep steps relax below the angle of repose without losing bed volume, by each method.
class Avalanching : public ::testing::TestWithParam<int> {};

TEST_P(Avalanching, KeepsVolumeAndEndsBelowRepose) {
  const std::vector<double> wx{3, 5, 4, 6, 3, 5, 4}, wy{4, 6, 3, 5, 4};
  GridArrays grid = uneven_grid(wx, wy, 1.0f, 0.025f);
  for (std::size_t p = 0; p < grid.bathymetry.size(); ++p)
    if (p % wx.size() >= 4) grid.bathymetry[p] = 6.0f;  // a 5 m step
  NetCase c(grid);
  const double tan30 = std::tan(30.0 * M_PI / 180.0);
  const auto volume = [&] {
    double v = 0.0;
    for (int i = 1; i <= c.cells.ncells; ++i) v += c.area(i) * c.cells.depth(i);
    return v;
  };
  const double before = volume();
  for (int k = 0; k < 20000; ++k)
    run_avalanching(GetParam(), tan30, c.state.hard_bottom_depth, c.cells, c.state.work.snapshot);
  EXPECT_NEAR(volume(), before, 1e-6 * before);
  double steepest = 0.0;
  for (int i = 1; i <= c.cells.ncells; ++i) {
    const int w = c.cells.neighbor(i, west), s = c.cells.neighbor(i, south);
    if (w <= c.cells.ncells && w > 0)
      steepest = std::max(steepest, std::abs(c.cells.depth(i) - c.cells.depth(w)) / c.cells.dxw(i));
    if (s <= c.cells.ncells && s > 0)
      steepest = std::max(steepest, std::abs(c.cells.depth(i) - c.cells.depth(s)) / c.cells.dys(i));
  }
  EXPECT_LT(steepest, tan30 + 1e-4);
  for (int g = c.cells.ncells + 1; g <= c.cells.ncells_total; ++g)
    EXPECT_EQ(c.cells.depth(g), c.cells.depth(c.cells.ghost_source_cell(g - c.cells.ncells)));
}

INSTANTIATE_TEST_SUITE_P(Methods, Avalanching, ::testing::Values(1, 2, 3));

TEST(BedChange, LimitsErosionAndKeepsAFilm) {
  NetCase c(uneven_grid({10, 10, 10}, {10}, 2.5f, 0.025f));
  const BedChangeSettings bed{.sediment_steps_per_update = 3,
                              .morph_interval = 3.0,
                              .morph_accel_factor = 1.0,
                              .porosity_factor = 1.0,
                              .drying_depth = 0.05};
  c.state.net(1).rate = 3 * 0.5;   // asks for 1.5 m of erosion in 2.5 m of water: limited
  c.state.net(2).rate = 3 * -1.0;  // buries the cell: a film of 5 mm stays
  c.state.net(3).rate = 3 * 1e-6;
  testing::internal::CaptureStdout();
  BEDCHANGE_NET(bed, c.cells, c.flow.etan, c.state);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING: DH=  1.50> 0.5*Depth = 1.25 at col=      1, row=      1"),
            std::string::npos)
      << out;
  EXPECT_DOUBLE_EQ(c.cells.depth(1), 3.75);
  EXPECT_NEAR(c.cells.depth(2) + c.flow.etan(2), 0.005, 1e-12);
  EXPECT_NEAR(c.cells.depth(3), 2.5 + 3e-6, 1e-15);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.state.net(i).rate, 0.0);
}

}  // namespace
}  // namespace flowhs
