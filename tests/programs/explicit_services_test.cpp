// Run services of QUENLO-Flow-HS seen from outside: the diagnostic file and the banner, the
// set-up report, the advanced-options file and the statistics of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run that stops at once (no card file) still leaves a fresh diagnostic file that starts with
// the banner the console showed first, and nothing of an older, longer run.
TEST(ExplicitServices, DiagnosticFileStartsAfreshWithTheBanner) {
  ScratchFolder folder;
  std::string old;
  for (int k = 0; k < 200; ++k) old += "A LINE OF AN EARLIER RUN\n";
  folder.write("QUENLO_DIAG.TXT", old);
  std::string output;
  EXPECT_EQ(quenlo::testing::run_command(QUENLO_FLOW_HS_PROGRAM, folder.path(), &output), 1);
  const std::string diagnostic = folder.read("QUENLO_DIAG.TXT");
  EXPECT_EQ(diagnostic.find("EARLIER RUN"), std::string::npos);
  const auto file = lines_of(diagnostic), console = lines_of(output);
  ASSERT_GE(file.size(), 7u);
  ASSERT_GE(console.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(file[k], console[k]) << "banner line " << k + 1;
  EXPECT_EQ(file[3], "         QUENLO-Flow-HS, Version 3.75.03 RELEASE");
  EXPECT_NE(diagnostic.find("Default parameter file not found"), std::string::npos);
}

// The tidal channel of the examples, run for two hours with an advanced-options file beside its
// cards and half-hourly statistics over the second hour.
TEST(ExplicitServices, ReportAdvancedOptionsAndStatisticsOfARun) {
  ScratchFolder folder;
  // The source path, as a shared compiler cache may give __FILE__ relative to another folder.
  const auto example = std::filesystem::path(QUENLO_EXAMPLES_DIR) / "explicit";
  for (const char* name : {"channel_grid.h5", "channel_mp.h5"})
    std::filesystem::copy_file(example / name, folder / name);
  std::ifstream in(example / "channel.qlcards");
  std::stringstream text;
  text << in.rdbuf();
  std::string cards = text.str();
  const auto at = [&](const std::string& key) { return cards.find(key); };
  cards.replace(at("DURATION_RUN 48.0"), 17, "DURATION_RUN 2.0");
  cards.replace(at("END_PARAMETERS"), 14, "GLOBAL_STATISTICS 1 2 0.5\nEND_PARAMETERS");
  folder.write("channel.qlcards", cards);
  folder.write("channel-NEW.QLCARDS", "OPENMP_THREADS 1\nQUENLO_DEVELOPER\nuse_avalanching OFF\n");
  std::string output;
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " channel.qlcards",
                                         folder.path(), &output),
            0)
      << output;
  for (const char* line :
       {" ADVANCED OPTIONS FILE WILL BE USED\n", " -- DEVLOPER ACCESS IS GRANTED\n",
        " WARNING: ADVANCED CARD NOT FOUND - use_avalanching\n", " * SETUP INFORMATION *\n",
        "  QUENLO Developer, access to restricted features is allowed\n",
        "  Tidal constituent boundary condition defined\n",
        "  There are 300 Computational cells\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line;
  // The report stands in the diagnostic file too.
  EXPECT_NE(folder.read("QUENLO_DIAG.TXT").find("  There are 300 Computational cells"),
            std::string::npos);

  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE((folder / "channel_sol.h5").string(), true, f.reset()), 0);
  for (const char* name : {"Current_Maximum", "Current_Maximum_Mag", "Water_Level_Maximum",
                           "Current_Residual", "Current_Residual_Mag"}) {
    VxScopedGroup d;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), std::string("Datasets/Solution/Stats/") + name, d.reset()), 0)
        << name;
    int n = 0;
    VX_GET_DATASET_NUM_TIMES(d.id(), n);
    std::vector<double> times(1);
    VX_GET_DATASET_TIMES(d.id(), 1, times);
    EXPECT_EQ(n, 1) << name;
    EXPECT_NEAR(times[0], 2.0, 1e-9) << name;
  }
}

// A card file of the older positional layout is read with the scheme file beside it; having
// no bathymetry card, the run stops at the grid with an ERROR and status 1.
TEST(ExplicitServices, APositionalCardFileIsReadAndStopsAtTheGrid) {
  ScratchFolder folder;
  std::string records =
      "OLD_CARDS 3.2\n10\nBOTH\n0\n-\n-\n5\n0\n1\n1\n0\n0.05\n0\n09032\n0\n2\n"
      "0.5\n0\n0\nold_grid.h5\n";
  folder.write("old.qlcards", records);
  folder.write("cntr_scheme.dat", "scheme\n0\niterations\n4\nmorphology\n1\n");
  folder.write("salinity_transport.qlcards", "SALINITY_IC 20\n");  // not for this layout
  std::string output;
  EXPECT_EQ(quenlo::testing::run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " old.qlcards",
                                         folder.path(), &output),
            1);
  EXPECT_NE(output.find("USING EXPLICIT SOLUTION SCHEME\n -INTERNAL ITERATIONS = 4\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("MORPHODYNAMIC"), std::string::npos) << output;
  EXPECT_NE(output.find("ERROR: old_grid.h5"), std::string::npos) << output;
  EXPECT_EQ(output.find("SALINITY_IC"), std::string::npos) << output;
}

}  // namespace
