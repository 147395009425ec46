// Salinity carried by whole QUENLO2D runs: uniform salt stays uniform, a fresh basin is flushed
// to its boundary salinity through a stair-stepped boundary, and a salt front holds the salt
// that the river let in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model_files.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

constexpr float kNull = -999.0f;

// A boundary string of the parameter file with its flow series and its salinity series.
struct SaltString {
  std::string path;
  std::vector<int> cells;   // grid-file ids
  const char* values_name;  // "Flow" or "WaterLevel"; null for the tidal string
  std::vector<float> times, values;
  std::vector<float> sal_times, salinity;
};

void write_params_file(const ScratchFolder& folder, const std::vector<SaltString>& strings) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder.path() / "bay_mp.h5").string(), true, file.reset()), 0);
  for (const SaltString& s : strings) {
    VxScopedGroup g;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), s.path, g.reset()), 0);
    const int n = static_cast<int>(s.cells.size());
    ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", n, s.cells, -1), 0);
    if (s.values_name != nullptr) {
      const int nt = static_cast<int>(s.times.size());
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", nt, s.times, -1), 0);
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), s.values_name, nt, s.values, -1), 0);
    }
    if (s.sal_times.empty()) continue;
    const int ns = static_cast<int>(s.sal_times.size());
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Sal_Times", ns, s.sal_times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Salinity", ns, s.salinity, -1), 0);
  }
  ASSERT_GE(file.close(), 0);
}

// Every record of one scalar dataset of the solution file.
std::vector<std::vector<float>> read_records(const ScratchFolder& folder, const char* name,
                                             int cells) {
  std::vector<std::vector<float>> records;
  VxScopedFile file;
  EXPECT_GT(VX_OPEN_FILE((folder.path() / "bay_sol.h5").string(), true, file.reset()), 0);
  VxScopedGroup d;
  EXPECT_GE(VX_OPEN_GROUP(file.id(), std::string("Simulation/") + name, d.reset()), 0) << name;
  int n = 0;
  EXPECT_GE(VX_GET_DATASET_NUM_TIMES(d.id(), n), 0);
  for (int k = 1; k <= n; ++k) {
    std::vector<float> v(static_cast<std::size_t>(cells));
    EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), k, cells, v), 0);
    records.push_back(v);
  }
  return records;
}

int run_status(const ScratchFolder& folder, const std::string& cards, std::string& output) {
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() + cards);
  return quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards", folder.path(),
                                      &output);
}

std::string run(const ScratchFolder& folder, const std::string& cards) {
  std::string output;
  const int status = run_status(folder, cards, output);
  EXPECT_EQ(status, 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  return output;
}

// A closed basin of 10 x 3 cells of 100 m, 5 m deep, with the grid file written.
void closed_basin(const ScratchFolder& folder) {
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5",
                                   quenlo::testing::uniform_grid(10, 3, 100.0f));
}

constexpr const char* kStillCards =
    "HYDRO_TIMESTEP 60\nDURATION_RUN 0.1\nWATER_PONDING ON\nCALC_SALINITY ON\n"
    "TIME_LIST_1 1 0 0 1\nSALT_OUT_TIMES_LIST 1\n";

