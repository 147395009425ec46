// Runs of QUENLO-Flow-HS with the total-load model and salinity: a restart continues the bed as
// one run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

int run(const ScratchFolder& folder, std::string* output) {
  return quenlo::testing::run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards",
                                      folder.path(), output);
}

// A tidal inlet of 20 × 3 cells of 400 m with an uneven bed.
void write_inlet(const ScratchFolder& folder) {
  quenlo::testing::write_explicit_inlet(folder.path(), {.nx = 20, .ny = 3, .size = 400.0});
}

const std::string flow_cards =
    quenlo::testing::explicit_inlet_cards(1.2) + "USE_MIXING_TERMS ON\nAUTO_HOT_START_INTERVAL 1\n";

const char* sediment_cards = R"(CALC_SEDIMENT_TRANSPORT ON
SED_TRAN_FORMULATION NET
BED_LOAD_SCALE_FACTOR 1.0
SUSP_LOAD_SCALE_FACTOR 1.0
SEDIMENT_GRAIN_SIZE 0.15
SED_TRAN_CALC_INTERVAL 60
MORPH_UPDATE_INTERVAL 1440
MORPH_ACCEL_FACTOR 1.0
)";

const char* salinity_cards = "CALC_SALINITY ON\nSALINITY_IC 30.0\n";

const std::string inlet_cards = flow_cards + sediment_cards + salinity_cards;

std::vector<float> last_depth(const ScratchFolder& folder, double& time) {
  std::vector<double> times;
  const auto records = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                            "HotstartInfo/DEPTH", times);
  time = times.empty() ? -1.0 : times.back();
  return records.empty() ? std::vector<float>{} : records.back();
}

std::vector<float> first_depth(const ScratchFolder& folder) {
  std::vector<double> times;
  return quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5", "HotstartInfo/DEPTH",
                                              times)
      .front();
}

