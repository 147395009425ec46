// Tidal gates in whole runs: a gate column as a weir under a river, and a gate between a tidal
// sea and a lagoon, also one that dries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// The gate card for the middle column (cells 10, 30, 50 of a 20 × 3 grid), flowing east, with
// the given weir factors and crest, always open.
std::string gate_cards(float factor_1, float factor_2, float crest) {
  return "TIDAL_GATE_NUMBER_ID 1 3 10 30 50 2 " + std::to_string(factor_1) + " " +
         std::to_string(factor_2) + " " + std::to_string(crest) +
         "\nTIDAL_GATE_OPERATE_SCHEME 1 0 1 1\n";
}

float level_at(const FlowCase& run, int file_id) {
  return run.model.flow.p(run.cell(file_id)) / default_grav;
}

// A river of 100 m^3/s over a weir of coefficient 0.2 to an outlet at datum: free flow over a
// crest at +0.2 m needs 0.657 m of head; over a crest at -1 m the weir is drowned and the
// upstream level stands only a little above the outlet's.
TEST(FlowGates, WeirHoldsTheUpstreamLevel) {
  const struct {
    float crest, expected, tolerance;
  } cases[] = {{-1.0f, 0.0693f, 0.02f}, {0.2f, 0.8567f, 0.005f}};
  for (const auto& c : cases) {
    const Layout l;
    const auto river = testing::cells_where(l, [](float x, float) { return x < 100.0f; });
    const auto outlet = testing::cells_where(l, [](float x, float) { return x > 1900.0f; });
    const float per_cell = 100.0f / 3.0f;
    FlowCase run(testing::layout_tel(l),
                 "HYDRO_TIMESTEP 60\nDURATION_RUN 12\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
                 "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
                 "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\n" +
                     gate_cards(0.4f, 0.5f, c.crest),
                 {{"River", river, {0.0f, 100.0f}, "Flow", {per_cell, per_cell}},
                  {"Outlet", outlet, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}});
    EXPECT_EQ(testing::run_counting_reductions(run.model), 0) << c.crest;
    const float upstream = level_at(run, 29);  // beside the gate, middle row
    EXPECT_NEAR(upstream, c.expected, c.tolerance * c.expected) << "crest " << c.crest;
  }
}

// A 0.5 m M2 tide outside a gate of coefficient 0.5 with its crest at -3 m: the run needs no
// reduction, the water outside the gate cells changes by what crosses the open boundary, and
// when the lagoon behind the gate dries, each gate cell passes the same flux through both faces
// (none once its lagoon side is dry).
TEST(FlowGates, GateUnderATide) {
  for (bool drying : {false, true}) {
    Layout l;
    if (drying) {
      l.depth = [](float x, float) { return x > 1000.0f ? 0.2f : 5.0f; };
    }
    const auto sea = testing::cells_where(l, [](float x, float) { return x < 100.0f; });
    FlowCase run(testing::layout_tel(l),
                 "HYDRO_TIMESTEP 300\nDURATION_RUN 13\nDURATION_RAMP " +
                     std::to_string(2.0 / 24.0) +
                     "\nWATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n"
                     "TIDAL_CELLSTRING basin_mp.h5 \"Sea\"\nTIDAL_CORRECTIONS OFF\n"
                     "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\n"
                     "TIDAL_CONSTITUENTS_END\n" +
                     gate_cards(1.0f, 0.5f, -3.0f),
                 {{"Sea", sea, {}, nullptr, {}}});
    const CellGrid& g = run.model.grid;
    const double start_volume = run.volume();
    double net_in = 0.0, through = 0.0;
    int unequal = 0, dry_steps = 0;
    const int reduced = testing::run_counting_reductions(run.model, [&](const Model& m) {
      const double in = run.boundary_inflow();
      net_in += in * static_cast<double>(m.clock.dt);
      through += std::fabs(in) * static_cast<double>(m.clock.dt);
      if (m.flow.idry(run.cell(20)) == 0) ++dry_steps;
      for (int file_id : {10, 30, 50}) {
        const int c = run.cell(file_id);
        float west = 0.0f, east = 0.0f;
        for (int k = 1; k <= g.ncface(c); ++k) {
          if (g.face_direction(c, k) == 4) west = m.flow.face_flux(c, k);
          if (g.face_direction(c, k) == 2) east = m.flow.face_flux(c, k);
        }
        if (west != east) ++unequal;
      }
    });
    EXPECT_EQ(reduced, 0) << "drying " << drying;
    // A lagoon that drains down to the drying depth beside the gate is cut off from the sea and
    // dried whole, its water lost; the budget holds only while it stays wet.
    if (!drying) {
      EXPECT_NEAR(run.volume() - start_volume, net_in, 1e-3 * through);
    }
    EXPECT_EQ(unequal, 0) << "drying " << drying;
    if (drying) {
      EXPECT_GT(dry_steps, 0);
    }
  }
}

}  // namespace
}  // namespace quenlo2d
