// Levels that rise at an open boundary: a deep basin lifted quickly under the adaptive step, and
// a gentle beach flooded over its dry cells; and a plane beach under breaking waves, whose
// longshore current crosses its lateral strings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow_case.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// A level string on the west side rising from 0 to `rise` m in `hours`, then holding.
std::vector<testing::StringGroup> rising_sea(const Layout& l, float rise, float hours) {
  const float column = l.size;
  return {{"Sea",
           testing::cells_where(l, [&](float x, float) { return x < column; }),
           {0.0f, hours, 1000.0f},
           "WaterLevel",
           {0.0f, rise, rise}}};
}

const std::string sea_cards =
    "DURATION_RAMP 0\nWATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n"
    "HDRIVER_CELLSTRING basin_mp.h5 \"Sea\"\n";

// A 20 m deep basin raised by 2 m in an hour needs no reduction of the adaptive step in 6 h.
TEST(FlowRise, DeepBasinRaisedQuicklyKeepsItsStep) {
  Layout l;
  l.depth = [](float, float) { return 20.0f; };
  FlowCase run(testing::layout_tel(l),
               "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nADAPTIVE_TIMESTEP ON\n" + sea_cards,
               rising_sea(l, 2.0f, 1.0f));
  EXPECT_EQ(testing::run_counting_reductions(run.model), 0);
  EXPECT_NEAR(run.model.flow.p(run.cell(40)) / default_grav, 2.0f, 0.01f);
}

// A 1:500 beach flooded by 0.5 m: the stored water grows by what crossed the boundary, within
// the little that wetting adds.
TEST(FlowRise, FloodedBeachClosesItsBudget) {
  Layout l;
  l.depth = [](float x, float) { return 2.0f - x / 500.0f; };
  FlowCase run(testing::layout_tel(l), "HYDRO_TIMESTEP 60\nDURATION_RUN 6\n" + sea_cards,
               rising_sea(l, 0.5f, 3.0f));
  const double start_volume = run.volume();
  double net_in = 0.0;
  int wet_at_start = 0, wet_at_end = 0;
  for (int i = 1; i <= run.model.grid.num_active_cells; ++i) wet_at_start += run.model.flow.idry(i);
  testing::run_counting_reductions(run.model, [&](const Model& m) {
    net_in += run.boundary_inflow() * static_cast<double>(m.clock.dt);
  });
  for (int i = 1; i <= run.model.grid.num_active_cells; ++i) wet_at_end += run.model.flow.idry(i);
  EXPECT_GE(wet_at_end, wet_at_start + 6);  // two columns flooded
  EXPECT_NEAR(run.volume() - start_volume, net_in, 0.02 * net_in);
}

// On a beach large enough to be split among threads, the Krylov solvers give the same bits on
// one and four threads.
TEST(FlowRise, KrylovSolversRepeatOnAnyThreadCount) {
  Layout l;
  l.ni = 64;
  l.nj = 66;
  l.size = 50.0f;
  l.depth = [](float x, float) { return 2.0f - x / 500.0f; };
  for (const char* solver : {"GMRES", "BICGSTAB"}) {
    std::vector<std::vector<float>> levels;
    for (int threads : {1, 4}) {
      FlowCase run(testing::layout_tel(l),
                   "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nMATRIX_SOLVER " + std::string(solver) +
                       "\nOPENMP_THREADS " + std::to_string(threads) + "\n" + sea_cards,
                   rising_sea(l, 0.5f, 0.05f));
      ASSERT_GE(run.model.grid.num_active_cells, 4096);
      FLOW_TIME_LOOP(run.model);
      const auto& p = run.model.flow.p;
      levels.emplace_back(p.data(), p.data() + run.model.grid.num_cells);
    }
    EXPECT_TRUE(levels[0] == levels[1]) << solver;
  }
}

// A 1:50 plane beach from 8 m deep to 0.2 m in 390 m, of 78 × 6 cells of 5 m, the shore to the
// east, under waves of 1.5 m and 8 s from 20°: a level string at datum along the offshore edge,
// cross-shore strings along the south and north edges, and a wave grid of 10 m cells that covers
// the flow grid with a row to spare on either side.
Layout plane_beach() {
  Layout l;
  l.ni = 78;
  l.nj = 6;
  l.size = 5.0f;
  l.depth = [](float x, float) { return 8.0f - 7.8f * x / 390.0f; };
  return l;
}