// Restarted after an hour, at the end of a transport interval and half-way through a bed
// interval, the bed after two hours is that of one unbroken run, to well below a micrometre: the
// hot start keeps the part of the depth that single precision leaves out, without which the bed
// is 5e-7 m off.
TEST(ExplicitTransport, RestartMidBedIntervalMatchesOneRun) {
  ScratchFolder once, legs;
  write_inlet(once);
  write_inlet(legs);
  std::string output;
  once.write("case.qlcards", std::string(inlet_cards) + "DURATION_RUN 2\n");
  ASSERT_EQ(run(once, &output), 0) << output;
  legs.write("case.qlcards", std::string(inlet_cards) + "DURATION_RUN 1\n");
  ASSERT_EQ(run(legs, &output), 0) << output;
  legs.write("case.qlcards", std::string(inlet_cards) +
                                 "DURATION_RUN 1\nINITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
  ASSERT_EQ(run(legs, &output), 0) << output;
  double t_once = 0.0, t_legs = 0.0;
  const std::vector<float> a = last_depth(once, t_once), b = last_depth(legs, t_legs);
  ASSERT_EQ(t_once, 7200.0);
  ASSERT_EQ(t_legs, 7200.0);
  ASSERT_EQ(a.size(), b.size());
  double worst = 0.0, moved = 0.0;
  const std::vector<float> start = first_depth(once);
  for (std::size_t p = 0; p < a.size(); ++p) {
    worst = std::max(worst, std::abs(static_cast<double>(a[p]) - b[p]));
    moved = std::max(moved, std::abs(static_cast<double>(a[p]) - start[p]));
  }
  EXPECT_LT(worst, 1e-7);
  EXPECT_GT(moved, 1e-3);  // the bed did change
}

// Restarted after an hour, 30 s into intervals of 35 s (70 s for the total load), mud, sand and a
// salt front coming in from the sea (20 ppt into 30 ppt) continue as in one unbroken run: the
// restart keeps the face discharges summed in the running interval and the volumes its balance
// started from, without which the first update spreads five steps over the whole interval (mud
// 2e-2 and salinity 2e-3 off). A record saved without them still restarts, with a WARNING. Three
// minutes after the restart the total load is that of one run within 1e-5 of its largest value:
// its first step after the restart reads the depth and discharges its last step ended on, 30 s
// before the restart, without which it is 2e-2 off.
TEST(ExplicitTransport, RestartInsideATransportIntervalMatchesOneRun) {
  const std::string salt_front = "CALC_SALINITY ON\nSALINITY_IC 30.0\nSALINITY_CALC_INTERVAL 35\n";
  const std::string cohesive =
      "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION COHES\nCOHESIVE_E 0.5\n"
      "COHESIVE_TCRIT_EROSION 0.05\nCOHESIVE_TCRIT_DEPOSITION 0.02\nSEDIMENT_GRAIN_SIZE 0.15\n"
      "SED_TRAN_CALC_INTERVAL 35\nMORPH_UPDATE_INTERVAL 350\n";
  std::string net = sediment_cards;
  net.replace(net.find("60"), 2, "70");
  net +=
      "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"Datasets/elev\"\nTIME_SERIES_1 1 1.05\n"
      "TRANS_OUT_TIMES_LIST 1\n";
  const struct {
    std::string cards;
    const char* sediment;  // the dataset of the sediment concentration
    bool strip;            // the first leg's record loses the running interval
  } cases[] = {{cohesive, "COHES", false}, {net, "NET", false}, {cohesive, "COHES", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sediment) + (c.strip ? " stripped" : ""));
    ScratchFolder once, legs;
    for (const ScratchFolder* f : {&once, &legs}) {
      write_inlet(*f);
      std::vector<int> mouth = {1, 21, 41};
      quenlo::testing::write_parameter_file(
          *f / "case_mp.h5",
          {{.group = "Strings/Mouth",
            .ids = mouth,
            .properties = {{"Sal_Times", {0.0f, 100.0f}}, {"Salinity", {20.0f, 20.0f}}}}});
    }
    const std::string cards = flow_cards + c.cards + salt_front;
    std::string output;
    once.write("case.qlcards", cards + "DURATION_RUN 2\n");
    ASSERT_EQ(run(once, &output), 0) << output;
    legs.write("case.qlcards", cards + "DURATION_RUN 1\n");
    ASSERT_EQ(run(legs, &output), 0) << output;
    const std::vector<std::string> interval = {"SALT.SUMQX",  "SALT.SUMQY",  "SALT.VOLUME",
                                               "COHES.SUMQX", "COHES.SUMQY", "COHES.VOLUME"};
    if (c.strip) {
      for (const std::string& name : interval)
        ASSERT_TRUE(
            quenlo::testing::remove_dataset(legs / "AUTO_HOTSTART.H5", "HotstartInfo/" + name));
    }
    legs.write("case.qlcards",
               cards + "DURATION_RUN 1\nINITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
    ASSERT_EQ(run(legs, &output), 0) << output;
    if (c.strip) {
      for (const std::string& name : interval)
        EXPECT_NE(output.find("WARNING: the hot-start file holds no " + name + "; "),
                  std::string::npos)
            << name << output;
      continue;
    }
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    if (c.sediment == std::string("NET")) {
      std::vector<double> t_once, t_legs;
      const auto a = quenlo::testing::read_scalar_records(
          once / "case_sol.h5", "Datasets/Simulation/concentration", t_once);
      const auto b = quenlo::testing::read_scalar_records(
          legs / "case_sol.h5", "Datasets/Simulation/concentration", t_legs);
      ASSERT_EQ(t_once, std::vector<double>{1.05});
      ASSERT_EQ(t_legs, std::vector<double>{1.05});
      const float largest = *std::max_element(a[0].begin(), a[0].end());
      ASSERT_GT(largest, 0.0f);
      for (std::size_t p = 0; p < a[0].size(); ++p)
        EXPECT_NEAR(b[0][p], a[0][p], 1e-5f * largest) << "total load at " << p;
    }
    for (const std::string& name : {std::string(c.sediment) + ".CONC", std::string("SALT.CONC")}) {
      std::vector<double> t_once, t_legs;
      const auto a = quenlo::testing::read_scalar_records(once / "AUTO_HOTSTART.H5",
                                                          "HotstartInfo/" + name, t_once);
      const auto b = quenlo::testing::read_scalar_records(legs / "AUTO_HOTSTART.H5",
                                                          "HotstartInfo/" + name, t_legs);
      ASSERT_EQ(t_once.back(), 7200.0);
      ASSERT_EQ(t_legs.back(), 7200.0);
      ASSERT_EQ(a.back().size(), b.back().size());
      const float largest = *std::max_element(a.back().begin(), a.back().end());
      ASSERT_GT(largest, 0.0f) << name;
      // Within 1e-4 of each value, or of the largest where the total load has all but vanished;
      // what remains is the single precision of the saved fields (some 1e-6).
      for (std::size_t p = 0; p < a.back().size(); ++p)
        EXPECT_NEAR(b.back()[p], a.back()[p],
                    1e-4f * std::max(std::abs(a.back()[p]),
                                     c.sediment == std::string("NET") ? largest : 0.0f))
            << name << " at " << p;
    }
  }
}

// A run restarts from a file saved with other transports: salinity alone from a record with
// the total load and salinity, and the total load with salinity from a record of salinity alone,
// whose missing sediment state starts from set-up with a WARNING.
TEST(ExplicitTransport, RestartsFromARecordOfOtherTransports) {
  const std::string salt_only = flow_cards + salinity_cards;
  const struct {
    std::string saved, restarted;
    bool warns;
  } cases[] = {{inlet_cards, salt_only, false}, {salt_only, inlet_cards, true}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_inlet(folder);
    std::string output;
    folder.write("case.qlcards", c.saved + "DURATION_RUN 1\n");
    ASSERT_EQ(run(folder, &output), 0) << output;
    folder.write("case.qlcards",
                 c.restarted + "DURATION_RUN 1\nINITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
    ASSERT_EQ(run(folder, &output), 0) << output;
    EXPECT_EQ(output.find("WARNING: the hot-start file holds no NET.CONC") != std::string::npos,
              c.warns)
        << output;
    double t = 0.0;
    ASSERT_FALSE(last_depth(folder, t).empty());
    EXPECT_EQ(t, 7200.0);
    std::vector<double> times;
    const auto salt = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                           "HotstartInfo/SALT.CONC", times);
    ASSERT_EQ(times.back(), 7200.0);
    for (float s : salt.back()) EXPECT_NEAR(s, 30.0f, 0.01f);
    // The restarted run's PARMS holds its own transports: 4 + 2 for salinity, 4 more for NET.
    const auto parms = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                            "HotstartInfo/PARMS", times);
    EXPECT_EQ(parms.back().size(), c.warns ? 10u : 6u);
    // The saved run's records could not take the new layout; they are kept whole beside it.
    quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART_earlier.H5", "HotstartInfo/DEPTH",
                                         times);
    EXPECT_EQ(times, (std::vector<double>{3600.0}));
  }
}

