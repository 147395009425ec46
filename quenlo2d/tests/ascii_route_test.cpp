/*
 * Tests the reading of a model from ASCII files and the export that writes such files. The reading
 * tests put a small set of texts into a scratch folder, let READ_ASCII_MODEL fill a Model and
 * compare its fields with the numbers in the texts. The export tests start from a model built in
 * memory, write it with EXPORT_ASCII_INPUT and read it back, so that writer and reader are checked
 * against each other. A model that is read is declared after its folder and so destroyed before
 * it, as it may still hold the water-level file open.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ascii/export.hpp"
#include "boundary/boundary_update.hpp"
#include "common/error.hpp"
#include "grid/connect.hpp"
#include "grid/telescoping.hpp"
#include "refined_basin.hpp"
#include "run/ascii_route.hpp"
#include "scratch.hpp"
#include "state/constants.hpp"

namespace quenlo2d {
namespace {

using Files = std::map<std::string, std::string>;
using quenlo::testing::split_centre_tel;

// Two 10 m cells side by side with a ghost at each end: a tide enters through the west face of
// cell 1 and a river through the east face of cell 2.
Files two_cell_model() {
  // In .geo a cell record holds number, centre, level, bed and roughness height, and a size record
  // follows it; then come the links (cell, neighbour, direction) and the origin with its angle.
  // The .bnd entries are a cell and the number of its face, not a direction: "2 2" is the second
  // link of cell 2, which leads to ghost 4. Series times in .riv are hours.
  return {
      {".geo",
       "2 4\n"
       "1 5 5 0.5 -4 0.3\n10 10 2\n"
       "2 15 5 0.5 -5 0.3 seventh value\n10 10 2\n"
       "3 -5 5\n 0.5 -4 0.3\n10 10 4\n"
       "4 25 5 0.5 -5 0.3\n10 10 4\n"
       "1 2 2\n1 3 4\n2 1 4\n2 4 2\n"
       "\n100 200 30\n"},
      {".bnd", "0\n\n1\n1\n2 2\n\n1\n1\n1 2\n\n0\n"},
      {".riv", "1\n3\n\n1\n3 180.0 0.667\n0 0\n1.5 10\n3 20\n"},
      {".wse", "1\n0\n\n1\n2 2\nM2 0.5 30\nK1 0.1 10\n"},
      {".flp",
       "2021,  3 , 15 , 6 !YYYY,MM,DD,HH, Simulation start time\n"
       " 1            !0-mstar, toggle, 0-cold start, 1-hot start\n"
       " 2            !turbul\n"
       "0.0667 0.2    !cvisbot,cvishor\n"
       "  30          !maxit\n"
       "    60.0      !dtime\n"
       "     0.0      !stime\n"
       "  100         !ntimet\n"
       "1200          !nramp\n"
       "0.75,0.75,0.6   !relax\n"
       "  3           !nsolv\n"
       "  1           !ndsch\n"
       "1025.0,0.000001,9.81,8.432,0.41    !densit,viscos,grav,elog,cappa\n"
       "0.0001        !fcoriolis\n"
       "0.05          !hmin\n"
       "  0           !mwindefct\n"
       " 0.500, 2.500 !viscosity coef due to waves\n"
       "  3           !bottom friction coeficient option\n"},
  };
}

void write_model(const quenlo::testing::ScratchFolder& folder, const std::string& stem,
                 const Files& files) {
  for (const auto& [extension, text] : files) folder.write(stem + extension, text);
}

Model read_model(const quenlo::testing::ScratchFolder& folder, const std::string& case_name) {
  Model m;
  m.files.case_path = folder.path().string() + "/";
  m.files.case_name = case_name;
  READ_ASCII_MODEL(m);
  return m;
}

TEST(AsciiRoute, ReadsTheWholeModel) {
  quenlo::testing::ScratchFolder folder;
  write_model(folder, "my", two_cell_model());
  // A case name with a blank takes the files of its first word.
  const Model m = read_model(folder, "my model");
  const CellGrid& g = m.grid;
  ASSERT_EQ(g.num_active_cells, 2);
  ASSERT_EQ(g.num_cells, 4);
  EXPECT_EQ(g.cell_x(3), -5.0f);  // the record split over two lines
  EXPECT_EQ(g.cell_x(2), 15.0f);  // the seventh value was ignored
  // Ghosts are included. The level 0.5 is stored times gravity, and the roughness length is the
  // height over 30: 0.3 / 30 = 0.01.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(m.flow.p(i), default_grav * 0.5f);
    EXPECT_FLOAT_EQ(m.flow.roughness_length(i), 0.01f);  // a height of 0.3 m
    EXPECT_EQ(m.flow.vis(i), 1.0e-6f);
  }
  EXPECT_EQ(m.flow.zb(2), -5.0f);
  EXPECT_EQ(g.face_neighbor(2, 2), 4);
  EXPECT_EQ(g.idjface(1, 1), 1);
  EXPECT_EQ(g.parent(4), 2);
  // The origin goes to the wave coupling only.
  EXPECT_EQ(m.steering.flow_x0, 100.0f);
  EXPECT_EQ(m.steering.flow_angle, 30.0f);
  EXPECT_EQ(g.grid_angle, 0.0f);

  const Boundaries& b = m.boundaries;
  // The .bnd text gives no directions; 2 and 4 come from the links of cell 2 to ghost 4 and of
  // cell 1 to ghost 3. One river face and one tide face make the two boundary faces.
  ASSERT_EQ(b.flux_strings.count(), 1);
  EXPECT_EQ(b.flux_strings.entries[0].direction, 2);
  ASSERT_EQ(b.wse_strings.count(), 1);
  EXPECT_EQ(b.wse_strings.entries[0].direction, 4);
  EXPECT_EQ(b.boundary_face_count, 2);
  EXPECT_EQ(g.flux_ghost_flag(4), 1);

  const BoundaryForcing& f = m.boundary_forcing;
  // Series are numbered from 1, and end(1) is the last entry of string 1. The 1.5 h of the second
  // entry become 5400 s.
  EXPECT_EQ(f.flux_series.end(1), 3);
  EXPECT_EQ(f.flux_series.times(2), 5400.0);
  EXPECT_EQ(f.flux_series.values(3), 20.0f);
  EXPECT_EQ(f.flux_angle(1), 180.0f);
  EXPECT_EQ(f.flux_exponent(1), 0.667f);
  EXPECT_EQ(f.wse_string_type(1), 2);
  ASSERT_EQ(m.tides.count(), 2);
  EXPECT_EQ(m.tides.name[1], "K1");
  EXPECT_EQ(m.tides.amplitude[0], 0.5f);
  EXPECT_EQ(m.tides.phase[0], 30.0);
  EXPECT_TRUE(m.tides.corrections);
  EXPECT_FALSE(m.wse_feed.has_value());  // no snapshots: the file is done with

  const HydroSettings& h = m.hydro;
  EXPECT_EQ(h.turbulence_model, 2);
  EXPECT_EQ(h.cvisbot, 0.0667f);
  EXPECT_EQ(h.relax_factors[2], 0.75f);
  EXPECT_EQ(h.relax_factors[8], 0.6f);
  EXPECT_EQ(h.matrix_solver, 3);
  EXPECT_EQ(h.advection_scheme, 1);
  EXPECT_EQ(h.drying_depth, 0.05f);
  EXPECT_EQ(h.friction_input_type, 3);
  EXPECT_EQ(h.print_iteration_interval, 20);
  EXPECT_TRUE(h.one_cell_wide_channels);
  // The 100 steps of 60 s would take 6000 s, but the ramp of 1200 steps takes 72000 s, which is 20
  // h.
  EXPECT_EQ(m.clock.dt_base, 60.0);
  // A ramp longer than the run makes the run as long as the ramp.
  EXPECT_EQ(m.clock.end_time, 72000.0);
  EXPECT_DOUBLE_EQ(m.clock.duration_run, 20.0);
  EXPECT_DOUBLE_EQ(m.clock.ramp_duration, 20.0);
  EXPECT_EQ(m.start_date.start_month, 3);
  EXPECT_EQ(m.start_date.start_day, 15);
  EXPECT_EQ(m.start_date.day_of_year, 31 + 28 + 15);
  // Only 14 days of March are complete, so this is 73 · 24 + 6 = 1758 hours, while day_of_year
  // counts the 15th itself and is 74.
  EXPECT_EQ(m.start_date.start_hours_jd - m.start_date.year_start_hours_jd,
            (31 + 28 + 14) * 24 + 6);
  // Julian days begin at noon, so 6 h on that day is 2459288.75.
  EXPECT_GT(m.start_date.ref_julian_date, 2459288.0);  // 15 March 2021, 6 h
  EXPECT_LT(m.start_date.ref_julian_date, 2459289.0);
  EXPECT_TRUE(m.output.tecplot_on);
  EXPECT_FALSE(m.output.write_ascii_input);
  EXPECT_EQ(m.files.history_file, folder.path().string() + "/my.his");
}

TEST(AsciiRoute, ReadsSnapshotsAndSeries) {
  quenlo::testing::ScratchFolder folder;
  Files files = two_cell_model();
  // Two level strings of one entry each: the numbers 1 and 2 before the entries are the last entry
  // of each string, counted through both. In the .wse text below, the first string is a series
  // (type 1) and the second takes snapshots (type 3) of level, u and v.
  files[".bnd"] = "0\n\n0\n\n2\n1\n2\n1 2\n2 2\n\n0\n";
  files[".wse"] = "2\n3\n\n1\n2 1\n0 0.1\n2 0.3\n\n2\n1 3\n1800\n0.5\n0.2 0.1 0.0\n1.0\n";
  write_model(folder, "snap", files);
  const Model m = read_model(folder, "snap");
  const BoundaryForcing& f = m.boundary_forcing;
  EXPECT_EQ(f.wse_series.times(2), 7200.0);
  EXPECT_EQ(f.wse_series.values(2), 0.3f);
  EXPECT_EQ(f.wse_string_type(2), 3);
  // The file gives the bound in seconds but the snapshot times in hours, so 1800 and 0.5 lead to
  // the same number here.
  EXPECT_EQ(f.snapshots.bound, 1800.0f);  // as read
  EXPECT_EQ(f.snapshots.first_time, 1800.0);
  // Old levels are stored by entry across both strings, so the entry of the series string stays at
  // 0.
  EXPECT_EQ(f.snapshots.old_level(2), 0.2f);  // the second string's entry
  EXPECT_EQ(f.snapshots.old_level(1), 0.0f);
  // Later snapshots are read from the file during the run.
  ASSERT_TRUE(m.wse_feed.has_value());
}

// Each step of the older route puts the tide and the snapshots into the slots that the solver
// reads: the tide times the ramp, and per entry the snapshots around the time, read from the open
// water-level file as the run reaches them and held after the bound.
TEST(AsciiRoute, WaterLevelsReachTheSolverSlots) {
  quenlo::testing::ScratchFolder folder;
  Files files = two_cell_model();
  files[".bnd"] = "0\n\n0\n\n2\n1\n2\n1 2\n2 2\n\n0\n";
  // The snapshots lie at 0.5, 1.5 and 2.5 h; the bound of 9000 s is the time of the last one.
  files[".wse"] =
      "2\n2\n\n1\n1 2\nM2 0.5 30\n\n2\n1 3\n9000\n0.5\n0.2 0.1 0.0\n"
      "1.5\n0.4 0.3 -0.1\n2.5\n0.0 0.0 0.0\n";
  write_model(folder, "tide", files);
  Model m = read_model(folder, "tide");
  ASSERT_TRUE(m.wse_feed.has_value());
  // Expected values before the ramp. At 0.25 h the first snapshot holds, and the slot must be 0.2
  // · 0.5 = 0.1. At 1 h, midway between two snapshots, the level is (0.2 + 0.4) / 2 = 0.3, and at
  // 2 h it is (0.4 + 0.0) / 2 = 0.2. After 2.5 h the zeros of the last snapshot remain.
  const struct {
    double hours;
    float ramp, level, u, v;
  } steps[] = {{0.25, 0.5f, 0.2f, 0.1f, 0.0f},
               {1.0, 1.0f, 0.3f, 0.2f, -0.05f},
               {2.0, 1.0f, 0.2f, 0.15f, -0.05f},
               {3.0, 1.0f, 0.0f, 0.0f, 0.0f},
               {4.0, 0.5f, 0.0f, 0.0f, 0.0f}};
  // One model goes through all the steps, in rising time, because the snapshots are taken from the
  // file as the time reaches them.
  for (const auto& s : steps) {
    m.clock.time = s.hours * 3600.0;
    m.clock.time_hours = s.hours;
    m.clock.ramp_factor = s.ramp;
    WSE_BC_UPDATE_ASCII(m.tides, m.clock, m.boundary_forcing, m.wse_feed, m.boundaries);
    const Boundaries& b = m.boundaries;
    ASSERT_EQ(b.wse_value.size(), 2u);
    EXPECT_FLOAT_EQ(b.wse_value[0], static_cast<float>(tidal_level(m.tides, s.hours)) * s.ramp);
    // Guards the comparison above, which a tide of 0 on both sides would also pass.
    EXPECT_NE(b.wse_value[0], 0.0f);
    ASSERT_EQ(b.wse_entry_value.size(), 2u);
    EXPECT_NEAR(b.wse_entry_value[1], s.level * s.ramp, 1e-6f) << s.hours;
    EXPECT_NEAR(b.wse_entry_u[1], s.u * s.ramp, 1e-6f) << s.hours;
    EXPECT_NEAR(b.wse_entry_v[1], s.v * s.ramp, 1e-6f) << s.hours;
  }
}

TEST(AsciiRoute, RefusesBadFiles) {
  struct Case {
    std::string extension, text, message;
  };
  const std::string riv_head = "1\n3\n\n";
  // The texts can end soon after the bad value, since the reader has to refuse there. In the
  // second .riv case the total of 2 is below the 3 values that its string announces. In the second
  // .wse case a total of 0 meets a series of 2. The "6O" of a .flp case ends in a letter, not a
  // zero.
  const Case cases[] = {
      {".riv", riv_head + "2\n3 180 0.667\n", "In riv file, sequence of River No. 2  is wrong"},
      {".riv", "1\n2\n\n1\n3 180 0.667\n0 0\n", "The Total Number in line 2 of *.riv is less"},
      {".wse", "1\n0\n\n3\n2 2\n", "In WSE file, sequence of WSE No. 3  is wrong"},
      {".wse", "1\n0\n\n1\n2 1\n0 0\n1 1\n", "Total Number in line 2 of *.wse is less"},
      {".wse", "1\n0\n\n1\n1 2\nXX 0.5 30\n", "the following constituent is not availableXX"},
      {".bnd", "1\n3 1\n", "walls must lie between 1 and 2, found 3"},
      {".bnd", "0\n\n1\n1\n2 5\n", "must lie between 1 and 2, found 5"},
      {".bnd", "0\n\n2\n1\n0\n", "lies below the end of the string before"},
      {".geo", "2 4\n1 5 5 0.5 -4 0.3\n10 10 7\n",
       "size record 1 must lie between 1 and 6, found 7"},
      {".geo", "2 1\n", "not be below the active cells"},
      {".geo", "2 4\n1 5 5 0.5 -4 0.3\n", "size record 1 needs 3 values"},
      {".flp",
       "2021,3,15,6\n0\n2\n0.1 0.2\n30\n60\n0\n100\n0\n0.8 0.8 0.8\n3\n1\n"
       "1025 1e-6 9.81 8.432 0.41\n0\n0.05\n2\n",
       "Wind control number only 0 or 1 allowed"},
      {".flp", "2021,3,15,6\n0\n2\n0.1 0.2\n30\n6O\n", "needs a number, found \"6O\""},
      {".flp",
       "2021,3,15,6\n0\n2\n0.1 0.2\n30\n60\n0\n100\n0\n0.8 0.8 0.8\n3\n1\n"
       "1025 1e-6 0 8.432 0.41\n",
       "gravity must be above 0, found 0"},
      // Found by fuzzing: a year whose day count overflows.
      {".flp", "409999999 9 4\n4\n", "must lie between 0 and 9999, found 409999999"},
  };
  for (const Case& c : cases) {
    quenlo::testing::ScratchFolder folder;
    Files files = two_cell_model();
    files[c.extension] = c.text;
    if (c.extension == ".wse") files[".bnd"] = "0\n\n0\n\n1\n1\n1 2\n\n0\n";
    write_model(folder, "bad", files);
    // The message is looked for in standard output, not in the exception, so the capture has to
    // surround the read. It must also end before the next case, since only one capture of stdout
    // can be active.
    testing::internal::CaptureStdout();
    EXPECT_THROW(read_model(folder, "bad"), quenlo::FatalError) << c.message;
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(c.message), std::string::npos) << c.message << "\n" << output;
  }
}

TEST(AsciiExport, GivesFieldsTheDigitsTheyNeed) {
  struct Case {
    float value;
    int width, decimals;
    const char* text;
  };
  // The width is a minimum and the decimals are a starting point: 0.0025 would lose its last digit
  // with 3 decimals and gets 4, 0.02 needs no more than 3 and is padded to 6 characters, and
  // 123456 overruns its width of 4 uncut.
  const Case cases[] = {
      {0.0025f, 6, 3, "0.0025"}, {0.75f, 3, 1, "0.75"},          {0.5f, 3, 1, "0.5"},
      {0.02f, 6, 3, " 0.020"},   {123456.0f, 4, 2, "123456.00"}, {0.0667f, 4, 2, "0.0667"},
  };
  for (const Case& c : cases) EXPECT_EQ(exact_fixed(c.value, c.width, c.decimals), c.text);
}

// A telescoping model whose centre is refined, with a river, a level series, a tide and a nested
// string, exported and read back.
BoundaryEntry outside_face(const CellGrid& g, int cell, int direction) {
  // Takes the first face in that direction whose neighbour is a ghost, and gives a default entry
  // when there is none. The links must exist already, so the grid has to be read before this is
  // called.
  for (int k = 1; k <= g.ncface(cell); ++k) {
    if (g.face_direction(cell, k) == direction && g.is_ghost(g.face_neighbor(cell, k)))
      return {cell, k, direction};
  }
  return {};
}

// Packs the strings one after another into shared arrays numbered from 1. end(k) is the last entry
// of string k, so strings of 2 and 3 values would give the ends 2 and 5. Times are in seconds, as
// in a model that has been read.
void fill_series(FlatSeries& s, const std::vector<std::vector<std::pair<double, float>>>& strings) {
  int total = 0;
  for (const auto& entries : strings) total += static_cast<int>(entries.size());
  s.total = total;
  s.end = quenlo::Array<int>(0, static_cast<int>(strings.size()), 0);
  s.times.resize(total, 0.0);
  s.values.resize(total, 0.0f);
  int e = 0;
  for (std::size_t k = 0; k < strings.size(); ++k) {
    for (const auto& [time, value] : strings[k]) {
      ++e;
      s.times(e) = time;
      s.values(e) = value;
    }
    s.end(static_cast<int>(k) + 1) = e;
  }
}

Model card_route_model(const quenlo::testing::ScratchFolder& folder) {
  folder.write("split.tel", split_centre_tel());
  Model m;
  m.files.case_name = "basin";
  m.steering.run_mode = static_cast<int>(RunMode::flow_only);
  // The order matters: outside_face looks up links that this call creates, and GRID_CONNECT below
  // takes the boundaries, so it runs once the strings and walls are listed.
  READ_TEL_FILE(folder / "split.tel", m.grid, m.flow, m.equation);
  const CellGrid& g = m.grid;
  Boundaries& b = m.boundaries;
  b.flux_strings.add_string({outside_face(g, 3, 2), outside_face(g, 5, 2)});
  b.wse_strings.add_string({outside_face(g, 1, 4), outside_face(g, 4, 4)});  // series
  b.wse_strings.add_string({outside_face(g, 6, 4)});                         // tide
  b.wse_strings.add_string({outside_face(g, 7, 1)});                         // nested
  b.walls.push_back(outside_face(g, 3, 3));
  b.crossshore_strings.add_string({outside_face(g, 2, 3), outside_face(g, 1, 3)});
  b.crossshore_string_direction.push_back(3);
  GRID_CONNECT(m.grid, m.boundaries, m.flow);
  m.hydro.friction_input_type = 1;
  m.flow.cfrict.fill(0.0025f);
  m.hydro.cvisbot = 0.0667f;
  m.hydro.relax_factors[2] = 0.75f;
  // With dt_base 0.5 s these steps make one day, far longer than the ramp of 1200 · 0.5 = 600 s,
  // so reading back does not stretch the run to the ramp.
  m.hydro.total_steps = 172800;
  m.hydro.coriolis = 7.2722e-5f;
  m.clock.dt_base = 0.5;
  m.clock.ramp_steps = 1200;
  m.start_date = {.start_year = 2020, .start_month = 2, .start_day = 29, .start_hour = 5};
  BoundaryForcing& f = m.boundary_forcing;
  f.flux_angle.resize(1, 180.0f);
  f.flux_exponent.resize(1, 0.667f);
  fill_series(f.flux_series, {{{0.0, 5.0f}, {1800.0, 7.5f}}});
  // String numbers follow the add_string calls above: series, tide, nested. The nested one is the
  // kind that the files cannot carry.
  f.wse_string_type.resize(3, 0);
  f.wse_string_type(1) = 1;
  f.wse_string_type(2) = 2;
  f.wse_string_type(3) = 4;
  fill_series(f.wse_series, {{{0.0, -0.5f}, {3600.0, -0.4f}, {7200.0, -0.5f}}});
  add_constituent(m.tides, *find_constituent("M2"), 0.1f, 30.0);
  return m;
}

TEST(AsciiExport, ReadsBackToTheSameModel) {
  quenlo::testing::ScratchFolder folder;
  const Model card = card_route_model(folder);
  testing::internal::CaptureStdout();
  EXPORT_ASCII_INPUT(
      {card.files.case_name, card.grid, card.flow, card.hydro, card.clock, card.start_date,
       card.forcing_switches, card.boundaries, card.boundary_forcing, card.tides},
      {}, folder.path());
  const std::string warning = testing::internal::GetCapturedStdout();
  EXPECT_NE(warning.find("WARNING: the ASCII input files cannot carry nested strings"),
            std::string::npos)
      << warning;
  const Model m = read_model(folder, "basin");

  const CellGrid &a = card.grid, &g = m.grid;
  ASSERT_EQ(g.num_active_cells, a.num_active_cells);
  ASSERT_EQ(g.num_cells, a.num_cells);
  EXPECT_EQ(g.num_joint_cells, a.num_joint_cells);
  for (int i = 1; i <= a.num_cells; ++i) {
    // Compared exactly, so the text has to hold enough digits to give back the same number.
    EXPECT_EQ(g.cell_x(i), a.cell_x(i));
    EXPECT_EQ(g.cell_dy(i), a.cell_dy(i));
    EXPECT_EQ(g.ncface(i), a.ncface(i));
    EXPECT_EQ(m.flow.zb(i), card.flow.zb(i));
    EXPECT_EQ(m.flow.cfrict(i), 0.0025f);
    EXPECT_EQ(g.parent(i), a.parent(i));
    for (int k = 1; k <= a.ncface(i); ++k) {
      // Faces have to come back in the same order as well, because boundary entries name a face by
      // its number.
      EXPECT_EQ(g.face_neighbor(i, k), a.face_neighbor(i, k)) << i << " " << k;
      EXPECT_EQ(g.face_weight(i, k), a.face_weight(i, k));
    }
  }
  const Boundaries &ab = card.boundaries, &b = m.boundaries;
  ASSERT_EQ(b.walls.size(), 2u);  // the nested string's face closed
  EXPECT_EQ(b.walls[1].cell, 7);
  ASSERT_EQ(b.flux_strings.count(), 1);
  EXPECT_EQ(b.flux_strings.entries[1].face, ab.flux_strings.entries[1].face);
  // Three level strings went out and two come back. The first has two entries, so entries[2] is
  // the tide's face at cell 6.
  ASSERT_EQ(b.wse_strings.count(), 2);
  EXPECT_EQ(b.wse_strings.end_of(1), 2);
  EXPECT_EQ(b.wse_strings.entries[2].cell, 6);
  ASSERT_EQ(b.crossshore_strings.count(), 1);
  EXPECT_EQ(b.crossshore_strings.entries.size(), 2u);
  EXPECT_EQ(b.crossshore_wse_slot[0], 1);
  EXPECT_EQ(b.crossshore_string_direction[0], 3);

  const BoundaryForcing& f = m.boundary_forcing;
  // The files hold hours: 1800 s is written as 0.5 and becomes 1800 s again on reading.
  EXPECT_EQ(f.flux_series.times(2), 1800.0);
  EXPECT_EQ(f.flux_series.values(2), 7.5f);
  EXPECT_EQ(f.flux_exponent(1), 0.667f);
  EXPECT_EQ(f.wse_series.values(2), -0.4f);
  EXPECT_EQ(f.wse_series.times(3), 7200.0);
  EXPECT_EQ(f.wse_string_type(2), 2);
  ASSERT_EQ(m.tides.count(), 1);
  EXPECT_EQ(m.tides.phase[0], 30.0);
  EXPECT_EQ(m.tides.amplitude[0], 0.1f);

  EXPECT_EQ(m.hydro.cvisbot, 0.0667f);
  EXPECT_EQ(m.hydro.relax_factors[2], 0.75f);
  // Where the card model keeps a default, the comparison is with that model, so a changed default
  // does not break the test.
  EXPECT_EQ(m.hydro.relax_factors[3], card.hydro.relax_factors[3]);
  EXPECT_EQ(m.hydro.coriolis, 7.2722e-5f);
  EXPECT_EQ(m.hydro.total_steps, 172800);
  EXPECT_EQ(m.hydro.friction_input_type, 1);
  EXPECT_EQ(m.hydro.turbulence_model, card.hydro.turbulence_model);
  EXPECT_EQ(m.hydro.matrix_solver, card.hydro.matrix_solver);
  EXPECT_EQ(m.hydro.drying_depth, card.hydro.drying_depth);
  EXPECT_EQ(m.clock.dt_base, 0.5);
  EXPECT_EQ(m.clock.ramp_steps, 1200);
  EXPECT_EQ(m.start_date.start_day, 29);
  EXPECT_EQ(m.start_date.start_hour, 5);
}

TEST(AsciiExport, RoughnessHeightsTravelAsHeights) {
  quenlo::testing::ScratchFolder folder;
  Model card = card_route_model(folder);
  card.hydro.friction_input_type = 3;
  // With friction option 3 the files hold heights: this length leaves as 0.05 m and is divided by
  // 30 again on reading. Both steps can round, hence the float tolerance below.
  card.flow.roughness_length.fill(0.05f / 30.0f);
  // The text is not checked here, but the capture has to be closed before another test can start
  // one.
  testing::internal::CaptureStdout();
  EXPORT_ASCII_INPUT(
      {card.files.case_name, card.grid, card.flow, card.hydro, card.clock, card.start_date,
       card.forcing_switches, card.boundaries, card.boundary_forcing, card.tides},
      {}, folder.path());
  (void)testing::internal::GetCapturedStdout();
  const Model m = read_model(folder, "basin");
  for (int i = 1; i <= m.grid.num_cells; ++i)
    EXPECT_FLOAT_EQ(m.flow.roughness_length(i), 0.05f / 30.0f);
}

// Each part of a card model that the route does not run is named in the export's WARNING; a
// model without it names nothing of the kind.
TEST(AsciiExport, NamesWhatTheFilesCannotCarry) {
  const struct {
    const char* named;
    void (*set)(Model&);
  } cases[] = {
      {"sediment transport", [](Model& m) { m.sediment.sediment_on = true; }},
      {"salinity", [](Model& m) { m.salinity.salinity_on = true; }},
      {"vegetation", [](Model& m) { m.vegetation.vegetation_on = true; }},
      {"the hot start", [](Model& m) { m.coldstart = false; }},
      {"EDDY_VISCOSITY_CONSTANT", [](Model& m) { m.hydro.eddy_visc_constant = 0.05f; }},
      {"waves", [](Model& m) { m.steering.run_mode = static_cast<int>(RunMode::flow_with_waves); }},
  };
  // Joins the items so that one find() covers the whole list.
  auto named = [](const Model& m) {
    std::string list;
    for (const std::string& item : not_carried_by_ascii_files(m)) list += item + "; ";
    return list;
  };
  for (const auto& c : cases) {
    Model m;
    // Set before the first check because the last case differs only in its run mode.
    m.steering.run_mode = static_cast<int>(RunMode::flow_only);
    // The absence is checked first, which shows that the item appears through this one change and
    // is not listed for every model.
    EXPECT_EQ(named(m).find(c.named), std::string::npos) << c.named;
    c.set(m);
    EXPECT_NE(named(m).find(c.named), std::string::npos) << c.named << ": " << named(m);
  }
}

}  // namespace
}  // namespace quenlo2d
