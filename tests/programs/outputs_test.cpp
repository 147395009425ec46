// Statistics, restart files and the text outputs of whole QUENLO2D runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hdf5_copy.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::read_records;
using quenlo::testing::Records;
using quenlo::testing::ScratchFolder;
using quenlo::testing::super_blocks;

int run(const ScratchFolder& folder, std::string* output, const std::string& before = "") {
  return quenlo::testing::run_command(before + std::string(QUENLO2D_PROGRAM) + " bay.qlcards",
                                      folder.path(), output);
}

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// A water-level string of the parameter file: its grid-file cells and its level series (h, m).
void write_level_string(const ScratchFolder& folder, const std::vector<int>& cells,
                        const std::vector<float>& times, const std::vector<float>& levels) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder.path() / "bay_mp.h5").string(), true, file.reset()), 0);
  VxScopedGroup group;
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Sea", group.reset()), 0);
  const int n = static_cast<int>(cells.size()), nt = static_cast<int>(times.size());
  ASSERT_GE(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, cells, -1), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", nt, times, -1), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "WaterLevel", nt, levels, -1), 0);
  ASSERT_GE(file.close(), 0);
}

// A basin 1 km long on a bed sloping at 0.001 from 9.5 to 10.5 m depth, with a 12 h tide of
// 0.1 m around -0.5 m at its west end.
void tidal_basin(const ScratchFolder& folder) {
  auto grid = quenlo::testing::uniform_grid(20, 3, 50.0f);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 20; ++i) grid.depth.push_back(9.5f + 0.001f * 50.0f * (i + 0.5f));
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  std::vector<float> times, levels;
  for (int k = 0; k <= 60; ++k) {
    times.push_back(0.5f * static_cast<float>(k));
    levels.push_back(-0.5f + 0.1f * std::sin(2.0f * 3.14159265f * 0.5f * k / 12.0f));
  }
  write_level_string(folder, {1, 21, 41}, times, levels);
}

std::string basin_cards(const std::string& extra) {
  return quenlo::testing::grid_file_cards() +
         "HYDRO_TIMESTEP 300\nDURATION_RUN 14.5\nDURATION_RAMP 0.05\n"
         "HDRIVER_CELLSTRING bay_mp.h5 \"Sea\"\n"
         "TIME_LIST_1 1 0 14.5 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
         extra;
}

// Over one tidal period the highest level is the crest of the tide, every cell stays wet, and
// the bed slope is that of the plane; sampling changes nothing in the flow.
TEST(RunStatistics, OneTidalPeriodOnAPlaneBed) {
  ScratchFolder with, without;
  tidal_basin(with);
  tidal_basin(without);
  // The window ends at 14.03 h, between the steps of 14.0 and 14.0833 h.
  with.write("bay.qlcards", basin_cards("FLOW_STATISTICS 2 14.03\n"));
  without.write("bay.qlcards", basin_cards(""));
  std::string output;
  ASSERT_EQ(run(with, &output), 0) << tail(output);
  EXPECT_NE(output.find("Writing Flow Statistics at:   14.08"), std::string::npos) << tail(output);
  ASSERT_EQ(run(without, &output), 0) << tail(output);

  const auto sol = with.path() / "bay_sol.h5";
  const Records high = read_records(sol, "Simulation/Stats/Water_Level_Max");
  const Records wet = read_records(sol, "Simulation/Stats/Hydroperiod");
  const Records slope = read_records(sol, "Simulation/Stats/Bed_Max_Grad_Mag");
  ASSERT_EQ(high.times.size(), 2u);
  ASSERT_EQ(wet.times.size(), 2u);
  ASSERT_EQ(slope.times.size(), 2u);
  EXPECT_NEAR(high.times[1], 14.0 + 1.0 / 12.0, 1e-9);
  for (int c = 0; c < 60; ++c) {
    EXPECT_NEAR(high.values[1][static_cast<std::size_t>(c)], -0.4f, 0.001f) << "cell " << c + 1;
    EXPECT_EQ(wet.values[1][static_cast<std::size_t>(c)], 1.0f) << "cell " << c + 1;
    const int i = c % 20;
    if (i > 0 && i < 19) {
      EXPECT_NEAR(slope.values[1][static_cast<std::size_t>(c)], 0.001f, 1e-7f) << "cell " << c + 1;
    }
  }
  for (const auto& [path, components] :
       {std::pair{"Simulation/Water_Elevation", 1}, std::pair{"Simulation/Current_Velocity", 2}}) {
    const Records a = read_records(sol, path, components);
    const Records b = read_records(without.path() / "bay_sol.h5", path, components);
    ASSERT_EQ(a.times, b.times);
    for (std::size_t k = 0; k < a.values.size(); ++k) EXPECT_EQ(a.values[k], b.values[k]) << path;
  }
}

