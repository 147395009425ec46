// A restart continues the run: started from the restart file of a step, the flow follows the
// unbroken run bit for bit, over a standing wave, a beach whose shoreline cells are dry at the
// restart (with salt: a dry cell's film keeps its own), and walls with friction; a file without the
// faces and the films still starts, from the cells. A step that fails and is repeated with half the
// step starts again from the faces of the last accepted step, as if it had been taken with the
// shorter step from the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/log.hpp"
#include "flow/time_levels.hpp"
#include "flow/wet_dry.hpp"
#include "flow_case.hpp"
#include "hdf5_damage.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// A time in seconds as the hours of a card, with the digits to land on the step.
std::string hours(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12f", seconds / 3600.0);
  return text;
}

// A case of the restart table: a layout, its cards and strings, and the level it starts from.
// The basins are closed, 2 km long along y and 3 cells across unless the case says otherwise,
// and start from rest with a standing wave along y.
struct Basin {
  const char* name;
  int rows;    // cells along y
  float size;  // m
  bool beach;  // 2 m deep up to y = 1200 m, then a plane to 0.08 m at y = 2000 m; else 2 m
  float wave;  // amplitude of the first mode, m
  const char* cards;
  double restart;  // s
  double end;      // s
  int cols = 3;    // cells along x
  // The strings of the parameter file, when the case has any.
  std::function<std::vector<testing::StringGroup>(const Layout&)> strings = {};
  // A block of cells split into four: first and last column, first and last row.
  std::array<int, 4> block = {0, -1, 0, -1};
};

void PrintTo(const Basin& b, std::ostream* out) { *out << b.name; }

Layout layout_of(const Basin& b) {
  Layout l;
  l.ni = b.cols;
  l.nj = b.rows;
  l.size = b.size;
  l.i0 = b.block[0];
  l.i1 = b.block[1];
  l.j0 = b.block[2];
  l.j1 = b.block[3];
  l.depth = [beach = b.beach](float, float y) {
    return beach && y > 1200.0f ? 2.0f - 1.92f * (y - 1200.0f) / 800.0f : 2.0f;
  };
  return l;
}

std::unique_ptr<FlowCase> start(const Basin& b, const std::string& more) {
  const Layout l = layout_of(b);
  return std::make_unique<FlowCase>(
      testing::layout_tel(l), std::string(b.cards) + "DURATION_RUN " + hours(b.end) + "\n" + more,
      b.strings ? b.strings(l) : std::vector<testing::StringGroup>{});
}

template <class A>
bool same(const A& a, const A& b) {
  return std::ranges::equal(a.span(), b.span());
}

// The water the basin holds, its dry cells' films included, m³.
double water(const Model& m) {
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i)
    sum += static_cast<double>(cell_water_depth(m.flow, m.hydro.grav, i)) *
           static_cast<double>(m.grid.cell_area(i));
  return sum;
}

int dry_cells(const Model& m) {
  int dry = 0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) dry += 1 - m.flow.idry(i);
  return dry;
}

// What a record shows of the active cells: gravity times the level and the currents, with
// salinity its salinity, with sediment the bed, each class's concentration, the median size
// and each layer's class fractions.
std::vector<float> levels(const Model& m) {
  const int n = m.grid.num_active_cells;
  std::vector<float> out;
  const auto add = [&](std::span<const float> field) {
    out.insert(out.end(), field.begin(), field.begin() + n);
  };
  add(m.flow.p.span());
  add(m.flow.u.span());
  add(m.flow.v.span());
  if (m.salinity.salinity_on) add(m.sal.sal.span());
  if (m.sediment.sediment_on) {
    const SedimentState& sed = m.sed;
    add(m.flow.zb.span());
    add(sed.d50_cell.span());
    for (int k = 1; k <= sed.nsed; ++k) {
      for (int i = 1; i <= n; ++i) out.push_back(sed.Ctk(i, k));
      for (int layer = 1; layer <= sed.nlayers && sed.nsed > 1; ++layer)
        for (int i = 1; i <= n; ++i) out.push_back(sed.pbk(i, k, layer));
    }
  }
  return out;
}

