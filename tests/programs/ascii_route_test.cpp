#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "model_files.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;
using quenlo::testing::super_blocks;

// A structured ni x nj grid of 10 m cells, 5 m deep, as a telescoping file.
std::string full_grid_tel(int ni, int nj) {
  auto id = [&](int i, int j) {
    return i >= 1 && i <= ni && j >= 1 && j <= nj ? (j - 1) * ni + i : 0;
  };
  std::string text = "grid\n0 0 0 " + std::to_string(ni * nj) + "\n";
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      text += std::to_string(id(i, j)) + " " + std::to_string((i - 0.5) * 10) + " " +
              std::to_string((j - 0.5) * 10) + " 10 10 " + std::to_string(id(i, j + 1)) + " 0 " +
              std::to_string(id(i + 1, j)) + " 0 " + std::to_string(id(i, j - 1)) + " 0 " +
              std::to_string(id(i - 1, j)) + " 0 5\n";
    }
  }
  return text;
}

int run(const ScratchFolder& folder, const std::string& arguments, std::string* output) {
  return run_command(std::string(QUENLO2D_PROGRAM) + " " + arguments, folder.path(), output);
}

// A card-route model exported as ASCII files runs from its .flp file with the same grid and
// settings.
TEST(AsciiRoute, ExportedModelRunsFromItsFlpFile) {
  ScratchFolder folder;
  folder.write("bay.tel", full_grid_tel(4, 2));
  folder.write("bay.qlcards",
               "HYDRO_TIMESTEP 30\nDURATION_RUN 0.025\nDURATION_RAMP 0.000694444\n"
               "BOTTOM_FRICTION_COEF_CONSTANT C 0.0025\nGRID_ANGLE 30\n"
               "RELAX_COEF 0.75 0.75 0.6\nWRITE_ASCII_INPUT_FILES ON\nEND_PARAMETERS\n");
  std::string card_run;
  ASSERT_EQ(run(folder, "bay.qlcards", &card_run), 0) << card_run;
  EXPECT_NE(card_run.find("WARNING: the ASCII input files cannot carry the settings the grid "
                          "origin and angle"),
            std::string::npos)
      << card_run;
  // The ramp card falls just short of two 30 s steps; the file can keep one.
  EXPECT_NE(card_run.find(", a ramp that is not a whole number of steps"), std::string::npos)
      << card_run;
  const std::string geo = folder.read("bay.geo");
  EXPECT_NE(geo.find("0.0025"), std::string::npos);
  EXPECT_NE(geo.find("330.0000"), std::string::npos);
  const std::string flp = folder.read("bay.flp");
  EXPECT_NE(flp.find("0.75,0.75,0.6"), std::string::npos);
  EXPECT_NE(flp.find("  1           !nramp"), std::string::npos) << flp;
  // No iteration card: the solver's default count, not 0.
  EXPECT_NE(flp.find("  15          !maxit"), std::string::npos) << flp;
  EXPECT_EQ(folder.read("bay.riv"), " 0\n 0\n");

  // The start-up replaces the history file: a run too short for a zone leaves it empty.
  folder.write("bay.his", "a zone of an older run\n");
  std::string ascii_run;
  ASSERT_EQ(run(folder, "bay.flp", &ascii_run), 0) << ascii_run;
  EXPECT_EQ(folder.read("bay.his"), "");
  for (const char* seen :
       {"Case name for this run: bay", "Active cells:         8", "Total cells:         20",
        "Hydrodynamic time step:    30.000 sec", "Simulation Duration:        0.025 hours",
        "time= 9.00000E+01", "END OF SIMULATION"}) {
    EXPECT_NE(ascii_run.find(seen), std::string::npos) << seen << "\n" << ascii_run;
    if (!std::string(seen).starts_with("Case")) {
      EXPECT_NE(card_run.find(seen), std::string::npos) << seen;
    }
  }
}

TEST(AsciiRoute, BadWindControlStopsTheRun) {
  ScratchFolder folder;
  folder.write("bad.flp",
               "2021,3,15,6\n0\n2\n0.1 0.2\n30\n60\n0\n100\n0\n0.8 0.8 0.8\n3\n1\n"
               "1025 1e-6 9.81 8.432 0.41\n0\n0.05\n2\n");
  folder.write("bad.geo", "1 1\n1 5 5 0 -5 0.02\n10 10 0\n\n0 0 0\n");
  std::string output;
  EXPECT_EQ(run(folder, "bad.flp", &output), 1);
  EXPECT_NE(output.find(" Wind control number only 0 or 1 allowed\n Check file *.fwp"),
            std::string::npos)
      << output;
}

}  // namespace

namespace {

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

void write_tide_string(const ScratchFolder& folder, const std::vector<int>& cells) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder.path() / "bay_mp.h5").string(), true, file.reset()), 0);
  VxScopedGroup group;
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Tide", group.reset()), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_INT(group.id(), "Cells", static_cast<int>(cells.size()), cells, -1),
            0);
  ASSERT_GE(file.close(), 0);
}