// The solution file holds the salinity with the levels, the bed depth and the NET concentration
// and transport rate at their list times.
TEST(ExplicitTransport, WritesSalinityBedAndTransportDatasets) {
  ScratchFolder folder;
  write_inlet(folder);
  folder.write("case.qlcards",
               std::string(inlet_cards) +
                   "DURATION_RUN 1\nTIME_SERIES_1 2 0.0 1.0\n"
                   "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"Datasets/elev\"\n"
                   "GLBL_SALT_CONC_OUTPUT \"Datasets/salinity\"\n"
                   "GLOBAL_MORPHOLOGY_OUTPUT \"case_sol.h5\" \"Datasets/bed\"\n"
                   "GLOBAL_TRANS_RATE_OUTPUT \"case_sol.h5\" \"Datasets/rate\"\n"
                   "WSE_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\nTRANS_OUT_TIMES_LIST 1\n"
                   "GLOBAL_STATISTICS 0.0 1.0 0.25\n"
                   "ELEV_OBS_CELLS_BEGIN\n5\n12\nELEV_OBS_CELLS_END\n"
                   "ETA_TIME_SERIES_OUTPUT \"inlet.txt\" \"eta\"\n"
                   "U_TIME_SERIES_OUTPUT \"inlet.txt\" \"u\"\n"
                   "V_TIME_SERIES_OUTPUT \"inlet.txt\" \"v\"\nTIME_SERIES_INCREMENT 600\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto salt =
      quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/salinity", times);
  ASSERT_EQ(times, (std::vector<double>{0.0, 1.0}));
  // The sea brings in 30 ppt; the bed changes move the salinity only slightly, since a bed
  // change alters the water volume under the same salt.
  for (float s : salt.back()) EXPECT_NEAR(s, 30.0f, 0.01f);
  const auto bed =
      quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/bed", times);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NE(bed.front(), bed.back());
  const auto conc = quenlo::testing::read_scalar_records(
      folder / "case_sol.h5", "Datasets/Simulation/concentration", times);
  ASSERT_EQ(times.size(), 2u);
  float most = 0.0f;
  for (float c : conc.back()) most = std::max(most, c);
  EXPECT_GT(most, 0.0f);
  const auto rate = quenlo::testing::read_vector_records(folder / "case_sol.h5", "Datasets/rate");
  ASSERT_EQ(rate.size(), 2u);
  // The statistics window adds the transport sums; the net sum over five samples is five times
  // the mean.
  const auto net = quenlo::testing::read_vector_records(folder / "case_sol.h5",
                                                        "Datasets/Solution/Stats/Sed_Transp-Net");
  const auto mean = quenlo::testing::read_vector_records(folder / "case_sol.h5",
                                                         "Datasets/Solution/Stats/Sed_Transp-Avg");
  ASSERT_EQ(net.size(), 1u);
  ASSERT_EQ(mean.size(), 1u);
  float largest = 0.0f;
  for (std::size_t k = 0; k < net[0].size(); ++k) {
    if (net[0][k] == -999.0f) continue;
    EXPECT_NEAR(net[0][k], 5.0f * mean[0][k], 1e-5f * std::abs(net[0][k]) + 1e-12f);
    largest = std::max(largest, std::abs(net[0][k]));
  }
  EXPECT_GT(largest, 0.0f);
  // The observation cells also record the transport rate and the salinity, every 10 minutes.
  for (const char* name : {"inlet_qsx.txt", "inlet_qsy.txt", "salinity_conc.txt"}) {
    const std::string text = folder.read(name);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << name;  // header and 7 times
  }
}

// The equilibrium formulations move the bed by the grain size of each cell: the constant size
// of the cards, or the D50 dataset of the grid file (millimetres).
TEST(ExplicitTransport, EquilibriumFormulationsMoveTheBedByTheCellGrainSize) {
  const struct {
    const char* cards;
    bool d50_dataset;
  } cases[] = {
      {"SED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n", false},
      {"SED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n"
       "D50_DATASET \"case_grid.h5\" \"Grid/Datasets/D50\"\n",
       true},
      {"SED_TRAN_FORMULATION LUND_VARNOK\nWATER_TEMPERATURE 15\nBED_LOAD_SCALE_FACTOR 1\n"
       "SUSP_LOAD_SCALE_FACTOR 1\n",
       false},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_inlet(folder);
    if (c.d50_dataset)
      quenlo::testing::append_uniform_dataset(folder / "case_grid.h5", "Grid/Datasets/D50", 60, 1,
                                              {0.15f}, {0.0});
    folder.write("case.qlcards",
                 flow_cards +
                     "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.15\n"
                     "SED_TRAN_CALC_INTERVAL 60\nMORPH_UPDATE_INTERVAL 600\nDURATION_RUN 2\n" +
                     c.cards);
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << output;
    double t = 0.0;
    const std::vector<float> end = last_depth(folder, t), start = first_depth(folder);
    ASSERT_EQ(end.size(), start.size());
    double moved = 0.0;
    for (std::size_t p = 0; p < end.size(); ++p) {
      ASSERT_TRUE(std::isfinite(end[p])) << c.cards;
      moved = std::max(moved, std::abs(static_cast<double>(end[p]) - start[p]));
    }
    EXPECT_GT(moved, 1e-6) << c.cards;
  }
}

// A critical Shields number of 0 asks for the Soulsby–Whitehouse threshold of the grain, worked
// out here from the grain size, the densities and a viscosity of 1e-6 m²/s: under a weak tide,
// whose current stays below it, no sand moves either way; under a strong one the rates are the
// same either way. The report shows the value taken.
TEST(ExplicitTransport, ZeroCriticalShieldsNumberTakesTheGrainsThreshold) {
  const double d50 = 0.15e-3, submerged = (2650.0 - 1025.0) / 1025.0;
  const double dstar = d50 * std::cbrt(static_cast<double>(9.8f) * submerged / (1e-6 * 1e-6));
  const double threshold = 0.30 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.020 * dstar));
  char written[40];
  std::snprintf(written, sizeof written, "%.17g", threshold);
  for (const double amplitude : {0.1, 1.2}) {
    std::vector<std::vector<float>> rates[2];
    for (const std::string& theta : {std::string("0"), std::string(written)}) {
      ScratchFolder folder;
      write_inlet(folder);
      folder.write("case.qlcards",
                   quenlo::testing::explicit_inlet_cards(amplitude) +
                       "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION WATANABE\n"
                       "A_COEFFICIENT_WATANABE 0.5\nSEDIMENT_GRAIN_SIZE 0.15\n"
                       "SED_TRAN_CALC_INTERVAL 60\nMORPH_UPDATE_INTERVAL 600\nDURATION_RUN 2\n"
                       "TIME_SERIES_1 3 0.5 1 2\nTRANS_OUT_TIMES_LIST 1\n"
                       "GLOBAL_TRANS_RATE_OUTPUT \"case_sol.h5\" \"Grid/Datasets/Rate\"\n"
                       "THETA_CRITICAL " +
                       theta + "\n");
      std::string output;
      ASSERT_EQ(run(folder, &output), 0) << output;
      EXPECT_NE(output.find("  Theta Critical          - 0.06"), std::string::npos) << output;
      auto& r = rates[theta == "0" ? 0 : 1];
      r = quenlo::testing::read_vector_records(folder / "case_sol.h5", "Grid/Datasets/Rate");
      ASSERT_EQ(r.size(), 3u);
      float largest = 0.0f;
      for (const auto& record : r)
        for (float q : record)
          if (q != -999.0f) largest = std::max(largest, std::abs(q));
      if (amplitude < 1.0)
        EXPECT_EQ(largest, 0.0f) << "THETA_CRITICAL " << theta;
      else
        EXPECT_GT(largest, 1e-7f) << "THETA_CRITICAL " << theta;
    }
    EXPECT_EQ(rates[0], rates[1]) << "tide " << amplitude << " m";
  }
}

