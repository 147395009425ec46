// The wave model's inputs: simulation names, options, depth grid, orientation map and the
// discrete boundary spectrum.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/error.hpp"

#include "scratch.hpp"
#include "wave/input/cell_fields.hpp"
#include "wave/input/condition_input.hpp"
#include "wave/input/depth_grid.hpp"
#include "wave/input/normalize.hpp"
#include "wave/input/options.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/input/spectrum.hpp"
#include "wave/input/structures.hpp"
#include "wave/run/orientation.hpp"

namespace quenlo::wave {
namespace {

using quenlo::testing::ScratchFolder;

TEST(WaveSimFile, NamesAreTakenRelativeToTheSimulationFolder) {
  ScratchFolder folder;
  const auto sim = folder.write("bay.sim",
                                "QUENLO    100.0 200.0 30.0\n"
                                "DEP   grid/bay.dep\n"
                                "ETA   tide.dat\n"
                                "SUR   surge.dat\n"
                                "dep   ignored.dep\n"
                                "SPEC  bay.eng\n");
  WaveModel model;
  READ_SIM_FILE(sim.string(), model);
  const std::string dir = sim.parent_path().string() + "/";
  EXPECT_EQ(model.files[slot_depth], dir + "bay.dep");
  EXPECT_EQ(model.files[slot_spectra], dir + "bay.eng");
  EXPECT_EQ(model.files[slot_water_level], dir + "surge.dat");
  EXPECT_EQ(model.files[slot_vexa], dir + "bay_out.h5");
  EXPECT_EQ(model.files[slot_selected], "selhts.out");
  EXPECT_FLOAT_EQ(model.grid.wave_angle, 30.0f);
  EXPECT_TRUE(is_cycle_name("runs/bay2swsteer.sim"));
  EXPECT_FALSE(is_cycle_name("runs/bay.sim"));
}

// A first line that does not place the grid keeps every default in the working folder, not in
// the simulation file's; a model keyword that is not known keeps them in the simulation's folder.
TEST(WaveSimFile, FirstLinesWithoutPlacementKeepTheDefaultsInTheWorkingFolder) {
  struct Case {
    std::string first_line;
    bool in_sim_folder;
  };
  const Case cases[] = {{"\n", false},
                        {"QUENLO\n", false},
                        {"QUENLO    100.0 200.0\n", false},
                        {"QUENLO    100.0 north 30.0\n", false},
                        {"OTHER     100.0 200.0 30.0\n", true}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    const auto sim = folder.write("bay.sim", c.first_line + "DEP   bay.dep\nSPEC  bay.eng\n");
    WaveModel model;
    READ_SIM_FILE(sim.string(), model);
    const std::string dir = c.in_sim_folder ? sim.parent_path().string() + "/" : "";
    EXPECT_EQ(model.files[slot_depth], dir + "dep.in") << c.first_line;
    EXPECT_EQ(model.files[slot_spectra], dir + "spec.in") << c.first_line;
    EXPECT_EQ(model.files[slot_options], dir + "options.std") << c.first_line;
    EXPECT_EQ(model.files[slot_vexa], dir + (c.in_sim_folder ? "bay_out.h5" : "quenlo-wave_out.h5"))
        << c.first_line;
    EXPECT_EQ(model.files[slot_selected], "selhts.out") << c.first_line;
    EXPECT_EQ(model.grid.wave_angle, c.in_sim_folder ? 30.0f : 0.0f) << c.first_line;
  }
}

// Reads an options file of the given text and returns the options.
WaveOptions options_of(const std::string& text) {
  ScratchFolder folder;
  WaveModel model;
  model.open.options.emplace(folder.write("options.std", text));
  READ_WAVE_OPTIONS(WaveRunContext{}, model);
  return model.options;
}

TEST(WaveOptions, KeywordAndPositionalForms) {
  const WaveOptions k = options_of("0.8 !ark\n1 !iarkr\n1 !iprp !icur\n6 !akap\n3 !ibreak\n");
  EXPECT_FLOAT_EQ(k.ark, 0.8f);
  EXPECT_EQ(k.iarkr, 1);
  EXPECT_EQ(k.iark, 0);
  EXPECT_EQ(k.iprp, 1);
  EXPECT_EQ(k.icur, 0);
  EXPECT_FLOAT_EQ(k.akap, 4.0f);  // limited
  EXPECT_EQ(k.ibk, 3);
  const WaveOptions p = options_of("0 1 0\n");
  EXPECT_EQ(p.iprp, 0);
  EXPECT_EQ(p.icur, 1);
  EXPECT_FLOAT_EQ(p.arkr, 0.3f);
  EXPECT_THROW(options_of("!irs 1\n"), FatalError);
}

TEST(WaveDepthGrid, ClampsAndStatistics) {
  ScratchFolder folder;
  WaveModel model;
  model.files[slot_depth] =
      folder.write("dep.in", "3 3 25 50\n 1 2 3\n 4 5 6\n 12 -35 0.005\n").string();
  model.files[slot_water_level] = (folder / "none.in").string();
  READ_DEPTH_GRID(WaveRunContext{}, model);
  EXPECT_EQ(model.grid.wave_ni, 3);
  EXPECT_FLOAT_EQ(model.input.wave_depth(2, 1), -20.0f);  // bottom row is the last line
  EXPECT_FLOAT_EQ(model.input.wave_depth(3, 1), 0.005f);
  EXPECT_FLOAT_EQ(model.grid.boundary_height_cap, 0.78f * 12.0f);
  EXPECT_FLOAT_EQ(model.grid.wave_cell_dy(2), 50.0f);
  EXPECT_FLOAT_EQ(model.grid.calm_height_limit, 0.05f);

  // 2500 cells along an index are allowed; one more stops before any row is read.
  for (const char* header : {"2500 3 25\n", "3 2501 25\n"}) {
    WaveModel big;
    big.files[slot_depth] = folder.write("big.in", header).string();
    big.files[slot_water_level] = (folder / "none.in").string();
    try {
      READ_DEPTH_GRID(WaveRunContext{}, big);
      ADD_FAILURE() << header;
    } catch (const FatalError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find("too large") != std::string::npos, header[0] == '3') << what;
    }
  }
}

// Each depth row starts on a line of its own and may run on over further lines; what follows its
// ni values on its last line is passed over.
TEST(WaveDepthGrid, RowsAreRecordsOfTheirOwn) {
  for (const char* rows : {" 1 2 3\n 4 5 6\n 7 8 9\n", " 1 2 3 0\n 4 5 6 row 2\n 7 8 9 !\n",
                           " 1 2\n 3\n 4 5 6 7 8 9\n 7 8 9\n"}) {
    ScratchFolder folder;
    WaveModel model;
    model.files[slot_depth] = folder.write("dep.in", std::string("3 3 25\n") + rows).string();
    model.files[slot_water_level] = (folder / "none.in").string();
    READ_DEPTH_GRID(WaveRunContext{}, model);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(model.input.wave_depth(i, j), static_cast<float>(3 * (3 - j) + i)) << rows;
  }
}

// Listed cell widths after dy = 999: a width that is not a number, or a column list cut short,
// gives square cells with a message; a file that ends inside the row widths is cut.
TEST(WaveDepthGrid, ListedWidthsFallBackOrStop) {
  struct Case {
    const char* widths;
    float dx2, dy2;  // the second column and row widths, m
    bool stops;
  };
  const Case cases[] = {
      {"10 20 30\n40 50 60\n", 20.0f, 50.0f, false},
      {"10 2O 30\n40 50 60\n", 25.0f, 25.0f, false},
      {"10 20 30 35\n40 50 60 x\n", 20.0f, 50.0f, false},
      {"10 20 30\n40 5O 60\n", 25.0f, 25.0f, false},
      {"10 20\n", 25.0f, 25.0f, false},
      {"10 20 30\n40 50\n", 0.0f, 0.0f, true},
  };
  for (const Case& k : cases) {
    ScratchFolder folder;
    WaveModel model;
    model.files[slot_depth] =
        folder.write("dep.in", std::string("3 3 25 999\n 1 2 3\n 4 5 6 0\n 7 8 9\n") + k.widths)
            .string();
    model.files[slot_water_level] = (folder / "none.in").string();
    if (k.stops) {
      try {
        READ_DEPTH_GRID(WaveRunContext{}, model);
        ADD_FAILURE() << k.widths;
      } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("ends inside the row widths"), std::string::npos)
            << e.what();
      }
      continue;
    }
    READ_DEPTH_GRID(WaveRunContext{}, model);
    EXPECT_FLOAT_EQ(model.grid.wave_cell_dx(2), k.dx2) << k.widths;
    EXPECT_FLOAT_EQ(model.grid.wave_cell_dy(2), k.dy2) << k.widths;
  }
}

