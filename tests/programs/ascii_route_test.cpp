#include <gtest/gtest.h>

#include <string>

#include "scratch.hpp"

namespace {

using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;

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
  const std::string geo = folder.read("bay.geo");
  EXPECT_NE(geo.find("0.0025"), std::string::npos);
  EXPECT_NE(geo.find("330.0000"), std::string::npos);
  EXPECT_NE(folder.read("bay.flp").find("0.75,0.75,0.6"), std::string::npos);
  EXPECT_EQ(folder.read("bay.riv"), " 0\n 0\n");

  std::string ascii_run;
  ASSERT_EQ(run(folder, "bay.flp", &ascii_run), 0) << ascii_run;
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