// 30 ppt everywhere, and 30 ppt at the tidal mouth: a tide that floods and dries the head of
// the basin and works a gate in its middle leaves the salinity at 30.
TEST(SalinityRun, UniformSaltStaysUniformUnderATideWithDryingAndAGate) {
  ScratchFolder folder;
  constexpr int ni = 12, nj = 3;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 100.0f);
  for (int j = 0; j < nj; ++j)
    for (int i = 1; i <= ni; ++i) grid.depth.push_back(i <= 8 ? 3.0f : 3.0f - 0.9f * (i - 8));
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  write_params_file(folder,
                    {{"Tide", {1, 13, 25}, nullptr, {}, {}, {0.0f, 24.0f}, {30.0f, 30.0f}}});
  run(folder,
      "HYDRO_TIMESTEP 120\nDURATION_RUN 12.42\nDURATION_RAMP 0.1\nUSE_WALL_FRICTION_TERMS OFF\n"
      "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\nTIDAL_CORRECTIONS OFF\n"
      "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.6 0\nTIDAL_CONSTITUENTS_END\n"
      "TIDAL_GATE_NUMBER_ID 1 3 5 17 29 2 0.5 0.4 -2.0\n"
      "TIDAL_GATE_OPERATE_SCHEME 1 0 12.42 6\n"
      "CALC_SALINITY ON\nSALINITY_IC 30\n"
      "TIME_LIST_1 1 0 12.42 0.5\nSALT_OUT_TIMES_LIST 1\nWSE_OUT_TIMES_LIST 1\n");
  const auto sal = read_records(folder, "Salinity", ni * nj);
  ASSERT_EQ(sal.size(), 25u);
  int dry = 0;
  for (std::size_t k = 0; k < sal.size(); ++k) {
    for (int c = 0; c < ni * nj; ++c) {
      const float s = sal[k][static_cast<std::size_t>(c)];
      if (s == kNull) {
        ++dry;
        continue;
      }
      EXPECT_NEAR(s, 30.0f, 0.01f) << "record " << k + 1 << " cell " << c + 1;
    }
  }
  EXPECT_GT(dry, 0) << "the tide should dry the head of the basin";
}

// A channel of 20 x 3 cells of 100 m, 0.5 m deep for its first 12 columns and then 0.3 m deeper
// a cell toward a tide of 0.8 m at 35 ppt in the east, starts at 20 ppt with an open gate across
// its tenth column. At low tide the gate's cells have no wet neighbour: they keep their salinity,
// so the run goes on through a whole tide with every salinity between the start's and the sea's.
TEST(SalinityRun, GateLeftWithoutWetNeighboursAtLowTideKeepsItsSalt) {
  ScratchFolder folder;
  constexpr int ni = 20, nj = 3;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 100.0f);
  for (int j = 0; j < nj; ++j) {
    for (int i = 0; i < ni; ++i)
      grid.depth.push_back(0.5f + 0.3f * static_cast<float>(std::max(0, i - 11)));
  }
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  std::vector<float> times, levels;
  for (int k = 0; k <= 14 * 8; ++k) {
    times.push_back(0.125f * static_cast<float>(k));
    levels.push_back(0.8f * std::sin(2.0f * std::numbers::pi_v<float> * times.back() / 12.42f));
  }
  write_params_file(folder, {{"Sea", {20, 40, 60}, "WaterLevel", times, levels, {0.0f}, {35.0f}}});
  run(folder,
      "HYDRO_TIMESTEP 60\nDURATION_RUN 13\nDURATION_RAMP 0.041667\nDRYING_DEPTH 0.05\n"
      "HDRIVER_CELLSTRING bay_mp.h5 \"Sea\"\n"
      "TIDAL_GATE_NUMBER_ID 1 3 10 30 50 2 1.0 0.5 -0.7\nTIDAL_GATE_OPERATE_SCHEME 1 0 100 100\n"
      "CALC_SALINITY ON\nSALINITY_IC 20\nTIME_LIST_1 1 0 13 0.5\nSALT_OUT_TIMES_LIST 1\n");
  const auto sal = read_records(folder, "Salinity", ni * nj);
  ASSERT_EQ(sal.size(), 27u);
  int dry = 0;
  for (std::size_t k = 0; k < sal.size(); ++k) {
    for (std::size_t c = 0; c < sal[k].size(); ++c) {
      if (sal[k][c] == kNull) {
        ++dry;
        continue;
      }
      EXPECT_GE(sal[k][c], 20.0f - 1e-3f) << "record " << k + 1 << " cell " << c + 1;
      EXPECT_LE(sal[k][c], 35.0f + 1e-3f) << "record " << k + 1 << " cell " << c + 1;
    }
  }
  EXPECT_GT(dry, 0) << "low tide should dry the shallow channel";
}

