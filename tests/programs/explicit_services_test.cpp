// Run services of QUENLO-Flow-HS seen from outside: the diagnostic file and the banner, the
// set-up report, the advanced-options file and the statistics of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explicit_files.hpp"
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

// The tidal channel of the examples in `folder`, its cards run for `hours` with `extra` cards
// added before END_PARAMETERS.
void write_channel(const ScratchFolder& folder, const std::string& hours,
                   const std::string& extra) {
  const auto example = std::filesystem::path(QUENLO_EXAMPLES_DIR) / "explicit";
  for (const char* name : {"channel_grid.h5", "channel_mp.h5"})
    std::filesystem::copy_file(example / name, folder / name);
  std::ifstream in(example / "channel.qlcards");
  std::stringstream text;
  text << in.rdbuf();
  std::string cards = text.str();
  const auto at = [&](const std::string& key) { return cards.find(key); };
  cards.replace(at("DURATION_RUN 48.0"), 17, "DURATION_RUN " + hours);
  cards.replace(at("END_PARAMETERS"), 14, extra + "END_PARAMETERS");
  folder.write("channel.qlcards", cards);
}

int run_channel(const ScratchFolder& folder, std::string* output) {
  return quenlo::testing::run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " channel.qlcards",
                                      folder.path(), output);
}

