#include "cards/card_file.hpp"

#include <gtest/gtest.h>

#include "common/error.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

Settings read_cards(const std::string& text) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("bay.qlcards", "QUENLO_PARAMETERS 3.5\n" + text);
  Settings settings;
  READ_CARD_FILE({file.string()}, settings);
  FINISH_CARDS(settings);
  return settings;
}

TEST(CardFile, ReadsValuesBlocksAndListsAsAModellerWritesThem) {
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
WIND_INPUT_CURVE none ""
GLOBAL_VELOCITY_OUTPUT "a_sol.h5" "Datasets/Simulation/Velocity"
GLOBAL_WATER_LEVEL_OUTPUT "b_sol.h5" "Datasets/Simulation/WSE"
END_PARAMETERS
DRYING_DEPTH 0.1
)");
  EXPECT_EQ(s.run.grid_file, "bay_grid.h5");
  EXPECT_DOUBLE_EQ(s.run.hydro_dt, 2.5);
  EXPECT_EQ(s.hydro.use_advection_terms, 0);
  EXPECT_EQ(s.hydro.use_mixing_terms, 1);  // keywords are case-sensitive
  EXPECT_DOUBLE_EQ(s.run.duration_ramp, 24.0);
  EXPECT_TRUE(s.run.cold_start);
  EXPECT_EQ(s.run.initial_startup_file, "NONE");
  EXPECT_EQ(s.run.latitude_path, "NONE");
  EXPECT_DOUBLE_EQ(s.run.average_latitude, 30.0);
  ASSERT_EQ(s.boundaries.h_strings.size(), 2u);
  EXPECT_EQ(s.boundaries.h_strings[1].group, "Cellstrings/South");
  EXPECT_EQ(s.boundaries.tidal_constituent_count, 2);
  EXPECT_DOUBLE_EQ(s.boundaries.tidal_amplitudes[1], 0.5);  // line order, not the name
  EXPECT_EQ(s.output.elev_obs_cells, (std::vector<int>{12, 40}));
  EXPECT_EQ(s.output.q_trans_obs_count, 3);
  EXPECT_EQ(s.output.time_series[1], (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_FALSE(s.output.statistics_on);
  EXPECT_EQ(s.forcing.wind_curve_file, "NONE");
  EXPECT_EQ(s.output.solution_file, "b_sol.h5");
  EXPECT_EQ(s.output.velocity_name, "Velocity");
  EXPECT_DOUBLE_EQ(s.hydro.drying_depth, 0.1);  // cards after END_PARAMETERS count
}

TEST(CardFile, RefusesWhatCannotBeRead) {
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
      ADD_FAILURE() << c.cards << " was accepted";
    } catch (const quenlo::FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace flowhs
