/*
 * Checks how boundary strings, ordered lists of cells, become cell numbers, face flags,
 * velocity-string face lists and along-string records. Small grids are built in memory, strings
 * are placed on them by column and row, and the results are compared with values that follow from
 * the cell sizes and positions. Several of the calls rewrite the string or the grid's flags in
 * place, so the checks that need a grid build their own and the order of calls within them
 * matters.
 */
#include <gtest/gtest.h>

#include "boundary/strings.hpp"
#include "boundary/wabc.hpp"
#include "common/error.hpp"
#include "grid/cell_map.hpp"

namespace flowhs {
namespace {

// A rectangle of ncols × nrows active cells of 100 m by 50 m; inactive where `types` says 0.
Cells rectangle(int ncols, int nrows, std::vector<int> types = {}) {
  GridArrays g;
  for (int i = 1; i <= ncols; ++i) g.coords_i.push_back(100.0f * static_cast<float>(i));
  for (int j = 1; j <= nrows; ++j) g.coords_j.push_back(50.0f * static_cast<float>(j));
  const auto n = static_cast<std::size_t>(ncols * nrows);
  // A given `types` runs along the first row, then the next, and must hold ncols × nrows entries
  // to match the depth and friction arrays sized below.
  g.cell_types = types.empty() ? std::vector<int>(n, 1) : types;
  g.bathymetry.assign(n, 5.0f);
  g.manning_n.assign(n, 0.025f);
  return BUILD_CELLS(g, GridOptions{});
}

// Positions count from 1 and run along a row first: column 1, row 3 of a 3 by 3 grid is (3 - 1) ×
// 3 + 1 = 7.
int cell_at(const Cells& c, int i, int j) { return c.grid_to_cell((j - 1) * c.ncols + i); }

Array<int> ids(std::initializer_list<int> positions) {
  Array<int> a(static_cast<int>(positions.size()));
  int k = 1;
  for (int p : positions) a(k++) = p;
  return a;
}

TEST(StringCells, IdsBecomeCellsAndInactiveOnesAreRefused) {
  Cells c = rectangle(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1});
  Array<int> cells = ids({1, 4, 7});
  convert_string_cells(c, "bay_mp.h5, group West", cells);
  EXPECT_EQ(cells(3), cell_at(c, 1, 3));
  // Position 5 is the inactive centre, (2 - 1) × 3 + 2; position 4 is active, so one bad entry is
  // enough to refuse the whole string.
  Array<int> bad = ids({4, 5});
  EXPECT_THROW(convert_string_cells(c, "bay_mp.h5, group Mid", bad), quenlo::FatalError);
  Array<int> outside = ids({10});
  EXPECT_THROW(convert_string_cells(c, "bay_mp.h5, group Out", outside), quenlo::FatalError);
}

TEST(StringCells, WestEdgeLevelStringStopsItsOutwardAndAlongStringFaces) {
  Cells c = rectangle(4, 3);
  Array<int> cells(3);
  for (int j = 1; j <= 3; ++j) cells(j) = cell_at(c, 1, j);  // south to north
  clear_string_face_flags(cells, c);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FALSE(c.flag(cells(j), cell_active));
    EXPECT_FALSE(c.flag(cells(j), x_face_computed));
    EXPECT_FALSE(c.flag(cells(j), y_face_computed));  // first: ghost south; others: previous
  }
  EXPECT_TRUE(c.flag(cell_at(c, 2, 2), x_face_computed));  // the interior neighbour is untouched
}

TEST(FlowStrings, OpenSideDecidesTheFaceAndTheListedCells) {
  Cells c = rectangle(4, 3);
  QString top;
  top.cells = Array<int>(4);
  for (int i = 1; i <= 4; ++i) top.cells(i) = cell_at(c, i, 3);
  // The list itself is rewritten here: the face north of a top-row cell is the south face of the
  // ghost beyond it, so the ghost has to be the listed cell. On the west side the face is the
  // cell's own and the list stays as it was.
  prepare_flow_string(c, top);
  EXPECT_TRUE(top.flux_in_y);
  EXPECT_TRUE(c.is_ghost(top.cells(2)));  // the ghosts north of the string

  QString west_side;
  west_side.cells = Array<int>(3);
  for (int j = 1; j <= 3; ++j) west_side.cells(j) = cell_at(c, 1, j);
  prepare_flow_string(c, west_side);
  EXPECT_FALSE(west_side.flux_in_y);
  EXPECT_EQ(west_side.cells(2), cell_at(c, 1, 2));
}