// The tidal channel of the examples, run for two hours with an advanced-options file beside its
// cards and half-hourly statistics over the second hour.
TEST(ExplicitServices, ReportAdvancedOptionsAndStatisticsOfARun) {
  ScratchFolder folder;
  write_channel(folder, "2.0", "GLOBAL_STATISTICS 1 2 0.5\n");
  folder.write("channel-NEW.QLCARDS", "OPENMP_THREADS 1\nQUENLO_DEVELOPER\nuse_avalanching OFF\n");
  std::string output;
  ASSERT_EQ(run_channel(folder, &output), 0) << output;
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

// The line of the card file that starts with `card`, counted from 1.
int line_of(const std::string& text, const std::string& card) {
  const auto at = text.find("\n" + card);
  return at == std::string::npos
             ? 0
             : 2 + static_cast<int>(std::count(
                       text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A switch card whose word is none of its own keeps its reading (salinity on for any word but
// OFF, every other switch as it was) with a WARNING naming the card, its line and its words, in
// the card file and in the advanced-options file (whose words are in capitals); so do a
// formulation of none of the five names and a ramp that outlasts the run. The right words and a
// shorter ramp give no WARNING.
TEST(ExplicitServices, SwitchWordsOfNoneOfTheirWordsAndALongRampWarn) {
  const std::string odd =
      "CALC_SEDIMENT_TRANSPORT YES\nCALC_SALINITY NO\nINCLUDE_VEGETATION TRUE\n"
      "OUTPUT_WAVEINFO Y\nUSE_ADVECTION_TERMS OFFSET\nSED_TRAN_FORMULATION Watanbe\n";
  const std::string right =
      "CALC_SEDIMENT_TRANSPORT OFF\nCALC_SALINITY ON\nOUTPUT_WAVEINFO NO\n"
      "USE_MIXING_TERMS on\nDURATION_RAMP 0.005\n"
      "SED_TRAN_FORMULATION cohes\n";
  for (const bool warns : {true, false}) {
    ScratchFolder folder;
    write_channel(folder, "0.25", warns ? odd : right);
    folder.write("channel-NEW.QLCARDS", warns ? "INCLUDE_VEGETATION on\n" : "USE_AVALANCHING ON\n");
    std::string output;
    ASSERT_EQ(run_channel(folder, &output), 0) << output;
    EXPECT_NE(output.find(" SALINITY TRANSPORT\n"), std::string::npos) << output;
    EXPECT_EQ(output.find(" SEDIMENT TRANSPORT\n"), std::string::npos) << output;
    if (!warns) {
      EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
      continue;
    }
    const std::string cards = folder.read("channel.qlcards");
    const auto at = [&](const char* card) {
      return "WARNING: channel.qlcards, line " + std::to_string(line_of(cards, card)) + ": ";
    };
    const std::string expected[] = {
        at("CALC_SEDIMENT_TRANSPORT") +
            "CALC_SEDIMENT_TRANSPORT takes ON or OFF, found \"YES\"; the setting stays as it was",
        at("CALC_SALINITY") + "CALC_SALINITY takes ON or OFF, found \"NO\"; it is read as ON",
        at("INCLUDE_VEGETATION") +
            "INCLUDE_VEGETATION takes ON or OFF, found \"TRUE\"; the setting stays as it was",
        at("OUTPUT_WAVEINFO") +
            "OUTPUT_WAVEINFO takes YES or NO, found \"Y\"; the setting stays as it was",
        at("SED_TRAN_FORMULATION") +
            "SED_TRAN_FORMULATION takes WATANABE, LUND_VARNOK, A-D, NET or COHES, found "
            "\"Watanbe\"; the formulation stays as it was",
        "WARNING: channel-NEW.QLCARDS, line 1: INCLUDE_VEGETATION takes ON or OFF, found \"on\"; "
        "the setting stays as it was",
        at("DURATION_RAMP") +
            "DURATION_RAMP of 12 h outlasts the run, which ends at 0.25 h: the boundary values and "
            "forcing reach only 2 % of their size",
    };
    for (const std::string& line : expected) {
      EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n" << output;
      EXPECT_NE(folder.read("QUENLO_DIAG.TXT").find(line), std::string::npos) << line;
    }
    EXPECT_EQ(output.find("USE_ADVECTION_TERMS takes"), std::string::npos);  // OFFSET reads as OFF
    EXPECT_NE(output.find("  Advection       - OFF"), std::string::npos);
  }
}

// A steering run restarted at 1 h into the solution file of a run of 0 to 2 h writes its own
// statistics of the window from 0.5 to 2 h in place of the earlier run's: one record at 2 h,
// gathered from the restart, and so not that of the whole window.
TEST(ExplicitServices, ARestartReplacesTheStatisticsOfItsWindow) {
  ScratchFolder folder;
  const std::string statistics = "GLOBAL_STATISTICS 0.5 2 0.5\nAUTO_HOT_START_INTERVAL 1\n";
  write_channel(folder, "2.0", statistics);
  std::string output;
  ASSERT_EQ(run_channel(folder, &output), 0) << output;
  const std::string path = "Datasets/Solution/Stats/Current_Residual_Mag";
  std::vector<double> times;
  const auto whole = quenlo::testing::read_scalar_records(folder / "channel_sol.h5", path, times);
  ASSERT_EQ(times, (std::vector<double>{2.0}));
  std::filesystem::remove(folder / "channel_grid.h5");
  std::filesystem::remove(folder / "channel_mp.h5");
  write_channel(folder, "1.0",
                statistics + "INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\nSTEERING_TIME 1\n");
  ASSERT_EQ(run_channel(folder, &output), 0) << output;
  const auto again = quenlo::testing::read_scalar_records(folder / "channel_sol.h5", path, times);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_NEAR(times[0], 2.0, 1e-9);
  ASSERT_EQ(again[0].size(), whole[0].size());
  EXPECT_NE(again[0], whole[0]);
}

// A label that fills its 25 characters without a blank names no group: the statistics go to
// "Datasets/" + "/Stats" + "/" + the dataset, which HDF5 reads as Datasets/Stats/… (a label of
// 26 characters is cut to 25 first).
TEST(ExplicitServices, AFullLabelPutsTheStatisticsUnderStats) {
  ScratchFolder folder;
  write_channel(folder, "0.5",
                "SIMULATION_LABEL \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\nGLOBAL_STATISTICS 0 0.5 0.25\n");
  std::string output;
  ASSERT_EQ(run_channel(folder, &output), 0) << output;
  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE((folder / "channel_sol.h5").string(), true, f.reset()), 0);
  for (const char* name : {"Current_Maximum", "Current_Maximum_Mag", "Water_Level_Maximum",
                           "Current_Residual", "Current_Residual_Mag"}) {
    VxScopedGroup d;
    EXPECT_GE(VX_OPEN_GROUP(f.id(), std::string("Datasets/Stats/") + name, d.reset()), 0) << name;
  }
  VxScopedGroup whole;
  EXPECT_LT(VX_OPEN_GROUP(f.id(), "Datasets/ABCDEFGHIJKLMNOPQRSTUVWXY", whole.reset()), 0);
}

// A steering run of the channel without a morphology card hands over its last step: the depth
// as "Depth" in the grid's datasets group, and the water level and face velocities of the final
// state (those of the final hot-start record) under the label's group.
TEST(ExplicitServices, SteeringWithoutAMorphologyCardHandsOverTheLastStep) {
  ScratchFolder folder;
  write_channel(folder, "0.1", "STEERING_FILE \"steer.h5\"\nHOT_START_OUTPUT_FILE \"final.h5\"\n");
  std::string output;
  ASSERT_EQ(run_channel(folder, &output), 0) << output;
  std::vector<double> times;
  const auto depth =
      quenlo::testing::read_scalar_records(folder / "steer.h5", "Datasets/Solution/Depth", times);
  const auto level =
      quenlo::testing::read_scalar_records(folder / "steer.h5", "Datasets/Solution/WSE.m2s", times);
  const auto velocity =
      quenlo::testing::read_vector_records(folder / "steer.h5", "Datasets/Solution/Velocity.m2v");
  ASSERT_EQ(depth.size(), 1u);
  ASSERT_EQ(level.size(), 1u);
  ASSERT_EQ(velocity.size(), 1u);
  const auto final_depth =
      quenlo::testing::read_scalar_records(folder / "final.h5", "HotstartInfo/DEPTH", times);
  const auto eta =
      quenlo::testing::read_scalar_records(folder / "final.h5", "HotstartInfo/ETA", times);
  const auto u = quenlo::testing::read_scalar_records(folder / "final.h5", "HotstartInfo/U", times);
  const auto v = quenlo::testing::read_scalar_records(folder / "final.h5", "HotstartInfo/V", times);
  // Every position of the channel is a cell, in position order.
  ASSERT_EQ(depth[0].size(), 300u);
  int wet = 0;
  for (std::size_t p = 0; p < 300; ++p) {
    EXPECT_EQ(depth[0][p], final_depth.back()[p]);
    if (final_depth.back()[p] + eta.back()[p] <= 0.05f) continue;
    ++wet;
    EXPECT_EQ(level[0][p], eta.back()[p]) << p;
    EXPECT_EQ(velocity[0][2 * p], u.back()[p]) << p;
    EXPECT_EQ(velocity[0][2 * p + 1], v.back()[p]) << p;
  }
  EXPECT_GT(wet, 200);
}

// Fatal stops of the card file and the hot start pause through the prompt: a blank line, the
// message and " Press <RETURN> to continue..." on the console only (the wait ends with the
// empty input), the details in the diagnostic file, and status 1.
TEST(ExplicitServices, FatalStopsPauseOnTheConsoleOnly) {
  const struct {
    const char* cards;
    bool records_first;  // a first run leaves AUTO_HOTSTART.H5 with records at 0.05 and 0.1 h
    const char* prompt;
    std::vector<std::string> diagnostic;
  } cases[] = {
      {"SOLUTION_SCHEME IMPLICIT\n",
       false,
       "ERROR: IMPLICIT IS NO LONGER SUPPORTED",
       {"ERROR: IMPLICIT IS NO LONGER SUPPORTED", "RESTART USING QUENLO-FLOW v3.50"}},
      {"INITIAL_STARTUP_FILE \"missing.h5\"\n",
       false,
       "ERROR: OPENING INITIAL CONDITIONS FILE, CHECK QUENLO-DIAG.TXT",
       {"ERROR: UNABLE TO OPEN INITIAL CONDITIONS FILE -- STOPPING"}},
      {"INITIAL_STARTUP_FILE \"channel_mp.h5\"\n",
       false,
       "ERROR: OPENING HOT START DATASET, CHECK QUENLO-DIAG.TXT",
       {"CANNOT OPEN HOT START DATASET HotstartInfo", "RUN CANNOT CONTINUE - STOPPING"}},
      {"INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\nSTEERING_TIME 0.02\n",
       true,
       "ERROR: INITIALIZING HOT START, CHECK QUENLO-DIAG.TXT",
       {"WHEN CHECKING \"DEPTH\" DATASET, CORRECT", "TIME NOT FOUND IN INITIAL CONDITIONS FILE",
        "THE RUN CANNOT CONTINUE"}},
      {"INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\nSTEERING_TIME 0.5\n",
       true,
       "ERROR: INITIALIZING HOT START, CHECK QUENLO-DIAG.TXT",
       {"CORRECT TIME NOT FOUND IN INITIAL CONDITIONS FILE", "THE RUN CANNOT CONTINUE"}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    std::string output;
    if (c.records_first) {
      write_channel(folder, "0.1", "AUTO_HOT_START_INTERVAL 0.05\n");
      ASSERT_EQ(run_channel(folder, &output), 0) << output;
      std::filesystem::remove(folder / "channel_grid.h5");
      std::filesystem::remove(folder / "channel_mp.h5");
    }
    write_channel(folder, "0.1", c.cards);
    ASSERT_EQ(run_channel(folder, &output), 1) << c.cards << output;
    EXPECT_NE(output.find(std::string(" \n ") + c.prompt + "\n Press <RETURN> to continue...\n"),
              std::string::npos)
        << c.cards << output;
    const std::string diagnostic = folder.read("QUENLO_DIAG.TXT");
    for (const std::string& line : c.diagnostic)
      EXPECT_NE(diagnostic.find(line + "\n"), std::string::npos) << c.cards << line;
    EXPECT_EQ(diagnostic.find(std::string(" ") + c.prompt), std::string::npos) << diagnostic;
    EXPECT_EQ(diagnostic.find("Press <RETURN>"), std::string::npos) << diagnostic;
  }
}

// A time-list selector that names none of the four lists leaves its output off: the run goes on
// and says so, naming the card's line.
TEST(ExplicitServices, ASelectorOutsideTheListsLeavesItsOutputOff) {
  for (const std::string selector : {"5", "-1"}) {
    ScratchFolder folder;
    const std::string card = "WSE_OUT_TIMES_LIST " + selector;
    write_channel(folder, "0.5", card + "\n");
    const std::string cards = folder.read("channel.qlcards");
    const auto line = 1 + std::count(cards.begin(), cards.begin() + cards.find(card), '\n');
    std::string output;
    ASSERT_EQ(run_channel(folder, &output), 0) << output;
    EXPECT_NE(output.find("WARNING: channel.qlcards, line " + std::to_string(line) + ": " + card +
                          " names no time list"),
              std::string::npos)
        << output;
    VxScopedFile f;
    ASSERT_GE(VX_OPEN_FILE((folder / "channel_sol.h5").string(), true, f.reset()), 0);
    VxScopedGroup levels, velocity;
    EXPECT_LT(VX_OPEN_GROUP(f.id(), "Channel/Datasets/WSE", levels.reset()), 0);
    EXPECT_GE(VX_OPEN_GROUP(f.id(), "Channel/Datasets/Velocity", velocity.reset()), 0);
  }
}

// Automatic hot starts fall one interval after the steering time, also on a cold start: none in
// two hours from a steering time of 5 h, one at 1.5 h from 0.5 h.
TEST(ExplicitServices, AutomaticHotStartsCountFromTheSteeringTime) {
  const struct {
    const char* steering_time;
    std::vector<double> records;  // s
  } cases[] = {{"5", {}}, {"0.5", {5400.0}}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_channel(
        folder, "2.0",
        std::string("STEERING_TIME ") + c.steering_time + "\nAUTO_HOT_START_INTERVAL 1\n");
    std::string output;
    ASSERT_EQ(run_channel(folder, &output), 0) << output;
    std::vector<double> times;
    if (std::filesystem::exists(folder / "AUTO_HOTSTART.H5"))
      quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5", "HotstartInfo/DEPTH",
                                           times);
    EXPECT_EQ(times, c.records) << c.steering_time;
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