// The output groups of a step are written in the order water level, velocity, transport,
// morphology: a negative NET concentration, which stops the run inside the transport group,
// leaves that step's water level and velocity in the solution file. The negative concentration
// comes from a restart file altered by hand; the stop shows the cell's value and share.
TEST(ExplicitTransport, NegativeConcentrationStopKeepsTheStepsLevelAndVelocity) {
  ScratchFolder folder;
  write_inlet(folder);
  folder.write("case.qlcards", flow_cards + sediment_cards + "DURATION_RUN 1\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  ASSERT_TRUE(quenlo::testing::fill_dataset(folder / "AUTO_HOTSTART.H5",
                                            "HotstartInfo/NET.CONC/Values", -0.25));
  // Restarted at the last record (1 h), with a sediment step in every step of 5 s; the second
  // step, at 1 h 5 s, is due in all three groups and sees the restored concentration.
  folder.write("case.qlcards",
               flow_cards + sediment_cards +
                   "DURATION_RUN 0.01\nSED_TRAN_CALC_INTERVAL 5\n"
                   "INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n"
                   "TIME_SERIES_1 1 1.0013888889\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
                   "TRANS_OUT_TIMES_LIST 1\n"
                   "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"Grid/Datasets/WSE\"\n"
                   "GLOBAL_VELOCITY_OUTPUT \"case_sol.h5\" \"Grid/Datasets/Velocity\"\n");
  ASSERT_EQ(run(folder, &output), 1) << output;
  EXPECT_NE(output.find(" -0.25 "), std::string::npos) << output;
  std::vector<double> times;
  const auto level =
      quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Grid/Datasets/WSE", times);
  ASSERT_EQ(level.size(), 1u);
  EXPECT_NEAR(times[0], 1.0013888889, 1e-9);
  EXPECT_EQ(
      quenlo::testing::read_vector_records(folder / "case_sol.h5", "Grid/Datasets/Velocity").size(),
      1u);
  VxScopedFile f;
  VxScopedGroup concentration;
  ASSERT_GE(VX_OPEN_FILE((folder / "case_sol.h5").string(), true, f.reset()), 0);
  EXPECT_LT(VX_OPEN_GROUP(f.id(), "Datasets/Simulation/concentration", concentration.reset()), 0);
}

// The non-equilibrium model refuses silt finer than 0.065 mm anywhere on the grid.
TEST(ExplicitTransport, NetRefusesGrainsFinerThanItsFormulasHold) {
  ScratchFolder folder;
  write_inlet(folder);
  quenlo::testing::append_uniform_dataset(folder / "case_grid.h5", "Grid/Datasets/D50", 60, 1,
                                          {0.05f}, {0.0});
  folder.write("case.qlcards", inlet_cards +
                                   "DURATION_RUN 1\n"
                                   "D50_DATASET \"case_grid.h5\" \"Grid/Datasets/D50\"\n");
  std::string output;
  EXPECT_EQ(run(folder, &output), 1) << output;
  EXPECT_NE(output.find("ERROR: D50 IMPROPERLY SET, CHECK QUENLO-DIAG.TXT"), std::string::npos)
      << output;
  EXPECT_NE(folder.read("QUENLO_DIAG.TXT").find("D50 should not be < 0.065, cannot continue"),
            std::string::npos);
}