// The unbroken run from the wave, which writes its restart file on the way; the levels of each
// step after the restart time, and the water at the start.
struct Unbroken {
  std::unique_ptr<FlowCase> run;
  std::vector<std::vector<float>> after;
  double start_water = 0.0;
  int dry_at_restart = -1;
  std::unique_ptr<FlowState> at_restart;  // the flow as the restart file was written
  SalinityState salt_at_restart;          // and the salt and the sand, when the run has them
  SedimentState sand_at_restart;
};

Unbroken run_unbroken(const Basin& b) {
  Unbroken u;
  u.run = start(b, "HOT_START_TIME " + hours(b.restart) + "\n");
  const float amplitude = b.wave;
  const float length = static_cast<float>(b.rows) * b.size;
  u.run->set_level([amplitude, length](float, float y) {
    return amplitude * std::cos(std::numbers::pi_v<float> * y / length);
  });
  Model& basin = u.run->model;
  if (basin.salinity.salinity_on) {
    // Fresher water over the beach: 30 ppt at the deep end, 10 ppt at the shallow one.
    for (int i = 1; i <= basin.grid.num_cells; ++i) {
      const int at = basin.grid.is_ghost(i) ? basin.grid.parent(i) : i;
      basin.sal.sal(i) = basin.sal.salinity_previous(i) = 30.0f - 0.01f * basin.grid.cell_y(at);
    }
  }
  u.start_water = water(u.run->model);
  FLOW_TIME_LOOP(u.run->model, [&](const Model& m) {
    if (std::fabs(m.clock.time - b.restart) < kTimeTolerance) {
      u.dry_at_restart = dry_cells(m);
      u.at_restart = std::make_unique<FlowState>(m.flow);
      u.salt_at_restart = m.sal;
      u.sand_at_restart = m.sed;
    }
    if (m.clock.time > b.restart + kTimeTolerance) u.after.push_back(levels(m));
  });
  return u;
}

// The largest difference between two records; infinite when they differ in size.
float record_difference(const std::vector<float>& a, const std::vector<float>& b) {
  float worst = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// The largest difference of level between two records of p, m.
float level_difference(const std::vector<float>& a, const std::vector<float>& b) {
  float worst = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::fabs(a[i] - b[i]) / default_grav);
  return worst;
}

// The standing wave of 6 cm in 2 m of water on 50 m cells, hot-started at 700 s.
const Basin seiche{"Seiche", 40,    50.0f,
                   false,    0.06f, "HYDRO_TIMESTEP 5\nMANNINGS_N_CONSTANT 0.001\n",
                   700.0,    1050.0};

// A river from the west down a channel of 20 x 5 cells of 50 m, 2 m deep, into a level string
// on its east edge that rises by 1.5 m just after the restart, at latitude 45 with salt, with an
// iteration limit that halves the steps of the rise: the faces beyond the east boundary, from
// which a halved step starts again, and the string's salinity carry the run across the restart.
std::vector<testing::StringGroup> channel_strings(const Layout& l) {
  const auto west = testing::cells_where(l, [](float x, float) { return x < 50.0f; });
  const auto east = testing::cells_where(l, [](float x, float) { return x > 950.0f; });
  return {{"River", west, {0.0f, 100.0f}, "Flow", {50.0f, 50.0f}, nullptr, {}, {0.0f, 0.0f}},
          {"Outlet",
           east,
           {0.0f, 0.5083f, 0.50835f, 100.0f},
           "WaterLevel",
           {0.1f, 0.1f, 1.6f, 1.6f},
           nullptr,
           {},
           {30.0f, 30.0f, 30.0f, 30.0f}}};
}

class RestartPair : public ::testing::TestWithParam<Basin> {};