// A fresh basin behind a stair-stepped open boundary at 30 ppt, with the water level held
// higher there than at the outlet: the boundary's cells open two faces each, and both let in
// the boundary salinity, so the basin fills with it.
TEST(SalinityRun, FreshBasinFlushedThroughAStairSteppedBoundary) {
  ScratchFolder folder;
  constexpr int ni = 12, nj = 4;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 50.0f);
  const int first_active[nj] = {3, 2, 1, 1};  // by row: the staircase on the west side
  grid.cell_types.assign(static_cast<std::size_t>(ni) * nj, 1);
  grid.depth.assign(static_cast<std::size_t>(ni) * nj, 2.0f);
  for (int j = 0; j < nj; ++j)
    for (int i = 1; i < first_active[j]; ++i)
      grid.cell_types[static_cast<std::size_t>(j * ni + i - 1)] = 0;
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  write_params_file(
      folder,
      {{"Sea", {3, 14, 25, 37}, "WaterLevel", {0.0f, 100.0f}, {0.05f, 0.05f}, {0.0f}, {30.0f}},
       {"Outlet", {12, 24, 36, 48}, "WaterLevel", {0.0f, 100.0f}, {0.0f, 0.0f}, {0.0f}, {0.0f}}});
  run(folder,
      "HYDRO_TIMESTEP 60\nDURATION_RUN 3\nDURATION_RAMP 0.02\nUSE_WALL_FRICTION_TERMS OFF\n"
      "HDRIVER_CELLSTRING bay_mp.h5 \"Sea\"\nHDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
      "CALC_SALINITY ON\nSALINITY_IC 0\n"
      "TIME_LIST_1 1 3 3 1\nSALT_OUT_TIMES_LIST 1\n");
  const auto sal = read_records(folder, "Salinity", ni * nj);
  ASSERT_EQ(sal.size(), 1u);
  for (int c = 0; c < ni * nj; ++c) {
    if (grid.cell_types[static_cast<std::size_t>(c)] == 0) continue;
    EXPECT_NEAR(sal[0][static_cast<std::size_t>(c)], 30.0f, 0.1f) << "cell " << c + 1;
  }
}

// A river of 30 ppt enters a fresh channel: until the front nears the outlet, the salt in the
// channel, the sum of salinity times water volume, is the salt that the river let in, the
// salinity times the ramped discharge summed over the steps.
// A river of 30 ppt enters a fresh channel 20 m wide per cell, 2 km long.
struct SaltFront {
  static constexpr int ni = 100, nj = 3;
  static constexpr float size = 20.0f, depth = 2.0f, q = 20.0f;  // m, m, m^3/s per river cell
  ScratchFolder folder;
  std::vector<std::vector<float>> sal, eta;

  explicit SaltFront(const std::string& extra_cards) {
    auto grid = quenlo::testing::uniform_grid(ni, nj, size);
    grid.depth.assign(static_cast<std::size_t>(ni) * nj, depth);
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    write_params_file(
        folder,
        {{"River", {1, 101, 201}, "Flow", {0.0f, 100.0f}, {q, q}, {0.0f}, {30.0f}},
         {"Outlet", {100, 200, 300}, "WaterLevel", {0.0f, 100.0f}, {0.0f, 0.0f}, {0.0f}, {0.0f}}});
    rerun(extra_cards);
  }

  void rerun(const std::string& extra_cards) {
    run(folder,
        "HYDRO_TIMESTEP 60\nDURATION_RUN 0.5\nDURATION_RAMP 0.01\nUSE_WALL_FRICTION_TERMS OFF\n"
        "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\nHDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
        "CALC_SALINITY ON\nSALINITY_IC 0\n"
        "TIME_LIST_1 1 0.25 0.5 0.25\nSALT_OUT_TIMES_LIST 1\nWSE_OUT_TIMES_LIST 1\n" +
            extra_cards);
    sal = read_records(folder, "Salinity", ni * nj);
    eta = read_records(folder, "Water_Elevation", ni * nj);
  }
};