// Runs the card model of `card_text` in `cards`, which writes its ASCII input files, and copies
// the named ones into `ascii`.
void export_ascii(const ScratchFolder& cards, const std::string& card_text,
                  std::initializer_list<const char*> files, const ScratchFolder& ascii) {
  cards.write("bay.qlcards", card_text);
  std::string card_run;
  ASSERT_EQ(run(cards, "bay.qlcards", &card_run), 0) << tail(card_run);
  for (const char* f : files) ascii.write(f, cards.read(f));
}

}  // namespace

// A tidal basin 1.2 km square with an arm one cell wide running 1.2 km east from it, on a
// roughness-height dataset, forced by an M2 tide of phase 30 degrees ramped over 1020 steps:
// exported as ASCII files and run from its .flp file, it gives the levels of the card run.
TEST(AsciiRoute, ExportedTidalBasinKeepsItsLevels) {
  ScratchFolder cards, ascii;
  constexpr int ni = 12, nj = 6;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 200.0f);
  grid.cell_types.assign(ni * nj, 1);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const std::size_t c = static_cast<std::size_t>((j - 1) * ni + i - 1);
      if (i > 6 && j != 3) grid.cell_types[c] = 0;  // land around the arm in row 3
      grid.depth.push_back(i > 6 ? 2.0f : 6.0f - 0.5f * static_cast<float>(i));
      grid.friction.push_back(i > 6 ? 0.03f : 0.06f);  // roughness heights, m
    }
  quenlo::testing::write_grid_file(cards.path() / "bay_grid.h5", grid);
  std::vector<int> mouth;
  for (int j = 1; j <= nj; ++j) mouth.push_back((j - 1) * ni + 1);
  write_tide_string(cards, mouth);
  export_ascii(cards,
               quenlo::testing::grid_file_cards() +
                   "HYDRO_TIMESTEP 30\nDURATION_RUN 9\nDURATION_RAMP 0.3541666667\n"
                   "ROUGHNESS_HEIGHT_DATASET bay_grid.h5 \"Bay/Friction\"\n"
                   "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\n"
                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 30\n"
                   "TIDAL_CONSTITUENTS_END\nTIME_LIST_1 1 0 9 0.5\n"
                   "WSE_OUT_TIMES_LIST 1\nGLOBAL_SUPER_FILES ON\n"
                   "WRITE_ASCII_INPUT_FILES ON\nEND_PARAMETERS\n",
               {"bay.flp", "bay.geo", "bay.bnd", "bay.riv", "bay.wse"}, ascii);
  if (HasFatalFailure()) return;
  std::string ascii_run;
  ASSERT_EQ(run(ascii, "bay.flp", &ascii_run), 0) << tail(ascii_run);

  const auto card_levels = super_blocks(cards.read("bay_elev.dat"));
  const auto ascii_levels = super_blocks(ascii.read("bay_elev.dat"));
  ASSERT_EQ(card_levels.size(), 19u);
  std::size_t compared = 0;
  float largest = 0.0f;
  for (const auto& [time, values] : card_levels) {
    for (const auto& [ascii_time, ascii_values] : ascii_levels) {
      if (std::abs(ascii_time - time) > 1e-4 || time < 0.25) continue;
      ASSERT_EQ(ascii_values.size(), values.size());
      for (std::size_t c = 0; c < values.size(); ++c) {
        EXPECT_NEAR(ascii_values[c], values[c], 1e-3) << "cell " << c + 1 << " at " << time;
        largest = std::max(largest, static_cast<float>(std::abs(values[c])));
      }
      ++compared;
      break;
    }
  }
  EXPECT_EQ(compared, 18u);
  EXPECT_GT(largest, 0.2f);  // the tide reaches the basin
}

