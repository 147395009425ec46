// Model-data files as other tools write them: both programs read texts stored in either HDF5
// string form alike, and an input they cannot use stops the run with an ERROR that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;
using quenlo::testing::ScratchFolder;

// One small case of each program: it writes its inputs into a folder and names its grid file,
// its depth dataset and the folder's solution file.
struct Case {
  const char* name;
  std::function<void(const ScratchFolder&)> write;
  std::string command;
  std::string grid_file;
  std::string depth_path;
  std::string solution_file;
  std::string level_path;
};

std::vector<Case> cases() {
  return {
      {"QUENLO2D",
       [](const ScratchFolder& folder) {
         quenlo::testing::write_west_fed_basin(
             folder.path(), {.ni = 10, .nj = 3, .cards = "HYDRO_TIMESTEP 30\nDURATION_RUN 0.5\n"},
             "MANNINGS_N_CONSTANT 0.025\nTIME_SERIES_1 1 0.5\nWSE_OUT_TIMES_LIST 1\n");
       },
       std::string(QUENLO2D_PROGRAM) + " bay.qlcards", "bay_grid.h5", quenlo::testing::kDepthPath,
       "bay_sol.h5", "Simulation/Water_Elevation"},
      {"QUENLO-Flow-HS",
       [](const ScratchFolder& folder) {
         quenlo::testing::write_explicit_inlet(folder.path(), {.nx = 10, .ny = 3, .size = 100.0});
         folder.write("case.qlcards",
                      quenlo::testing::explicit_inlet_cards(0.5) +
                          "DURATION_RUN 0.5\nTIME_SERIES_1 1 0.5\n"
                          "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"Grid/Datasets/WSE\"\n"
                          "WSE_OUT_TIMES_LIST 1\n");
       },
       std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards", "case_grid.h5", "Grid/Datasets/Depth",
       "case_sol.h5", "Grid/Datasets/WSE"},
  };
}

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// The grid and parameter files with every "File Type" and "Grouptype" rewritten as h5py writes
// a str (variable-length UTF-8 scalars) give the run the same results, bit for bit.
TEST(ModelDataFiles, VariableLengthTextsReadAsFixedOnes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> results[2];
    for (const bool variable : {false, true}) {
      ScratchFolder folder;
      c.write(folder);
      if (variable) {
        for (const auto& entry : fs::directory_iterator(folder.path()))
          if (entry.path().extension() == ".h5") {
            ASSERT_TRUE(quenlo::testing::texts_as_variable_length(entry.path())) << entry.path();
          }
      }
      std::string output;
      ASSERT_EQ(quenlo::testing::run_command(c.command, folder.path(), &output), 0) << tail(output);
      results[variable] = quenlo::testing::dataset_contents(folder.path() / c.solution_file);
      ASSERT_EQ(results[variable].count(c.level_path + "/Values"), 1u);
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

// Each grid file that cannot be used stops the run with status 1 and an ERROR giving the cause.
TEST(ModelDataFiles, RefusedGridFilesSayWhy) {
  const struct {
    const char* what;
    std::function<bool(const fs::path& grid, const std::string& depth)> damage;
    const char* cause;
  } refusals[] = {
      {"missing", [](const fs::path& grid, const std::string&) { return fs::remove(grid); },
       "there is no such file"},
      {"text",
       [](const fs::path& grid, const std::string&) {
         std::ofstream(grid, std::ios::trunc) << "depths\n";
         return true;
       },
       "it is not an HDF5 file"},
      {"no file type",
       [](const fs::path& grid, const std::string&) {
         return quenlo::testing::remove_dataset(grid, "File Type");
       },
       "its root has no text dataset \"File Type\""},
      {"short depths",
       [](const fs::path& grid, const std::string& depth) {
         return quenlo::testing::shrink_dataset(grid, "/" + depth + "/Values");
       },
       "holds 15 values, but the grid has 30 cells"},
  };
  for (const Case& c : cases()) {
    for (const auto& r : refusals) {
      SCOPED_TRACE(std::string(c.name) + ", " + r.what);
      ScratchFolder folder;
      c.write(folder);
      ASSERT_TRUE(r.damage(folder.path() / c.grid_file, c.depth_path));
      std::string output;
      EXPECT_EQ(quenlo::testing::run_command(c.command, folder.path(), &output), 1);
      EXPECT_NE(output.find(r.cause), std::string::npos) << tail(output);
      EXPECT_NE(output.find(c.grid_file), std::string::npos) << tail(output);
    }
  }
}

}  // namespace
