// The advanced-options file: its name, its cards over those of the main file, the three rules in
// which it differs, its exact-case words and its console lines.
#include "cards/advanced_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cards/card_file.hpp"
#include "common/error.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

struct Advanced {
  Settings settings;
  std::string console;
};

// `settings` stands for what the main file left behind and is taken by value, so the caller's copy
// does not change. The file name matters because warnings quote it. A throw from READ_ADVANCED
// would leave the capture open, so input that is meant to throw has to go to READ_ADVANCED
// directly.
Advanced read_advanced(const std::string& text, Settings settings = {}) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("bay-NEW.QLCARDS", text);
  ::testing::internal::CaptureStdout();
  READ_ADVANCED(file, settings);
  return {settings, ::testing::internal::GetCapturedStdout()};
}

// Trailing blanks go before the eight characters are counted: "runs/bay.qlcards" has 16, which
// leaves "runs/bay". "a.cards" has just seven, so nothing is left in front of the suffix.
TEST(AdvancedFile, NameDropsTheLastEightCharacters) {
  EXPECT_EQ(advanced_file_name("quenlo2d.qlcards"), "quenlo2d-NEW.QLCARDS");
  EXPECT_EQ(advanced_file_name("runs/bay.qlcards  "), "runs/bay-NEW.QLCARDS");
  EXPECT_EQ(advanced_file_name("a.cards"), "-NEW.QLCARDS");
}

TEST(AdvancedFile, EveryCardIsAlsoACardOfTheMainFile) {
  // The count changes with every card added to or taken from the list, and has to be updated here
  // with it.
  EXPECT_EQ(advanced_keywords().size(), 61u);
  for (std::string_view keyword : advanced_keywords())
    EXPECT_NE(find_card(keyword), nullptr) << keyword;
}

TEST(AdvancedFile, OverridesTheMainFileWithItsOwnRules) {
  Settings main;
  main.transport.sediment_density = 2000.0;
  // Set beforehand so that the -1 expected below can come from nothing but the thread card.
  main.run.openmp_processors = 2;
  // The words after 2700.0 and the value OFFSHORE draw no warning in the console text expected
  // below, whereas the lower-case "on" does.
  const Advanced a = read_advanced(R"(! a remark
SEDIMENT_DENSITY 2700.0 the quartz of the bay
SEDIMENT_DENSITY 2650.0
OPENMP_THREADS 4
INCLUDE_VEGETATION on
CALC_SALINITY OFFSHORE
SEDIMENT_POROSITY 0.4
ADAPTATION_LENGTH_TOTAL -1
SED_TRAN_CALC_INTERVAL 600
SALINITY_CALC_INTERVAL 900
SED_TRAN_FORMULATION NET
NET_TRANSPORT_CAPACITY wu
WRITE_SCATTER_SOLUTION "out.txt" "Bay"
)",
                                   main);
  const Settings& s = a.settings;
  EXPECT_EQ(s.transport.sediment_density, 2650.0);  // the later line wins
  EXPECT_EQ(s.run.openmp_threads, 4);
  EXPECT_EQ(s.run.openmp_processors, -1);    // withdrawn by the thread card
  EXPECT_FALSE(s.hydro.include_vegetation);  // "on" is not "ON"
  EXPECT_FALSE(s.transport.calc_salinity);
  EXPECT_DOUBLE_EQ(s.transport.porosity_factor, 1.0 / (1.0 - 0.4));
  EXPECT_EQ(s.transport.adaptation_length_total_mode, 1);
  EXPECT_EQ(s.transport.sed_tran_interval, 600.0);
  EXPECT_EQ(s.transport.salinity_interval, 900.0);
  // The word NET is stored as formulation 4, and the same card switches sediment transport on.
  EXPECT_EQ(s.transport.sed_tran_formulation, 4);
  EXPECT_EQ(s.transport.calc_sediment_transport, 1);
  EXPECT_EQ(s.hydro.eddy_viscosity_horiz, 0.6);
  EXPECT_EQ(s.hydro.eddy_viscosity_wave, 0.5);       // untouched
  EXPECT_EQ(s.transport.net_transport_capacity, 1);  // "wu" is not "WU"
  EXPECT_EQ(s.output.scatter_path, "2DScatterModule/Bay/Datasets");
  EXPECT_EQ(a.console,
            "WARNING: bay-NEW.QLCARDS, line 5: INCLUDE_VEGETATION takes ON or OFF, found \"on\"; "
            "the setting stays as it was\n"
            " ADVANCED OPTIONS FILE WILL BE USED\n"
            " -- SOLUTION WILL ALSO BE WRITTEN AS ASCII IN SCATTER FORMAT\n\n");

  Settings tuned;
  // Starts away from 0.5, the value the first case shows when no card touches it; otherwise the
  // 0.5 expected below would not prove that NETOVERRIDE writes it.
  tuned.hydro.eddy_viscosity_wave = 1.0;
  const Settings o = read_advanced("NETOVERRIDE ON\nOPENMP_PROCESSORS 2\n", tuned).settings;
  EXPECT_EQ(o.hydro.eddy_viscosity_horiz, 0.4);
  EXPECT_EQ(o.hydro.eddy_viscosity_wave, 0.5);
  EXPECT_EQ(o.hydro.eddy_viscosity_breaking, 2.5);
  EXPECT_EQ(o.run.openmp_processors, 2);
  EXPECT_EQ(o.run.openmp_threads, -1);
}

