// Sand in whole QUENLO2D runs: a river channel with a water-level outlet.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model_files.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

// The channel of 30 by 3 cells of 10 m, sloping at 2.48e-4 so that a river of 2 m^2/s flows at
// 1 m/s and 2 m deep, its outlet held at level 0.
// With `river_load` > 0 the river's group also carries that sediment load, kg/s.
void write_channel(const ScratchFolder& folder, const std::string& cards, float river_load = 0.0f) {
  constexpr float slope = 2.48e-4f, length = 300.0f;
  auto grid = quenlo::testing::uniform_grid(30, 3, 10.0f);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 30; ++i) {
      const float x = 10.0f * (static_cast<float>(i) + 0.5f);
      grid.depth.push_back(2.0f - slope * (length - x));
    }
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder.path() / "bay_mp.h5").string(), true, file.reset()), 0);
  struct Group {
    const char* path;
    std::vector<int> cells;
    const char* name;
    std::vector<float> values;
  };
  const Group groups[] = {{"River", {1, 31, 61}, "Flow", {20.0f, 20.0f}},
                          {"Outlet", {30, 60, 90}, "WaterLevel", {0.0f, 0.0f}}};
  const std::vector<float> times = {0.0f, 100.0f};
  for (const Group& g : groups) {
    VxScopedGroup group;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), g.path, group.reset()), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_INT(group.id(), "Cells", 3, g.cells, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", 2, times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), g.name, 2, g.values, -1), 0);
    if (river_load > 0.0f && std::string(g.path) == "River") {
      const std::vector<float> load = {river_load, river_load};
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sed_Times", 2, times, -1), 0);
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sediment", 2, load, -1), 0);
    }
  }
  ASSERT_GE(file.close(), 0);
  folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                  "HYDRO_TIMESTEP 60\nDURATION_RUN 1\nDURATION_RAMP 0.01\n"
                                  "USE_WALL_FRICTION_TERMS OFF\nMANNINGS_N_CONSTANT 0.025\n"
                                  "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.01\n"
                                  "QDRIVER_CELLSTRING bay_mp.h5 \"River\"\n"
                                  "HDRIVER_CELLSTRING bay_mp.h5 \"Outlet\"\n"
                                  "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\n"
                                  "ADAPTATION_LENGTH_TOTAL 100\n" +
                                  cards);
}

// The last value printed after `label`.
double last_value(const std::string& output, const std::string& label) {
  const auto at = output.rfind(label);
  if (at == std::string::npos) return NAN;
  return std::stod(output.substr(at + label.size(), 12));
}

// The run reports its sediment settings, and a river at capacity over an eroding bed closes its
// sediment balance for the last step and for the whole run.
TEST(SedimentRun, RiverChannelReportsAndClosesItsBalance) {
  ScratchFolder folder;
  write_channel(folder,
                "TRANSPORT_FORMULA VAN_RIJN\nGLOBAL_SEDIMENT_BALANCE ON\n"
                "USE_AVALANCHING ON\n");
  std::string output;
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards",
                                         folder.path(), &output),
            0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  for (const char* text : {"Sediment Transport:     ON", "  Transport Capacity Formula: VAN_RIJN",
                           "  Single Sediment Size:    0.200   mm", "  Avalanching:         ON",
                           "  Sediment Balance:      ON", " Sediment Balance Volumes, cu m"}) {
    EXPECT_NE(output.find(text), std::string::npos) << text;
  }
  EXPECT_LT(std::fabs(last_value(output, " Current Sediment Percent Mass Error: ")), 1.0);
  EXPECT_LT(std::fabs(last_value(output, " Cumulative Sediment Percent Mass Error: ")), 1.0);
}

// A sediment load in the river's own group enters through the river's faces: once the ramp is
// over, the load carried in equals the load given.
TEST(SedimentRun, RiverGroupCarriesItsSedimentLoad) {
  ScratchFolder folder;
  write_channel(folder, "TRANSPORT_FORMULA VAN_RIJN\n", 12.0f);
  std::string output;
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards",
                                         folder.path(), &output),
            0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  EXPECT_NEAR(last_value(output, "Specified Total Inflow Sediment Transport Rate: "), 12.0, 1e-4);
  EXPECT_NEAR(last_value(output, "Calculated Total Inflow Sediment Transport Rate: "), 12.0, 0.12);
}

// Clear water over a graded bed of 0.15, 0.3 and 0.6 mm sand with an empty fourth class: the
// sand that the bed gives up is what leaves at the outlet plus what the water holds.
TEST(SedimentRun, GradedBedInClearWaterClosesItsBalance) {
  ScratchFolder folder;
  write_channel(folder,
                "TRANSPORT_FORMULA VAN_RIJN\nGLOBAL_SEDIMENT_BALANCE ON\n"
                "SEDIMENT_INFLOW_BC CLEAR_WATER\n"
                "MULTIPLE_GRAIN_SIZES 4 0.15 0.3 0.6 1.2\n"
                "BED_COMPOSITION_INPUT HISTOGRAM\n"
                "SEDIMENT_SIZE_CLASS_FRACTIONS 4 1 1 1 0\n");
  std::string output;
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards",
                                         folder.path(), &output),
            0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  EXPECT_NE(output.find("  Multiple-sized Sediment Transport"), std::string::npos);
  EXPECT_LT(std::fabs(last_value(output, " Cumulative Sediment Percent Mass Error: ")), 1.0);
}

}  // namespace
