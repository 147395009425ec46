// A tidal flat filled and emptied through a river string: the water, the salt and the sand that
// the basin holds change only by what crosses the string, while the flat wets and dries.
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
using testing::salt_held;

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

// The mouth, the west column, lets in q·sin(2πt/T) m³/s per cell, with the salinity when given.
std::vector<testing::StringGroup> mouth(const Layout& l, float q, float salinity = -1.0f) {
  testing::StringGroup s{
      "Mouth", testing::cells_where(l, [](float x, float) { return x < 50.0f; }), {}, "Flow", {}};
  for (int k = 0; k <= 40 * kTides; ++k) {
    const float hours = 0.05f * static_cast<float>(k);
    s.times.push_back(hours);
    s.values.push_back(q * std::sin(2.0f * std::numbers::pi_v<float> * hours / 2.0f));
  }
  if (salinity >= 0.0f) s.salinity.assign(s.times.size(), salinity);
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

// The flux of a face of the mouth into the basin, m³/s.
double inflow_through(const CellGrid& g, const FlowState& flow, const BoundaryEntry& e) {
  const int d = g.face_direction(e.cell, e.face);
  return (d == 1 || d == 2 ? -1.0 : 1.0) * static_cast<double>(flow.face_flux(e.cell, e.face));
}

// Sand (m³ of grains) in the bed above its start and in the water of the wet cells.
double sand_held(const Model& m) {
  const SedimentState& sed = m.sed;
  const double solid = 1.0 - static_cast<double>(m.sediment.sed_porosity);
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    const double area = m.grid.cell_area(i);
    sum += solid * area *
           (static_cast<double>(m.flow.zb(i) - sed.zb_initial(i)) + sed.bed_remainder(i));
    if (m.flow.idry(i) == 0) continue;
    const double depth = std::max(0.0f, cell_water_depth(m.flow, m.hydro.grav, i));
    for (int k = 1; k <= sed.nsed; ++k) {
      sum += area * depth * sed.Ctk(i, k) / sed.total_load_corr(i, k) / m.sediment.sed_density;
    }
  }
  return sum;
}

// The sand a face carries, kg/s: the upwind concentration, or the ghost's inflow value.
double sand_flux(const Model& m, double flux, int from, int to) {
  double sum = 0.0;
  for (int k = 1; k <= m.sed.nsed; ++k) sum += m.sed.Ctk(flux > 0.0 ? from : to, k);
  return flux * sum;
}

enum class Carried { salt, fresh_flat, sand, graded_sand };

struct BudgetCase {
  const char* name;
  Carried what;
  int dt;
};

class TidalFlatBudgets : public ::testing::TestWithParam<BudgetCase> {};

// Salt: the basin of sea water keeps its salt at high water, and a fresher flat's salt changes
// only by what the mouth lets in and out. Sand (0.1 mm on the flat over bare rock in the deep
// part, a stronger tide to move it): the bed, the load and the mouth's export balance.
TEST_P(TidalFlatBudgets, CloseOverTwentyTides) {
  const BudgetCase c = GetParam();
  const bool salt = c.what == Carried::salt || c.what == Carried::fresh_flat;
  const float q = salt ? 10.0f : 30.0f;
  const Layout l = flat_layout(false);
  const std::string sand_cards =
      "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA WATANABE\n" +
      std::string(c.what == Carried::graded_sand
                      ? "MULTIPLE_GRAIN_SIZES 2 0.08 0.12\nBED_COMPOSITION_INPUT HISTOGRAM\n"
                        "SEDIMENT_SIZE_CLASS_FRACTIONS 2 1 1\n"
                      : "SEDIMENT_GRAIN_SIZE 0.1\n");
  FlowCase run(testing::layout_tel(l),
               flat_cards(c.dt, salt ? "CALC_SALINITY ON\nSALINITY_IC 30\n" : sand_cards),
               mouth(l, q, salt ? 30.0f : -1.0f));
  Model& m = run.model;
  const CellGrid& g = m.grid;
  for (int i = 1; i <= g.num_cells; ++i) {
    const int at = g.is_ghost(i) ? g.parent(i) : i;
    if (c.what == Carried::fresh_flat && g.cell_x(at) > 750.0f) {
      m.sal.sal(i) = m.sal.salinity_previous(i) = 10.0f;
    }
    if (!salt && i <= g.num_active_cells && g.cell_x(i) < 750.0f) {
      m.sed.hardzb(i) = m.flow.zb(i);
      m.sed.hard_bottom_cells.push_back(i);
    }
  }
  const double start = salt ? salt_held(m) : sand_held(m);
  double through_mouth = 0.0, across_toe = 0.0;
  std::vector<double> high;
  testing::run_counting_reductions(m, [&](const Model& s) {
    const double dt = s.clock.dt;
    for (const BoundaryEntry& e : s.boundaries.flux_strings.entries) {
      const double in = inflow_through(g, s.flow, e);
      const int ghost = g.face_neighbor(e.cell, e.face);
      through_mouth += salt ? in * dt * (in > 0.0 ? 30.0 : s.sal.sal(e.cell))
                            : sand_flux(s, in, ghost, e.cell) * dt / s.sediment.sed_density;
    }
    if (!salt) {
      for (int i = 1; i <= g.num_active_cells; ++i) {
        if (std::fabs(g.cell_x(i) - 775.0f) > 1.0f) continue;
        for (int k = 1; k <= g.ncface(i); ++k) {
          if (g.face_direction(i, k) != 4) continue;
          const double f = s.flow.face_flux(i, k);
          across_toe +=
              std::fabs(sand_flux(s, f, g.face_neighbor(i, k), i)) * dt / s.sediment.sed_density;
        }
      }
    }
    if (salt && at_hour(s, 1.0)) high.push_back(salt_held(s));
  });
  const double unaccounted = (salt ? salt_held(m) : sand_held(m)) - start - through_mouth;
  if (salt) {
    const double flood_salt = 30.0 * prism(q);
    EXPECT_LT(std::fabs(unaccounted), 5e-4 * flood_salt) << c.name;
    if (c.what == Carried::salt) {
      ASSERT_EQ(high.size(), static_cast<std::size_t>(kTides));
      EXPECT_LT(std::fabs(high.back() - high.front()), 0.01 * flood_salt);
    }
  } else {
    EXPECT_GT(across_toe, 5.0) << c.name;  // m³: the flat's sand does move
    EXPECT_LT(std::fabs(unaccounted), 0.002 * across_toe) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(SaltAndSand, TidalFlatBudgets,
                         ::testing::Values(BudgetCase{"salt", Carried::salt, 60},
                                           BudgetCase{"fresh_flat", Carried::fresh_flat, 60},
                                           BudgetCase{"sand_dt60", Carried::sand, 60},
                                           BudgetCase{"sand_dt30", Carried::sand, 30},
                                           BudgetCase{"graded_sand", Carried::graded_sand, 60}),
                         [](const ::testing::TestParamInfo<BudgetCase>& run) {
                           return std::string(run.param.name);
                         });

}  // namespace
}  // namespace quenlo2d