TEST(WaveOrientation, MapAndInverseAgreeInEveryState) {
  for (int imod = 0; imod < 4; ++imod) {
    const CellMap map{imod, 100, 50};
    for (auto [i, j] : {std::pair{1, 1}, std::pair{100, 1}, std::pair{37, 50}}) {
      int iw = 0, jw = 0, ib = 0, jb = 0;
      map.to_work(i, j, iw, jw);
      map.to_grid(iw, jw, ib, jb);
      EXPECT_EQ(ib, i);
      EXPECT_EQ(jb, j);
    }
  }
  int iw = 0, jw = 0;
  CellMap{1, 100, 50}.to_work(100, 1, iw, jw);
  EXPECT_EQ(iw, 1);
  EXPECT_EQ(jw, 1);
}

// A calm single-peaked swell: grouping by three keeps the energy, the inflation doubles it.
TEST(WaveNormalisation, GroupsByThreeAndInflatesAPeakedSwell) {
  WaveModel model;
  WaveCondition& c = model.condition;
  SpectralGrid& s = model.spectral;
  size_condition_spectrum(model);
  s.wave_nf_work = 20;
  s.wave_nd = s.wave_nd_work = 35;
  s.wave_dtheta = 5.0f * degrees_to_radians;
  for (int k = 1; k <= 20; ++k) s.work_frequencies(k) = 0.05f + 0.01f * static_cast<float>(k);
  frequency_widths(s.work_frequencies, 20, s.freq_width);
  c.input_spectrum(8, 18) = 1.0f;
  model.march.input_hs = 1.0f;
  NORMALIZE_SPECTRUM(WaveRunContext{}, model);
  double e = 0;
  for (int k = 1; k <= s.wave_nf_work; ++k) e += static_cast<double>(c.input_spectrum(k, 18));
  EXPECT_LT(s.wave_nf_work, 20);
  EXPECT_NEAR(model.march.hs_inflation_factor, std::sqrt(8.0f), 1e-3);
  // Energy kept: the bin energy equals density x width x bin width, inflated twice.
  EXPECT_NEAR(e, 2.0 * 0.01 * 5.0 * static_cast<double>(degrees_to_radians), 1e-6);
}

