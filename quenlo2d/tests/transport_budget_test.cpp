// A closed basin set sloshing from a tilted surface: whatever the advection scheme, the grid
// (plain, or with a block refined into quarters) or the advection card, the sand the bed gives
// up is all in the water or back on the bed, and the salt stays as it was. A river into a
// channel whose water first runs back toward it brings its salt and sand with all its water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/time_levels.hpp"
#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;
using testing::salt_held;

// 24 × 8 cells of 100 m, 2 m deep; the telescoped basin splits rows 3–6 of columns 9–16.
Layout basin(bool refined) {
  Layout l;
  l.ni = 24;
  l.nj = 8;
  l.size = 100.0f;
  l.depth = [](float, float) { return 2.0f; };
  if (refined) {
    l.i0 = 9;
    l.i1 = 16;
    l.j0 = 3;
    l.j1 = 6;
  }
  return l;
}

// The surface tilts from +0.6 m at the west wall to −0.6 m at the east wall.
float tilt(float x, float) { return 0.6f - 1.2f * x / 2400.0f; }

std::string basin_cards(const std::string& scheme, const std::string& more) {
  return "HYDRO_TIMESTEP 30\nDURATION_RUN 2\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.012\n" +
         scheme + more;
}

// Sand (m³ of grains) of each class above the starting bed and in the water of the wet cells;
// the bed's share is what its changes have added up to.
std::vector<double> sand_held(const Model& m, const std::vector<double>& bed) {
  const SedimentState& sed = m.sed;
  std::vector<double> held = bed;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    if (m.flow.idry(i) == 0) continue;
    const double depth = std::max(0.0f, cell_water_depth(m.flow, m.hydro.grav, i));
    for (int k = 1; k <= sed.nsed; ++k) {
      held[static_cast<std::size_t>(k - 1)] += m.grid.cell_area(i) * depth * sed.Ctk(i, k) /
                                               sed.total_load_corr(i, k) / m.sediment.sed_density;
    }
  }
  return held;
}

// Sand the bed has given up (m³ of grains): the sum of the cells that stand below their start.
double eroded(const Model& m, const Array<double>& change) {
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i)
    sum += m.grid.cell_area(i) * std::max(0.0, -change(i));
  return sum;
}

struct SchemeCase {
  const char* name;
  const char* cards;
  bool refined;
};

class SloshingBasin : public ::testing::TestWithParam<SchemeCase> {};

// Sand (0.1 mm, or three classes on a graded bed) raised by the slosh and settling again: the
// bed's changes and the load add up to nothing, measured against the most sand that the bed
// has given up at any one time (without advection the sand settles back where it rose, so the
// bed's loss at the end would be no measure).
TEST_P(SloshingBasin, KeepsItsSand) {
  const SchemeCase c = GetParam();
  for (const bool graded : {false, true}) {
    if (graded && !c.refined) continue;
    FlowCase run(testing::layout_tel(basin(c.refined)),
                 basin_cards(c.cards, std::string("CALC_SEDIMENT_TRANSPORT ON\n"
                                                  "TOTAL_LOAD_CORR_FACTOR_CONSTANT 1.0\n") +
                                          (graded ? "MULTIPLE_GRAIN_SIZES 3 0.08 0.15 0.3\n"
                                                    "BED_COMPOSITION_INPUT HISTOGRAM\n"
                                                    "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1\n"
                                                  : "CONSTANT_GRAIN_SIZE 0.1\n")));
    run.set_level(tilt);
    Model& m = run.model;
    const int classes = m.sed.nsed;
    const double solid = 1.0 - static_cast<double>(m.sediment.sed_porosity);
    std::vector<double> bed(static_cast<std::size_t>(classes), 0.0);
    Array<double> change(m.grid.num_active_cells);
    double most = 0.0;
    testing::run_counting_reductions(m, [&](const Model& s) {
      for (int i = 1; i <= s.grid.num_active_cells; ++i) {
        const double a = solid * s.grid.cell_area(i);
        change(i) += solid * static_cast<double>(s.sed.dz(i));
        for (int k = 1; k <= classes; ++k) {
          const double dz = classes == 1 ? s.sed.dz(i) : s.sed.dzk(i, k);
          bed[static_cast<std::size_t>(k - 1)] += a * dz;
        }
      }
      most = std::max(most, eroded(s, change));
    });
    const std::vector<double> held = sand_held(m, bed);
    EXPECT_GT(most, 100.0) << c.name;  // m³: the slosh does raise sand
    double all = 0.0;
    for (int k = 1; k <= classes; ++k) {
      const double h = held[static_cast<std::size_t>(k - 1)];
      all += h;
      if (graded) {
        EXPECT_LT(std::fabs(h), 1e-5 * most) << c.name << " class " << k;
      }
    }
    EXPECT_LT(std::fabs(all), 1e-4 * most) << c.name << (graded ? " graded" : "");
  }
}