// Until the front nears the outlet, the salt in the channel, the sum of salinity times water
// volume, is the salt that the river let in: the salinity times the ramped discharge summed
// over the steps.
TEST(SalinityRun, SaltFrontHoldsTheSaltLetIn) {
  using F = SaltFront;
  constexpr double dt = 60.0, ramp_hours = 0.24;
  const SaltFront front("");
  ASSERT_EQ(front.sal.size(), 2u);
  ASSERT_EQ(front.eta.size(), 2u);
  for (int record = 1; record <= 2; ++record) {
    const double end = 0.25 * record * 3600.0;
    double let_in = 0.0;  // ppt m^3
    for (double t = dt; t <= end + 1.0; t += dt) {
      const double ramp =
          0.5 - 0.5 * std::cos(std::numbers::pi * std::min(t / 3600.0, ramp_hours) / ramp_hours);
      let_in += 30.0 * 3.0 * F::q * ramp * dt;
    }
    const auto& sal = front.sal[static_cast<std::size_t>(record - 1)];
    const auto& eta = front.eta[static_cast<std::size_t>(record - 1)];
    double held = 0.0;
    for (std::size_t c = 0; c < sal.size(); ++c) {
      held += static_cast<double>(sal[c]) * (static_cast<double>(eta[c]) + F::depth) * F::size *
              F::size;
    }
    EXPECT_NEAR(held, let_in, 1e-3 * let_in) << "at " << end << " s";
    EXPECT_LT(sal[F::ni - 2], 1e-3f) << "the front should still be far from the outlet";
  }
}

// A run restarted from its restart file at 0.25 h carries on with the salinity it stored.
TEST(SalinityRun, HotStartCarriesTheSalinityOn) {
  SaltFront front("HOT_START_TIME 0.25\n");
  ASSERT_EQ(front.sal.size(), 2u);
  const std::vector<float> straight = front.sal[1];
  // A start of 15 ppt shows if the stored salinity were not taken.
  front.rerun("INITIAL_STARTUP_FILE Hot_Start.h5\nSALINITY_IC 15\n");
  ASSERT_EQ(front.sal.size(), 2u);
  float largest = 0.0f;
  for (std::size_t c = 0; c < straight.size(); ++c)
    largest = std::max(largest, std::fabs(front.sal[1][c] - straight[c]));
  EXPECT_LT(largest, 1e-3f);
  EXPECT_GT(front.sal[1][10], 1.0f) << "the front should have passed cell 11";
}

// Sand moving over a fixed bed leaves the salinity as it was: the sediment's diffusivity is
// its own.
TEST(SalinityRun, FixedBedSedimentLeavesTheSaltFront) {
  const SaltFront alone("");
  const SaltFront with_sand(
      "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nMORPH_ACCEL_FACTOR 0\n");
  ASSERT_EQ(alone.sal.size(), 2u);
  ASSERT_EQ(with_sand.sal.size(), 2u);
  for (std::size_t c = 0; c < alone.sal[1].size(); ++c)
    EXPECT_NEAR(with_sand.sal[1][c], alone.sal[1][c], 1e-3f) << "cell " << c + 1;
}