// Each structure kind edits the depth or joins its list as its record says.
TEST(WaveStructures, KindsEditDepthsAndFillTheirLists) {
  ScratchFolder folder;
  WaveModel model;
  model.grid.wave_ni = model.grid.wave_nj = 6;
  model.input.wave_depth.resize(6, 6);
  model.input.wave_depth.fill(4.0f);
  model.input.wave_depth(5, 5) = 1.5f;
  model.input.wave_depth(6, 6) = 5.0f;
  model.input.water_level.resize(6, 6);
  model.input.water_level(6, 6) = 0.3f;
  model.input.water_level(2, 1) = 0.2f;
  model.input.water_level(3, 1) = 0.5f;
  model.files[slot_structures] = folder
                                     .write("bay.struct",
                                            "8\n1 1\n2 1 1 2.5\n3 1 2 3\n4 1 2 -1\n"
                                            "5 5 3 2\n4 4 3 2\n3 3 6 6\n6 6 4\n")
                                     .string();
  OPEN_STRUCTURES_FILE(WaveRunContext{}, model);
  READ_STRUCTURES(WaveRunContext{}, model);
  const auto& d = model.input.wave_depth;
  const WaveStructures& s = model.structures;
  EXPECT_FLOAT_EQ(d(1, 1), -10.0f);  // two numbers: land
  // Reef depths and run-up crests stand on the datum, under the water level.
  EXPECT_FLOAT_EQ(d(2, 1), 2.5f + 0.2f);
  EXPECT_FLOAT_EQ(d(3, 1), 0.5f - 3.0f);
  EXPECT_FLOAT_EQ(d(4, 1), 4.0f);
  ASSERT_EQ(s.runup_cells.size(), 2u);
  EXPECT_FLOAT_EQ(s.runup_cells[1].elevation, -4.0f);
  ASSERT_EQ(s.breakwater_cells.size(), 2u);  // the draft deeper than the water is dropped
  EXPECT_EQ(s.breakwater_cells[0].i, 4);
  EXPECT_FLOAT_EQ(d(3, 3), 6.0f);
  EXPECT_FLOAT_EQ(s.breakwater_cells[1].prior_depth, 4.0f);
  ASSERT_EQ(s.mound_cells.size(), 1u);
  EXPECT_FLOAT_EQ(s.mound_cells[0].crest, 0.3f - 5.0f);
  EXPECT_EQ(model.options.irs, 2);  // run-up cells switch on the run-up exchange
  // An empty structures file is no structures file, and nothing is created for a missing one.
  WaveModel empty;
  empty.files[slot_structures] = folder.write("empty.struct", "\n").string();
  OPEN_STRUCTURES_FILE(WaveRunContext{}, empty);
  EXPECT_FALSE(empty.open.structures);
  empty.files[slot_structures] = (folder / "missing.struct").string();
  OPEN_STRUCTURES_FILE(WaveRunContext{}, empty);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.struct"));
}