// Sea water of 30 ppt in the west half, 10 ppt in the east: the salt stays.
TEST_P(SloshingBasin, KeepsItsSalt) {
  const SchemeCase c = GetParam();
  FlowCase run(testing::layout_tel(basin(c.refined)),
               basin_cards(c.cards, "CALC_SALINITY ON\nSALINITY_IC 10\n"));
  run.set_level(tilt);
  Model& m = run.model;
  for (int i = 1; i <= m.grid.num_cells; ++i) {
    const int at = m.grid.is_ghost(i) ? m.grid.parent(i) : i;
    if (m.grid.cell_x(at) < 1200.0f) m.sal.sal(i) = m.sal.salinity_previous(i) = 30.0f;
  }
  const double start = salt_held(m);
  testing::run_counting_reductions(m);
  EXPECT_LT(std::fabs(salt_held(m) - start), 1e-5 * start) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SchemesAndGrids, SloshingBasin,
    ::testing::Values(SchemeCase{"exponential", "ADVECTION_SCHEME EXPONENTIAL\n", false},
                      SchemeCase{"exponential_refined", "ADVECTION_SCHEME EXPONENTIAL\n", true},
                      SchemeCase{"hybrid_refined", "ADVECTION_SCHEME HYBRID\n", true},
                      SchemeCase{"hlpa", "ADVECTION_SCHEME HLPA\n", false},
                      SchemeCase{"hlpa_refined", "ADVECTION_SCHEME HLPA\n", true},
                      SchemeCase{"no_advection", "USE_ADVECTION_TERMS OFF\n", false},
                      SchemeCase{"no_advection_refined", "USE_ADVECTION_TERMS OFF\n", true}),
    [](const ::testing::TestParamInfo<SchemeCase>& run) { return std::string(run.param.name); });

// 20 × 3 cells of 100 m, 2 m deep, fed by a river of 200 m³/s at 10 ppt (or 100 kg/s of sand)
// through its west faces, with the west half 10 m higher at the start: the dam breaks toward
// the river, so that for a while the water of the west cells runs west while the river's faces
// flow in.
struct RiverCase {
  const char* name;
  const char* dt;
  bool sand;
};

class RiverIntoADamBreak : public ::testing::TestWithParam<RiverCase> {};

TEST_P(RiverIntoADamBreak, BringsWhatItsWaterCarries) {
  const RiverCase c = GetParam();
  Layout l;
  l.depth = [](float, float) { return 2.0f; };
  constexpr float per_cell = 200.0f / 3.0f, salinity = 10.0f, rate = 100.0f;  // m³/s, ppt, kg/s
  const testing::StringGroup river{
      "River",
      testing::cells_where(l, [](float x, float) { return x < 100.0f; }),
      {0.0f, 10.0f},
      "Flow",
      {per_cell, per_cell},
      nullptr,
      {},
      {salinity, salinity}};
  const std::string carried = c.sand ? "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2\n"
                                       "SEDIMENT_INFLOW_BC INFLOW_RATE\n"
                                       "SEDIMENT_INFLOW_TRANSPORT_RATE 100\n"
                                       "TOTAL_LOAD_CORR_FACTOR_CONSTANT 1.0\n"
                                     : "CALC_SALINITY ON\nSALINITY_IC 0\n";
  FlowCase run(testing::layout_tel(l),
               std::string("HYDRO_TIMESTEP ") + c.dt +
                   "\nDURATION_RUN 1\nDURATION_RAMP 0\nMANNINGS_N_CONSTANT 0.02\n"
                   "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n" +
                   carried,
               {river});
  run.set_level([](float x, float) { return x < 1000.0f ? 10.0f : 0.0f; });
  Model& m = run.model;
  const CellGrid& g = m.grid;
  const double solid = 1.0 - static_cast<double>(m.sediment.sed_porosity);
  const double start = c.sand ? 0.0 : salt_held(m);
  double water = 0.0, sand_in = 0.0, bed = 0.0;  // m³, kg, m³
  const int reduced = testing::run_counting_reductions(m, [&](const Model& s) {
    for (const BoundaryEntry& e : s.boundaries.flux_strings.entries) {
      const int d = g.face_direction(e.cell, e.face);
      const double in =
          (d == 1 || d == 2 ? -1.0 : 1.0) * s.flow.face_flux(e.cell, e.face) * s.clock.dt;
      water += in;
      for (int k = 1; c.sand && in > 0.0 && k <= s.sed.nsed; ++k)
        sand_in += in * s.sed.Ctkstar(g.face_neighbor(e.cell, e.face), k);
    }
    for (int i = 1; c.sand && i <= g.num_active_cells; ++i)
      bed += solid * g.cell_area(i) * static_cast<double>(s.sed.dz(i));
  });
  const bool base_step = std::string(c.dt) != "600";
  EXPECT_EQ(reduced > 0, !base_step) << c.name;  // the long step is reduced in the dam break
  if (c.sand) {
    // The rate is carried by the water of the faces, whatever the cells' velocities, and in
    // full from the first step, however often that step is cut.
    EXPECT_NEAR(sand_in, 3600.0 * rate, 1e-5 * 3600.0 * rate) << c.name;
    const double brought = sand_in / m.sediment.sed_density;  // m³ of grains
    EXPECT_LT(std::fabs(sand_held(m, {bed})[0] - brought), 1e-4 * brought) << c.name;
  } else {
    const double brought = salinity * water;
    EXPECT_LT(std::fabs(salt_held(m) - start - brought), 1e-4 * brought) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RiverIntoADamBreak,
    ::testing::Values(RiverCase{"salt_dt18", "18.75", false}, RiverCase{"salt_dt600", "600", false},
                      RiverCase{"sand_dt18", "18.75", true}, RiverCase{"sand_dt600", "600", true}),
    [](const ::testing::TestParamInfo<RiverCase>& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace quenlo2d