std::string slosh_cards(const std::string& extra) {
  return quenlo::testing::grid_file_cards() + "HYDRO_TIMESTEP 360\n" + extra;
}

// A tilted lake that sloshes, so that a restart has something to carry.
void sloshing_lake(const ScratchFolder& folder) {
  auto grid = quenlo::testing::uniform_grid(10, 2, 100.0f);
  grid.depth.assign(20, 5.0f);
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
}

// A run stopped after 9.35 h and restarted in place from its restart file of 8 h ends with the
// records of an unbroken run to 10.5 h: hourly levels, velocities every 0.1 h, none twice.
TEST(Restart, InPlaceKeepsTheTimesOfAnUnbrokenRun) {
  ScratchFolder folder;
  sloshing_lake(folder);
  const std::string lists =
      "TIME_LIST_1 1 0 10.5 1\nTIME_LIST_2 1 0 10.5 0.1\nWSE_OUT_TIMES_LIST 1\n"
      "VEL_OUT_TIMES_LIST 2\nHOT_START_TIME 8\n";
  folder.write("bay.qlcards", slosh_cards(lists + "DURATION_RUN 9.35\n"));
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "Hot_Start.h5"));
  folder.write("bay.qlcards",
               slosh_cards(lists + "DURATION_RUN 10.5\nINITIAL_STARTUP_FILE Hot_Start.h5\n"));
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  EXPECT_NE(output.find("Hot Start Time:        8.000 hours"), std::string::npos) << tail(output);
  const auto sol = folder.path() / "bay_sol.h5";
  const Records levels = read_records(sol, "Simulation/Water_Elevation");
  const Records currents = read_records(sol, "Simulation/Current_Velocity", 2);
  ASSERT_EQ(levels.times.size(), 11u);
  for (std::size_t k = 0; k < 11; ++k) EXPECT_NEAR(levels.times[k], static_cast<double>(k), 1e-6);
  ASSERT_EQ(currents.times.size(), 106u);
  for (std::size_t k = 0; k < 106; ++k)
    EXPECT_NEAR(currents.times[k], 0.1 * static_cast<double>(k), 1e-6) << k;
}