void write_beach_waves(const std::filesystem::path& folder) {
  const int ni = 40, nj = 7, bins = 35, bin = 22;  // the bin of 20°, bins of 5° from -85°
  const double df = 0.01, dtheta = 5.0 * 3.14159265358979 / 180.0, fp = 1.0 / 8.0;
  std::ostringstream spc;
  spc << "3 " << bins << "\n" << fp - df << " " << fp << " " << fp + df << "\n";
  for (int condition = 1; condition <= 2; ++condition) {
    spc << condition << " 0 0 " << fp << " 0\n";
    for (int k = 1; k <= 3; ++k) {
      for (int d = 1; d <= bins; ++d)
        spc << " " << (k == 2 && d == bin ? 1.5 * 1.5 / 16.0 / (df * dtheta) : 0.0);
      spc << "\n";
    }
  }
  std::ostringstream dep;
  dep << ni << " " << nj << " 10\n";
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) dep << " " << 8.0 - 7.8 * (10.0 * i - 5.0) / 390.0;
    dep << "\n";
  }
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(folder / name) << text;
  };
  write("beach.spc", spc.str());
  write("beach.dep", dep.str());
  write("beach.opt", "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n");
  write("beach.sim",
        "QUENLO    0.0 -25.0 0.0\nOPTS  beach.opt\nDEP   beach.dep\nSPEC  beach.spc\n");
}

// The water that the cells gain is the water that crossed the boundary, with and without
// rotation: the faces of the cross-shore strings carry all that their cells exchange with the
// outside, while the longshore current crosses them.
TEST(PlaneBeach, CrossShoreStringsKeepTheBudget) {
  const Layout l = plane_beach();
  const std::vector<testing::StringGroup> strings{
      {"Offshore",
       testing::cells_where(l, [](float x, float) { return x < 5.0f; }),
       {0.0f, 100.0f},
       "WaterLevel",
       {0.0f, 0.0f}},
      {"South", testing::cells_where(l, [](float, float y) { return y < 5.0f; })},
      {"North", testing::cells_where(l, [](float, float y) { return y > 25.0f; })}};
  for (const char* latitude : {"0", "45"}) {
    FlowCase run(testing::layout_tel(l),
                 "HYDRO_TIMESTEP 5\nDURATION_RUN 0.25\nDURATION_RAMP 0.005\n"
                 "MANNINGS_N_CONSTANT 0.02\nWATER_PONDING OFF\nPARAMS_FILE basin_mp.h5\n"
                 "HDRIVER_CELLSTRING basin_mp.h5 \"Offshore\"\n"
                 "CROSS-SHORE_CELLSTRING basin_mp.h5 \"South\"\n"
                 "CROSS-SHORE_CELLSTRING basin_mp.h5 \"North\"\n"
                 "QUENLO-WAVE_SIM_FILE beach.sim\nSTEERING_INTERVAL 0.25\nAVERAGE_LATITUDE " +
                     std::string(latitude) + "\n",
                 strings, write_beach_waves);
    const Model& m = run.model;
    const double start_volume = run.volume();
    double net_in = 0.0, across = 0.0;
    testing::run_counting_reductions(run.model, [&](const Model& at) {
      const double dt = static_cast<double>(at.clock.dt);
      net_in += run.boundary_inflow() * dt;
      for (const BoundaryEntry& e : at.boundaries.crossshore_strings.entries)
        across += std::fabs(static_cast<double>(at.flow.face_flux(e.cell, e.face))) * dt;
    });
    EXPECT_GT(run.max_speed(), 0.5f) << latitude;  // a longshore current of metres a second
    EXPECT_GT(across, 1.0e4) << latitude;          // m^3
    EXPECT_NEAR(run.volume() - start_volume, net_in, 1.0e-8 * across) << latitude;
    EXPECT_EQ(m.boundaries.crossshore_strings.count(), 2) << latitude;
  }
}

}  // namespace
}  // namespace quenlo2d
