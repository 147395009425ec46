/*
 * Checks that control files in both layouts, keyword cards and the older positional records, end
 * up as the same kind of Settings. Text is written to a scratch folder, READ_CARD_FILE parses it
 * and FINISH_CARDS completes the result; the version on the first line decides the layout. Refused
 * input has to raise a FatalError whose message names the problem, while the legacy parameter and
 * scheme files are also checked through what they print on the console.
 */
#include "cards/card_file.hpp"
#include "cards/positional_cards.hpp"

#include <gtest/gtest.h>

#include "common/error.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

// Puts a 3.5 version line before the cards, which selects the keyword layout, and runs both
// stages, so a refusal from either one reaches the caller.
Settings read_cards(const std::string& text) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("bay.qlcards", "QUENLO_PARAMETERS 3.5\n" + text);
  Settings settings;
  READ_CARD_FILE({file.string()}, settings);
  FINISH_CARDS(settings);
  return settings;
}

TEST(CardFile, ReadsValuesBlocksAndListsAsAModellerWritesThem) {
  // The raw string keeps the backslashes of the Windows path below as they are typed.
  const Settings s = read_cards(R"(! a comment
GRID_FILE "bay_grid.h5"
   HYDRO_TIMESTEP
 2.5 this line holds the time step
USE_ADVECTION_TERMS OFFSET
use_mixing_terms OFF
DURATION_RAMP 1
INITIAL_STARTUP_FILE default
CELL_LATITUDES "bay_mp.h5" "PROPERTIES/Model Params/"
AVERAGE_LATITUDE 30
HDRIVER_CELLSTRING bay_mp.h5 "Cellstrings/North"
HDRIVER_CELLSTRING bay_mp.h5 "Cellstrings/South"
TIDAL_CONSTITUENTS_BEGIN
  K1 0.2 10
  M2 0.5 20
TIDAL_CONSTITUENTS_END
ELEV_OBS_CELLS_BEGIN
 12
 40
ELEV_OBS_CELLS_END
Q_TRANS_OBS_CELLS_BEGIN
 5
Q_TRANS_OBS_CELLS_END
TIME_SERIES_2 3 1.0 2.0
  3.0
GLOBAL_STATISTICS 0 48 0.0005
U_TIME_SERIES_OUTPUT "C:\runs\bay\u.dat" "none"
ETA_TIME_SERIES_OUTPUT "runs/bay/eta.dat" "none"
WIND_INPUT_CURVE none ""
GLOBAL_VELOCITY_OUTPUT "a_sol.h5" "Datasets/Simulation/Velocity"
GLOBAL_WATER_LEVEL_OUTPUT "b_sol.h5" "Datasets/Simulation/WSE"
END_PARAMETERS
DRYING_DEPTH 0.1
)");
  EXPECT_EQ(s.run.grid_file, "bay_grid.h5");
  // The value may stand on the line after its card, and the words behind the number are ignored.
  EXPECT_DOUBLE_EQ(s.run.hydro_dt, 2.5);
  EXPECT_EQ(s.hydro.use_advection_terms, 0);
  EXPECT_EQ(s.hydro.use_mixing_terms, 1);  // keywords are case-sensitive
  // The card counts days here: 1 becomes 24 hours.
  EXPECT_DOUBLE_EQ(s.run.duration_ramp, 24.0);
  EXPECT_TRUE(s.run.cold_start);
  EXPECT_EQ(s.run.initial_startup_file, "NONE");
  // AVERAGE_LATITUDE comes after CELL_LATITUDES in the text, and no latitude path remains.
  EXPECT_EQ(s.run.latitude_path, "NONE");
  EXPECT_DOUBLE_EQ(s.run.average_latitude, 30.0);
  // A repeated HDRIVER_CELLSTRING adds a string instead of replacing the earlier one.
  ASSERT_EQ(s.boundaries.h_strings.size(), 2u);
  EXPECT_EQ(s.boundaries.h_strings[1].group, "Cellstrings/South");
  EXPECT_EQ(s.boundaries.tidal_constituent_count, 2);
  EXPECT_DOUBLE_EQ(s.boundaries.tidal_amplitudes[1], 0.5);  // line order, not the name
  EXPECT_EQ(s.output.elev_obs_cells, (std::vector<int>{12, 40}));
  // This is not the number of listed cells: the single cell 5 gives a count of 3.
  EXPECT_EQ(s.output.q_trans_obs_count, 3);
  // The 3 after the card name is the number of values, which may run on to the next line; the 2 in
  // the name selects index 1.
  EXPECT_EQ(s.output.time_series[1], (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_FALSE(s.output.statistics_on);
  // Only the file name is kept, whether the folders are separated by backslashes or by slashes.
  EXPECT_EQ(s.output.u_time_series_output, "u.dat");
  EXPECT_EQ(s.output.eta_time_series_output, "eta.dat");
  EXPECT_EQ(s.forcing.wind_curve_file, "NONE");
  // The velocity and water level cards name different files, but there is one solution file and
  // the later card decides it.
  EXPECT_EQ(s.output.solution_file, "b_sol.h5");
  EXPECT_EQ(s.output.velocity_name, "Velocity");
  EXPECT_DOUBLE_EQ(s.hydro.drying_depth, 0.1);  // cards after END_PARAMETERS count
}

TEST(CardFile, RefusesWhatCannotBeRead) {
  // Each case pairs cards with a fragment of the expected message. The time step ends in the
  // letter O, not a zero, and the constituent block is never closed.
  struct Case {
    const char* cards;
    const char* message;
  } cases[] = {
      {"HYDRO_TIMESTEP 6O\n", "HYDRO_TIMESTEP needs a number"},
      {"CALC_SEDIMENT_TRANSPORT ON\n", "ERROR: See QUENLO_DIAG.TXT"},
      {"TIDAL_CONSTITUENTS_BEGIN\nM2 1 0\n", "TIDAL_CONSTITUENTS_END"},
      {"SOLUTION_SCHEME IMPLICIT\n", "IMPLICIT IS NO LONGER SUPPORTED"},
  };
  for (const Case& c : cases) {
    try {
      read_cards(c.cards);
      // ADD_FAILURE does not leave the loop, so the remaining cases still run.
      ADD_FAILURE() << c.cards << " was accepted";
    } catch (const quenlo::FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
// The older layout: one value per record in a fixed order after a version below 3.5, and the
// legacy parameter file beside the grid file. Its sediment switch runs no missing-card check.

TEST(PositionalCards, ReadsTheRecordsInTheirOrderAndTheLegacyParameters) {
  quenlo::testing::ScratchFolder folder;
  // The full path matters: the legacy file bay-NEW.M2C is looked for beside the grid file and
  // under its name.
  const std::string grid = (folder / "bay.h5").string();
  folder.write("bay-NEW.M2C",
               "WSEL_SMOOTHING_ITERATIONS 3\n"
               "BOUND_ADVECTION_EXTRAP_COEFFIC 0.5\n"
               "SIMULATION_LABEL    \"Old bay\"\n"
               "END_PARAMETERS\n"
               "WSEL_SMOOTHING_ITERATIONS 9\n");
  std::string records =
      "OLD_FORMAT 3.2\n12.0\nBOTH SOLUTIONS\n15\nnot kept\nnot kept\n"
      "5\n2\n1\n0\n0\n0.1\n1\n"
      "09032\n6.5\n48\n0.5\n0\n12\n" +
      grid + "\nDefault\nNONE\nnone\n0\nNONE\nNONE\nbay_hot.h5\n";
  // Counted after the version line, bay_hot.h5 is record 26. These four fillers keep the two
  // output increments at records 31 and 32; dropping one would shift every later value.
  for (int k = 27; k <= 30; ++k) records += "unused\n";
  records +=
      "2\n3\nbay_u\nbay_v\nbay_eta\nbay_qx\nbay_qy\nVelocity\nWSE\nBed\nTransport\n"
      "bay_h.dat\nNONE\n";
  const auto file = folder.write("bay.qlcards", records);
  Settings s;
  READ_CARD_FILE({file.string()}, s);
  FINISH_CARDS(s);
  EXPECT_TRUE(is_positional(s.run));
  EXPECT_DOUBLE_EQ(s.forcing.anemometer_height, 12.0);
  EXPECT_EQ(s.output.global_output_type, "BOTH SOLUTIONS");
  EXPECT_DOUBLE_EQ(s.run.grid_angle, 15.0);
  EXPECT_DOUBLE_EQ(s.run.hydro_dt, 5.0);
  EXPECT_DOUBLE_EQ(s.run.auto_hot_start_interval, 2.0);
  EXPECT_EQ(s.hydro.use_advection_terms, 1);
  EXPECT_EQ(s.hydro.use_mixing_terms, 0);
  EXPECT_EQ(s.hydro.use_wall_friction_terms, 0);
  EXPECT_DOUBLE_EQ(s.hydro.drying_depth, 0.1);
  EXPECT_EQ(s.transport.calc_sediment_transport, 1);
  // 09032 is a two-digit year followed by a three-digit day of the year: year 9, day 32.
  EXPECT_EQ(s.run.start_year, 9);
  EXPECT_EQ(s.run.start_day_of_year, 32);
  EXPECT_DOUBLE_EQ(s.run.start_hour, 6.5);
  EXPECT_DOUBLE_EQ(s.run.duration_run, 48.0);
  EXPECT_DOUBLE_EQ(s.run.duration_ramp, 0.5);  // hours in this layout
  EXPECT_DOUBLE_EQ(s.run.elapsed_time, 0.0);
  EXPECT_DOUBLE_EQ(s.run.hot_start_time, 12.0);
  EXPECT_EQ(s.run.grid_file, grid);
  EXPECT_EQ(s.run.initial_startup_file, "NONE");
  EXPECT_EQ(s.forcing.wind_curve_file, "NONE");
  EXPECT_EQ(s.run.hot_start_output_file, "bay_hot.h5");
  // Increments are scaled by 100 on reading, so the records 2 and 3 become 200 and 300.
  EXPECT_EQ(s.output.time_series_increment, 200);
  EXPECT_EQ(s.output.flow_rate_increment, 300);
  EXPECT_EQ(s.output.eta_time_series_output, "bay_eta");
  EXPECT_EQ(s.output.y_flow_rate_output, "bay_qy");
  EXPECT_EQ(s.output.water_level_name, "WSE");
  EXPECT_EQ(s.output.trans_rate_path, "Transport");
  // The last two records name the level and the flow file; NONE makes no string at all, so
  // q_strings stays empty.
  ASSERT_EQ(s.boundaries.h_strings.size(), 1u);
  EXPECT_EQ(s.boundaries.h_strings[0].file, "bay_h.dat");
  EXPECT_TRUE(s.boundaries.q_strings.empty());
  EXPECT_EQ(s.hydro.wsel_smoothing_iterations, 3);  // nothing after END_PARAMETERS
  EXPECT_DOUBLE_EQ(s.hydro.bound_advection_extrap_coeffic, 0.5);
  EXPECT_EQ(s.run.simulation_label, "Old bay");

  // A file that ends early keeps the defaults of the rest; elapsed time starts at −1.
  Settings short_file;
  READ_CARD_FILE({folder.write("short.qlcards", "OLD 3.0\n8\nBOTH\n").string()}, short_file);
  EXPECT_DOUBLE_EQ(short_file.forcing.anemometer_height, 8.0);
  EXPECT_DOUBLE_EQ(short_file.run.elapsed_time, -1.0);
  EXPECT_DOUBLE_EQ(short_file.run.hydro_dt, 0.0);

  // A word where a number belongs, a switch of 2 or a run of negative length ends the run
  // naming the file and line.
  for (const char* bad :
       {"OLD 3.0\n8\nBOTH\nfifteen\n", "OLD 3.0\n8\nB\n0\n-\n-\n5\n2\n2\n", "OLD three\n",
        "OLD 3.0\n8\nB\n0\n-\n-\n5\n2\n1\n0\n0\n0.1\n0\n09032\n6.5\n-48\n"}) {
    Settings s2;
    try {
      READ_CARD_FILE({folder.write("bad.qlcards", bad).string()}, s2);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const quenlo::FatalError& e) {
      // The fragment stops before the line number, so only the presence of a position is checked,
      // not its value.
      EXPECT_NE(std::string(e.what()).find("bad.qlcards, line"), std::string::npos) << e.what();
    }
  }
  // An increment that an int cannot hold once scaled is refused.
  std::string huge = records;
  // The search includes the following records because a lone 2 occurs earlier in the text; only
  // that one character is replaced. Times 100, 99999999 gives 9999999900, above the 2147483647
  // that a 32-bit int holds.
  huge.replace(huge.find("2\n3\nbay_u"), 1, "99999999");
  Settings s3;
  try {
    READ_CARD_FILE({folder.write("huge.qlcards", huge).string()}, s3);
    ADD_FAILURE() << "an increment of 99999999 was accepted";
  } catch (const quenlo::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("TIME_SERIES_INCREMENT must lie between"),
              std::string::npos)
        << e.what();
  }
}

TEST(PositionalCards, TheSchemeFileIsOnlyReported) {
  quenlo::testing::ScratchFolder folder;
  // Labels and values alternate: 0 is reported as the explicit scheme, 4 as the internal
  // iterations and 3 as the morphodynamic ones.
  const auto scheme = folder.write("cntr_scheme.dat", "scheme\n0\niterations\n4\nmorph\n3\n");
  ::testing::internal::CaptureStdout();
  REPORT_SCHEME_FILE(scheme);
  const std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(shown.find("USING EXPLICIT SOLUTION SCHEME"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" -INTERNAL ITERATIONS = 4"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" -MORPHODYNAMIC COMPUTATION ITERATIONS = 3"), std::string::npos) << shown;
  Settings s;
  ::testing::internal::CaptureStdout();
  // Called directly, without a card file. The text has no END_PARAMETERS, and its value still
  // counts.
  READ_LEGACY_PARAMETERS(folder.write("x-NEW.M2C", "BOUND_ADVECTION_EXTRAP_COEFFIC 1.5\n"), s);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("IMPROPER VALUE FOR ADVCOEF"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(s.hydro.bound_advection_extrap_coeffic, 1.5);  // reported, kept
}

}  // namespace
}  // namespace flowhs
