// The sediment balance report of a graded bed (three classes), step by step and over the run,
// against the sand measured from the bed, the load and the boundary faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "flow/time_levels.hpp"
#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// Sand (m³ of grains) in the water of the wet cells.
double load_held(const Model& m) {
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    if (m.flow.idry(i) == 0 || m.grid.gate_mask(i) == 0) continue;
    const double depth = std::max(0.0f, cell_water_depth(m.flow, m.hydro.grav, i));
    for (int k = 1; k <= m.sed.nsed; ++k)
      sum += m.grid.cell_area(i) * depth * m.sed.Ctk(i, k) / m.sed.total_load_corr(i, k) /
             m.sediment.sed_density;
  }
  return sum;
}

// One printed balance: the step's storage change, efflux, erosion, deposition and balance,
// the run's storage, efflux, erosion, deposition and balance (m³), and the two percent errors.
struct Printed {
  double step[5] = {}, run[5] = {};
  double percent = 0.0, run_percent = 0.0;
};

std::vector<Printed> printed_balances(const std::string& console) {
  std::vector<Printed> out;
  std::istringstream lines(console);
  std::string line;
  const auto read = [](const std::string& text, double* v) {
    std::istringstream in(text.substr(11));
    for (int k = 0; k < 5; ++k) in >> v[k];
  };
  while (std::getline(lines, line)) {
    if (out.empty() && line.rfind(" Current   ", 0) != 0) continue;
    if (line.rfind(" Current Sediment Percent Mass Error:", 0) == 0) {
      out.back().percent = std::stod(line.substr(line.find(':') + 1));
    } else if (line.rfind(" Cumulative Sediment Percent Mass Error:", 0) == 0) {
      out.back().run_percent = std::stod(line.substr(line.find(':') + 1));
    } else if (line.rfind(" Current   ", 0) == 0) {
      out.emplace_back();
      read(line, out.back().step);
    } else if (line.rfind(" Cumulative ", 0) == 0) {
      read(line, out.back().run);
    }
  }
  return out;
}

struct BalanceCase {
  const char* name;
  const char* dt;
  float rise;          // of the west half's level at the start, m
  float river;         // m³/s
  const char* hours;   // of the run
  const char* inflow;  // SEDIMENT_INFLOW_BC
};

class GradedSandBalance : public ::testing::TestWithParam<BalanceCase> {};

// 20 × 3 cells of 100 m, 2 m deep, a river through the west faces, three classes (0.15, 0.3,
// 0.6 mm) in equal parts; at rest at the start, or with the west half higher. Every step's
// balance is within 0.1 % of what it moved, and so is the run's; the sand measured here agrees
// with the report. Without the river a small step in the level sloshes and dies away, and the
// quiet steps that follow, which move almost nothing, print no error of note either.
TEST_P(GradedSandBalance, ClosesEveryStepAndTheRun) {
  const BalanceCase c = GetParam();
  Layout l;
  l.depth = [](float, float) { return 2.0f; };
  const float per_cell = c.river / 3.0f;
  const testing::StringGroup river{
      "River",
      testing::cells_where(l, [](float x, float) { return x < 100.0f; }),
      {0.0f, 10.0f},
      "Flow",
      {per_cell, per_cell}};
  FlowCase run(testing::layout_tel(l),
               std::string("HYDRO_TIMESTEP ") + c.dt + "\nDURATION_RUN " + c.hours +
                   "\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.02\n"
                   "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
                   "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_INFLOW_BC " +
                   c.inflow +
                   "\nMULTIPLE_GRAIN_SIZES 3 0.15 0.3 0.6\nBED_COMPOSITION_INPUT HISTOGRAM\n"
                   "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1\nGLOBAL_SEDIMENT_BALANCE ON\n",
               {river});
  run.set_level([&](float x, float) { return x < 1000.0f ? c.rise : 0.0f; });
  Model& m = run.model;
  const CellGrid& g = m.grid;
  const double solid = 1.0 - static_cast<double>(m.sediment.sed_porosity);
  const double rho = m.sediment.sed_density;
  double bed = 0.0, out = 0.0;  // m³ of grains
  int steps = 0, quiet = 0;
  ::testing::internal::CaptureStdout();
  testing::run_counting_reductions(m, [&](const Model& s) {
    ++steps;
    for (int i = 1; i <= g.num_active_cells; ++i)
      bed += solid * g.cell_area(i) * static_cast<double>(s.sed.dz(i));
    for (const BoundaryEntry& e : s.boundaries.flux_strings.entries) {
      const int d = g.face_direction(e.cell, e.face);
      const double leaving = (d == 1 || d == 2 ? 1.0 : -1.0) * s.flow.face_flux(e.cell, e.face);
      for (int k = 1; k <= s.sed.nsed; ++k)
        out += leaving * s.clock.dt * s.sed.Ctk(g.face_neighbor(e.cell, e.face), k) / rho;
    }
  });
  const std::vector<Printed> report = printed_balances(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(report.size(), static_cast<std::size_t>(steps)) << c.name;
  for (std::size_t n = 0; n < report.size(); ++n) {
    const Printed& p = report[n];
    const double moved = std::fabs(p.step[0]) + std::fabs(p.step[1]) - p.step[2] + p.step[3];
    // The loads are summed from single-precision fields: a rounding of some 1e-7 of the sand
    // in play stays beside even the quietest step's exchange.
    const double in_play = p.run[0] + std::fabs(p.run[1]) - p.run[2] + p.run[3];
    quiet += moved < 1e-6 ? 1 : 0;
    EXPECT_LE(std::fabs(p.step[4]), 1e-3 * moved + 1e-6 * in_play) << c.name << " step " << n + 1;
    EXPECT_LT(std::fabs(p.percent), 0.1) << c.name << " step " << n + 1;
  }
  if (c.river == 0.0f) {
    EXPECT_GT(quiet, 10) << c.name;
  }
  const Printed& last = report.back();
  const double moved = last.run[0] + std::fabs(last.run[1]) - last.run[2] + last.run[3];
  EXPECT_GT(moved, 0.1) << c.name;  // m³: the sand does move
  EXPECT_LE(std::fabs(last.run[4]), 1e-3 * moved) << c.name;
  EXPECT_LT(std::fabs(last.run_percent), 0.1) << c.name;
  // The report's sums are the sand of the bed, the water and the faces.
  EXPECT_NEAR(last.run[0], load_held(m), 1e-3 * last.run[0] + 1e-6) << c.name;
  EXPECT_NEAR(last.run[1], out, 1e-3 * std::fabs(out) + 1e-6) << c.name;
  EXPECT_NEAR(last.run[2] + last.run[3], bed, 1e-3 * moved) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ChannelAtRestAndDamBreak, GradedSandBalance,
    ::testing::Values(BalanceCase{"rest_dt600", "600", 0.0f, 200.0f, "1", "CLEAR_WATER"},
                      BalanceCase{"rest_dt18", "18.75", 0.0f, 200.0f, "1", "CLEAR_WATER"},
                      BalanceCase{"dam_dt600", "600", 10.0f, 200.0f, "1", "CLEAR_WATER"},
                      BalanceCase{"dam_dt18", "18.75", 10.0f, 200.0f, "1", "CLEAR_WATER"},
                      BalanceCase{"dam_dt18_capacity_inflow", "18.75", 10.0f, 200.0f, "1",
                                  "CAPACITY"},
                      BalanceCase{"settling_dt60", "60", 0.5f, 0.0f, "4", "CLEAR_WATER"}),
    [](const ::testing::TestParamInfo<BalanceCase>& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace quenlo2d
