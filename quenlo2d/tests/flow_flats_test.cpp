// A tidal flat filled and emptied through a river string: the water that the basin holds changes
// only by what crosses the string, while the flat wets and dries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "flow/time_levels.hpp"
#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

constexpr double kTide = 7200.0;  // s
constexpr int kTides = 20;

// 40 × 3 cells of 50 m: 15 columns 2 m deep, then a flat rising from −0.5 m to +1.6 m; with a
// refined block, the coarse cells 22–32 of the first two rows are split over the flat.
Layout flat_layout(bool refined) {
  Layout l;
  l.ni = 40;
  l.nj = 3;
  l.size = 50.0f;
  if (refined) {
    l.i0 = 22;
    l.i1 = 32;
    l.j0 = 1;
    l.j1 = 2;
  }
  l.depth = [](float x, float) {
    const float column = x / 50.0f + 0.5f;
    return column < 15.5f ? 2.0f : 0.5f - (column - 16.0f) * 2.1f / 24.0f;
  };
  return l;
}

// The mouth, the west column, lets in q·sin(2πt/T) m³/s per cell.
std::vector<testing::StringGroup> mouth(const Layout& l, float q) {
  testing::StringGroup s{
      "Mouth", testing::cells_where(l, [](float x, float) { return x < 50.0f; }), {}, "Flow", {}};
  for (int k = 0; k <= 40 * kTides; ++k) {
    const float hours = 0.05f * static_cast<float>(k);
    s.times.push_back(hours);
    s.values.push_back(q * std::sin(2.0f * std::numbers::pi_v<float> * hours / 2.0f));
  }
  return {s};
}

std::string flat_cards(int dt, const std::string& more) {
  return "HYDRO_TIMESTEP " + std::to_string(dt) + "\nDURATION_RUN " + std::to_string(2 * kTides) +
         "\nDURATION_RAMP 0\nWATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n"
         "QDRIVER_CELLSTRING basin_mp.h5 \"Mouth\"\n" +
         more;
}

// The prism of a flood of three cells at q m³/s each.
double prism(float q) { return 3.0 * static_cast<double>(q) * kTide / std::numbers::pi; }

// The water each cell holds, films of dry cells included (or the wet cells' alone), m³.
double water(const Model& m, bool wet_only = false) {
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    if (m.grid.gate_mask(i) == 0 || (wet_only && m.flow.idry(i) == 0)) continue;
    sum += static_cast<double>(cell_water_depth(m.flow, m.hydro.grav, i)) *
           static_cast<double>(m.grid.cell_area(i));
  }
  return sum;
}

bool at_hour(const Model& m, double offset) {
  const double x = (m.clock.time_hours - offset) / 2.0;
  return std::fabs(x - std::round(x)) < 1e-6;
}

struct WaterCase {
  int dt;
  bool refined;
};

class TidalFlatWater : public ::testing::TestWithParam<WaterCase> {};

// Step by step, the water of all cells changes by what the mouth lets in; the film left on the
// cells that dry is all that the low-tide water may lose or gain from tide to tide.
TEST_P(TidalFlatWater, ChangesOnlyByWhatTheMouthLetsIn) {
  const WaterCase c = GetParam();
  const Layout l = flat_layout(c.refined);
  FlowCase run(testing::layout_tel(l), flat_cards(c.dt, ""), mouth(l, 10.0f));
  const double p = prism(10.0f);
  double held = water(run.model), tide_error = 0.0, worst_tide = 0.0;
  std::vector<double> low;
  int dried = 0;
  testing::run_counting_reductions(run.model, [&](const Model& m) {
    const double now = water(m);
    tide_error += now - held - run.boundary_inflow() * static_cast<double>(m.clock.dt);
    held = now;
    for (int i = 1; i <= m.grid.num_active_cells; ++i) dried += m.flow.idry1(i) == 0;
    if (at_hour(m, 0.0)) {
      worst_tide = std::max(worst_tide, std::fabs(tide_error));
      tide_error = 0.0;
      low.push_back(water(m, true));
    }
  });
  ASSERT_EQ(low.size(), static_cast<std::size_t>(kTides));
  EXPECT_GT(dried, 0);  // the flat does dry
  EXPECT_LT(worst_tide, 1e-4 * p);
  EXPECT_LT(std::fabs(low.back() - low.front()), 0.01 * p);
}

INSTANTIATE_TEST_SUITE_P(Steps, TidalFlatWater,
                         ::testing::Values(WaterCase{60, false}, WaterCase{30, false},
                                           WaterCase{60, true}),
                         [](const ::testing::TestParamInfo<WaterCase>& run) {
                           return "dt" + std::to_string(run.param.dt) +
                                  (run.param.refined ? "Refined" : "");
                         });

}  // namespace
}  // namespace quenlo2d