TEST(AdvancedFile, EchoLinesAndWarnings) {
  const Advanced a = read_advanced(R"(repose_angle 30
REPOSE_ANGLE 30
USE_WAVE_BULK_FILES ON
USE_AVALANCHING OFF
WIND_DRAG_COEFFICIENT 0.5
END_PARAMETERS
)");
  // The lower-case card is refused, so the tangent of 30 degrees, about 0.577, comes from the
  // second line.
  EXPECT_NEAR(a.settings.transport.repose_tan, std::tan(std::numbers::pi / 6.0), 1e-15);
  EXPECT_TRUE(a.settings.forcing.use_wave_bulk_files);
  EXPECT_FALSE(a.settings.transport.use_avalanching);
  EXPECT_EQ(a.settings.forcing.wind_drag_coefficient, 0.5f);
  // The whole output is compared, so blanks, quote marks and the order of lines all count.
  // END_PARAMETERS is treated like any unknown card here.
  EXPECT_EQ(a.console,
            " WARNING: ADVANCED CARD NOT FOUND - repose_angle\n"
            " ADVANCED OPTIONS FILE WILL BE USED\n"
            " -- REPOSE ANGLE SET TO \"0.5773502691896257\n"
            " -- WAVE BULK FILES WILL NOT BE USED\"ON \"\n"
            " -- AVALANCHING IS \"OFF\"\n"
            " -- WIND DRAG COEFFICIENT SET TO 0.5\n"
            " WARNING: ADVANCED CARD NOT FOUND - END_PARAMETERS\n\n");

  // Only remarks and unknown cards: warnings and the closing line, no header.
  EXPECT_EQ(read_advanced("! nothing\nNO_SUCH_CARD 1\n").console,
            " WARNING: ADVANCED CARD NOT FOUND - NO_SUCH_CARD\n\n");
}

// A word and a missing value both stop the run, while a switch with a wrong word, as in the test
// above, merely warns and keeps its setting.
TEST(AdvancedFile, AValueThatIsNotANumberIsAnError) {
  quenlo::testing::ScratchFolder folder;
  Settings s;
  for (const char* text : {"SEDIMENT_DENSITY heavy\n", "SEDIMENT_DENSITY\n"})
    EXPECT_THROW(READ_ADVANCED(folder.write("bay-NEW.QLCARDS", text), s), quenlo::FatalError)
        << text;
}

}  // namespace
}  // namespace flowhs