// A restart file holds the level as a pressure: the datasets tried before it are each reported
// missing, in order, before the level is taken from the pressure. A start-up file whose currents
// are a "v" dataset alone counts them as found.
TEST(Restart, MissingDatasetsAreReportedBeforeTheirFallBacks) {
  ScratchFolder folder;
  sloshing_lake(folder);
  folder.write("bay.qlcards", slosh_cards("DURATION_RUN 1\nHOT_START_TIME 1\n"
                                          "TIME_LIST_1 1 0 1 0.5\nWSE_OUT_TIMES_LIST 1\n"));
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  const auto restart = folder.path() / "Hot_Start.h5";
  ASSERT_TRUE(quenlo::testing::remove_dataset(restart, "Datasets/Current_Velocity"));
  ASSERT_TRUE(quenlo::testing::copy_object(folder.path() / "bay_sol.h5",
                                           "Simulation/Water_Elevation", restart, "Datasets/v"));
  std::filesystem::remove(folder.path() / "bay_sol.h5");
  folder.write("bay.qlcards", slosh_cards("DURATION_RUN 1.2\nINITIAL_STARTUP_FILE Hot_Start.h5\n"));
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  auto missing = [](const std::string& name) {
    std::string path = "Datasets/" + name;
    path.resize(50, ' ');
    return " WARNING: Invalid dataset path " + path;
  };
  std::size_t at = 0;
  for (const std::string& line :
       {missing("Water_Elevation"), missing("eta"), std::string("  Read water pressure: "),
        std::string("     Water level calculated from water pressure"), missing("Current_Velocity"),
        missing("u"), std::string("  Read current velocity level: ")}) {
    const std::size_t next = output.find(line, at);
    ASSERT_NE(next, std::string::npos) << line << "\n" << tail(output);
    at = next + line.size();
  }
  EXPECT_EQ(output.find("Unable to find current velocities"), std::string::npos);
  // The time of the currents' record, the first of the solution file, is the start.
  EXPECT_NE(output.find("Hot Start Time:        0.000 hours"), std::string::npos) << tail(output);
}

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A recurring restart file of 0.1 h over a day is written 240 times; a write that the file-size
// limit stops leaves the previous file as it was; a start-up file cut short stops the run.
TEST(Restart, IntervalLimitsAndCutFiles) {
  ScratchFolder folder;
  sloshing_lake(folder);
  folder.write("bay.qlcards",
               slosh_cards("DURATION_RUN 24\nAUTO_HOT_START_INTERVAL 0.1\nHYDRO_MAX_ITER 3\n"));
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  EXPECT_EQ(count_of(output, "Writing Hotstart File at:"), 240);
  const auto restart = folder.path() / "Hot_Start.h5";
  const std::string before = bytes_of(restart);
  ASSERT_GT(before.size(), 4096u);

  // The limit lets the short run and its diagnostic file through but not a restart file.
  folder.write("bay.qlcards", slosh_cards("DURATION_RUN 0.2\nHOT_START_TIME 0.1\n"));
  const int limit = static_cast<int>(before.size() / 1024) - 1;
  EXPECT_EQ(run(folder, &output, fmt::format("ulimit -f {}; ", limit)), 1) << tail(output);
  EXPECT_NE(output.find("ERROR"), std::string::npos) << tail(output);
  EXPECT_EQ(bytes_of(restart), before);

  std::filesystem::resize_file(restart, before.size() / 2);
  folder.write("bay.qlcards", slosh_cards("DURATION_RUN 0.2\nINITIAL_STARTUP_FILE Hot_Start.h5\n"));
  EXPECT_EQ(run(folder, &output), 1) << tail(output);
  EXPECT_NE(output.find("ERROR"), std::string::npos);
}

// Still water restarted from a file that holds 35 ppt, with 0 ppt on the card: the stored
// salinity is the start, from the first step on, and stays at 35.
TEST(Restart, StillWaterKeepsTheStoredSalinity) {
  ScratchFolder folder;
  sloshing_lake(folder);
  // A closed lake needs ponding to stay wet.
  const std::string salt =
      "WATER_PONDING ON\nCALC_SALINITY ON\nTIME_LIST_1 1 0 2 0.1\nSALT_OUT_TIMES_LIST 1\n";
  folder.write("bay.qlcards", slosh_cards(salt + "SALINITY_IC 35\nDURATION_RUN 0.2\n"
                                                 "HOT_START_TIME 0.1\n"));
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  std::filesystem::remove(folder.path() / "bay_sol.h5");
  folder.write("bay.qlcards", slosh_cards(salt + "SALINITY_IC 0\nDURATION_RUN 2\n"
                                                 "INITIAL_STARTUP_FILE Hot_Start.h5\n"));
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  EXPECT_NE(output.find("Read salinity concentrations"), std::string::npos) << tail(output);
  const Records sal = read_records(folder.path() / "bay_sol.h5", "Simulation/Salinity");
  // The restored state at 0.1 h is the first record of the new file.
  ASSERT_EQ(sal.times.size(), 20u);
  EXPECT_NEAR(sal.times.front(), 0.1, 1e-6);
  for (std::size_t k = 0; k < sal.values.size(); ++k)
    for (std::size_t c = 0; c < sal.values[k].size(); ++c)
      ASSERT_NEAR(sal.values[k][c], 35.0f, 0.01f) << "record " << k + 1 << " cell " << c + 1;
}

}  // namespace