// A river of 5 ppt enters a channel of 30 x 3 cells of 10 m, 2 m deep, that starts at 30 ppt.
// The salinity solve sweeps the same way under either point method (only the pressure
// correction is over-relaxed), so the salinity does not depend on the choice but through the
// flow, and it stays between the river's and the sea's. The two pressure corrections leave the
// levels of the stronger river apart by up to 3e-6 m (1.4e-4 of its 2 cm slope), which moves
// its front, 1.3 ppt a cell, by up to 2e-3 ppt; the weaker river's levels agree to 1e-7 m.
TEST(SalinityRun, OverRelaxedSolverLeavesTheSalinityAlone) {
  constexpr int ni = 30, nj = 3;
  auto salinity_under = [&](float unit_flow, const char* solver) {
    ScratchFolder folder;
    auto grid = quenlo::testing::uniform_grid(ni, nj, 10.0f);
    grid.depth.assign(static_cast<std::size_t>(ni) * nj, 2.0f);
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    const float q = unit_flow * 10.0f;
    write_params_file(
        folder,
        {{"River", {1, 31, 61}, "Flow", {0.0f, 10.0f}, {q, q}, {0.0f}, {5.0f}},
         {"Outlet", {30, 60, 90}, "WaterLevel", {0.0f, 10.0f}, {0.0f, 0.0f}, {0.0f}, {30.0f}}});
    run(folder, std::string("HYDRO_TIMESTEP 60\nDURATION_RUN 0.5\nDURATION_RAMP 0.05\n") +
                    "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\nHDRIVER_CELLSTRING bay_mp.h5 "
                    "\"Outlet\"\nCALC_SALINITY ON\nSALINITY_IC 30\nMATRIX_SOLVER " +
                    solver + "\nTIME_LIST_1 1 0.25 0.5 0.25\nSALT_OUT_TIMES_LIST 1\n");
    return read_records(folder, "Salinity", ni * nj);
  };
  const struct {
    float unit_flow;  // m^2/s
    float tolerance;  // ppt
  } cases[] = {{2.0f, 3e-3f}, {0.2f, 1e-3f}};
  for (const auto& c : cases) {
    const auto plain = salinity_under(c.unit_flow, "GAUSS-SEIDEL");
    const auto over = salinity_under(c.unit_flow, "GAUSS-SEIDEL-SOR");
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(over.size(), 2u);
    float largest = 0.0f;
    for (std::size_t k = 0; k < 2; ++k) {
      for (std::size_t cell = 0; cell < over[k].size(); ++cell) {
        largest = std::max(largest, std::fabs(over[k][cell] - plain[k][cell]));
        EXPECT_GE(over[k][cell], 5.0f - 1e-3f) << c.unit_flow << " m2/s, cell " << cell + 1;
        EXPECT_LE(over[k][cell], 30.0f + 1e-3f) << c.unit_flow << " m2/s, cell " << cell + 1;
      }
    }
    EXPECT_LE(largest, c.tolerance) << c.unit_flow << " m2/s";
    EXPECT_LT(plain[1][0], 29.0f) << "the river should freshen its own cell";
  }
}

// Two measurements, 10 ppt in the west and 20 ppt in the east of the middle row: their cells
// hold them, and the smoothing between them rises from west to east within their range.
TEST(SalinityStart, ScatterSetIsSpreadAndSmoothed) {
  ScratchFolder folder;
  closed_basin(folder);
  folder.write("salt.xys", "x y salinity\n150 150 10\n850 150 20.0\n");
  run(folder, std::string(kStillCards) + "SALINITY_IC_SCATTERSET salt.xys\n");
  const auto sal = read_records(folder, "Salinity", 30);
  ASSERT_EQ(sal.size(), 1u);
  const std::vector<float>& s = sal[0];
  EXPECT_NEAR(s[11], 10.0f, 1e-4f);  // file cell 12: x = 150, y = 150
  EXPECT_NEAR(s[18], 20.0f, 1e-4f);  // file cell 19: x = 850
  for (int i = 12; i < 18; ++i) {
    EXPECT_GT(s[static_cast<std::size_t>(i)], s[static_cast<std::size_t>(i - 1)]) << i;
  }
  for (float v : s) {
    EXPECT_GE(v, 10.0f - 1e-3f);
    EXPECT_LE(v, 20.0f + 1e-3f);
  }
}