// The required cards of a formulation are those of the card file: WATANABE without its two
// coefficients stops with status 1 whether or not a cohesive card file lies beside it, while a
// complete card file with that file beside it runs the cohesive formulation.
TEST(ExplicitTransport, MissingCardsAreRefusedAlsoBesideACohesiveFile) {
  const std::string sediment =
      "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION WATANABE\n"
      "SEDIMENT_GRAIN_SIZE 0.15\nDURATION_RUN 0.2\nAUTO_HOT_START_INTERVAL 0.1\n";
  const std::string coefficients = "A_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n";
  const struct {
    std::string cards;
    bool cohesive_file;
    int status;
  } cases[] = {{sediment, false, 1}, {sediment, true, 1}, {sediment + coefficients, true, 0}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    write_inlet(folder);
    folder.write("case.qlcards", flow_cards + c.cards);
    if (c.cohesive_file)
      folder.write("cohesive_transport.qlcards",
                   "COHESIVE_E 0.5\nCOHESIVE_TCRIT_EROSION 0.001\n"
                   "COHESIVE_TCRIT_DEPOSITION 0.0005\nEND_PARAMETERS\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), c.status) << output;
    const std::string diagnostic = folder.read("QUENLO_DIAG.TXT");
    if (c.status == 1) {
      // The stop pauses on the console only, and its wait ends with the empty input.
      EXPECT_NE(output.find("ERROR: MISSING CARD - A_COEFFICIENT_WATANABE\n"
                            "ERROR: MISSING CARD - THETA_CRITICAL\n"
                            "ERROR READING IN CONTROL FILE\n"
                            "CORRECT ALL \"ERROR:\" STATEMENTS BEFORE RESTARTING\n"
                            " \n"
                            " ERROR: See QUENLO_DIAG.TXT\n"
                            " Press <RETURN> to continue...\n"),
                std::string::npos)
          << output;
      EXPECT_NE(diagnostic.find("ERROR READING IN CONTROL FILE\n"
                                "CORRECT ALL \"ERROR:\" STATEMENTS BEFORE RESTARTING\n"),
                std::string::npos);
      EXPECT_EQ(diagnostic.find("See QUENLO_DIAG"), std::string::npos) << diagnostic;
      EXPECT_EQ(diagnostic.find("Press <RETURN>"), std::string::npos) << diagnostic;
      EXPECT_EQ(output.find("SUCCESS:"), std::string::npos);
      continue;
    }
    EXPECT_NE(diagnostic.find("found and read in cohesive input file"), std::string::npos);
    EXPECT_NE(output.find("  Cohesive Sediment Transport"), std::string::npos) << output;
    std::vector<double> times;
    const auto mud = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                          "HotstartInfo/COHES.CONC", times);
    ASSERT_FALSE(mud.empty());
    EXPECT_GT(*std::max_element(mud.back().begin(), mud.back().end()), 0.0f);
  }
}

// The largest difference between two lists of records, over the largest magnitude in the second.
double relative_difference(const std::vector<std::vector<float>>& a,
                           const std::vector<std::vector<float>>& b) {
  EXPECT_EQ(a.size(), b.size());
  double worst = 0.0, largest = 0.0;
  for (std::size_t r = 0; r < std::min(a.size(), b.size()); ++r) {
    EXPECT_EQ(a[r].size(), b[r].size());
    for (std::size_t k = 0; k < std::min(a[r].size(), b[r].size()); ++k) {
      worst = std::max(worst, std::abs(static_cast<double>(a[r][k]) - b[r][k]));
      largest = std::max(largest, std::abs(static_cast<double>(b[r][k])));
    }
  }
  return largest > 0.0 ? worst / largest : worst;
}

bool has_dataset(const std::filesystem::path& file, const std::string& path) {
  VxScopedFile f;
  VxScopedGroup g;
  return VX_OPEN_FILE(file.string(), true, f.reset()) >= 0 &&
         VX_OPEN_GROUP(f.id(), path, g.reset()) >= 0;
}