// A structures file cut short keeps the records it holds and says so; one whose count cannot be
// read gives no structure cells. Either way the run goes on, with a WARNING naming the line.
TEST(WaveStructures, AFaultyCountOrACutFileIsToldAndPassedOver) {
  const struct {
    const char* text;
    std::size_t land_cells;
    const char* warning;
  } cases[] = {{"3\n1 1\n2 2\n", 2, "WARNING: bay.struct, line 3: the file ends after 2 of its 3"},
               {"three\n1 1\n2 2\n", 0, "WARNING: bay.struct, line 1: the structure count needs"},
               {"-1\n1 1\n", 0, "WARNING: bay.struct, line 1: the structure count is -1"},
               {"2 cells\n1 1\n2 2\n", 2, nullptr}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    WaveModel model;
    model.grid.wave_ni = model.grid.wave_nj = 4;
    model.input.wave_depth.resize(4, 4, 3.0f);
    model.input.water_level.resize(4, 4);
    model.files[slot_structures] = folder.write("bay.struct", c.text).string();
    OPEN_STRUCTURES_FILE(WaveRunContext{}, model);
    ::testing::internal::CaptureStdout();
    READ_STRUCTURES(WaveRunContext{}, model);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(model.structures.land_feature_cells.size(), c.land_cells) << c.text;
    EXPECT_EQ(printed.find("WARNING") != std::string::npos, c.warning != nullptr) << printed;
    if (c.warning) {
      EXPECT_NE(printed.find(c.warning), std::string::npos) << printed;
    }
  }
}