namespace {

// A shallow basin 4 km long under a 2 h tide of 0.5 m that keeps every cell wet and moves sand.
void sandy_basin(const ScratchFolder& folder) {
  auto grid = quenlo::testing::uniform_grid(40, 3, 100.0f);
  grid.depth.assign(120, 1.5f);
  quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
  std::vector<float> times, levels;
  for (int k = 0; k <= 40; ++k) {
    times.push_back(0.1f * static_cast<float>(k));
    levels.push_back(0.9f * std::sin(2.0f * 3.14159265f * 0.1f * static_cast<float>(k) / 2.0f));
  }
  write_level_string(folder, {1, 41, 81}, times, levels);
}

std::string sandy_cards(const std::string& extra) {
  return quenlo::testing::grid_file_cards() +
         "HYDRO_TIMESTEP 120\nDURATION_RAMP 0.1\nHDRIVER_CELLSTRING bay_mp.h5 \"Sea\"\n"
         "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_LENGTH_TOTAL 100\n"
         "TIME_LIST_1 1 0 2 0.0333333333333\nVEL_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n" +
         extra;
}

}  // namespace

// A sandy tide restarted at 1 h into an empty folder: its first record holds the currents and
// the bed of the unbroken run bit for bit. One step later the concentration agrees within 1% of
// the largest (0.1% is seen): the total-load correction that the first step starts from is
// formed from the restored flow, as the step before the restart formed it.
TEST(Restart, SedimentIntoAnEmptyFolder) {
  ScratchFolder unbroken, first, second;
  sandy_basin(unbroken);
  sandy_basin(first);
  std::string output;
  // 1 h and one step of 120 s.
  const std::string to_end = "DURATION_RUN 1.0333333\nHOT_START_TIME 1.0333333\n";
  unbroken.write("bay.qlcards", sandy_cards(to_end));
  ASSERT_EQ(run(unbroken, &output), 0) << tail(output);
  first.write("bay.qlcards", sandy_cards("DURATION_RUN 1\nHOT_START_TIME 1\n"));
  ASSERT_EQ(run(first, &output), 0) << tail(output);
  for (const char* f : {"bay_grid.h5", "bay_mp.h5"})
    std::filesystem::copy_file(first.path() / f, second.path() / f);
  std::filesystem::copy_file(first.path() / "Hot_Start.h5", second.path() / "Start.h5");
  second.write("bay.qlcards", sandy_cards(to_end + "INITIAL_STARTUP_FILE Start.h5\n"));
  ASSERT_EQ(run(second, &output), 0) << tail(output);
  EXPECT_NE(output.find("Read sediment concentrations:"), std::string::npos) << tail(output);

  for (const auto& [path, components] :
       {std::pair{"Simulation/Current_Velocity", 2}, std::pair{"Simulation/Depth", 1}}) {
    const Records a = read_records(unbroken.path() / "bay_sol.h5", path, components);
    const Records b = read_records(second.path() / "bay_sol.h5", path, components);
    ASSERT_EQ(a.times.size(), 32u) << path;
    ASSERT_EQ(b.times.size(), 2u) << path;
    EXPECT_NEAR(b.times[0], 1.0, 1e-6);
    EXPECT_EQ(b.values[0], a.values[30]) << path;
  }
  const Records ca = read_records(unbroken.path() / "Hot_Start.h5", "Datasets/Concentration");
  const Records cb = read_records(second.path() / "Hot_Start.h5", "Datasets/Concentration");
  ASSERT_EQ(ca.values.size(), 1u);
  ASSERT_EQ(cb.values.size(), 1u);
  float largest = 0.0f;
  for (float c : ca.values[0]) largest = std::max(largest, c);
  EXPECT_GT(largest, 1e-3f);
  for (std::size_t c = 0; c < ca.values[0].size(); ++c)
    EXPECT_NEAR(cb.values[0][c], ca.values[0][c], 0.01f * largest) << "cell " << c + 1;
}