// The last formulation named decides, also after NET, whose other settings stay: NET followed
// by WATANABE, by the cohesive cards or by WATANABE in the advanced-options file runs, reports and
// writes what the later formulation alone does with NET's mixing coefficients; NETOVERRIDE ON
// holds NET whatever follows it.
TEST(ExplicitTransport, TheLastFormulationCardDecides) {
  const std::string base =
      flow_cards +
      "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.15\nSED_TRAN_CALC_INTERVAL 60\n"
      "MORPH_UPDATE_INTERVAL 600\nDURATION_RUN 1\nTIME_SERIES_1 2 0.5 1\n"
      "TRANS_OUT_TIMES_LIST 1\nGLOBAL_TRANS_RATE_OUTPUT \"case_sol.h5\" \"Datasets/rate\"\n"
      "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n";
  const std::string net = "SED_TRAN_FORMULATION NET\n";
  const std::string net_mixing =
      "EDDY_VISCOSITY_CONSTANT 1e-6\nEDDY_VISCOSITY_BOTTOM 0.2\nEDDY_VISCOSITY_HORIZ 0.4\n";
  const std::string watanabe =
      "SED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n";
  const std::string coefficients = "A_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n";
  const std::string mud =
      "COHESIVE_E 0.5\nCOHESIVE_TCRIT_EROSION 0.001\nCOHESIVE_TCRIT_DEPOSITION 0.0005\n"
      "COHESIVE_WS_MAX 1\nCOHESIVE_CONC_MAX 1e6\nCOHESIVE_CONC_PEAK 300\n";
  struct Run {
    std::string cards, advanced;
  };
  const struct {
    Run given, alone;
    const char* report;
  } cases[] = {
      {{net + watanabe, ""}, {net_mixing + watanabe, ""}, "  WATANABE formulation"},
      {{net + mud, ""},
       {net_mixing + "SED_TRAN_FORMULATION COHES\n" + mud, ""},
       "  Cohesive Sediment Transport"},
      {{net + coefficients, "SED_TRAN_FORMULATION WATANABE\n"},
       {net_mixing + watanabe, ""},
       "  WATANABE formulation"},
      {{"NETOVERRIDE ON\n" + watanabe + mud, ""},
       {net, ""},
       "  Non-equilibrium Sediment Transport   Lund-VARNOK capacity formulation"},
  };
  struct Result {
    std::string output;
    std::vector<std::vector<float>> bed, rate, mud;
    bool capacity = false;
  };
  const auto run_case = [](const Run& r) {
    ScratchFolder folder;
    write_inlet(folder);
    folder.write("case.qlcards", r.cards);
    if (!r.advanced.empty()) folder.write("case-NEW.QLCARDS", r.advanced);
    Result result;
    EXPECT_EQ(run(folder, &result.output), 0) << result.output;
    std::vector<double> times;
    result.bed = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                      "HotstartInfo/DEPTH", times);
    result.rate = quenlo::testing::read_vector_records(folder / "case_sol.h5", "Datasets/rate");
    if (has_dataset(folder / "AUTO_HOTSTART.H5", "HotstartInfo/COHES.CONC"))
      result.mud = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                        "HotstartInfo/COHES.CONC", times);
    result.capacity = has_dataset(folder / "case_sol.h5", "Datasets/Simulation/conc_capacity");
    return result;
  };
  for (const auto& c : cases) {
    const Result given = run_case({base + c.given.cards, c.given.advanced});
    const Result alone = run_case({base + c.alone.cards, c.alone.advanced});
    EXPECT_NE(given.output.find(std::string(c.report) + "\n"), std::string::npos) << given.output;
    EXPECT_NE(alone.output.find(std::string(c.report) + "\n"), std::string::npos) << alone.output;
    EXPECT_EQ(given.capacity, alone.capacity) << c.given.cards;
    EXPECT_EQ(given.mud.empty(), alone.mud.empty()) << c.given.cards;
    ASSERT_FALSE(alone.rate.empty());
    const double bed = relative_difference(given.bed, alone.bed);
    const double rate = relative_difference(given.rate, alone.rate);
    const double mud_conc = relative_difference(given.mud, alone.mud);
    float moving = 0.0f;  // the later formulation does move sand or mud
    for (const auto& records : {alone.rate, alone.mud})
      for (const auto& record : records)
        for (float q : record)
          if (q != -999.0f) moving = std::max(moving, std::abs(q));
    EXPECT_GT(moving, 0.0f) << c.given.cards;
    EXPECT_LT(bed, 1e-6) << c.given.cards;
    EXPECT_LT(rate, 1e-6) << c.given.cards;
    EXPECT_LT(mud_conc, 1e-6) << c.given.cards;
  }
}

// The report gives the morphology factor that acts: WATANABE, LUND_VARNOK and A-D take the larger
// load scale factor in place of MORPH_ACCEL_FACTOR, NET takes the card. For each formulation the
// cards 0, 1 and 5 give equal bed changes where the printed factors are equal, none where it is
// 0, and more where it is larger.
TEST(ExplicitTransport, ReportGivesTheMorphologyFactorThatActs) {
  const std::string base =
      flow_cards +
      "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.15\nSED_TRAN_CALC_INTERVAL 60\n"
      "MORPH_UPDATE_INTERVAL 600\nDURATION_RUN 1\nTIME_SERIES_1 2 0 1\nMORPH_OUT_TIMES_LIST 1\n"
      "GLOBAL_MORPHOLOGY_OUTPUT \"case_sol.h5\" \"Datasets/bed\"\n"
      "BED_LOAD_SCALE_FACTOR 2.5\nSUSP_LOAD_SCALE_FACTOR 1\nWATER_TEMPERATURE 15\n";
  const struct {
    const char* cards;
    double printed[3];  // for the cards 0, 1 and 5
  } formulations[] = {
      {"SED_TRAN_FORMULATION LUND_VARNOK\n", {2.5, 2.5, 2.5}},
      {"SED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n",
       {2.5, 2.5, 2.5}},
      {"SED_TRAN_FORMULATION A-D\nCONCENTRATION_PROFILE EXPONENTIAL\n", {2.5, 2.5, 2.5}},
      {"SED_TRAN_FORMULATION NET\n", {0.0, 1.0, 5.0}},
  };
  for (const auto& f : formulations) {
    std::vector<std::vector<float>> change;
    double largest[3] = {};
    for (int k = 0; k < 3; ++k) {
      ScratchFolder folder;
      write_inlet(folder);
      const char* card[] = {"0", "1", "5"};
      folder.write("case.qlcards", base + f.cards + "MORPH_ACCEL_FACTOR " + card[k] + "\n");
      std::string output;
      ASSERT_EQ(run(folder, &output), 0) << output;
      char line[64];
      std::snprintf(line, sizeof line, "  Morphology Accel. Factor - %.2f\n", f.printed[k]);
      EXPECT_NE(output.find(line), std::string::npos) << f.cards << card[k] << "\n" << output;
      std::vector<double> times;
      const auto bed =
          quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/bed", times);
      ASSERT_EQ(bed.size(), 2u);
      std::vector<float> d(bed[0].size());
      for (std::size_t p = 0; p < d.size(); ++p) {
        d[p] = bed[1][p] - bed[0][p];
        largest[k] = std::max(largest[k], std::abs(static_cast<double>(d[p])));
      }
      change.push_back(std::move(d));
    }
    for (int k = 0; k < 3; ++k) {
      if (f.printed[k] == 0.0) {
        EXPECT_EQ(largest[k], 0.0) << f.cards;
      } else {
        EXPECT_GT(largest[k], 1e-4) << f.cards;
      }
      if (k == 0) continue;
      if (f.printed[k] == f.printed[k - 1]) {
        EXPECT_EQ(change[k], change[k - 1]) << f.cards;
      } else {
        EXPECT_GT(largest[k], largest[k - 1]) << f.cards;
      }
    }
  }
}