// A dataset of the grid file gives each cell its start value.
TEST(SalinityStart, DatasetOfTheGridFile) {
  ScratchFolder folder;
  closed_basin(folder);
  std::vector<float> start(30);
  for (int c = 0; c < 30; ++c) start[static_cast<std::size_t>(c)] = 0.5f * static_cast<float>(c);
  {
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_grid.h5").string(), false, file.reset()), 0);
    VxScopedGroup d;
    ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "Bay/Salt", "ppt", "Hours", -1, d.reset()), 0);
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, 30, start), 0);
  }
  run(folder, std::string(kStillCards) + "SALINITY_IC_DATASET \"Bay/Salt\"\n");
  const auto sal = read_records(folder, "Salinity", 30);
  ASSERT_EQ(sal.size(), 1u);
  for (std::size_t c = 0; c < 30; ++c) EXPECT_FLOAT_EQ(sal[0][c], start[c]) << c + 1;
}

// A dataset that starts a field never gives a cell its null value as a number. The salinity of a
// closed basin, 20 ppt in its western half and 30 in its eastern, lacks its west column: -999 or
// the dataset's own null value there is filled from the neighbours with a WARNING of the count.
// With no cell to fill from, or a bed or a friction left null, the run stops with an ERROR that
// names the dataset.
TEST(StartDatasets, NullValuesAreFilledFromNeighboursOrRefused) {
  struct Case {
    float null_value;      // in the west column of the salinity, or of the bed or friction
    const char* property;  // the salinity's own null value, when given
    const char* spoiled;   // "salt", "all salt", "depth" or "friction"
    const char* message;   // null: the run goes on and the column takes 20 ppt
  };
  const Case cases[] = {
      {-999.0f, nullptr, "salt", "WARNING: the dataset Bay/Salt of bay_grid.h5 holds no value"},
      {-1.0f, "-1", "salt", "in 3 active cells; each takes the mean of its neighbours"},
      {-999.0f, nullptr, "all salt", "ERROR: the dataset Bay/Salt of bay_grid.h5 holds no value"},
      {-999.0f, nullptr, "depth", "ERROR: bay_grid.h5: the depth dataset Bay/Depth holds no value"},
      {-999.0f, nullptr, "friction", "ERROR: bay_grid.h5: the bed-friction dataset Bay/Friction"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string spoiled = c.spoiled;
    const auto west = [](int cell) { return cell % 10 == 0; };  // from 0
    auto grid = quenlo::testing::uniform_grid(10, 3, 100.0f);
    grid.depth.assign(30, 5.0f);
    grid.friction.assign(30, 0.025f);
    std::vector<float> start(30);
    for (int cell = 0; cell < 30; ++cell) {
      const auto at = static_cast<std::size_t>(cell);
      start[at] = spoiled == "all salt" || west(cell) ? c.null_value
                  : cell % 10 < 5                     ? 20.0f
                                                      : 30.0f;
      if (spoiled == "depth" && west(cell)) grid.depth[at] = c.null_value;
      if (spoiled == "friction" && west(cell)) grid.friction[at] = c.null_value;
    }
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    {
      VxScopedFile file;
      ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_grid.h5").string(), false, file.reset()), 0);
      VxScopedGroup d;
      ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "Bay/Salt", "ppt", "Hours", -1, d.reset()), 0);
      ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, 30, start), 0);
      if (c.property != nullptr) {
        VxScopedGroup properties;
        ASSERT_GT(VX_CREATE_PROPERTY_GROUP(d.id(), properties.reset()), 0);
        const std::vector<float> null{std::stof(c.property)};
        ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(properties.id(), "nullvalue", 1, null, -1), 0);
      }
    }
    std::string output;
    const int status =
        run_status(folder,
                   std::string(kStillCards) + "SALINITY_IC_DATASET \"Bay/Salt\"\n" +
                       (spoiled == "friction" ? "MANNINGS_N_DATASET bay_grid.h5 \"Bay/Friction\"\n"
                                              : "MANNINGS_N_CONSTANT 0.025\n"),
                   output);
    EXPECT_NE(output.find(c.message), std::string::npos) << spoiled << "\n" << output;
    if (std::string(c.message).starts_with("ERROR")) {
      EXPECT_EQ(status, 1) << spoiled;
      continue;
    }
    ASSERT_EQ(status, 0) << output;
    const auto sal = read_records(folder, "Salinity", 30);
    ASSERT_EQ(sal.size(), 1u);
    for (int cell = 0; cell < 30; ++cell) {
      const float expected = cell % 10 < 5 ? 20.0f : 30.0f;
      EXPECT_NEAR(sal[0][static_cast<std::size_t>(cell)], expected, 1e-3f) << "cell " << cell + 1;
    }
  }
}

