// Whole runs of the explicit scheme with sediment transport and bed change.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow_case.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

struct BasinResult {
  double budget = 0;  // Σ area·(f·C·h/0.7 − (1 − porosity)·Δdepth), m³, f the morphology factor
  double bed_change = 0;   // Σ area·|Δdepth|, m³
  double mean_change = 0;  // m
  std::vector<double> depth;
};

// A closed, wet basin over an uneven bed under a strong wind, with the total-load model at every
// step and the bed updated every `morph_seconds`.
BasinResult wind_basin(double dt, double hours, double morph_seconds) {
  constexpr int nx = 12, ny = 6;
  GridArrays grid = rectangle(nx, ny, 40.0, 1.5f, 0.02f);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const auto p = static_cast<std::size_t>((j - 1) * nx + i - 1);
      grid.bathymetry[p] = 1.2f + 0.4f * std::sin(0.9f * static_cast<float>(i)) +
                           0.2f * std::cos(1.3f * static_cast<float>(j));
    }
  Settings cards = case_settings(dt, hours);
  cards.run.duration_ramp = 0.05;
  cards.forcing.wind_curve_given = true;
  cards.forcing.wind_curve_times = {0.0f, 100.0f};
  cards.forcing.wind_curve_speeds = {30.0f, 30.0f};
  cards.forcing.wind_curve_directions = {250.0f, 250.0f};
  TransportSettings& t = cards.transport;
  t.calc_sediment_transport = 1;
  t.sed_tran_formulation = 4;
  t.bed_load_scale_factor = 1.0;
  t.susp_load_scale_factor = 1.0;
  t.morph_update_interval = morph_seconds;
  t.sediment_grain_size = 0.0001;
  t.morph_accel_factor = 100.0;
  Model m = make_model(cards, grid, [](Model&) {});
  const Array<double> start = m.cells.depth;
  RUN_TIME_LOOP(m);
  BasinResult r;
  const double porosity = 1.0 - 1.0 / t.porosity_factor;
  for (int i = 1; i <= m.cells.ncells; ++i) {
    const double area = m.cells.dx(i) * m.cells.dy(i);
    const double dh = m.cells.depth(i) - start(i);
    const NetRecord& rec = m.transport.net.net(i);
    r.budget += area * (t.morph_accel_factor * rec.Ctn * rec.D / static_cast<double>(0.7f) -
                        (1.0 - porosity) * dh);
    r.bed_change += area * std::abs(dh);
    r.depth.push_back(m.cells.depth(i));
  }
  r.mean_change = r.bed_change / (m.cells.ncells * 1600.0);
  return r;
}

// What the water carries and what the bed gave balance, with a bed update every step and every
// 30 s; steps of 0.7 s and 0.5 s give the same bed.
TEST(NetBasin, SedimentBudgetClosesAndTheStepDoesNotMatter) {
  const BasinResult every_step = wind_basin(0.7, 1.0, 0.0);
  ASSERT_GT(every_step.mean_change, 1e-3);
  EXPECT_LT(std::abs(every_step.budget), 1e-3 * every_step.bed_change);
  const BasinResult thirty = wind_basin(0.7, 1.0, 30.0);
  EXPECT_LT(std::abs(thirty.budget), 1e-3 * thirty.bed_change);
  const BasinResult finer = wind_basin(0.5, 1.0, 0.0);
  double diff = 0.0, size = 0.0;
  for (std::size_t k = 0; k < finer.depth.size(); ++k) {
    diff += std::abs(finer.depth[k] - every_step.depth[k]);
    size += 1.0;
  }
  EXPECT_LT(diff / size, 0.05 * every_step.mean_change);
}

}  // namespace
}  // namespace flowhs
