/*
 * Checks the wind forcing from the drag formula up to gridded wind and pressure read from files.
 * The helpers header and block build snapshot text with fields at fixed columns, and WeatherCase
 * puts such files in a scratch folder beside a small cell grid. The gridded tests follow the order
 * of a run: the wind is initialised first, its snapshot pair is advanced, and the pressure is then
 * initialised with the same GriddedWeather. Times are compared with tolerances because day numbers
 * near 40000 leave little room for fractions in single precision.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cmath>

#include "common/error.hpp"
#include "common/oceanweather.hpp"
#include "forcing/calendar.hpp"
#include "forcing/gridded_weather.hpp"
#include "forcing/wind_drag.hpp"
#include "grid/cell_map.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

TEST(WindDrag, TenMetresPerSecondFromTheNorth) {
  // Direction 0 is a wind coming from the north, so the stress points to negative y.
  const WindStress s = wind_drag_stress(10.0f, 0.0f, 0.4f, 0.0);
  EXPECT_FLOAT_EQ(s.y, -0.00019374637f);
  EXPECT_NEAR(s.x, 2.4559113e-10f, 1e-15f);  // 3.14159 is not quite π
  const WindStress calm = wind_drag_stress(0.0f, 0.0f, 0.4f, 0.0);
  EXPECT_EQ(calm.x, 0.0f);
  EXPECT_EQ(calm.y, 0.0f);
  // A speed measured at 10 m already needs no height correction and must come back unchanged.
  EXPECT_EQ(speed_at_10m(7.0f, 10.0), 7.0f);
}

TEST(WindDrag, GriddedStressFollowsTheWindVector) {
  const WindStress s = wind_vector_stress(3.0f, 4.0f, 0.4f, 0.0);
  const float tau = std::hypot(s.x, s.y);
  // The vector (3, 4) has length 5, so the stress must split as 3/5 and 4/5.
  EXPECT_NEAR(s.x / tau, 0.6f, 1e-4f);
  EXPECT_NEAR(s.y / tau, 0.8f, 1e-4f);
  const WindStress calm = wind_vector_stress(0.0f, 0.0f, 0.4f, 0.0);
  EXPECT_EQ(calm.x, 0.0f);
  // The same wind over a grid turned 90° clockwise blows along the grid's −y... and +x.
  const WindStress turned = wind_vector_stress(3.0f, 4.0f, 0.4f, 90.0);
  // With a grid angle of 90 the vector (3, 4) becomes (-4, 3), which gives -0.8 and 0.6. Dividing
  // by tau of the unturned stress also checks that turning keeps the magnitude.
  EXPECT_NEAR(turned.x / tau, -0.8f, 1e-4f);
  EXPECT_NEAR(turned.y / tau, 0.6f, 1e-4f);
}

TEST(WindCurve, FirstIntervalAndSingleRecord) {
  ForcingSettings f;
  f.wind_curve_given = true;
  f.wind_curve_times = {0.0f};
  f.wind_curve_speeds = {10.0f};
  f.wind_curve_directions = {0.0f};
  WindCurveState state;
  INITIALIZE_WIND_CURVE(f, 0.0, state);
  EXPECT_EQ(state.stress_1y, state.stress_2y);  // one record is constant
  // The same stress as wind_drag_stress gives for 10 m/s from direction 0.
  EXPECT_FLOAT_EQ(state.stress_1y, -0.00019374637f);
}

TEST(Calendar, DayNumbers) {
  EXPECT_EQ(JD(1899, 12, 30), 0);
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and 2 + 31 + 28 = 61: 1900 has no leap
  // day.
  EXPECT_EQ(JD(1900, 3, 1), 61);
  EXPECT_EQ(JD(2010, 6, 21), 40350);
  // Day 0 of a month is accepted and means the last day of the month before, here 31 December
  // 1999.
  EXPECT_EQ(JD(2000, 1, 0), 36525);
}

// A header line with the fields at their columns.
std::string header(int rows, int columns, long long date, int minutes) {
  std::string line(80, ' ');
  // first is a column counted from 1. The text replaces as many blanks as it is long, so the line
  // keeps its 80 columns.
  auto put = [&](int first, const std::string& text) {
    line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
  };
  put(1, "iLat=");
  put(6, fmt::format("{:4d}", rows));
  put(11, "iLong=");
  put(16, fmt::format("{:4d}", columns));
  put(23, "  0.10");
  put(32, "  0.10");
  put(44, "  29.000");
  put(58, " -90.000");
  put(69, fmt::format("{:10d}", date));
  // A negative value leaves the minutes blank, to test a header without them.
  if (minutes >= 0) put(79, fmt::format("{:2d}", minutes));
  return line;
}

// Blocks of constant values, 8 fields of 10 columns to a line.
std::string block(int count, float value) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += fmt::format("{:10.4f}", value);
    // A line ends after eight fields and also after the last one, so the next block or header
    // starts on a new line. Nine values take two lines, 8 + 1.
    if (k % 8 == 7 || k == count - 1) text += "\n";
  }
  return text;
}

TEST(Snapshots, HeaderTimeAndBlocksRunOnAcrossRows) {
  const auto h = quenlo::parse_snapshot_header(header(2, 3, 2010062112, 30), {"w.win", 2});
  EXPECT_EQ(h.year, 2010);
  EXPECT_EQ(h.day, 21);
  EXPECT_EQ(h.hour, 12);
  // At 40350 neighbouring single-precision numbers are 1/256 day apart, about 5.6 minutes, so the
  // tolerance is one such step.
  EXPECT_NEAR(h.day_number, 40350.0 + 0.5 + 30.0 / 1440.0, 1.0 / 256.0);
  EXPECT_EQ(quenlo::parse_snapshot_header(header(2, 3, 2010062112, -1), {"w.win", 2}).minutes, 0);

  quenlo::testing::ScratchFolder folder;
  // 3 × 4 values run on across rows: row 2 starts in the fifth field of line 1.
  std::string text = "file header\n" + header(3, 4, 2010010100, 0) + "\n";
  for (int k = 1; k <= 12; ++k) {
    text += fmt::format("{:10.1f}", static_cast<float>(k));
    if (k % 8 == 0 || k == 12) text += "\n";
  }
  quenlo::SnapshotFile file(folder.write("p.pre", text));
  quenlo::SnapshotHeader hh;
  std::vector<quenlo::Array2<float>> values;
  ASSERT_TRUE(file.read(1, hh, values));
  // Values run along a row first: with 4 columns, the fifth value is row 2, column 1.
  EXPECT_EQ(values[0](2, 1), 5.0f);
  EXPECT_EQ(values[0](3, 4), 12.0f);
  // The end of the file after a complete snapshot is reported as false, not as an error.
  EXPECT_FALSE(file.read(1, hh, values));

  quenlo::SnapshotFile cut(
      folder.write("cut.pre", "h\n" + header(3, 4, 2010010100, 0) + "\n" + block(8, 1.0f)));
  // The header promises 3 × 4 = 12 values and the file holds 8. A snapshot that breaks off partway
  // must throw, unlike a clean end.
  EXPECT_THROW(cut.read(1, hh, values), quenlo::FatalError);
}

// The cells of a 4 × 3 grid of 100 m cells, and a 2 × 2-cell wind grid over them.
struct WeatherCase {
  quenlo::testing::ScratchFolder folder;
  Cells cells;
  ForcingSettings forcing;
  WeatherCase() {
    GridArrays g;
    // Coordinates are the far edges of the cells, so the first cell spans 0 to 100 and has its
    // centre at 50.
    g.coords_i = {100, 200, 300, 400};
    g.coords_j = {100, 200, 300};
    g.cell_types.assign(12, 1);
    g.bathymetry.assign(12, 5.0f);
    g.manning_n.assign(12, 0.025f);
    cells = BUILD_CELLS(g, GridOptions{});
    std::string xy;
    for (int i = 1; i <= 3; ++i) {
      // Nine points, 200 apart in x along j and 150 apart in y along i, span 400 × 300, the extent
      // of the cell grid.
      for (int j = 1; j <= 3; ++j) xy += fmt::format("{} {}\n", 200.0 * (j - 1), 150.0 * (i - 1));
    }
    forcing.wind_xy_file_name = folder.write("grid.xy", xy).string();
  }
  // Snapshots of uniform wind (u, v) or pressure, one per time.
  std::string snapshots(const std::vector<long long>& dates, int blocks, float value) {
    std::string text = "Oceanweather file\n";
    for (long long d : dates) {
      text += header(3, 3, d, 0) + "\n";
      // Block b holds value + b, so two blocks from 0 give u = 0 and v = 1. Nine values fill the 3
      // × 3 points.
      for (int b = 0; b < blocks; ++b) text += block(9, value + static_cast<float>(b));
    }
    return text;
  }
};

TEST(WindGrid, CellsAreLocatedWithBilinearWeights) {
  WeatherCase w;
  Array2<float> x, y;
  read_wind_grid_points(w.forcing.wind_xy_file_name, 3, 3, x, y);
  const auto loc = locate_in_wind_grid(x, y, w.cells.cell_x, w.cells.cell_y, w.cells.ncells,
                                       w.cells.ncells_total, w.folder / "wind_search.log");
  const int c = w.cells.grid_to_cell(1);  // centre (50, 50)
  EXPECT_EQ(loc(c).grid_i, 1);
  EXPECT_EQ(loc(c).grid_j, 1);
  // 50 / 200 = 0.25 along j, and 50 / 150 = 1/3 along i.
  EXPECT_FLOAT_EQ(loc(c).weight_j, 0.25f);
  EXPECT_FLOAT_EQ(loc(c).weight_i, 1.0f / 3.0f);
  const int last = w.cells.grid_to_cell(12);  // centre (350, 250)
  EXPECT_EQ(loc(last).grid_i, 2);
  EXPECT_EQ(loc(last).grid_j, 2);
  EXPECT_FALSE(loc(w.cells.ncells_total).located());  // ghosts stay zero
}

TEST(GriddedWeather, SnapshotsBracketTheClockAndPressureReachesTheCells) {
  WeatherCase w;
  w.forcing.spatial_wind_on = true;
  w.forcing.wind_file_name =
      w.folder.write("w.win", w.snapshots({2010010100, 2010010106, 2010010112}, 2, 0.0f)).string();
  GriddedWeather weather;
  INITIALIZE_SPATIAL_WIND(w.forcing, 0.0, w.cells, 7.0, w.folder / "wind_search.log", weather);
  // Snapshots lie at 0, 6 and 12 h. Opening with the first two would not bracket 7 h.
  EXPECT_NEAR(weather.wind.time_old_hours, 6.0, 0.1);  // read on past hour 6 at a start of 7 h
  EXPECT_NEAR(weather.wind.time_new_hours, 12.0, 0.1);
  EXPECT_GT(weather.wind.newer[1](1, 1), 0.0f);  // v = 1 m/s: a northward stress, unramped
  EXPECT_FALSE(advance_snapshot_pair(weather.wind, 12.05));  // held within the rounding
  // 13 h is past the last snapshot by more than the rounding, and there is nothing left to read.
  EXPECT_THROW(advance_snapshot_pair(weather.wind, 13.0), quenlo::FatalError);

  w.forcing.spatial_pressure_on = true;
  w.forcing.pressure_file_name =
      w.folder.write("p.pre", w.snapshots({2010010100, 2010010106}, 1, 1000.0f)).string();
  Array<float> head(w.cells.ncells_total);
  INITIALIZE_PRESSURE(w.forcing, w.cells, 0.0, weather, head);
  // 1000 in the file becomes a head of 10.2, a factor of 0.0102.
  EXPECT_FLOAT_EQ(head(1), 10.2f);
  // The last cell is a ghost, which has no place in the wind grid but must still receive the
  // pressure.
  EXPECT_FLOAT_EQ(head(w.cells.ncells_total), 10.2f);

  ForcingSettings no_wind;
  no_wind.spatial_pressure_on = true;
  INITIALIZE_PRESSURE(no_wind, w.cells, 0.0, weather, head);
  // Settings that turn on the pressure alone do not throw. The switch is cleared in the caller's
  // settings instead.
  EXPECT_FALSE(no_wind.spatial_pressure_on);
}

TEST(GriddedWeather, DatesMustIncreaseAndCountsMatch) {
  WeatherCase w;
  w.forcing.spatial_wind_on = true;
  // The second snapshot is six hours earlier than the first, which must be refused while the wind
  // is initialised.
  w.forcing.wind_file_name =
      w.folder.write("w.win", w.snapshots({2010010106, 2010010100}, 2, 1.0f)).string();
  GriddedWeather weather;
  EXPECT_THROW(INITIALIZE_SPATIAL_WIND(w.forcing, 0.0, w.cells, 0.0, w.folder / "s.log", weather),
               quenlo::FatalError);
}

}  // namespace
}  // namespace flowhs