namespace {

// The sandy tide over a graded bed of three fine sizes, with every output at 1 h.
std::string graded_cards(const std::string& extra) {
  return quenlo::testing::grid_file_cards() +
         "HYDRO_TIMESTEP 120\nDURATION_RAMP 0.1\nHDRIVER_CELLSTRING bay_mp.h5 \"Sea\"\n"
         "CALC_SEDIMENT_TRANSPORT ON\nMULTIPLE_GRAIN_SIZES 3 0.08 0.16 0.32\n"
         "BED_COMPOSITION_INPUT HISTOGRAM\nSEDIMENT_SIZE_CLASS_FRACTIONS 3 1 2 1\n"
         "ADAPTATION_LENGTH_TOTAL 100\nTIME_LIST_1 1 1 1 1\nVEL_OUT_TIMES_LIST 1\n"
         "MORPH_OUT_TIMES_LIST 1\nSED_OUT_TIMES_LIST 1\nDURATION_RUN 1\n" +
         extra;
}

}  // namespace

// A graded bed restarted at 1 h from start-up files that hold other forms of its state. With one
// total concentration in place of the classes', the total is shared among the classes as the
// mixing layer holds them, so the restart's first total is the stored one and its medians those
// of the stored fractions. With the fractions replaced by a D50 field (mm), the bed is rebuilt
// from it with the set-up's spread, and its medians come back near the stored ones, in mm.
TEST(Restart, GradedBedFromTotalConcentrationOrMedians) {
  ScratchFolder first, total, medians;
  sandy_basin(first);
  std::string output;
  first.write("bay.qlcards", graded_cards("HOT_START_TIME 1\n"));
  ASSERT_EQ(run(first, &output), 0) << tail(output);
  const auto solution = first.path() / "bay_sol.h5";
  const Records c0 = read_records(solution, "Simulation/Concentration");
  const Records d0 = read_records(solution, "Simulation/D50");
  ASSERT_FALSE(c0.times.empty());
  ASSERT_FALSE(d0.times.empty());
  ASSERT_NEAR(c0.times.back(), 1.0, 1e-6);

  const std::string from = "Datasets/";
  const auto start_up = [&](const ScratchFolder& into) {
    for (const char* f : {"bay_grid.h5", "bay_mp.h5"})
      std::filesystem::copy_file(first.path() / f, into.path() / f);
    std::filesystem::copy_file(first.path() / "Hot_Start.h5", into.path() / "Start.h5");
    return into.path() / "Start.h5";
  };
  const auto file_a = start_up(total);
  for (const char* c : {"Concentration_1", "Concentration_2", "Concentration_3"})
    ASSERT_TRUE(quenlo::testing::remove_dataset(file_a, from + c));
  ASSERT_TRUE(quenlo::testing::copy_object(solution, "Simulation/Concentration", file_a,
                                           from + "Concentration"));
  const auto file_b = start_up(medians);
  ASSERT_TRUE(quenlo::testing::remove_dataset(file_b, from + "Fraction_2 (1)"));
  ASSERT_TRUE(quenlo::testing::copy_object(solution, "Simulation/D50", file_b, from + "D50"));

  const std::string restart = "INITIAL_STARTUP_FILE Start.h5\n";
  total.write("bay.qlcards", graded_cards(restart));
  ASSERT_EQ(run(total, &output), 0) << tail(output);
  EXPECT_NE(output.find("  Read sediment concentration: "), std::string::npos) << tail(output);
  const Records c1 = read_records(total.path() / "bay_sol.h5", "Simulation/Concentration");
  const Records d1 = read_records(total.path() / "bay_sol.h5", "Simulation/D50");
  ASSERT_FALSE(c1.times.empty());
  EXPECT_NEAR(c1.times.front(), 1.0, 1e-6);
  EXPECT_EQ(d1.values.front(), d0.values.back());
  float largest = 0.0f;
  for (float c : c0.values.back()) largest = std::max(largest, c);
  EXPECT_GT(largest, 1e-4f);
  for (std::size_t c = 0; c < c0.values.back().size(); ++c)
    EXPECT_NEAR(c1.values.front()[c], c0.values.back()[c], 1e-3f * largest) << "cell " << c + 1;

  medians.write("bay.qlcards", graded_cards(restart));
  ASSERT_EQ(run(medians, &output), 0) << tail(output);
  for (const char* line :
       {"WARNING: Unable to find initial bed layer fractions",
        "WARNING: Unable to find initial D35 dataset", "  Read initial D50 dataset ",
        "  Calculating bed composition based on D50 dataset and standard deviation"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << tail(output);
  const Records d2 = read_records(medians.path() / "bay_sol.h5", "Simulation/D50");
  ASSERT_FALSE(d2.times.empty());
  for (std::size_t c = 0; c < d0.values.back().size(); ++c)
    EXPECT_NEAR(d2.values.front()[c], d0.values.back()[c], 0.05f * d0.values.back()[c])
        << "cell " << c + 1;
}

// A graded bed restarted from a start-up file that lacks a deeper layer's thickness, one of the
// top layer's fractions and the D50 field, but holds D35 and D90: every thickness is looked for
// before any fraction, so the thickness warning comes first; the bed is rebuilt from the three
// fields, the missing D50 told by the reader's line alone and the set-up's medians standing.
TEST(Restart, GradedBedLooksForItsLayersBeforeTheirFractions) {
  ScratchFolder first, restarted;
  sandy_basin(first);
  std::string output;
  first.write("bay.qlcards", graded_cards("HOT_START_TIME 1\n"));
  ASSERT_EQ(run(first, &output), 0) << tail(output);
  for (const char* f : {"bay_grid.h5", "bay_mp.h5"})
    std::filesystem::copy_file(first.path() / f, restarted.path() / f);
  const auto start = restarted.path() / "Start.h5";
  std::filesystem::copy_file(first.path() / "Hot_Start.h5", start);
  for (const char* d : {"Datasets/Thickness (2)", "Datasets/Fraction_2 (1)"})
    ASSERT_TRUE(quenlo::testing::remove_dataset(start, d)) << d;
  for (const char* d : {"D35", "D90"})
    ASSERT_TRUE(quenlo::testing::copy_object(first.path() / "bay_sol.h5",
                                             std::string("Simulation/") + d, start,
                                             std::string("Datasets/") + d));
  restarted.write("bay.qlcards", graded_cards("INITIAL_STARTUP_FILE Start.h5\n"));
  ASSERT_EQ(run(restarted, &output), 0) << tail(output);
  std::size_t at = 0;
  for (const char* line :
       {"WARNING: Unable to find initial bed layer thickness",
        "WARNING: Unable to find initial bed layer fractions",
        " WARNING: Invalid dataset path Datasets/D50", "  Read initial D35, D50 and D90 datasets ",
        "  Calculating bed composition based on D35, D50, and D90 datasets"}) {
    at = output.find(line, at);
    ASSERT_NE(at, std::string::npos) << "not in this order: " << line << "\n" << tail(output);
  }
  const std::size_t start_up = output.find("*** Reading Hot Start File ***");
  const std::size_t end = output.find("*** Hot Start Initialization Complete ***");
  ASSERT_LT(start_up, end);
  const std::string reading = output.substr(start_up, end - start_up);
  EXPECT_EQ(reading.find("D50 in the start-up file"), std::string::npos) << reading;
  EXPECT_EQ(reading.find("Unable to find initial D50"), std::string::npos) << reading;
  EXPECT_EQ(reading.find("WARNING: Unable to find initial bed layer thickness"),
            reading.rfind("WARNING: Unable to find initial bed layer thickness"));
}

namespace {

// The numbers of a text after the first `marker`, up to the next word; a field of asterisks (a
// value too wide for its column) reads as -999.
std::vector<double> numbers_after(const std::string& text, const std::string& marker) {
  std::vector<double> values;
  std::istringstream in(text.substr(text.find(marker) + marker.size()));
  std::string word;
  while (in >> word) {
    if (word.find_first_not_of('*') == std::string::npos) {
      values.push_back(-999.0);
    } else if (word.find_first_not_of("0123456789+-.eE") == std::string::npos) {
      values.push_back(std::stod(word));
    } else {
      break;  // the numbers end at the next word
    }
  }
  return values;
}

}  // namespace

// A lake at rest on a grid turned by 30 degrees, with two inactive cells and two dry ones: the
// solution file, the super-files, the Tecplot snapshot and history and the observation series
// hold the same levels, velocities and beds at the same times, to the digits each prints.
TEST(TextOutputs, LakeAtRestAgreesInEveryFile) {
  ScratchFolder folder;
  const int ni = 6, nj = 4;
  auto grid = quenlo::testing::uniform_grid(ni, nj, 10.0f);
  grid.cell_types.assign(24, 1);
  grid.cell_types[17] = grid.cell_types[23] = 0;  // ids 18 and 24
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) grid.depth.push_back(j == nj && i <= 2 ? -1.0f : 2.0f + 0.5f * i);
  folder.write("bay.tel", quenlo::testing::telescoping_text(grid));
  folder.write("bay.qlcards",
               "TELESCOPING bay.tel\nHYDRO_TIMESTEP 30\nDURATION_RUN 0.1\nDURATION_RAMP 0.01\n"
               "GRID_ANGLE 30\nGRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 2000\nWATER_PONDING ON\n"
               "TIME_LIST_1 1 0 0.1 0.05\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
               "GLOBAL_SUPER_FILES ON\nGLOBAL_TECPLOT_FILES ON\nTIME_SERIES_INCREMENT 180\n"
               "ELEV_OBS_CELLS_BEGIN\n1\n8\n19\nELEV_OBS_CELLS_END\nEND_PARAMETERS\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);

  // Active cell k (1..22) is the k-th grid-file id that is not inactive.
  std::vector<int> file_id;
  for (int id = 1; id <= 24; ++id)
    if (grid.cell_types[static_cast<std::size_t>(id - 1)] == 1) file_id.push_back(id);
  const std::size_t na = file_id.size();
  const auto sol = folder.path() / "bay_sol.h5";
  const Records levels = read_records(sol, "Simulation/Water_Elevation");
  const Records currents = read_records(sol, "Simulation/Current_Velocity", 2);
  ASSERT_EQ(levels.times, (std::vector<double>{0.0, 0.05, 0.1}));
  ASSERT_EQ(currents.times, levels.times);
  auto level = [&](std::size_t k, std::size_t active) {
    return static_cast<double>(levels.values[k][static_cast<std::size_t>(file_id[active] - 1)]);
  };
  // At rest: level 0 where wet, -999 in the two dry cells (ids 19 and 20) and the inactive ones.
  for (std::size_t k = 0; k < 3; ++k)
    for (int id = 1; id <= 24; ++id) {
      const bool wet =
          grid.cell_types[static_cast<std::size_t>(id - 1)] == 1 && id != 19 && id != 20;
      const float eta = levels.values[k][static_cast<std::size_t>(id - 1)];
      if (wet) {
        EXPECT_NEAR(eta, 0.0f, 1e-5f) << "id " << id;
      } else {
        EXPECT_EQ(eta, -999.0f) << "id " << id;
      }
    }

  // Super-files: one block per output time, cell 1 first, vectors turned to world axes.
  const auto elev = super_blocks(folder.read("bay_elev.dat"));
  const auto vel = super_blocks(folder.read("bay_vel.dat"));
  const auto depth = super_blocks(folder.read("bay_depth.dat"));
  ASSERT_EQ(elev.size(), 3u);
  ASSERT_EQ(vel.size(), 3u);
  ASSERT_EQ(depth.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(elev[k].first, levels.times[k], 5e-5);
    ASSERT_EQ(elev[k].second.size(), na);
    ASSERT_EQ(vel[k].second.size(), 2 * na);
    for (std::size_t c = 0; c < na; ++c) {
      EXPECT_NEAR(elev[k].second[c], level(k, c), 5e-7) << "cell " << c + 1;
      const std::size_t f = static_cast<std::size_t>(file_id[c] - 1);
      // The solution file nulls the currents of dry cells; the super-files hold their zeros.
      const bool dry = level(k, c) == -999.0;
      const double u = dry ? 0.0 : currents.values[k][2 * f];
      const double v = dry ? 0.0 : currents.values[k][2 * f + 1];
      EXPECT_NEAR(std::hypot(vel[k].second[2 * c], vel[k].second[2 * c + 1]), std::hypot(u, v),
                  1e-6);
      EXPECT_NEAR(depth[k].second[c], grid.depth[f], 5e-7) << "cell " << c + 1;
    }
  }
  // The scatter points: cell 22 first, world = origin + the turned local centre.
  const std::vector<double> xy = numbers_after(folder.read("bay_elev.xy"), "IXY");
  ASSERT_GE(xy.size(), 1 + 3 * na);
  EXPECT_EQ(xy[0], static_cast<double>(na));
  const double a = 330.0 * 3.14159265358979 / 180.0;
  for (std::size_t r = 0; r < na; ++r) {
    const int id = file_id[na - 1 - r];
    const double x = 10.0 * ((id - 1) % ni) + 5.0, y = 10.0 * ((id - 1) / ni) + 5.0;
    EXPECT_EQ(xy[1 + 3 * r], static_cast<double>(na - r));
    EXPECT_NEAR(xy[2 + 3 * r], 1000.0 + x * std::cos(a) - y * std::sin(a), 2e-3) << id;
    EXPECT_NEAR(xy[3 + 3 * r], 2000.0 + x * std::sin(a) + y * std::cos(a), 2e-3) << id;
  }

  // Tecplot: the snapshot of the last step and the history zone of step 12 are the 0.1 h state.
  for (const char* file : {"bay.dat", "bay.his"}) {
    const std::vector<double> block = numbers_after(folder.read(file), "i =");
    const std::size_t n = static_cast<std::size_t>(block.at(0));
    ASSERT_EQ(block.size(), 1 + 11 * n) << file;
    auto column = [&](int variable, std::size_t c) { return block[1 + variable * n + c]; };
    for (std::size_t c = 0; c < na; ++c) {
      const std::size_t f = static_cast<std::size_t>(file_id[c] - 1);
      EXPECT_NEAR(column(0, c), 10.0 * ((file_id[c] - 1) % ni) + 5.0, 1e-4) << file;
      EXPECT_NEAR(column(6, c), level(2, c), 1e-5) << file << " cell " << c + 1;
      EXPECT_NEAR(column(7, c), -grid.depth[f], 1e-5) << file << " cell " << c + 1;
      const bool dry = level(2, c) == -999.0;
      EXPECT_NEAR(column(2, c), dry ? 0.0 : currents.values[2][2 * f], 1e-6) << file;
      EXPECT_EQ(column(10, c), level(2, c) == -999.0 ? 0.0 : 1.0) << file << " cell " << c + 1;
    }
  }

  // The series at ids 1, 8 and 19 every 180 s: four decimals, the dry level as asterisks.
  const std::vector<double> eta = numbers_after(folder.read("bay_eta.txt"), "19\n");
  const std::vector<double> u = numbers_after(folder.read("bay_u.txt"), "19\n");
  ASSERT_EQ(eta.size(), 12u);
  ASSERT_EQ(u.size(), 12u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(eta[4 * k], levels.times[k], 5e-5);
    for (std::size_t m = 0; m < 3; ++m) {
      const int id = std::array{1, 8, 19}[m];
      const float sol_eta = levels.values[k][static_cast<std::size_t>(id - 1)];
      EXPECT_NEAR(eta[4 * k + 1 + m], sol_eta, 5e-5) << "id " << id << " sample " << k;
      const float sol_u = currents.values[k][2 * static_cast<std::size_t>(id - 1)];
      EXPECT_NEAR(u[4 * k + 1 + m], sol_eta == -999.0f ? 0.0f : sol_u, 5e-5);
    }
  }
}
