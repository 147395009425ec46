#include <gtest/gtest.h>

#include <string>

#include "refined_basin.hpp"
#include "scratch.hpp"

namespace {

using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;

// A closed basin of ni × 3 cells of 100 m, 5 m deep, as a telescoping grid file.
std::string basin_tel(int ni) {
  return quenlo::testing::telescoping_cells_text(quenlo::testing::basin_cells(ni, 3, 100.0f));
}

// The program iterates every step of a closed basin at rest to convergence, with no reduction.
TEST(FlowProgram, ClosedBasinRunsAtRest) {
  for (const char* solver : {"GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES"}) {
    ScratchFolder folder;
    folder.write("basin.tel", basin_tel(20));
    folder.write("basin.qlcards", std::string("HYDRO_TIMESTEP 60\nDURATION_RUN 1\n"
                                              "WATER_PONDING ON\nMATRIX_SOLVER ") +
                                      solver + "\n");
    std::string output;
    ASSERT_EQ(run_command(std::string(QUENLO2D_PROGRAM) + " basin.qlcards", folder.path(), &output),
              0)
        << output;
    EXPECT_NE(output.find("time= 3.60000E+03"), std::string::npos) << solver;
    EXPECT_NE(output.find("END OF SIMULATION"), std::string::npos) << solver;
    EXPECT_EQ(output.find("Reduced"), std::string::npos) << solver;
  }
}

}  // namespace