// A negative eddy viscosity makes the salinity's face coefficients negative, and the solve runs
// away from a start of 10 ppt in the west and 20 in the east of a still basin: by its residual
// within one solve, or by leaving the range of what the step is made of. Either stops the run
// at its first step, long before any value that is not a number.
TEST(SalinityRun, RunawaySolveStopsTheRun) {
  struct Case {
    const char* viscosity;  // m^2/s
    const char* message;
  };
  const Case cases[] = {{"-50",
                         "ERROR: the salinity equation ran away at step 1, 0.0167 h: one "
                         "solve took its residual from"},
                        {"-500",
                         "ERROR: the salinity equation ran away at step 1, 0.0167 h: "
                         "cell 1 holds "}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    closed_basin(folder);
    std::vector<float> start(30);
    for (int cell = 0; cell < 30; ++cell)
      start[static_cast<std::size_t>(cell)] = cell % 10 < 5 ? 10.0f : 20.0f;
    {
      VxScopedFile file;
      ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_grid.h5").string(), false, file.reset()), 0);
      VxScopedGroup d;
      ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "Bay/Salt", "ppt", "Hours", -1, d.reset()), 0);
      ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, 30, start), 0);
    }
    std::string output;
    const int status = run_status(folder,
                                  std::string(kStillCards) +
                                      "SALINITY_IC_DATASET \"Bay/Salt\"\nADVECTION_SCHEME "
                                      "HYBRID\nMATRIX_SOLVER GAUSS-SEIDEL\n"
                                      "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT " +
                                      c.viscosity + "\n",
                                  output);
    EXPECT_EQ(status, 1) << c.viscosity;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.viscosity << "\n" << output;
    EXPECT_EQ(output.find("not a number"), std::string::npos) << c.viscosity;
  }
}

// Faulty salinity input stops the run with status 1 and says what is wrong.
TEST(SalinityStart, FaultyInputStopsTheRun) {
  struct Case {
    const char* cards;
    const char* scatter;  // the scatter file's text; null: none
    const char* message;
  };
  const Case cases[] = {
      {"SALINITY_IC_DATASET \"Bay/Missing\"\n", nullptr,
       "Check path for salinity initial concentration dataset"},
      {"SALINITY_IC_ASCII none.xys\n", nullptr, "Check QUENLO-Flow card: SALINITY_IC_ASCII"},
      {"SALINITY_IC_ASCII salt.xys\n", "x y s\n150 150 10\n5000 150 20\n",
       "Measurement point outside of grid"},
      {"SALINITY_IC_ASCII salt.xys\n", "x y s\n", "holds no measurement"},
      {"TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\nTIDAL_CONSTITUENTS_BEGIN\n"
       "TIDAL_CONSTITUENT_M2 0.1 0\nTIDAL_CONSTITUENTS_END\n",
       nullptr, "ERROR: Salinity must be specified at tidal continuent boundary conditions"},
      // The storage of so salty a start overflows: the solve stops the run at its first step.
      {"SALINITY_IC 3e38\n", nullptr, "ERROR: the salinity equation "},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    closed_basin(folder);
    write_params_file(folder, {{"Tide", {1, 11, 21}, nullptr, {}, {}, {}, {}}});
    if (c.scatter != nullptr) folder.write("salt.xys", c.scatter);
    std::string output;
    EXPECT_EQ(run_status(folder, std::string(kStillCards) + c.cards, output), 1) << c.cards;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.cards << output;
  }
}

}  // namespace