// An exported basin whose west string is given per-cell snapshots instead: level 0 m at 0 h,
// 0.4 m at 1 h, with a bound of 1 h. The basin follows the boundary between the snapshots and holds
// the last one after it: each later snapshot is read from the open file as the run reaches it.
TEST(AsciiRoute, SnapshotsOfANestedStringDriveTheLevels) {
  ScratchFolder cards, ascii;
  constexpr int ni = 6, nj = 2;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 100.0f);
  quenlo::testing::write_grid_file(cards.path() / "bay_grid.h5", grid);
  write_tide_string(cards, {1, ni + 1});
  export_ascii(cards,
               quenlo::testing::grid_file_cards() +
                   "HYDRO_TIMESTEP 60\nDURATION_RUN 1.5\nDURATION_RAMP 0.001\n"
                   "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\n"
                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\n"
                   "TIDAL_CONSTITUENTS_END\nWRITE_ASCII_INPUT_FILES ON\n"
                   "END_PARAMETERS\n",
               {"bay.flp", "bay.geo", "bay.bnd", "bay.riv"}, ascii);
  if (HasFatalFailure()) return;
  ascii.write("bay.wse",
              " 1\n 0\nstring 1\n 1\n 0 3\n 3600  bound, s\n 0  first snapshot, h\n"
              " 0 0 0\n 0 0 0\n 1  second snapshot, h\n 0.4 0 0\n 0.4 0 0\n");
  std::string ascii_run;
  ASSERT_EQ(run(ascii, "bay.flp", &ascii_run), 0) << tail(ascii_run);
  // The route has no friction dataset or constant: the report warns and names Manning's n of
  // 0.025, as the card route does; the wind report follows the hydrodynamic one.
  for (const char* seen :
       {" WARNING: Neither a bottom friction dataset ",
        "          nor a constant bottom friction are specified",
        " Using a constant Manning's N equal to 0.025", "Mannings N:      0.025 "}) {
    EXPECT_NE(ascii_run.find(seen), std::string::npos) << seen;
  }
  EXPECT_EQ(ascii_run.find("Mannings N Dataset:"), std::string::npos);
  EXPECT_LT(ascii_run.find("Maximum Solver iterations"), ascii_run.find("Wind Forcing:"));
  const auto levels = super_blocks(ascii.read("bay_elev.dat"));
  ASSERT_EQ(levels.size(), 91u);  // every step of 60 s and the start
  std::vector<double> before(levels.front().second.size(), 0.0);
  for (const auto& [time, values] : levels) {
    ASSERT_EQ(values.size(), before.size());
    for (std::size_t c = 0; c < values.size(); ++c) {
      // Rising with the boundary up to 1 h, with no fall back when a snapshot is reached.
      if (time <= 1.0 + 1e-4) {
        EXPECT_GE(values[c], before[c] - 1e-4) << time << " cell " << c + 1;
      }
      if (std::abs(time - 0.5) < 1e-4) {
        EXPECT_NEAR(values[c], 0.2, 0.03) << "cell " << c + 1;
      }
      if (time > 1.35) {
        EXPECT_NEAR(values[c], 0.4, 1e-3) << time << " cell " << c + 1;
      }
      before[c] = values[c];
    }
  }
}

// A river of 1 m^2/s down a channel of slope S = 6.2e-5 under a drag coefficient Cd = 0.0025,
// from a hand-written .flp file whose gravity is 5 m/s^2. Uniform flow balances g h S against
// Cd U^2, so the normal depth is h = (Cd q^2 / (g S))^(1/3): 2.005 m here, 1.602 m at 9.81.
// The outlet is held at about that depth, so the middle of the channel stands at it.
TEST(AsciiRoute, GravityOfTheFlpFileSetsTheNormalDepth) {
  constexpr float slope = 6.2e-5f, length = 2000.0f, cd = 0.0025f, q = 1.0f, g = 5.0f;
  ScratchFolder cards, ascii;
  quenlo::testing::write_grid_file(cards.path() / "bay_grid.h5",
                                   quenlo::testing::sloped_channel(20, 3, 100.0f, slope, 2.0f));
  quenlo::testing::write_string_groups(
      cards.path() / "bay_mp.h5",
      {{"River", {1, 21, 41}, {0.0f, 100.0f}, "Flow", {100.0f, 100.0f}},
       {"Outlet", {20, 40, 60}, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}});
  export_ascii(cards,
               quenlo::testing::grid_file_cards() +
                   "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\n"
                   "BOTTOM_FRICTION_COEF_CONSTANT C 0.0025\n"
                   "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\n"
                   "HDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
                   "WRITE_ASCII_INPUT_FILES ON\nEND_PARAMETERS\n",
               {"bay.geo", "bay.bnd", "bay.riv", "bay.wse"}, ascii);
  if (HasFatalFailure()) return;
  ascii.write("bay.flp",
              "2021,3,15,6     !start\n0    !cold start\n4    !turbulence model\n"
              "0.0667,0.2     !eddy-viscosity coefficients\n20   !iterations\n"
              "60.0     !time step, s\n0.0     !start time, s\n600    !steps\n60    !ramp steps\n"
              "0.8,0.8,0.8     !relaxation\n4    !solver\n2    !scheme\n"
              "1025.0,0.000001,5.0,8.432,0.41    !density, viscosity, gravity, elog, cappa\n"
              "0.0    !Coriolis\n0.02    !drying depth\n0    !wind\n0.5,2.5    !waves\n"
              "1    !drag coefficients\n");
  std::string output;
  ASSERT_EQ(run(ascii, "bay.flp", &output), 0) << tail(output);
  EXPECT_EQ(output.find("WARNING"), output.find("WARNING: Neither")) << tail(output);
  const auto levels = super_blocks(ascii.read("bay_elev.dat"));
  ASSERT_FALSE(levels.empty());
  const auto& [hours, values] = levels.back();
  EXPECT_NEAR(hours, 10.0, 1e-3);
  const double level = 0.5 * (values[29] + values[30]);  // x = 1000 m, middle row
  const double bed = -2.0 + slope * (length - 1000.0);
  const double normal = std::cbrt(cd * q * q / (g * slope));
  EXPECT_NEAR(normal, 2.005, 5e-4);
  EXPECT_NEAR(level - bed, normal, 0.005 * normal) << "depth " << level - bed;
}