// Every step after the restart gives the unbroken run's record to the bit; where the restart
// found dry cells, their films come back, so that the water at the next moments when every cell
// is wet is the water of the start.
TEST_P(RestartPair, FollowsTheUnbrokenRun) {
  const Basin& b = GetParam();
  const Unbroken unbroken = run_unbroken(b);
  const auto file = unbroken.run->folder / "Hot_Start.h5";
  ASSERT_TRUE(std::filesystem::exists(file));
  auto hot = start(b, "INITIAL_STARTUP_FILE " + file.string() + "\n");
  // What the next step reads of the flow stands as the unbroken run left it, ghosts included:
  // the faces' memory (the ghosts keep that of the faces beyond north and east boundaries) and
  // the eddy viscosity (a dry cell keeps the one it last had, and a cell that wets takes up its
  // neighbours').
  ASSERT_NE(unbroken.at_restart, nullptr);
  const FlowState& kept = *unbroken.at_restart;
  const FlowState& restored = hot->model.flow;
  EXPECT_TRUE(same(restored.face_velocity1, kept.face_velocity1));
  EXPECT_TRUE(same(restored.face_flux, kept.face_flux));
  EXPECT_TRUE(same(restored.vis, kept.vis));
  EXPECT_TRUE(same(restored.p, kept.p));
  EXPECT_TRUE(same(restored.u, kept.u));
  // So does what it reads of the salt (the ghosts' and the films' included) and of the sand.
  const Model& hot_model = hot->model;
  if (hot_model.salinity.salinity_on) {
    EXPECT_TRUE(same(hot_model.sal.sal, unbroken.salt_at_restart.sal));
    const int n = hot_model.grid.num_active_cells;
    EXPECT_TRUE(std::ranges::equal(hot_model.sal.salinity_previous.span().first(n),
                                   unbroken.salt_at_restart.salinity_previous.span().first(n)));
  }
  if (hot_model.sediment.sediment_on) {
    const SedimentState& sand = hot_model.sed;
    const SedimentState& kept_sand = unbroken.sand_at_restart;
    EXPECT_TRUE(same(restored.zb, kept.zb));
    EXPECT_TRUE(same(sand.bed_remainder, kept_sand.bed_remainder));
    EXPECT_TRUE(same(sand.dz, kept_sand.dz));
    EXPECT_TRUE(same(sand.total_load_corr, kept_sand.total_load_corr));
    EXPECT_TRUE(same(sand.total_suspended_fraction, kept_sand.total_suspended_fraction));
    EXPECT_TRUE(same(sand.d50_cell, kept_sand.d50_cell));
    EXPECT_TRUE(same(sand.dstar_cell, kept_sand.dstar_cell));
    EXPECT_TRUE(same(sand.fall_velocity_cell, kept_sand.fall_velocity_cell));
    // The sand carried out through the boundaries so far, from which the running balance goes on.
    EXPECT_EQ(sand.sed_balance_cumulative, kept_sand.sed_balance_cumulative);
    if (b.strings != nullptr) {
      EXPECT_NE(kept_sand.sed_balance_cumulative, 0.0);
    }
  }
  std::size_t step = 0;
  float worst = 0.0f;
  double worst_water = 0.0;
  int all_wet = 0;
  FLOW_TIME_LOOP(hot->model, [&](const Model& m) {
    if (step < unbroken.after.size())
      worst = std::max(worst, record_difference(unbroken.after[step], levels(m)));
    ++step;
    if (dry_cells(m) == 0) {
      ++all_wet;
      worst_water = std::max(worst_water, std::fabs(water(m) / unbroken.start_water - 1.0));
    }
  });
  EXPECT_EQ(step, unbroken.after.size());
  EXPECT_EQ(worst, 0.0f);
  if (b.beach && b.strings == nullptr) {
    EXPECT_GE(unbroken.dry_at_restart, 9);
    EXPECT_GT(all_wet, 0);
    EXPECT_LT(worst_water, 1.0e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Basins, RestartPair,
    ::testing::Values(
        seiche,
        Basin{"WallFriction", 40, 50.0f, false, 0.06f,
              "HYDRO_TIMESTEP 5\nMANNINGS_N_CONSTANT 0.02\nUSE_WALL_FRICTION_TERMS ON\n", 700.0,
              1050.0},
        Basin{"DryingBeach", 80, 25.0f, true, 0.3f, "HYDRO_TIMESTEP 2\n", 150.0, 400.0},
        Basin{"Rotating", 40, 50.0f, false, 0.06f, "HYDRO_TIMESTEP 5\nAVERAGE_LATITUDE 60\n", 700.0,
              1050.0},
        // The standing wave crosses the edges of a refined block under rotation: the half faces
        // of the block's larger neighbours, which take their difference from the cells' own
        // velocities, go on as they were.
        Basin{"RotatingAcrossARefinedBlock",
              40,
              50.0f,
              false,
              0.06f,
              "HYDRO_TIMESTEP 5\nAVERAGE_LATITUDE 60\n",
              700.0,
              1050.0,
              8,
              {},
              {3, 6, 15, 25}},
        Basin{"SaltOverADryingBeach", 80, 25.0f, true, 0.3f,
              "HYDRO_TIMESTEP 2\nCALC_SALINITY ON\nSALINITY_IC 30\n", 150.0, 400.0},
        // Flats that dry at the restart and wet again after it under the mixing length, whose
        // dry cells keep the eddy viscosity that a wetting cell takes up.
        Basin{"FlatsWetAgainUnderTheMixingLength", 80, 25.0f, true, 0.3f,
              "HYDRO_TIMESTEP 2\nTURBULENCE_MODEL MIXING_LENGTH\nCALC_SALINITY ON\n"
              "SALINITY_IC 30\n",
              150.0, 400.0},
        // Three classes of sand on a histogram bed in a sloshing basin of 8 x 24 cells of
        // 100 m, hot-started while the bed moves and sorts.
        Basin{"GradedBedInASloshingBasin", 24, 100.0f, false, 0.3f,
              "HYDRO_TIMESTEP 10\nDURATION_RAMP 0.01\nCALC_SEDIMENT_TRANSPORT ON\n"
              "SED_TRAN_FORMULATION NET\nTRANSPORT_FORMULA LUND-VARNOK\n"
              "MULTIPLE_GRAIN_SIZES 3 0.12 0.22 0.4\nBED_COMPOSITION_INPUT HISTOGRAM\n"
              "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 2 1\nBED_LAYERS_MAX_NUMBER 3\n",
              600.0, 1200.0, 8},
        Basin{"LevelStepBeyondTheEastBoundary", 5, 50.0f, false, 0.0f,
              "HYDRO_TIMESTEP 30\nADAPTIVE_TIMESTEP ON\nHYDRO_MAX_ITER 3\nDURATION_RAMP 0.05\n"
              "AVERAGE_LATITUDE 45\nWATER_PONDING OFF\n"
              "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
              "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\nCALC_SALINITY ON\nSALINITY_IC 20\n",
              1800.0, 2400.0, 20, channel_strings},
        // Sand carried down the channel by the river and out at its outlet, counted in the
        // running sediment balance.
        Basin{"SandDownTheChannel", 5, 50.0f, false, 0.0f,
              "HYDRO_TIMESTEP 30\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
              "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
              "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\nCALC_SEDIMENT_TRANSPORT ON\n"
              "CONSTANT_GRAIN_SIZE 0.2\nGLOBAL_SEDIMENT_BALANCE ON\n",
              1800.0, 2400.0, 20, channel_strings},
        // The channel with a gate across its middle column that is open at the restart and
        // shuts after it.
        Basin{"GateAcrossTheChannel", 5, 50.0f, false, 0.0f,
              "HYDRO_TIMESTEP 30\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
              "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
              "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\n"
              "TIDAL_GATE_NUMBER_ID 1 5 10 30 50 70 90 2 1.0 0.5 -0.7\n"
              "TIDAL_GATE_OPERATE_SCHEME 1 0.3 0.4 0.3\n",
              1800.0, 2400.0, 20, channel_strings}),
    [](const ::testing::TestParamInfo<Basin>& basin) { return std::string(basin.param.name); });

// A restart file of an older run holds only the levels and the currents: the run starts, with
// one WARNING for the faces and one for the wet flags and films, and stays near the unbroken
// run.
TEST(RestartFile, WithoutTheFacesStartsThemFromTheCells) {
  const Basin& b = seiche;
  const Unbroken unbroken = run_unbroken(b);
  const auto file = unbroken.run->folder / "Hot_Start.h5";
  const FlowState& flow = unbroken.run->model.flow;
  for (const auto& [field, slots] : {std::pair{"Face_Flux", flow.face_flux.size2()},
                                     {"Face_Velocity", flow.face_velocity1.size2()},
                                     {"Boundary_Pressure", flow.face_flux.size2()},
                                     {"Boundary_Velocity", flow.face_flux.size2()}}) {
    for (int k = 1; k <= slots; ++k) {
      ASSERT_TRUE(quenlo::testing::remove_dataset(
          file, "Datasets/" + std::string(field) + " (" + std::to_string(k) + ")"));
    }
  }
  for (const char* field : {"Wet", "Film"})
    ASSERT_TRUE(quenlo::testing::remove_dataset(file, "Datasets/" + std::string(field)));
  auto hot = start(b, "INITIAL_STARTUP_FILE " + file.string() + "\n");
  std::ifstream log(quenlo::log::diagnostic_file());
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("WARNING: Unable to find face fluxes and velocities\n"
                            "   Starting the faces from the cell velocities"),
            std::string::npos);
  EXPECT_NE(text.str().find("WARNING: Unable to find the wet flags and films of the cells\n"
                            "   Starting them from the water levels"),
            std::string::npos);
  std::size_t step = 0;
  float worst = 0.0f;
  FLOW_TIME_LOOP(hot->model, [&](const Model& m) {
    if (step < unbroken.after.size())
      worst = std::max(worst, level_difference(unbroken.after[step], levels(m)));
    ++step;
  });
  // The faces formed from the cells take the mean of two cells' velocities, which misses a
  // face's own by about (pi dx / L)^2 / 8 = 7.7e-4 of the wave on 50 m cells of a 2 km mode: of
  // the 6 cm wave, some 5e-5 m. The level departs by 8.5e-5 m; the bound allows for the
  // shape of the mode near the walls, not for a fault in the fall-back.
  EXPECT_GT(worst, 0.0f);
  EXPECT_LT(worst, 2.0e-4f);
}

// One attempt at a step is thrown away as though it had failed, and the step is repeated at
// half the step: the levels, films and faces' memory are those of the last accepted step, the
// face fluxes theirs but for rounding, and the repeated attempt ends where an attempt taken at
// the shorter step from the same state ends.
TEST(TimeStepReduction, RepeatsTheStepFromTheLastAcceptedFaces) {
  const Basin b{"DryingBeach", 80, 25.0f, true, 0.3f, "HYDRO_TIMESTEP 2\n", 0.0, 150.0};
  auto attempt = [](Model& m) {
    WET_DRY(m.grid, m.hydro, m.clock.time_hours, m.boundaries, m.flow, m.flow_work.wall_cache);
    int iterations = 0;
    return NONLINEAR_ITERATIONS(m, iterations);
  };
  std::unique_ptr<FlowCase> runs[2];
  for (auto& r : runs) {
    r = start(b, "");
    r->set_level(
        [](float, float y) { return 0.3f * std::cos(std::numbers::pi_v<float> * y / 2000.0f); });
    FLOW_TIME_LOOP(r->model);
  }
  Model& failed = runs[0]->model;
  Model& direct = runs[1]->model;
  ASSERT_GT(dry_cells(failed), 0);
  const FlowState accepted = failed.flow;
  failed.clock.end_time += 10.0;
  ADVANCE_CLOCK(failed.clock);
  ASSERT_EQ(attempt(failed), AttemptOutcome::accepted);
  ASSERT_TRUE(TIME_STEP_REDUCE(failed));

  EXPECT_EQ(failed.clock.dt, 1.0f);
  EXPECT_TRUE(same(failed.flow.p, accepted.p));
  EXPECT_TRUE(same(failed.flow.film, accepted.film));
  EXPECT_TRUE(same(failed.flow.face_velocity1, accepted.face_velocity1));
  const CellGrid& g = failed.grid;
  float flux_error = 0.0f;
  for (int p = 1; p <= g.num_active_cells; ++p)
    for (int k = 1; k <= g.ncface(p); ++k)
      flux_error =
          std::max(flux_error, std::fabs(failed.flow.face_flux(p, k) - accepted.face_flux(p, k)) /
                                   (std::fabs(accepted.face_flux(p, k)) + 1.0e-6f));
  EXPECT_LT(flux_error, 1.0e-5f);

  direct.clock.end_time += 10.0;
  ADVANCE_CLOCK(direct.clock);
  direct.clock.time -= 1.0;
  direct.clock.time_hours = direct.clock.time / 3600.0;
  direct.clock.dt = 1.0f;
  ASSERT_EQ(attempt(direct), AttemptOutcome::accepted);
  ASSERT_EQ(attempt(failed), AttemptOutcome::accepted);
  EXPECT_LT(level_difference(levels(failed), levels(direct)), 1.0e-7f);
}

}  // namespace
}  // namespace quenlo2d