TEST(FlowStrings, InflowAcrossTheEndOfAChannelOneCellWide) {
  // North, south and west are all ghosts; only the west side has water behind it.
  Cells c = rectangle(6, 1);
  QString inflow;
  inflow.cells = ids({cell_at(c, 1, 1)});
  EXPECT_EQ(flow_string_open_side(c, inflow.cells), west);
  prepare_flow_string(c, inflow);
  EXPECT_FALSE(inflow.flux_in_y);
  // At the other end the only water neighbour lies to the west, so the same three-ghost shape must
  // now open east.
  inflow.cells = ids({cell_at(c, 6, 1)});
  EXPECT_EQ(flow_string_open_side(c, inflow.cells), east);
}

TEST(VelocityStrings, FacesAndCornersAreListed) {
  Cells c = rectangle(3, 3);
  Boundaries b;
  b.multi_v_strings.resize(2);
  b.multi_v_strings[0].cells = ids({cell_at(c, 2, 1)});                    // south ghost only
  b.multi_v_strings[1].cells = ids({cell_at(c, 2, 2), cell_at(c, 1, 1)});  // interior; SW corner
  build_multi_v_faces(c, b);
  const auto& f = b.multi_v_faces;
  EXPECT_EQ(f[0].size(), 3u);  // north: all three cells
  EXPECT_EQ(f[2].size(), 1u);  // south: only the interior cell
  ASSERT_EQ(f[4].size(), 1u);  // one corner, the south-west cell's
  // Strings and positions count from 1 here, although multi_v_strings is indexed from 0.
  EXPECT_EQ(f[4][0].string, 2);
  EXPECT_EQ(f[4][0].position, 2);
  EXPECT_EQ(b.multi_v_weight.size(), 2);
}

TEST(Series, EndOfForcingStopsOnlyWhenTheSeriesEndsEarly) {
  Array<float> times(3);
  times(1) = 0.0f, times(2) = 6.0f, times(3) = 12.0f;
  // A series that ends exactly at the end of the run still covers it.
  EXPECT_NO_THROW(check_end_of_forcing(times, 12.0));
  EXPECT_THROW(check_end_of_forcing(times, 12.01), quenlo::FatalError);
  const SalinitySeries s = default_salinity_series(30.0f, 12.0f);
  EXPECT_EQ(s.times(2), 12.0f);
  EXPECT_EQ(s.salinity(1), 30.0f);
}

TEST(AlongStringRecords, GeometryFollowsTheStringDirection) {
  Cells c = rectangle(4, 4);
  Array<int> southward(4);
  // Row 5 - k lists the cells from north to south, rows 4, 3, 2, 1.
  for (int k = 1; k <= 4; ++k) southward(k) = cell_at(c, 1, 5 - k);
  const WabcRecord r = make_wabc_record(c, "SWABC_1", southward);
  // Each record entry describes the step from cell k to cell k + 1. A step in y has RAD 2, the row
  // height of 50 m as its length and the column width of 100 m as its width; CELL is the northern
  // cell, whose south face the two share.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(r.SGN(k), 1);
    EXPECT_EQ(r.RAD(k), 2);
    EXPECT_EQ(r.CELL(k), southward(k));
    EXPECT_EQ(r.DEL(k), 50.0f);
    EXPECT_EQ(r.WDTH(k), 100.0f);
  }
  // The last cell has no successor, so its entry stays 0.
  EXPECT_EQ(r.SGN(4), 0);
  EXPECT_EQ(std::string(r.name.begin(), r.name.end()), "SWABC_1   ");

  Array<int> eastward = ids({cell_at(c, 1, 1), cell_at(c, 2, 1), cell_at(c, 4, 1)});
  const WabcRecord e = make_wabc_record(c, "SWABC_2", eastward);
  // Going east the sign turns and CELL becomes the second cell of the pair, because the shared
  // face is that cell's west face.
  EXPECT_EQ(e.SGN(1), -1);
  EXPECT_EQ(e.RAD(1), 1);
  EXPECT_EQ(e.CELL(1), eastward(2));
  EXPECT_EQ(e.DEL(1), 100.0f);
  EXPECT_EQ(e.WDTH(1), 50.0f);
  EXPECT_EQ(e.WDTH(2), 0.0f);  // cells 2 and 4 share no edge: nothing flows
  EXPECT_EQ(e.RAD(2), 0);

  Boundaries b;
  // Twelve strings give a two-digit number, which shows that names are padded to ten characters
  // and not by a fixed number of blanks.
  b.h_strings.resize(12);
  for (auto& s : b.h_strings) s.cells = southward;
  INITIALIZE_WABC(c, false, b);
  EXPECT_TRUE(b.swabc_records.empty());
  INITIALIZE_WABC(c, true, b);
  EXPECT_EQ(std::string(b.swabc_records[11].name.begin(), b.swabc_records[11].name.end()),
            "SWABC_12  ");
}

}  // namespace
}  // namespace flowhs
