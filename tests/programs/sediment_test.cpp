// Sand in whole QUENLO2D runs: a river channel with a water-level outlet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model_files.hpp"
#include "refined_basin.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::read_records;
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

// Runs QUENLO2D on the card file `cards` in `folder`; a failure shows the end of the console.
void run_cards(const ScratchFolder& folder, const std::string& cards, std::string& output) {
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " " + cards, folder.path(),
                                         &output),
            0)
      << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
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
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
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
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
  EXPECT_NEAR(last_value(output, " Specified Total Inflow Sediment Transport Rate: "), 12.0, 1e-4);
  EXPECT_NEAR(last_value(output, "Calculated Total Inflow Sediment Transport Rate: "), 12.0, 0.12);
}

// A dataset of one value per cell of the channel (file cell order, 30 along each of the three
// rows) in its grid file, at `path`.
void write_cell_dataset(const ScratchFolder& folder, const char* path, const char* units,
                        const std::vector<float>& values) {
  VxScopedFile f;
  ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_grid.h5").string(), false, f.reset()), 0);
  VxScopedGroup d;
  ASSERT_GT(VX_CREATE_SCALAR_DATASET(f.id(), path, units, "Seconds", -1, d.reset()), 0);
  ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, 90, values), 0);
  ASSERT_GE(d.close(), 0);
  ASSERT_GE(f.close(), 0);
}

// A D50 dataset of `mm` millimetres in every cell of the channel's grid file, at "Bay/D50".
void write_d50(const ScratchFolder& folder, float mm) {
  write_cell_dataset(folder, "Bay/D50", "mm", std::vector<float>(90, mm));
}