// Reflection rows are records like the depth rows; a mud file whose header cannot be read
// switches the mud off with a WARNING instead of stopping the run, and a matching one keeps it on.
TEST(WaveFieldFiles, ReflectionRowsAndTheMudHeader) {
  const struct {
    const char* mud;
    bool mud_on;
  } cases[] = {{"3 3 25 mud\n", true}, {"3 3 x\n", false}, {"", false}, {"3 3\n", false}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    WaveModel model;
    model.grid.wave_ni = model.grid.wave_nj = 3;
    model.grid.wave_cell_size = 25.0f;
    model.options.iark = 2;
    model.files[slot_fwd_refl] =
        folder.write("forward.dat", "3 3 25\n 0.1 0.2 0.3 1\n 0.4 0.5\n 0.6\n 0.7 0.8 0.9 x\n")
            .string();
    model.files[slot_bwd_refl] = (folder / "none.dat").string();
    model.files[slot_friction] = (folder / "none.dat").string();
    model.files[slot_mud] = folder.write("mud.dat", c.mud).string();
    model.open.options.emplace(folder.write("options.std", "\n"));
    ::testing::internal::CaptureStdout();
    READ_FIELD_FILES(WaveRunContext{}, model);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(model.input.fwd_refl_field(1, 2), 0.4f);
    EXPECT_FLOAT_EQ(model.input.fwd_refl_field(3, 1), 0.9f);
    EXPECT_EQ(model.input.mud_file_on, c.mud_on) << c.mud;
    EXPECT_EQ(model.options.imud, c.mud_on ? 0 : 1) << c.mud;
    EXPECT_EQ(printed.find("WARNING: mud.dat, line 1: ") != std::string::npos, !c.mud_on)
        << printed;
  }
}

// A uniform Manning-type friction over a 1 m sea becomes a depth-dependent friction factor.
TEST(WaveFriction, UniformCoefficientWithTheDepthConversion) {
  WaveModel model;
  model.options.ibf = 1;
  model.options.bf = 0.1f;
  model.march.input_hs = 1.0f;
  model.grid.wave_ni = model.grid.wave_nj = 3;
  MarchGrid& w = model.work;
  w.work_ni = w.work_nj = 3;
  w.work_depth.resize(3, 3);
  w.work_depth.fill(8.0f);
  w.friction_field.resize(3, 3);
  w.mud_field.resize(3, 3);
  model.extras.fwd_refl_field.resize(3, 3);
  model.extras.bwd_refl_field.resize(3, 3);
  FRICTION_MUD_FIELDS(model);
  EXPECT_EQ(model.options.ibf, 3);
  EXPECT_NEAR(w.friction_field(2, 2), 0.005f, 1e-6);
  model.options.ibf = 0;
  model.options.bf = 0.0f;
  FRICTION_MUD_FIELDS(model);
  EXPECT_FLOAT_EQ(model.extras.friction_max, 0.001f);  // the floor holds with friction off

  // A friction file is read into the cells; one holding a value that is not a number, or cut
  // short, gives the uniform coefficient instead.
  ScratchFolder folder;
  model.options.ibf = 2;
  model.options.bf = 0.05f;
  model.input.friction_file_on = true;
  for (const auto& [rows, middle] : {std::pair{"0.1 0.1 0.1\n0.1 0.2 0.1\n0.1 0.1 0.1\n", 0.2f},
                                     std::pair{"0.1 0.1 0.1 9\n0.1 0.2 0.1 9\n0.1 0.1 0.1\n", 0.2f},
                                     std::pair{"0.1 0.1\n0.1\n0.1 0.2 0.1\n0.1 0.1 0.1\n", 0.2f},
                                     std::pair{"0.1 0.1 0.1\n0.1 x 0.1\n0.1 0.1 0.1\n", 0.05f},
                                     std::pair{"0.1 0.1 0.1\n0.1 0.2 0.1\n", 0.05f}}) {
    model.files[slot_friction] = folder.write("friction.dat", std::string("3 3\n") + rows).string();
    FRICTION_MUD_FIELDS(model);
    EXPECT_FLOAT_EQ(w.friction_field(2, 2), middle) << rows;
  }
}

}  // namespace
}  // namespace quenlo::wave

