/*
 * Writes small card files to a scratch folder, reads them into a Settings object and checks the
 * return value, the values left there and, for bad input, the exception.
 */
#include <gtest/gtest.h>

#include "cards/side_card_files.hpp"
#include "common/error.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

TEST(SideCardFiles, SalinityFileSwitchesSalinityOn) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("salinity_transport.qlcards",
                                 "! salinity\r\nSALT_TIMESTEP 600\r\nSALT_MYSTERY 3\r\n");
  Settings s;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(READ_SALINITY_CARD_FILE(file, s));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(s.transport.calc_salinity);
  // No card gives this value, so 32 is a default, while the 600 below comes from SALT_TIMESTEP.
  EXPECT_EQ(s.transport.salinity_ic, 32.0f);
  EXPECT_EQ(s.transport.salinity_interval, 600.0);
  EXPECT_NE(out.find("WARNING"), std::string::npos);
  // Salinity already on in the main file: the side file is not read.
  Settings on;
  on.transport.calc_salinity = true;
  // Differs from the default of 32, so a read that reset it would show.
  on.transport.salinity_ic = 5.0f;
  EXPECT_FALSE(READ_SALINITY_CARD_FILE(file, on));
  EXPECT_EQ(on.transport.salinity_ic, 5.0f);
  EXPECT_FALSE(READ_SALINITY_CARD_FILE(folder / "absent.qlcards", s));
}

TEST(SideCardFiles, CohesiveFileHasItsDefaultsAndChecks) {
  quenlo::testing::ScratchFolder folder;
  Settings s;
  s.transport.calc_sediment_transport = 1;
  // Preset to 9 so that the 2.5 expected below can only come from the file.
  s.transport.cohesive_e = 9.0f;
  const auto file = folder.write("cohesive_transport.qlcards",
                                 "! COHESIVE_E 2.5\nCOHESIVE_WS_MAX 0.5\nEND_PARAMETERS\n"
                                 "COHESIVE_CONC_PEAK 7\n");
  EXPECT_TRUE(READ_COHESIVE_CARD_FILE(file, s));
  EXPECT_EQ(s.transport.sed_tran_formulation, 5);
  EXPECT_EQ(s.transport.cohesive_e, 2.5f);  // a comment word before a card still reads it
  EXPECT_EQ(s.transport.cohesive_ws_max, 0.5f);
  EXPECT_EQ(s.transport.cohesive_conc_peak, 300.0f);  // after END_PARAMETERS nothing is read
  EXPECT_EQ(s.transport.cohesive_tcrit_erosion, 1.2f);
  // The peak of 2000 lies above the maximum of 1000, and the read must throw.
  const auto bad = folder.write("bad.qlcards", "COHESIVE_CONC_PEAK 2000\nCOHESIVE_CONC_MAX 1000\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(READ_COHESIVE_CARD_FILE(bad, s), quenlo::FatalError);
  // Ends the capture and drops its text; googletest allows one stdout capture at a time.
  testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace flowhs
