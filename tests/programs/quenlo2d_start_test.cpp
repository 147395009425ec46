/*
 * Runs the built QUENLO2D program as a separate process and judges it from outside, by its exit
 * status, its console text and the files it leaves. Each case gets its own scratch folder, writes
 * its grid and card files there before the start, runs the program in that folder, and then
 * searches the captured text for fragments of the expected report or message. Because the matches
 * are on exact substrings, a change to the wording or column spacing of the program's messages has
 * to be carried over here. The cases cover good starts, refused input, warnings, the steering
 * modes and the clearing of old output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/format.hpp"

#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"

namespace {

using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;

std::string full_grid_tel(int ni, int nj) {
  return quenlo::testing::telescoping_text(quenlo::testing::uniform_grid(ni, nj));
}

// Returns the program's exit status and hands its printed text back through output. The arguments
// are pasted into the command line unquoted, so a blank separates them: "bay.qlcards wave.sim 1.5"
// passes three.
int run(const ScratchFolder& folder, const std::string& arguments, std::string* output) {
  return run_command(std::string(QUENLO2D_PROGRAM) + " " + arguments, folder.path(), output);
}

TEST(Quenlo2dStart, WalksTheClockToTheEnd) {
  ScratchFolder folder;
  // No card names this file; the expected total of 14 cells shows that it was read: 4 x 1 cells
  // plus 2 x (4 + 1) ghosts along the edges.
  folder.write("bay.tel", full_grid_tel(4, 1));
  // The duration of 0.0277777778 h is 100 s, which is no multiple of the 30 s step. The lower-case
  // card must be reported as not found and must not change the step to 5 s, and the line after
  // END_PARAMETERS must not be read at all.
  folder.write("bay.qlcards",
               "HYDRO_TIMESTEP 30 ! seconds\nDURATION_RUN 0.0277777778\n"
               "hydro_timestep 5\nEND_PARAMETERS\nNOT_A_CARD 1\n");
  std::string output;
  ASSERT_EQ(run(folder, "bay.qlcards", &output), 0) << output;
  // Steps end at 30, 60, 90 and 120 s: the fourth is the first to reach 100 s, so the run goes
  // past its duration rather than stopping at 90 s.
  for (const char* seen :
       {"time= 3.00000E+01", "time= 6.00000E+01", "time= 9.00000E+01", "time= 1.20000E+02",
        "END OF SIMULATION", " hydro_timestep                     not found",
        "Total cells =          14"}) {
    EXPECT_NE(output.find(seen), std::string::npos) << seen;
  }
  // A fifth step would end at 150 s, so its absence shows that the clock stopped as soon as the
  // duration was covered.
  EXPECT_EQ(output.find("time= 1.50000E+02"), std::string::npos);
  EXPECT_EQ(output.find("NOT_A_CARD"), std::string::npos);
  EXPECT_NE(folder.read("QUENLO_DIAG.txt").find("END OF SIMULATION"), std::string::npos);
}

TEST(Quenlo2dStart, RefusesBadStarts) {
  struct Case {
    std::string cards, arguments, message;
  };
  // Each message is only a fragment of what is printed. Three limits are crossed by derived
  // numbers: 1e10 h at every 0.001 h asks for 1e13 output times, 1e6 h in steps of 1 s makes 3.6e9
  // steps against a largest count of 2147483647, and a ramp of 1e8 days is 2.4e9 h. In "6O" the
  // second character is the letter O, so the whole word has to be checked, not just its leading
  // digit.
  const Case cases[] = {
      {"DURATION_RUN 1\n", "bay.qlcards", "HYDRO_TIMESTEP is missing"},
      {"HYDRO_TIMESTEP -3\n", "bay.qlcards", "HYDRO_TIMESTEP must be positive"},
      {"HYDRO_TIMESTEP 6O\n", "bay.qlcards", "HYDRO_TIMESTEP needs a number, found \"6O\""},
      {"HYDRO_TIMESTEP 1\nBED_FRICTION_COEF 7\n", "bay.qlcards", "between 1 and 3"},
      {"HYDRO_TIMESTEP 1\nRELAX_COEF 0.8 0 0.8\n", "bay.qlcards",
       "bay.qlcards, line 2: RELAX_COEF must be above 0, found 0"},
      {"HYDRO_TIMESTEP 1\nMANNINGS_N_DATASET bay_grid.h5 \"Bay/Friction\"\n", "bay.qlcards",
       "ERROR: bay_grid.h5: cannot read the bed-friction dataset Bay/Friction"},
      {"HYDRO_TIMESTEP 1\nINCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY stems.h5 \"Stems\"\n",
       "bay.qlcards", "ERROR: stems.h5: cannot read the stem density Stems"},
      // Counts that follow from the cards and that no integer holds.
      {"HYDRO_TIMESTEP 1\nTIME_LIST_1 1 0 " + std::string(54, '4') + " 1\n", "bay.qlcards",
       "bay.qlcards, line 2: TIME_LIST_1 gives more than 10000000 output times"},
      {"HYDRO_TIMESTEP 1\nTIME_LIST_1 1 0 1e10 0.001\n", "bay.qlcards",
       "bay.qlcards, line 2: TIME_LIST_1 gives more than 10000000 output times"},
      {"HYDRO_TIMESTEP 1\nDURATION_RUN 1e6\n", "bay.qlcards",
       "DURATION_RUN of 1000000 h makes more steps of 1 s than a run can count (2147483647)"},
      {"HYDRO_TIMESTEP 1\nDURATION_RUN 1\nDURATION_RAMP 1e8\n", "bay.qlcards",
       "DURATION_RAMP of 2400000000 h makes more steps of 1 s"},
      {"HYDRO_TIMESTEP 1\nSTARTING_JDATE 10032\nSTARTING_JDATE_HOUR 3e9\n", "bay.qlcards",
       "bay.qlcards, line 3: STARTING_JDATE_HOUR must lie within a billion hours"},
      {"HYDRO_TIMESTEP 1\n", "bay.QLCARDS", "File not found: bay.QLCARDS"},
      {"HYDRO_TIMESTEP 1\n", "missing.qlcards", "ERROR: missing.qlcards does not exist"},
      {"HYDRO_TIMESTEP 1\n", "bay.qlcards bay.qlcards", "ERROR: two control files"},
      {"HYDRO_TIMESTEP 1\n", "bay.qlcards wave.sim x3", "steering interval needs a number"},
  };
  for (const Case& k : cases) {
    ScratchFolder folder;
    folder.write("bay.tel", full_grid_tel(2, 2));
    // Present in every case, so that the run given "wave.sim x3" is refused for its interval and
    // not for a missing wave file.
    folder.write("wave.sim", "wave\n");
    folder.write("bay.qlcards", k.cards);
    std::string output;
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every case that fails. The
    // status must be exactly 1, which a crash would not normally give.
    EXPECT_EQ(run(folder, k.arguments, &output), 1) << k.arguments << "\n" << output;
    EXPECT_NE(output.find(k.message), std::string::npos) << output;
  }
}

// The thread card is held to the runtime's maximum, and a count of 0 leaves the runtime's own
// count, which the settings report gives as the threads used.
TEST(Quenlo2dStart, ReportsTheThreadsThatRun) {
  // With the runtime set to 3 threads below, a card of 0 leaves 3, 99 is cut to 3, and 2 is taken
  // as it stands. The first element fixes the type of the list as pairs of const char* and int;
  // the braced ones after it convert to that type.
  for (const auto& [card, used] :
       {std::pair{"OPENMP_THREADS 0", 3}, {"OPENMP_THREADS 99", 3}, {"OPENMP_THREADS 2", 2}}) {
    ScratchFolder folder;
    folder.write("bay.tel", full_grid_tel(4, 2));
    folder.write("bay.qlcards",
                 std::string("HYDRO_TIMESTEP 30\nDURATION_RUN 0.0166666667\n") + card + "\n");
    std::string output;
    // The variable has to stand before the program's name to apply to this one command, which is
    // why the command is built here and not by run, which puts the program first.
    ASSERT_EQ(run_command("OMP_NUM_THREADS=3 " + std::string(QUENLO2D_PROGRAM) + " bay.qlcards",
                          folder.path(), &output),
              0)
        << output;
    EXPECT_NE(output.find("Number of threads used     " + quenlo::field_integer(used, 3)),
              std::string::npos)
        << card << "\n"
        << output;
  }
}

// A depth dataset whose values lie in one dimension is refused with the shape it needs.
TEST(Quenlo2dStart, RefusesADepthDatasetOfOneDimension) {
  ScratchFolder folder;
  // Starts from a complete model that includes a depth dataset, so the only thing wrong with it is
  // the shape changed in the next step.
  quenlo::testing::write_west_fed_basin(
      folder.path(), {.ni = 4, .nj = 2, .cards = "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\n"});
  // The run means nothing unless the dataset was really flattened, so a failure here ends the
  // test.
  ASSERT_TRUE(quenlo::testing::flatten_dataset(
      folder / "bay_grid.h5", std::string(quenlo::testing::kDepthPath) + "/Values"));
  std::string output;
  EXPECT_EQ(run(folder, "bay.qlcards", &output), 1) << output;
  // The shape in the message is worked out from the grid: one time by 4 x 2 = 8 cells.
  EXPECT_NE(output.find("ERROR: bay_grid.h5: cannot read the depth dataset Bay/Depth: its "
                        "\"Values\" must be an array of times x cells (1 x 8)"),
            std::string::npos)
      << output;
}

// A switch word the card does not take, and a ramp that outlasts the run, are read as the
// cards say but each gets a WARNING naming the card's line; the words ON and OFF get none.
TEST(Quenlo2dStart, WarnsOfSwitchWordsItDoesNotTakeAndOfARampLongerThanTheRun) {
  const struct {
    std::string card;
    std::string warning;  // empty: no warning
  } cases[] = {
      {"CALC_SALINITY on",
       "bay.qlcards, line 3: CALC_SALINITY takes the word ON or OFF (in capitals), found \"on\"; "
       "the switch is off"},
      {"WATER_PONDING Yes", "line 3: WATER_PONDING takes the word ON or OFF"},
      {"CALC_SEDIMENT_TRANSPORT 1", "line 3: CALC_SEDIMENT_TRANSPORT takes the word ON or OFF"},
      {"GLOBAL_TECPLOT_FILES on", "the switch keeps its setting"},
      {"DURATION_RAMP 0.01",
       "bay.qlcards, line 3: DURATION_RAMP of 0.01 days (0.24 h) is longer than the run "
       "(DURATION_RUN 0.05 h)"},
      {"CALC_SALINITY OFF", ""},
      {"WATER_PONDING ON", ""},
      {"DURATION_RAMP 0.001", ""},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.write("bay.tel", full_grid_tel(2, 2));
    folder.write("bay.qlcards", "HYDRO_TIMESTEP 30\nDURATION_RUN 0.05\n" + c.card + "\n");
    std::string output;
    // A warning must not stop the run, so status 0 is required even for the cards that draw one.
    ASSERT_EQ(run(folder, "bay.qlcards", &output), 0) << c.card << "\n" << output;
    const std::string diagnostic = folder.read("QUENLO_DIAG.txt");
    if (c.warning.empty()) {
      // Cuts the card at its first blank to get its name, so "CALC_SALINITY OFF" is searched for
      // as "CALC_SALINITY takes". For the ramp card it is the next check that matters.
      EXPECT_EQ(output.find(c.card.substr(0, c.card.find(' ')) + " takes"), std::string::npos)
          << output;
      EXPECT_EQ(output.find("longer than the run"), std::string::npos) << output;
    } else {
      EXPECT_NE(output.find(c.warning), std::string::npos) << c.card << "\n" << output;
      EXPECT_NE(diagnostic.find(c.warning), std::string::npos) << c.card;
    }
  }
}

// Errors that stop a run once its log is open reach the log file as well as the console.
TEST(Quenlo2dStart, StoppingErrorsReachTheLogFile) {
  // The first case spells out its own grid cards in order to name a depth path, Bay/Depths, that
  // the file lacks. The others add one bad card to working grid cards.
  const struct {
    std::string cards, message;
  } cases[] = {
      {"BATHYMETRY_DATASET bay_grid.h5 \"Bay/Depths\"\nGRID_CELL_TYPES "
       "\"Bay/PROPERTIES/CellTypes\"\n",
       "--The BATHYMETRY_DATASET path (Bay/Depths) does not exist"},
      {quenlo::testing::grid_file_cards() +
           "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_X9 0.5 0\nTIDAL_CONSTITUENTS_END\n",
       "Error: the following constituent is not available"},
      {quenlo::testing::grid_file_cards() + "OCEANWEATHER_WIND_FILE nowhere.win\n",
       "ERROR: Could not find wind file:"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    // The grid file itself is sound, so the stop comes from the cards of the case.
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5",
                                     quenlo::testing::uniform_grid(3, 2));
    folder.write("bay.qlcards", "HYDRO_TIMESTEP 30\nDURATION_RUN 0.05\n" + c.cards);
    std::string output;
    EXPECT_EQ(run(folder, "bay.qlcards", &output), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_NE(folder.read("QUENLO_DIAG.txt").find(c.message), std::string::npos) << c.message;
  }
}

TEST(Quenlo2dStart, RunModeFromCommandLineAndSteeringCards) {
  struct Case {
    std::string cards, arguments, summary;
  };
  // 1500 remark lines of 9 characters put 13,500 characters ahead of the wave card, which must
  // still be found that deep in the file.
  std::string filler;
  for (int i = 0; i < 1500; ++i) filler += "! remark\n";
  // The mode can come from the steering cards, from the arguments or from both. In "wave.sim 1.5 2
  // more" the 1.5 is the interval, the 2 selects wse2=tide2, and the surplus word does not keep
  // the summary from being printed.
  const Case cases[] = {
      {"", "bay.qlcards", "QUENLO-Flow Card File:  bay.qlcards"},
      {"QUENLO-WAVE_SIM_FILE wave.sim\n", "bay.qlcards", "Steering Mode:       ON"},
      {"QUENLO-WAVE_SIM_FILE wave.sim\nWAVE_HEIGHT_DATASET f \"Waves/Height\"\n", "bay.qlcards",
       "Wave Height Dataset:      Waves/Height"},
      {filler + "WAVE_HEIGHT_DATASET f \"Waves/Height\"\n", "bay.qlcards",
       "Wave Height Dataset:      Waves/Height"},
      {"WAVE_HEIGHT_DATASET f H\n", "bay.qlcards wave.sim 1.5", "Steering Interval: 1.5 hours"},
      {"QUENLO-WAVE_SIM_FILE wave.sim\n", "bay.qlcards wave.sim 1.5 2 more",
       "Flow-to-Wave Water Level:   wse2=tide2\n"},
      {"", "wave.sim", "QUENLO-Wave Sim File:  wave.sim"},
  };
  for (const Case& k : cases) {
    ScratchFolder folder;
    folder.write("bay.tel", full_grid_tel(2, 2));
    folder.write("wave.sim", "wave\n");
    folder.write("bay.qlcards", k.cards + "HYDRO_TIMESTEP 60\nDURATION_RUN 0\n");
    std::string output;
    // The status is left unchecked: a case is judged by its summary line alone.
    run(folder, k.arguments, &output);
    EXPECT_NE(output.find(k.summary), std::string::npos) << k.arguments << "\n" << output;
  }
}

// The structured grid file gives the cell count of the report: ni nj cells and one ghost per edge
// side; without a friction card the report warns and uses Manning's n of 0.025. Without a ramp
// card the ramp lasts one step of 60 s, and the wind report follows the hydrodynamic one.
TEST(Quenlo2dStart, ReportsTheCellsOfAGridFile) {
  struct Case {
    int ni, nj;
  };
  // The 6 x 4 grid gives 24 + 2 x 10 = 44 cells, 24 of them active. The 7 x 1 grid gives 7 + 2 x 8
  // = 23; in its single row each cell has a ghost on both its north and south sides.
  for (const Case k : {Case{6, 4}, Case{7, 1}}) {
    ScratchFolder folder;
    quenlo::testing::write_grid_file(folder / "bay_grid.h5",
                                     quenlo::testing::uniform_grid(k.ni, k.nj));
    folder.write("bay.qlcards", quenlo::testing::grid_file_cards() +
                                    "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nEND_PARAMETERS\n");
    std::string output;
    ASSERT_EQ(run(folder, "bay.qlcards", &output), 0) << output;
    const int cells = k.ni * k.nj + 2 * (k.ni + k.nj);
    // The default ramp of one 60 s step is 60 / 3600 = 0.01667 h, printed as 0.017.
    for (const std::string& seen : {"  Total cells: " + quenlo::field_integer(cells, 10),
                                    "  Active cells: " + quenlo::field_integer(k.ni * k.nj, 9),
                                    std::string("Telescoping:      OFF"),
                                    std::string(" WARNING: Neither a bottom friction dataset "),
                                    std::string("Mannings N:      0.025 "),
                                    std::string("  Ramp Duration:              0.017 hours"),
                                    std::string("END OF SIMULATION")}) {
      EXPECT_NE(output.find(seen), std::string::npos) << seen << "\n" << output;
    }
    // Compares the positions of the two texts, so the order of the report's sections is held as
    // well as their content.
    EXPECT_LT(output.find("Maximum Solver iterations"), output.find("Wind Forcing:           OFF"));
  }
}

// A cold start removes the solution file of an earlier run; one that cannot be removed stops it.
TEST(Quenlo2dStart, ColdStartDeletesOldOutputs) {
  ScratchFolder folder;
  folder.write("bay.tel", full_grid_tel(2, 2));
  folder.write("bay.qlcards", "HYDRO_TIMESTEP 60\nDURATION_RUN 0\n");
  // Plain text under the solution file's name: the old file has to go even though it is not valid
  // HDF5.
  folder.write("bay_sol.h5", "an old run");
  std::string output;
  ASSERT_EQ(run(folder, "bay.qlcards", &output), 0) << output;
  EXPECT_FALSE(std::filesystem::exists(folder / "bay_sol.h5"));
  // A folder that holds another folder cannot be removed by a plain file delete, which forces the
  // failure. It can be created only because the first run has cleared the file of that name.
  std::filesystem::create_directories(folder / "bay_sol.h5" / "kept");
  EXPECT_EQ(run(folder, "bay.qlcards", &output), 1);
  EXPECT_NE(output.find("ERROR: Could not access: bay_sol.h5"), std::string::npos) << output;
}

}  // namespace