namespace quenlo::wave {
namespace {

// Later conditions take the water-level file's next field, lay the structures over it again,
// and hold the last field once the file is used up.
TEST(WaveConditionDepth, LaterConditionsTakeTheNextWaterLevel) {
  ScratchFolder folder;
  WaveModel model;
  model.grid.wave_ni = model.grid.wave_nj = 3;
  WaveInputFields& in = model.input;
  in.still_depth.resize(3, 3, 5.0f);
  in.wave_depth.resize(3, 3, 5.0f);
  in.water_level.resize(3, 3);
  model.structures.breakwater_cells.push_back({2, 2, 6.0f, 7, 5.0f});  // 6 m without it
  model.structures.land_feature_cells.push_back({3, 1, 2.0f});         // a reef 2 m down
  model.structures.runup_cells.push_back({1, 1, 1.5f, true});          // a crest 1.5 m up
  model.loop.eta_file_on = true;
  model.open.water_level.emplace(folder.write(
      "eta.in", "2\n 0.5 0.5 0.5\n 0.5 0.5 0.5\n 0.5 0.5 0.5\n3\n 1 1 1\n 1 999 1\n 1 1 1\n"));
  const WaveRunContext run;
  const struct {
    int condition;
    float level, breakwater;
  } cases[] = {{2, 0.5f, 6.5f}, {3, 1.0f, 7.0f}, {4, 1.0f, 7.0f}};
  for (const auto& c : cases) {
    model.loop.wave_itms = c.condition;
    SET_CONDITION_DEPTH(run, model);
    EXPECT_FLOAT_EQ(in.wave_depth(1, 3), 5.0f + c.level) << c.condition;
    EXPECT_FLOAT_EQ(in.water_level(2, 2), c.level) << c.condition;  // a gap filled along j
    EXPECT_FLOAT_EQ(in.wave_depth(2, 2), c.breakwater) << c.condition;
    EXPECT_FLOAT_EQ(in.wave_depth(3, 1), 2.0f + c.level) << c.condition;
    EXPECT_FLOAT_EQ(in.wave_depth(1, 1), c.level - 1.5f) << c.condition;
  }
  model.open.water_level.emplace(folder.write("cut.in", "2\n 0.5 0.5\n"));
  EXPECT_THROW(SET_CONDITION_DEPTH(run, model), FatalError);
}

// A hot-started coupled run starts at the condition an unbroken run would have reached, the
// spectrum file starting again from its first condition when it runs out.
TEST(WaveHotStart, SkipsTheConditionsAlreadyRun) {
  const struct {
    double hours;
    int conditions;
    bool coldstart;
    double expected;
  } cases[] = {{7.0, 3, false, 13}, {9.0 - 0.0005 / 3600, 2, false, 12}, {7.0, 3, true, 11}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    std::string text = "2 1\n0.1 0.2\n";
    for (int k = 1; k <= c.conditions; ++k) text += std::to_string(10 + k) + " 0 0 0.1 0\n 1\n 2\n";
    WaveModel model;
    model.open.spectra.emplace(folder.write("spec.in", text));
    READ_SPECTRUM_HEAD(model);
    size_condition_spectrum(model);
    WaveRunContext run;
    run.run_mode = 3;
    run.steering_cycle = 1;
    run.coldstart = c.coldstart;
    run.steering_interval = 3 * 3600.0f;
    run.time = c.hours * 3600.0;
    ASSERT_TRUE(SKIP_USED_SPECTRA(run, model));
    model.loop.wave_itms = 1;
    ASSERT_TRUE(READ_CONDITION_RECORD(run, model));
    EXPECT_EQ(model.condition.wave_condition_id, c.expected) << c.hours;
  }
}

}  // namespace
}  // namespace quenlo::wave