// A restart takes the salinity timer in whole seconds: saved at 12.7 s, one step of 12.7 s
// after the restart it stands at 24.7 s, not 25.4 s.
TEST(ExplicitTransport, RestartTakesTheSalinityTimerInWholeSeconds) {
  ScratchFolder folder;
  write_inlet(folder);
  // A record after every step of 12.7 s; the salinity waits 1000 s, so its timer only grows.
  const std::string cards = flow_cards + salinity_cards +
                            "HYDRO_TIMESTEP 12.7\nSALINITY_CALC_INTERVAL 1000\n"
                            "AUTO_HOT_START_INTERVAL 0.0035277777777777777\nDURATION_RUN 0.004\n";
  folder.write("case.qlcards", cards);
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  folder.write("case.qlcards", cards + "INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto parms = quenlo::testing::read_scalar_records(folder / "AUTO_HOTSTART.H5",
                                                          "HotstartInfo/PARMS", times);
  ASSERT_EQ(times, (std::vector<double>{12.7, 25.4}));
  EXPECT_FLOAT_EQ(parms[0].back(), 12.7f);
  EXPECT_FLOAT_EQ(parms[1].back(), 24.7f);
}

// Salt over a rubble mound: still water in a closed basin keeps 30 ppt everywhere, also over
// the mound whose raised bed holds less water than the depth it replaced.
TEST(ExplicitTransport, SalinityOverARubbleMoundKeepsItsValue) {
  ScratchFolder folder;
  quenlo::testing::ExplicitGrid g{.nx = 6, .ny = 3, .size = 100.0};
  g.types.assign(18, 1);
  g.manning.assign(18, 0.025f);
  g.depth.assign(18, 3.0f);
  quenlo::testing::write_explicit_grid(folder / "case_grid.h5", g);
  folder.write("case.qlcards", R"(QUENLO_PARAMETERS 3.5
GRID_FILE "case_grid.h5"
BATHYMETRY_DATASET "case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
HYDRO_TIMESTEP 5
DURATION_RUN 0.25
STRUCT_RM 1 9
STRUCT_RM_BASE 1.0
CALC_SALINITY ON
SALINITY_IC 30.0
TIME_SERIES_1 1 0.25
GLOBAL_WATER_LEVEL_OUTPUT "case_sol.h5" "Datasets/elev"
GLBL_SALT_CONC_OUTPUT "Datasets/salinity"
WSE_OUT_TIMES_LIST 1
)");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto salt =
      quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/salinity", times);
  ASSERT_EQ(salt.size(), 1u);
  for (float v : salt.back()) EXPECT_NEAR(v, 30.0f, 1e-3f);
}

}  // namespace

namespace {

// The cards of a grid file written by write_explicit_grid, and of the salinity written at the
// times of the first list.
const char* grid_cards = R"(QUENLO_PARAMETERS 3.5
GRID_FILE "case_grid.h5"
BATHYMETRY_DATASET "case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
)";
const char* salinity_output = R"(GLOBAL_WATER_LEVEL_OUTPUT "case_sol.h5" "Datasets/elev"
GLBL_SALT_CONC_OUTPUT "Datasets/salinity"
WSE_OUT_TIMES_LIST 1
)";

// A basin of 20 × 3 cells of 100 m, 2 m deep at 20 ppt, with a salinity series that starts at 1 h
// (10 ppt) and rises to 30 ppt at 2 h on its east column, a water-level string, or on a river
// into its west column. Before 1 h the series holds 10 ppt: the level string's cells hold it at
// still water, the flood of a rising level carries it in, and so does the river; no cell ever
// leaves 10 to 20 ppt in the first hour.
TEST(ExplicitTransport, SalinitySeriesHoldsItsFirstValueBeforeItsFirstTime) {
  const std::pair<std::string, std::vector<float>> series[] = {{"Sal_Times", {1.0f, 2.0f}},
                                                               {"Salinity", {10.0f, 30.0f}}};
  const struct {
    const char* name;
    float rise;  // of the level string in the first hour, m
    bool river;  // the series is the river's; the level string holds the initial salinity
  } cases[] = {{"level string at still water", 0.0f, false},
               {"flooding level string", 0.3f, false},
               {"river", 0.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    quenlo::testing::ExplicitGrid g{.nx = 20, .ny = 3};
    g.types.assign(60, 1);
    g.depth.assign(60, 2.0f);
    g.manning.assign(60, 0.025f);
    quenlo::testing::write_explicit_grid(folder / "case_grid.h5", g);
    quenlo::testing::ParameterGroup east{
        .group = "Strings/East",
        .ids = {20, 40, 60},
        .properties = {{"Times", {0.0f, 1.0f, 2.0f}}, {"WaterLevel", {0.0f, c.rise, c.rise}}}};
    quenlo::testing::ParameterGroup west{
        .group = "Strings/West",
        .ids = {1, 21, 41},
        .properties = {{"Times", {0.0f, 2.0f}}, {"Flow", {60.0f, 60.0f}}}};
    auto& with_series = (c.river ? west : east).properties;
    with_series.insert(with_series.end(), std::begin(series), std::end(series));
    quenlo::testing::write_parameter_file(folder / "case_mp.h5", {east, west});
    folder.write("case.qlcards", std::string(grid_cards) + salinity_output +
                                     R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/East"
HYDRO_TIMESTEP 5
DURATION_RAMP 0
DURATION_RUN 1
CALC_SALINITY ON
SALINITY_IC 20
TIME_SERIES_1 4 0.0 0.25 0.5 1.0
)" + (c.river ? "QDRIVER_CELLSTRING \"case_mp.h5\" \"Strings/West\"\n" : ""));
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << output;
    std::vector<double> times;
    const auto salt =
        quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/salinity", times);
    ASSERT_EQ(times, (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
    float least = 20.0f;
    for (std::size_t t = 1; t < salt.size(); ++t) {
      for (const std::size_t string_cell : {19u, 39u, 59u})
        EXPECT_FLOAT_EQ(salt[t][string_cell], c.river ? 20.0f : 10.0f) << times[t] << " h";
      for (std::size_t p = 0; p < salt[t].size(); ++p) {
        EXPECT_GE(salt[t][p], 10.0f - 1e-4f) << times[t] << " h, position " << p + 1;
        EXPECT_LE(salt[t][p], 20.0f + 1e-4f) << times[t] << " h, position " << p + 1;
        if (p % 20 != 19) least = std::min(least, salt[t][p]);
      }
    }
    // The flood and the river carry the series' salt into the basin; still water keeps it at the
    // string.
    if (c.rise > 0.0f || c.river) {
      EXPECT_LT(least, 19.0f);
    }
  }
}

}  // namespace