// A single-size bed takes its median from the D50 dataset: without a grain-size card the grain
// size itself comes from it, and with TRANSPORT_GRAIN_SIZE the bed's median shelters or exposes
// the transported grain, so a coarser bed changes the transport of the same sand.
TEST(SedimentRun, SingleSizeBedTakesItsMedianFromTheD50Dataset) {
  const std::string d50_card = "D50_DATASET \"Bay/D50\"\n";
  {
    ScratchFolder folder;
    write_channel(folder, "TRANSPORT_FORMULA VAN_RIJN\n" + d50_card);
    write_d50(folder, 0.3f);
    std::ifstream in(folder.path() / "bay.qlcards");
    std::string cards((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string grain = "SEDIMENT_GRAIN_SIZE 0.2\n";
    cards.erase(cards.find(grain), grain.size());
    folder.write("bay.qlcards", cards);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
    for (const char* text :
         {"  Single Sediment Size:    0.300   mm", "    Grain size determined from D50 dataset",
          "    Variable D50:       OFF"}) {
      EXPECT_NE(output.find(text), std::string::npos) << text;
    }
  }
  std::vector<float> transport[2];
  for (int run = 0; run < 2; ++run) {
    ScratchFolder folder;
    write_channel(folder, "TRANSPORT_FORMULA VAN_RIJN\nTRANSPORT_GRAIN_SIZE 0.2\n" + d50_card +
                              "TIME_LIST_1 1 1 1 1\nSED_OUT_TIMES_LIST 1\n");
    write_d50(folder, run == 0 ? 0.2f : 0.6f);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
    EXPECT_NE(output.find("    Variable D50:       ON"), std::string::npos);
    const auto q =
        read_records(folder.path() / "bay_sol.h5", "Simulation/Total_Sediment_Transport", 2);
    ASSERT_EQ(q.times.size(), 1u);
    transport[run] = q.values[0];
  }
  // Cell 45 lies mid-channel; its x component carries the transport downstream.
  const float fine = transport[0][2 * 44], coarse = transport[1][2 * 44];
  EXPECT_GT(fine, 0.0f);
  EXPECT_GT(std::fabs(coarse - fine), 0.01f * fine);
}

// Clear water picks up its load over the adaptation length that a dataset maps: 90 m over the
// first ten cells of the channel, 40 m after. In steady flow dC/dx = (C* - C)/L(x), so the
// deficit 1 - C/C* at a cell centre is exp(-R), R the integral of dx/L from the inflow face to
// that centre (L taken cell by cell). The HLPA faces stay within 0.015 of it; plain upwinding of
// 10 m cells gives (1 + dx/L)^-n instead, up to 0.023 off where L is 40 m.
TEST(SedimentRun, ClearWaterPicksUpItsLoadOverTheMappedAdaptationLength) {
  ScratchFolder folder;
  write_channel(
      folder,
      "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
      "MORPH_ACCEL_FACTOR 0\nADVECTION_SCHEME HLPA\nADAPTATION_METHOD_TOTAL SPATIAL_LENGTH\n"
      "ADAPTATION_LENGTH_DATASET bay_grid.h5 \"Bay/AdaptLength\"\n"
      "TIME_LIST_1 1 1 1 1\nSED_OUT_TIMES_LIST 1\n");
  auto length = [](int column) { return column < 10 ? 90.0 : 40.0; };
  std::vector<float> lengths;
  for (int cell = 0; cell < 90; ++cell) lengths.push_back(static_cast<float>(length(cell % 30)));
  write_cell_dataset(folder, "Bay/AdaptLength", "m", lengths);
  std::string output;
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
  EXPECT_NE(output.find("Bay/AdaptLength"), std::string::npos);
  const auto solution = folder.path() / "bay_sol.h5";
  const auto load = read_records(solution, "Simulation/Concentration");
  const auto capacity = read_records(solution, "Simulation/Capacity");
  ASSERT_EQ(load.times, (std::vector<double>{1.0}));
  ASSERT_EQ(capacity.times, load.times);
  for (int row = 0; row < 3; ++row) {
    double reach = 0.0;  // the integral of dx/L from the inflow face to the cell centre
    for (int column = 0; column < 30; ++column) {
      reach += 5.0 / length(column);
      const auto cell = static_cast<std::size_t>(30 * row + column);
      ASSERT_GT(capacity.values[0][cell], 0.0f) << cell;
      const double deficit = 1.0 - double{load.values[0][cell]} / capacity.values[0][cell];
      EXPECT_NEAR(deficit, std::exp(-reach), 0.015) << "row " << row << ", column " << column;
      reach += 5.0 / length(column);
    }
  }
}

// A tracer's share p of a single-size bed of 0.2 mm sand on a bed of median D = 0.4 mm sets its
// capacity: C* = p CtstarP(hid), with the hiding factor hid = r^0.7 and
// r = ((1 - p) D + p d) / ((1 - p) d + p D + 1e-6 m), which scales the critical velocity. Under
// van Rijn's formula (rate q) the shares 0.8 and 0.2 give C*(0.8)/C*(0.2) =
// 4 q(hid(0.8))/q(hid(0.2)), 9.16 in this channel: the shares alone would give 4.
TEST(SedimentRun, TracerShareAndHidingSetTheCapacity) {
  std::vector<float> capacity[2];
  quenlo::testing::Records speed, level, depth;
  const float shares[2] = {0.2f, 0.8f};
  for (int run = 0; run < 2; ++run) {
    ScratchFolder folder;
    write_channel(folder,
                  "TRANSPORT_FORMULA VAN_RIJN\nMORPH_ACCEL_FACTOR 0\nD50_DATASET \"Bay/D50\"\n"
                  "TRACER_BED_FRACTION bay_grid.h5 \"Bay/Tracer\"\n"
                  "TIME_LIST_1 1 1 1 1\nSED_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
                  "WSE_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n");
    write_d50(folder, 0.4f);
    write_cell_dataset(folder, "Bay/Tracer", "none", std::vector<float>(90, shares[run]));
    std::string output;
    ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
    const auto solution = folder.path() / "bay_sol.h5";
    const auto c = read_records(solution, "Simulation/Capacity");
    ASSERT_EQ(c.times, (std::vector<double>{1.0}));
    capacity[run] = c.values[0];
    speed = read_records(solution, "Simulation/Current_Magnitude");
    level = read_records(solution, "Simulation/Water_Elevation");
    depth = read_records(solution, "Simulation/Depth");
  }
  ASSERT_EQ(speed.times, (std::vector<double>{1.0}));
  ASSERT_EQ(level.times, speed.times);
  ASSERT_FALSE(depth.times.empty());
  // Van Rijn's rates of 0.2 mm sand under a current alone, the critical velocity times hid.
  const double d = 2.0e-4, D = 4.0e-4, s1 = 2650.0 / 1025.0 - 1.0, g = 9.81;
  const double dstar = d * std::cbrt(s1 * g / 1.0e-12);
  auto rate = [&](double U, double h, double p) {
    const double r = ((1 - p) * D + p * d) / ((1 - p) * d + p * D + 1.0e-6);
    const double hid = std::pow(r, 0.7);
    const double critical = 0.19 * std::pow(d, 0.1) * std::log10(4.0 * h / d);
    const double mobility = std::max((U - hid * critical) / std::sqrt(s1 * g * d), 0.0);
    return 0.012 * d * U * std::pow(mobility, 2.4) * std::pow(dstar, -0.6) +
           0.015 * U * h * std::pow(d / h, 1.2) * std::pow(mobility, 1.5);
  };
  for (std::size_t cell = 35; cell < 55; ++cell) {
    const double U = speed.values[0][cell];
    const double h = double{level.values[0][cell]} + depth.values.back()[cell];
    const double expected = 4.0 * rate(U, h, 0.8) / rate(U, h, 0.2);
    ASSERT_GT(capacity[0][cell], 0.0f) << cell;
    const double ratio = double{capacity[1][cell]} / capacity[0][cell];
    EXPECT_NEAR(ratio, expected, 1e-4 * expected) << cell;
  }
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
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
  EXPECT_NE(output.find("  Multiple-sized Sediment Transport"), std::string::npos);
  EXPECT_LT(std::fabs(last_value(output, " Cumulative Sediment Percent Mass Error: ")), 1.0);
}

// The layers of a graded bed as the run starts: the mixing layer on top of the first listed
// thickness, whichever input fills the layers below it.
TEST(SedimentRun, GradedBedLayersStartUnderTheMixingLayer) {
  const struct {
    const char* cards;
    std::vector<float> layers;  // m, from the top
  } cases[] = {
      {"", {0.01f, 0.49f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"BED_LAYERS_THICKNESS 1 0.2\n", {0.01f, 0.19f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"BED_LAYERS_THICKNESS 3 0.2 0.3 0.4\nBED_LAYER_THICKNESS_INPUT LAYER_THICKNESS\n",
       {0.01f, 0.19f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}},
      {"BED_LAYERS_CONSTANT_THICKNESS 0.3\nBED_LAYER_THICKNESS_INPUT CONSTANT\n",
       {0.01f, 0.29f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_channel(folder, std::string("TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
                                      "MULTIPLE_GRAIN_SIZES 3 0.15 0.3 0.6\n"
                                      "BED_COMPOSITION_INPUT HISTOGRAM\n"
                                      "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1\n"
                                      "TIME_LIST_1 1 0 1 1\nBED_OUT_TIMES_LIST 1\n") +
                              c.cards);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
    std::vector<float> layers;
    for (int layer = 1; layer <= 20; ++layer) {
      const auto t = read_records(folder.path() / "bay_bed.h5",
                                  "Simulation/Thickness (" + std::to_string(layer) + ")");
      if (t.times.empty()) break;
      ASSERT_EQ(t.times.front(), 0.0) << c.cards;
      layers.push_back(t.values.front()[44]);
    }
    ASSERT_EQ(layers.size(), c.layers.size()) << c.cards;
    for (std::size_t j = 0; j < layers.size(); ++j) {
      EXPECT_NEAR(layers[j], c.layers[j], 1e-6f) << c.cards << "layer " << j + 1;
    }
  }
}

// The results of a graded bed come back from the three files: each class's concentration in
// the sediment file adds up to the total of the solution file, each layer's fractions in the
// bed file sum to one, the median lies among the classes, and the bed change is the change of
// depth.
TEST(SedimentRun, GradedBedWritesItsClassesAndLayers) {
  ScratchFolder folder;
  write_channel(folder,
                "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
                "MULTIPLE_GRAIN_SIZES 3 0.15 0.3 0.6\nBED_COMPOSITION_INPUT HISTOGRAM\n"
                "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1\n"
                "TIME_LIST_1 1 0 1 0.5\nSED_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n"
                "BED_OUT_TIMES_LIST 1\nSEDMIX_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
  const auto solution = folder.path() / "bay_sol.h5";
  const auto sed = folder.path() / "bay_sed.h5";
  const auto bed = folder.path() / "bay_bed.h5";
  const auto total = read_records(solution, "Simulation/Concentration");
  ASSERT_EQ(total.times, (std::vector<double>{0.0, 0.5, 1.0}));
  std::vector<quenlo::testing::Records> classes;
  for (const std::string label : {"01", "02", "03"}) {
    classes.push_back(read_records(sed, "Simulation/Concentration_" + label));
    ASSERT_EQ(classes.back().times.size(), 3u) << label;
    EXPECT_EQ(read_records(sed, "Simulation/Capacity_" + label).times.size(), 3u);
    EXPECT_EQ(read_records(sed, "Simulation/Fraction_Mix_Layer_" + label).times.size(), 3u);
  }
  for (std::size_t cell = 0; cell < 90; ++cell) {
    double sum = 0.0;
    for (const auto& c : classes) sum += c.values[2][cell];
    EXPECT_NEAR(sum, total.values[2][cell], 1e-5 + 1e-4 * sum) << cell;
  }
  int layers = 0;
  for (int layer = 1; layer <= 20; ++layer) {
    const std::string suffix = " (" + std::to_string(layer) + ")";
    if (read_records(bed, "Simulation/Thickness" + suffix).times.empty()) break;
    ++layers;
    std::vector<float> sum(90, 0.0f);
    for (const std::string label : {"01", "02", "03"}) {
      const auto f = read_records(bed, "Simulation/Fraction_" + label + suffix);
      ASSERT_EQ(f.times.size(), 3u) << label << suffix;
      for (std::size_t cell = 0; cell < 90; ++cell) sum[cell] += f.values[2][cell];
    }
    for (std::size_t cell = 0; cell < 90; ++cell) EXPECT_NEAR(sum[cell], 1.0f, 1e-5f) << suffix;
  }
  EXPECT_GE(layers, 2);
  const auto d50 = read_records(solution, "Simulation/D50");
  ASSERT_EQ(d50.times.size(), 3u);
  for (float d : d50.values[2]) {
    EXPECT_GT(d, 0.15f);
    EXPECT_LT(d, 0.6f);
  }
  const auto depth = read_records(solution, "Simulation/Depth");
  const auto change = read_records(solution, "Simulation/Morphology_Change");
  ASSERT_EQ(change.times.size(), 3u);
  for (std::size_t cell = 0; cell < 90; ++cell) {
    EXPECT_NEAR(change.values[2][cell], depth.values[0][cell] - depth.values[2][cell], 1e-5f);
  }
  EXPECT_EQ(read_records(solution, "Simulation/Total_Sediment_Transport", 2).times.size(), 3u);
}

// Waves across the channel drive sand across it: away from the walls the cross-channel total
// transport is the wave-driven transport that the solution file reports.
TEST(SedimentRun, WavesAcrossTheChannelCarryTheReportedTransport) {
  ScratchFolder folder;
  write_channel(folder,
                "TRANSPORT_FORMULA LUND-VARNOK\nCONSTANT_WAVE_HEIGHT 0.5\n"
                "CONSTANT_WAVE_PERIOD 5\nCONSTANT_WAVE_DIRECTION 90\n"
                "WAVE_INDUCED_SED_TRANS ON\nMORPH_ACCEL_FACTOR 0\n"
                "TIME_LIST_1 1 1 1 1\nSED_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
  const auto solution = folder.path() / "bay_sol.h5";
  const auto total = read_records(solution, "Simulation/Total_Sediment_Transport", 2);
  const auto wave = read_records(solution, "Simulation/Wave_Sed_Trans", 2);
  const auto onshore = read_records(solution, "Simulation/Wave_Sed_Trans_Onshore");
  ASSERT_EQ(wave.times, (std::vector<double>{1.0}));
  ASSERT_EQ(total.times, wave.times);
  // The middle row, away from the inflow and the outlet.
  for (std::size_t cell = 35; cell < 55; ++cell) {
    const float q = wave.values[0][2 * cell + 1];
    EXPECT_GT(std::fabs(q), 1e-7f) << cell;
    EXPECT_NEAR(std::fabs(q), onshore.values[0][cell], 1e-4f * onshore.values[0][cell]);
    EXPECT_NEAR(wave.values[0][2 * cell], 0.0f, 1e-4f * std::fabs(q)) << cell;
    EXPECT_NEAR(total.values[0][2 * cell + 1], q, 0.01f * std::fabs(q)) << cell;
  }
}

// A still pond of 12 x 4 cells of 10 m whose four middle cells are split into cells of 5 m,
// with a step from 1 m to 9 m deep at x = 60 m, steeper than the angle of repose on every
// spacing: avalanching flattens every pair of neighbours to the angle of repose, and the sand
// that slides down is the sand that left the top of the step.
TEST(SedimentRun, AvalanchingFlattensAStepOnARefinedGrid) {
  const std::vector<std::pair<int, int>> patch = {{6, 2}, {7, 2}, {6, 3}, {7, 3}};
  auto cells = quenlo::testing::basin_cells(12, 4, 10.0f, patch);
  for (auto& c : cells) c.depth = c.x < 60.0f ? 1.0f : 9.0f;
  ScratchFolder folder;
  folder.write("pond.tel", quenlo::testing::telescoping_cells_text(cells));
  folder.write("pond.qlcards",
               "WATER_PONDING ON\nHYDRO_TIMESTEP 60\nDURATION_RUN 1\nMANNINGS_N_CONSTANT 0.025\n"
               "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nTRANSPORT_FORMULA VAN_RIJN\n"
               "USE_AVALANCHING ON\nREPOSE_ANGLE 32\n"
               "TIME_LIST_1 1 0 1 1\nMORPH_OUT_TIMES_LIST 1\n");
  std::string output;
  ASSERT_NO_FATAL_FAILURE(run_cards(folder, "pond.qlcards", output));
  const auto depth = read_records(folder.path() / "pond_sol.h5", "Simulation/Depth");
  ASSERT_EQ(depth.times, (std::vector<double>{0.0, 1.0}));
  ASSERT_EQ(depth.values[1].size(), cells.size());
  const double repose = std::tan(32.0 * std::numbers::pi / 180.0);
  double steepest = 0.0, net = 0.0, moved = 0.0;
  for (std::size_t a = 0; a < cells.size(); ++a) {
    const double area = double{cells[a].size} * cells[a].size;
    const double change = double{depth.values[0][a]} - depth.values[1][a];
    net += area * change;
    moved += 0.5 * area * std::fabs(change);
    for (std::size_t b = a + 1; b < cells.size(); ++b) {
      // Neighbours share a stretch of edge: their centres are half their sides apart across
      // it and less than that along it.
      const float reach = 0.5f * (cells[a].size + cells[b].size) + 1e-3f;
      const float dx = std::fabs(cells[a].x - cells[b].x), dy = std::fabs(cells[a].y - cells[b].y);
      const bool across_x = std::fabs(dx - (reach - 1e-3f)) < 1e-3f && dy < reach - 1e-3f;
      const bool across_y = std::fabs(dy - (reach - 1e-3f)) < 1e-3f && dx < reach - 1e-3f;
      if (!across_x && !across_y) continue;
      const double slope =
          std::fabs(double{depth.values[1][a]} - depth.values[1][b]) / std::hypot(dx, dy);
      steepest = std::max(steepest, slope);
    }
  }
  EXPECT_GT(moved, 100.0);  // the step did slide
  EXPECT_LT(steepest, repose + 1e-3);
  EXPECT_LT(std::fabs(net), 1e-4 * moved);
}

// The status of QUENLO2D on bay.qlcards in `folder`, with what it printed in `output`.
int status_of(const ScratchFolder& folder, std::string& output) {
  return quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards", folder.path(),
                                      &output);
}

// The channel's card file without its grain-size card.
void without_grain_size(const ScratchFolder& folder) {
  std::string cards = folder.read("bay.qlcards");
  const std::string grain = "SEDIMENT_GRAIN_SIZE 0.2\n";
  cards.erase(cards.find(grain), grain.size());
  folder.write("bay.qlcards", cards);
}

// Clear water with the larger of the bed-load and suspended lengths: the bed-load length of
// DEPTH_DEPENDANT is ten depths when no factor is given, 20 m in the channel 2 m deep, above the
// suspended length of 10 m. So the load approaches capacity as exp(-R), R the integral of dx/L
// with L = 10 h of each cell, and the run is the run with ADAPTATION_DEPTH_FACTOR_BED 10. With
// cells half as long as L the HLPA faces stay within 0.03 of it at the inflow (0.015 from the
// fourth cell on); a length of 10 m would give a deficit of 0.61 in the first cell for 0.78.
TEST(SedimentRun, DepthDependantBedLengthIsTenDepthsUnlessAFactorIsGiven) {
  const std::string method =
      "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_ACCEL_FACTOR 0\n"
      "ADVECTION_SCHEME HLPA\nADAPTATION_LENGTH_TOTAL -1\nADAPTATION_METHOD_BED DEPTH_DEPENDANT\n"
      "TIME_LIST_1 1 1 1 1\nSED_OUT_TIMES_LIST 1\nWSE_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n";
  std::vector<float> load[2];
  for (int run = 0; run < 2; ++run) {
    ScratchFolder folder;
    write_channel(folder, method + (run == 0 ? "" : "ADAPTATION_DEPTH_FACTOR_BED 10\n"));
    std::string output;
    ASSERT_NO_FATAL_FAILURE(run_cards(folder, "bay.qlcards", output));
    EXPECT_NE(output.find("    Bed-load depth dependant factor:  10.00"), std::string::npos)
        << output.substr(output.find("Sediment Transport:"), 1500);
    const auto solution = folder.path() / "bay_sol.h5";
    const auto c = read_records(solution, "Simulation/Concentration");
    const auto capacity = read_records(solution, "Simulation/Capacity");
    const auto level = read_records(solution, "Simulation/Water_Elevation");
    const auto depth = read_records(solution, "Simulation/Depth");
    ASSERT_EQ(c.times, (std::vector<double>{1.0}));
    ASSERT_EQ(capacity.times, c.times);
    ASSERT_EQ(level.times, c.times);
    ASSERT_FALSE(depth.times.empty());
    load[run] = c.values[0];
    for (int row = 0; row < 3; ++row) {
      double reach = 0.0;  // the integral of dx/L from the inflow face to the cell centre
      for (int column = 0; column < 30; ++column) {
        const auto cell = static_cast<std::size_t>(30 * row + column);
        const double length = 10.0 * (double{level.values[0][cell]} + depth.values.back()[cell]);
        ASSERT_GT(length, 10.0) << cell;
        reach += 5.0 / length;
        ASSERT_GT(capacity.values[0][cell], 0.0f) << cell;
        const double deficit = 1.0 - double{c.values[0][cell]} / capacity.values[0][cell];
        EXPECT_NEAR(deficit, std::exp(-reach), column < 3 ? 0.03 : 0.015)
            << "row " << row << ", column " << column;
        reach += 5.0 / length;
      }
    }
  }
  EXPECT_EQ(load[0], load[1]);
}

// The adaptation lengths, times and suspended coefficient that the chosen methods use, and the
// fall velocity of a card, are refused at zero or below, before the first step, with an ERROR
// naming the card and its line (the channel's cards end at line 14); one that no method uses
// passes. A negative bed-load length in use is
// held at its floor with a WARNING.
TEST(SedimentRun, AdaptationAndFallVelocityCardsInUseMustBePositive) {
  const struct {
    const char* cards;
    int status;
    const char* shows;  // "" for nothing of the kind
  } cases[] = {
      {"ADAPTATION_LENGTH_TOTAL 0\n", 1,
       "ERROR: bay.qlcards, line 15: ADAPTATION_LENGTH_TOTAL must be above 0 m, found 0"},
      {"ADAPTATION_LENGTH_TOTAL -5\n", 1,
       "ERROR: bay.qlcards, line 15: ADAPTATION_LENGTH_TOTAL must be above 0 m, found -5"},
      {"ADAPTATION_TIME_TOTAL 0\n", 1,
       "ERROR: bay.qlcards, line 15: ADAPTATION_TIME_TOTAL must be above 0 s, found 0"},
      {"ADAPTATION_METHOD_TOTAL CONSTANT_EROS_DEPO_LENGTH\nADAPTATION_DEPO_LENGTH_TOTAL -1\n", 1,
       "ERROR: bay.qlcards, line 16: ADAPTATION_DEPO_LENGTH_TOTAL must be above 0 m, found -1"},
      {"ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH\nADAPTATION_LENGTH_TOTAL -5\n"
       "ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH\n"
       "ADAPTATION_LENGTH_DATASET bay_grid.h5 \"Bay/Depth\"\n",
       1, "ERROR: bay.qlcards, line 16: ADAPTATION_LENGTH_TOTAL must be above 0 m, found -5"},
      {"SEDIMENT_FALL_VELOCITY 0\n", 1,
       "ERROR: bay.qlcards, line 15: SEDIMENT_FALL_VELOCITY must be above 0 m/s, found 0"},
      {"MULTIPLE_GRAIN_SIZES 2 0.2 0.4\nSEDIMENT_FALL_VELOCITIES 2 0.02 -0.01\n", 1,
       "ERROR: bay.qlcards, line 16: SEDIMENT_FALL_VELOCITIES must be above 0 m/s, found -0.01"},
      {"ADAPTATION_LENGTH_TOTAL -2\nADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA\n"
       "ADAPTATION_COEFF_SUSPENDED 0\n",
       1,
       "ERROR: bay.qlcards, line 17: ADAPTATION_COEFF_SUSPENDED must be above 0 under "
       "ADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA"},
      {"ADAPTATION_COEFF_SUSPENDED -1\nADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA\n"
       "ADAPTATION_LENGTH_TOTAL -1\n",
       1, "ERROR: bay.qlcards, line 15: ADAPTATION_COEFF_SUSPENDED must be above 0"},
      {"ADAPTATION_LENGTH_TOTAL 0\nADAPTATION_TIME_TOTAL 3\n", 0, ""},
      {"ADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA\nADAPTATION_COEFF_SUSPENDED -1\n", 0, ""},
      {"ADAPTATION_LENGTH_TOTAL -1\nADAPTATION_LENGTH_BED -5\n", 0,
       "WARNING: bay.qlcards, line 16: ADAPTATION_LENGTH_BED -5 is negative; the bed-load length "
       "is held at 0.1 m"},
      {"ADAPTATION_LENGTH_TOTAL -1\nADAPTATION_METHOD_BED DEPTH_DEPENDANT\n"
       "ADAPTATION_LENGTH_BED -5\n",
       0, ""},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_channel(folder, c.cards);
    std::string output;
    EXPECT_EQ(status_of(folder, output), c.status) << c.cards << output.substr(0, 3000);
    if (c.status != 0) {
      EXPECT_EQ(output.find("Sediment: itersed"), std::string::npos) << c.cards;
    }
    if (*c.shows != '\0') {
      EXPECT_NE(output.find(c.shows), std::string::npos) << c.cards << output.substr(0, 3000);
    } else {
      EXPECT_EQ(output.find("ERROR"), std::string::npos) << c.cards;
      EXPECT_EQ(output.find("ADAPTATION_LENGTH_BED"), std::string::npos) << c.cards;
    }
  }
}

// A leg restarted inside a statistics window, in the folder of a leg that ran past its hot
// start: it samples from the hot start on, even where the solution file already holds records,
// and says where its samples begin. Its results then describe the window it states: Net/Avg,
// the count of samples times interval/window, is that of a cold run over that window, and Net
// is the solution file's transport records over the window times interval/window.
TEST(SedimentRun, StatisticsAfterARestartInPlaceDescribeTheWindowTheyState) {
  const std::string common =
      "HYDRO_TIMESTEP 112.5\nTIME_LIST_1 1 0 2 0.03125\n"
      "TRANS_OUT_TIMES_LIST 1\nWSE_OUT_TIMES_LIST 1\n";
  ScratchFolder legs, cold;
  std::string output;
  write_channel(legs, common + "DURATION_RUN 1.25\nHOT_START_TIME 1\nGLOBAL_STATISTICS 0.5 2\n");
  ASSERT_NO_FATAL_FAILURE(run_cards(legs, "bay.qlcards", output));
  write_channel(
      legs,
      common + "DURATION_RUN 2\nINITIAL_STARTUP_FILE Hot_Start.h5\nGLOBAL_STATISTICS 0.5 2\n");
  ASSERT_NO_FATAL_FAILURE(run_cards(legs, "bay.qlcards", output));
  EXPECT_NE(output.find("WARNING: the sediment statistics window starts again at     1.0312 hrs"),
            std::string::npos)
      << output.substr(0, 4000);
  write_channel(cold, common + "DURATION_RUN 2\nGLOBAL_STATISTICS 1.03125 2\n");
  ASSERT_NO_FATAL_FAILURE(run_cards(cold, "bay.qlcards", output));

  const auto stats = [](const ScratchFolder& f, const char* name) {
    const auto r =
        read_records(f.path() / "bay_sol.h5", std::string("Simulation/Stats/") + name, 2);
    EXPECT_EQ(r.values.size(), 2u) << name;
    return r.values.empty() ? std::vector<float>{} : r.values.back();
  };
  const auto net = stats(legs, "Sed_Transp_Net"), avg = stats(legs, "Sed_Transp_Avg");
  const auto cold_net = stats(cold, "Sed_Transp_Net"), cold_avg = stats(cold, "Sed_Transp_Avg");
  const auto records =
      read_records(legs.path() / "bay_sol.h5", "Simulation/Total_Sediment_Transport", 2);
  ASSERT_EQ(net.size(), 180u);
  ASSERT_EQ(cold_net.size(), 180u);
  constexpr double start = 1.03125, end = 2.0, scale = 0.03125 / (end - start);
  std::vector<double> summed(180, 0.0);
  int taken = 0;
  for (std::size_t k = 0; k < records.times.size(); ++k) {
    if (records.times[k] < start - 1e-6 || records.times[k] > end + 1e-6) continue;
    ++taken;
    for (std::size_t c = 0; c < 180; ++c) summed[c] += records.values[k][c];
  }
  EXPECT_EQ(taken, 32);
  for (std::size_t c = 0; c < 180; c += 2) {  // the x components, along the channel
    ASSERT_GT(std::fabs(avg[c]), 1e-7f) << "cell " << c / 2 + 1;
    EXPECT_NEAR(net[c] / avg[c], cold_net[c] / cold_avg[c], 5e-3 * 32.0 / 31.0) << c / 2 + 1;
    EXPECT_NEAR(net[c], summed[c] * scale, 5e-3 * std::fabs(net[c])) << "cell " << c / 2 + 1;
  }

  // A leg that ran past the window's end has written its results: a hot start inside the
  // window leaves them as they stand.
  ScratchFolder past;
  write_channel(past, common + "DURATION_RUN 2.25\nHOT_START_TIME 1\nGLOBAL_STATISTICS 0.5 2\n");
  ASSERT_NO_FATAL_FAILURE(run_cards(past, "bay.qlcards", output));
  const auto written = stats(past, "Sed_Transp_Net");
  write_channel(past, common +
                          "DURATION_RUN 2.25\nINITIAL_STARTUP_FILE Hot_Start.h5\n"
                          "GLOBAL_STATISTICS 0.5 2\n");
  ASSERT_NO_FATAL_FAILURE(run_cards(past, "bay.qlcards", output));
  EXPECT_NE(output.find("WARNING: the sediment statistics window ends at     2.0000 hrs, within "
                        "the records that the solution file already holds"),
            std::string::npos)
      << output.substr(0, 4000);
  EXPECT_EQ(stats(past, "Sed_Transp_Net"), written);
}

// Where the set-up's refusals and warnings are written: a missing D50 dataset closes with the
// advice and the prompt, then waits (a run without input goes on at once) and stops; no grain
// size warns the console and leaves the ERROR in the diagnostic file; a fall velocity for
// several classes and a hard bottom above the bed are told on the console alone.
TEST(SedimentRun, SetUpMessagesGoToTheConsoleOrTheDiagnosticFile) {
  const struct {
    const char* cards;
    bool no_grain_card;
    int status;
    std::vector<std::string> console, diagnostic_only, console_only;
  } cases[] = {
      {"MULTIPLE_GRAIN_SIZES 2 0.2 0.4\nD50_DATASET \"Bay/None\"\n",
       false,
       1,
       {"ERROR: Could not find dataset \n       File: bay_grid.h5\n       Path: Bay/None\n"
        "Check input files and restart\n Press <RETURN> to continue...\n"},
       {},
       {" Press <RETURN> to continue..."}},
      {"",
       true,
       1,
       {"WARNING: No grain size specified\n   Use cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE "
        "or MULTIPLE_GRAIN_SIZES\"\n"},
       {"ERROR: No grain size specified\n  Use cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE or "
        "MULTIPLE_GRAIN_SIZES\"\n"},
       {"WARNING: No grain size specified"}},
      {"MULTIPLE_GRAIN_SIZES 2 0.2 0.4\nSEDIMENT_FALL_VELOCITY 0.02\n",
       false,
       1,
       {"ERROR: Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes\n"},
       {},
       {"ERROR: Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes"}},
      {"HARDBOTTOM_DATASET grid \"Bay/Hard\"\n",
       false,
       0,
       {"\nWARNING: Specified hard bottom above bed elevation\n  at cell 1\n  Hard depth: "},
       {},
       {"WARNING: Specified hard bottom above bed elevation",
        "  Setting bed elevation as hard "
        "bottom."}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_channel(folder, c.cards);
    if (c.no_grain_card) without_grain_size(folder);
    write_cell_dataset(folder, "Bay/Hard", "m", std::vector<float>(90, 1.0f));
    std::string output;
    EXPECT_EQ(status_of(folder, output), c.status) << c.cards << output.substr(0, 3000);
    const std::string diagnostic = folder.read("QUENLO_DIAG.txt");
    for (const std::string& text : c.console)
      EXPECT_NE(output.find(text), std::string::npos) << c.cards << text << "\n" << output;
    for (const std::string& text : c.diagnostic_only) {
      EXPECT_NE(diagnostic.find(text), std::string::npos) << c.cards << text;
      EXPECT_EQ(output.find(text), std::string::npos) << c.cards << text;
    }
    for (const std::string& text : c.console_only)
      EXPECT_EQ(diagnostic.find(text), std::string::npos) << c.cards << text;
  }
}

}  // namespace
