#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "boundary/boundary_cards.hpp"
#include "boundary/boundary_setup.hpp"
#include "boundary/boundary_update.hpp"
#include "common/error.hpp"
#include "grid/telescoping.hpp"
#include "model_files.hpp"
#include "output/output_cards.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

// Offers every card of `text` to the boundary and output handlers.
void read_cards(const std::string& text, BoundaryCards& b, OutputSettings* out = nullptr) {
  quenlo::testing::ScratchFolder folder;
  folder.write("bay.qlcards", text);
  quenlo::TextReader reader(folder.path() / "bay.qlcards");
  BC_DEFAULTS(b);
  while (auto record = reader.next_nonblank_record()) {
    Card card(std::move(*record), &reader);
    if (!BC_CARDS(card, b) && out != nullptr) OUTPUT_CARDS(card, *out);
  }
}

TEST(BoundaryCards, StringsTidesAndGates) {
  BoundaryCards b;
  read_cards(
      "HDRIVER_CELLSTRING f \"A\"\nHDRIVER_CELLSTRING f \"B\"\nHDRIVER_CELLSTRING f \"C\"\n"
      "TIDAL_CORRECTIONS on\n"
      "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 30\nTIDAL_CONSTITUENT_K1 0.1 10\n"
      "TIDAL_CONSTITUENTS_END\n"
      "TIDAL_GATE_OPERATE_SCHEME 2 2 3 0 1 5 1 2 3\n"
      "TIDAL_GATE_NUMBER_ID 2 3 5 11 12 13 21 22 2 0.5 0.4 -1 1 0.5 1 0.2\n",
      b);
  EXPECT_EQ(b.hdriver_path, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(b.tides.corrections);  // only the word ON switches them on
  ASSERT_EQ(b.tides.count(), 2);
  EXPECT_EQ(b.tides.name[1], "K1");
  EXPECT_FLOAT_EQ(b.tides.amplitude[0], 0.5f);
  EXPECT_DOUBLE_EQ(b.tides.speed[0], static_cast<double>(28.984104f));
  ASSERT_EQ(b.gates.size(), 2u);
  EXPECT_EQ(b.gates[1].cells, (std::vector<int>{21, 22}));
  EXPECT_EQ(b.gates[0].opposite(), 4);
  EXPECT_FLOAT_EQ(b.gates[1].crest, 0.2f);
  // The schedule card came first; it is resolved once the gates are known.
  resolve_gate_schedule(b);
  EXPECT_EQ(b.gates[0].window_start, (std::vector<float>{0.0f, 5.0f}));
  EXPECT_EQ(b.gates[1].window_duration, (std::vector<float>{3.0f}));
}

TEST(BoundaryCards, RefusesWhatCannotWork) {
  for (const char* text :
       {"TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2XYZ 0.5 30\n",
        "TIDAL_GATE_NUMBER_ID 1 2 5\n", "TIDAL_GATE_NUMBER_ID 1 1 5 7 1 1 0\n"}) {
    BoundaryCards b;
    EXPECT_THROW(read_cards(text, b), quenlo::FatalError) << text;
  }
  BoundaryCards b;
  read_cards("TIDAL_GATE_NUMBER_ID 1 1 5 2 1 1 0\nTIDAL_GATE_OPERATE_SCHEME 1 0 0 1\n", b);
  EXPECT_THROW(resolve_gate_schedule(b), quenlo::FatalError);  // a period of 0
  BoundaryCards many;  // more windows than an int counts, and than values given
  read_cards("TIDAL_GATE_NUMBER_ID 1 1 5 2 1 1 0\nTIDAL_GATE_OPERATE_SCHEME 2 3000000000 0 1\n",
             many);
  EXPECT_THROW(resolve_gate_schedule(many), quenlo::FatalError);
}

TEST(OutputCards, ListsAndSwitches) {
  BoundaryCards b;
  OutputSettings s;
  read_cards(
      "TIME_LIST_1 1 0 2.4 0.1\nTIME_SERIES_3 3 5 1 5\nWSE_OUT_TIMES_LIST 1\n"
      "GLOBAL_SUPER_FILES on\nDEBUG_MODE ON\nELEV_OBS_CELLS_BEGIN\n101\n202\nELEV_OBS_CELLS_END\n",
      b, &s);
  EXPECT_EQ(s.schedule.lists[0].size(), 25u);
  EXPECT_EQ(s.schedule.lists[2], (std::vector<double>{5, 1, 5}));
  EXPECT_EQ(s.schedule.group(OutputGroupId::wse).list_number, 1);
  EXPECT_FALSE(s.super_files_on);
  EXPECT_TRUE(s.debug_mode);
  EXPECT_EQ(s.observation[0].cells, (std::vector<int>{101, 202}));
  EXPECT_TRUE(s.obs_cells_on);
  EXPECT_THROW(read_cards("VEL_OUT_TIMES_LIST 5\n", b, &s), quenlo::FatalError);
  // A second block for the same group adds its cells to the first's.
  read_cards("ELEV_OBS_CELLS_BEGIN\n303\nELEV_OBS_CELLS_END\n", b, &s);
  EXPECT_EQ(s.observation[0].cells, (std::vector<int>{101, 202, 303}));

  // A block keeps at most 1000 cells; the line after the last is a card again.
  std::string block = "FLOW_OBS_CELLS_BEGIN\n";
  for (int id = 1; id <= 1000; ++id) block += std::to_string(id) + "\n";
  block += "DEBUG_MODE OFF\n";
  OutputSettings big;
  read_cards(block, b, &big);
  ASSERT_EQ(big.observation[1].cells.size(), 1000u);
  EXPECT_EQ(big.observation[1].cells.back(), 1000);
  big.debug_mode = true;
  read_cards(block, b, &big);
  EXPECT_FALSE(big.debug_mode);
}

// A 4 x 3 grid with a water-level string down its west side from the south-west corner and a
// river along its north side.
struct Strings : ::testing::Test {
  CellGrid g;
  FlowState flow;
  Equation eq;
  Boundaries bnd;
  BoundaryForcing forcing;
  void SetUp() override {
    quenlo::testing::ScratchFolder folder;
    folder.write("bay.tel",
                 quenlo::testing::telescoping_text(quenlo::testing::uniform_grid(4, 3, 10.0f)));
    READ_TEL_FILE(folder.path() / "bay.tel", g, flow, eq);
  }
};

TEST_F(Strings, EndCellsTakeTheirNeighboursSides) {
  BoundaryCards cards;
  cards.hdriver_path = {"West"};
  cards.qdriver_path = {"North"};
  BoundarySeries s;
  s.has_hdriver = s.has_qdriver = true;
  s.hdriver.push_back({{}, {1, 5, 9}, {}});
  s.qdriver.push_back({{}, {9, 10, 11, 12}, {{0.0}, {2.0}}});
  BOUNDARY_SETUP(g, cards, s, false, bnd, forcing);
  // The corner cells 1 and 9 hold only their west faces; their south and north faces belong
  // to the wall and to the river.
  ASSERT_EQ(bnd.wse_strings.entries.size(), 3u);
  for (const BoundaryEntry& e : bnd.wse_strings.entries) EXPECT_EQ(e.direction, 4);
  ASSERT_EQ(bnd.flux_strings.entries.size(), 4u);
  for (const BoundaryEntry& e : bnd.flux_strings.entries) EXPECT_EQ(e.direction, 1);
  EXPECT_FLOAT_EQ(forcing.flux_angle(1), 270.0f);
  // 14 outside faces: 3 west, 4 north, the rest walls.
  EXPECT_EQ(bnd.walls.size(), 14u - 7u);
  EXPECT_EQ(bnd.wse_string_type, (std::vector<int>{1}));

  // The river's 2 m^3/s per cell makes 8 m^3/s, spread over the wet ghosts by conveyance and
  // leaving through the north faces as -8 m^3/s.
  Clock clock;
  clock.ramp_factor = 1.0f;
  FLUX_BC_UPDATE(clock, s, forcing);
  EXPECT_FLOAT_EQ(forcing.flux_value(1), 8.0f);
  for (int i = 1; i <= g.num_cells; ++i) flow.h(i) = i % 2 == 0 ? 1.0f : 2.0f;
  flow.friction_value.fill(0.025f);
  flow.idry.fill(1);
  RIVER_BC_DISTRIBUTE(g, bnd, forcing, flow);
  float total = 0.0f, shallow = 0.0f, deep = 0.0f;  // one face's discharge at 1 and at 2 m
  for (const BoundaryEntry& e : bnd.flux_strings.entries) {
    const float q = flow.face_flux(e.cell, e.face);
    total += q;
    EXPECT_LT(q, 0.0f);
    (flow.h(g.face_neighbor(e.cell, e.face)) > 1.5f ? deep : shallow) = q;
  }
  EXPECT_NEAR(total, -8.0f, 1e-5f);
  // Each ghost's share goes by its conveyance h^(5/3)/n: depths of 1 and 2 m share 1 : 3.18.
  ASSERT_LT(shallow, 0.0f);
  EXPECT_NEAR(deep / shallow, 3.18f, 0.01f);
}

TEST(WaterLevelUpdate, SeriesAndTideRamped) {
  BoundarySeries s;
  s.has_hdriver = s.has_tides = true;
  s.hdriver.push_back({{}, {1}, {{0.0, 10.0}, {1.0, 2.0}}});
  TidalConstituents tides;
  tides.corrections = false;
  add_constituent(tides, 1, 0.5f, 0.0);
  TIDE_NODAL_CORRECTIONS(2010, 0.0, tides);
  Boundaries b;
  b.wse_value.assign(2, 0.0f);
  Clock clock;
  for (const auto& [hours, ramp, level] :
       {std::tuple{5.0, 1.0f, 1.5f}, {12.0, 1.0f, 2.0f}, {-1.0, 1.0f, 0.9f}, {5.0, 0.5f, 0.75f}}) {
    clock.time_hours = hours;
    clock.ramp_factor = ramp;
    WSE_BC_UPDATE(tides, clock, s, b);
    EXPECT_NEAR(b.wse_value[0], level, 1e-6f) << hours;
    EXPECT_NEAR(b.wse_value[1], ramp * 0.5f * std::cos(28.984104f * 0.01745329f * hours), 1e-5f);
  }
}

}  // namespace
}  // namespace quenlo2d