namespace {

// A river of 1 m²/s at 5 ppt along 20 cells of 100 m, 2 m deep, into a fixed level; the water
// starts at 30 ppt.
void write_salt_river(const ScratchFolder& folder) {
  constexpr int length = 20;
  quenlo::testing::ExplicitGrid g{.nx = length, .ny = 1};
  g.types.assign(length, 1);
  g.depth.assign(length, 2.0f);
  g.manning.assign(length, 0.025f);
  quenlo::testing::write_explicit_grid(folder / "case_grid.h5", g);
  quenlo::testing::write_parameter_file(
      folder / "case_mp.h5",
      {{.group = "Strings/Outlet",
        .ids = {length},
        .properties = {{"Times", {0.0f, 4.0f}}, {"WaterLevel", {0.0f, 0.0f}}}},
       {.group = "Strings/River",
        .ids = {1},
        .properties = {{"Times", {0.0f, 4.0f}},
                       {"Flow", {100.0f, 100.0f}},
                       {"Sal_Times", {0.0f, 4.0f}},
                       {"Salinity", {5.0f, 5.0f}}}}});
}

// Carried at once over an interval in which the water crosses two cells, an explicit transport
// runs away. The run stops with an ERROR naming the field, the step and its time, whichever card
// sets the interval (the sediment interval sets the salinity one too, with a WARNING); for
// salinity, cohesive mud and the total load alike. Every record written keeps the salinity within
// the 5 to 30 ppt of the river and the sea.
TEST(ExplicitTransport, ARunawayTransportStopsTheRun) {
  const std::string lund =
      "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION LUND_VARNOK\nWATER_TEMPERATURE 15\n"
      "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\nSEDIMENT_GRAIN_SIZE 0.15\n"
      "MORPH_UPDATE_INTERVAL 900\n";
  const std::string cohesive =
      "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION COHES\nCOHESIVE_E 0.5\n"
      "COHESIVE_TCRIT_EROSION 0.05\nCOHESIVE_TCRIT_DEPOSITION 0.02\nSEDIMENT_GRAIN_SIZE 0.15\n"
      "MORPH_UPDATE_INTERVAL 900\n";
  std::string net = sediment_cards;
  net.replace(net.find("SED_TRAN_CALC_INTERVAL 60"), 25, "SED_TRAN_CALC_INTERVAL 450");
  const struct {
    std::string cards;
    const char* field;  // named by the ERROR; none when the run ends well
    bool warns;         // of the salinity interval that the sediment card sets
  } cases[] = {
      {lund + "SED_TRAN_CALC_INTERVAL 450\n", "salinity", true},
      {"SALINITY_CALC_INTERVAL 450\n", "salinity", false},
      {"SALINITY_CALC_INTERVAL 300\n", "salinity", false},
      {lund + "SED_TRAN_CALC_INTERVAL 450\nSALINITY_CALC_INTERVAL 50\n", nullptr, false},
      {cohesive + "SED_TRAN_CALC_INTERVAL 450\nSALINITY_CALC_INTERVAL 0\n",
       "cohesive concentration", false},
      {net + "SALINITY_CALC_INTERVAL 0\n", "total-load concentration", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    ScratchFolder folder;
    write_salt_river(folder);
    folder.write("case.qlcards", std::string(grid_cards) + salinity_output +
                                     R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/Outlet"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
HYDRO_TIMESTEP 10
DURATION_RUN 3
CALC_SALINITY ON
SALINITY_IC 30
TIME_SERIES_1 4 0.0 1.0 2.0 3.0
)" + c.cards);
    std::string output;
    const int status = run(folder, &output);
    EXPECT_EQ(output.find("WARNING: case.qlcards, line ") != std::string::npos &&
                  output.find(": SED_TRAN_CALC_INTERVAL also sets the salinity interval, to 450 "
                              "s") != std::string::npos,
              c.warns)
        << output;
    std::vector<double> times;
    for (const auto& record :
         quenlo::testing::read_scalar_records(folder / "case_sol.h5", "Datasets/salinity", times))
      for (float s : record) {  // a bed change moves it slightly: the volume under the salt
        EXPECT_GE(s, 5.0f - 0.01f);
        EXPECT_LE(s, 30.0f + 0.01f);
      }
    if (!c.field) {
      EXPECT_EQ(status, 0) << output;
      EXPECT_EQ(times.size(), 4u);
      continue;
    }
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find(std::string("ERROR: the ") + c.field + " ran away at step "),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("SUCCESS"), std::string::npos) << output;
  }
}

}  // namespace
