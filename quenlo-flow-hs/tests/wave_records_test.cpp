/*
 * Checks the wave forcing with readers that make up their data in memory, so expected results can
 * be worked out by hand. A small grid goes through BUILD_CELLS, a reader supplies times and
 * fields, and the initialising calls fill a WaveRecords whose arrays have two columns, one for the
 * older and one for the newer record. The tests then look at which records were chosen, how values
 * were converted and how the pair moves with the clock. Record numbers, cells and array indices
 * count from 1, and times are given in seconds but held in hours.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/error.hpp"
#include "forcing/wave_forcing.hpp"
#include "grid/cell_map.hpp"

namespace flowhs {
namespace {

// Records whose every value is the record number (directions 270, dissipation record·1e-7).
struct FakeReader : WaveDatasetReader {
  // Record times in seconds. A test sets them before the initialising call, and their number is
  // the number of records.
  std::vector<float> seconds;
  Array<float> times(const std::string&) override {
    Array<float> t(static_cast<int>(seconds.size()));
    for (int i = 1; i <= t.size(); ++i) t(i) = seconds[static_cast<std::size_t>(i - 1)];
    return t;
  }
  void scalar(const std::string& path, int record, std::span<float> v) override {
    // Paths are told apart by the short names the tests put in ForcingSettings. Heights and
    // periods fall to the last case and give record - 1, so record 2 reads as 1.0.
    const float value = path == "dir"    ? 270.0f
                        : path == "diss" ? static_cast<float>(record) * 1.0e-7f
                                         : static_cast<float>(record - 1);
    std::fill(v.begin(), v.end(), value);
  }
  void vector(const std::string&, int record, std::span<float> v) override {
    std::fill(v.begin(), v.end(), static_cast<float>(record));
  }
};

// Two computed cells side by side, 5 deep. It is the smallest grid that still lets a test address
// a second cell.
Cells two_cells() {
  GridArrays g;
  g.coords_i = {100.0f, 200.0f};
  g.coords_j = {100.0f};
  g.cell_types = {1, 1};
  g.bathymetry = {5.0f, 5.0f};
  g.manning_n = {0.025f, 0.025f};
  return BUILD_CELLS(g, GridOptions{});
}

TEST(WaveRecords, StartRecordConversionsAndHoldingTheLast) {
  Cells cells = two_cells();
  FakeReader reader;
  reader.seconds = {0, 3600, 7200, 10800};
  ForcingSettings f;
  f.wave_height_path = "h", f.wave_period_path = "t", f.wave_direction_path = "dir";
  f.wave_diss_path = "diss";
  WaveRecords r;
  CellWaves waves;
  // The start at 1.0 h falls on record 2 (3600 s), so the pair opens as records 2 and 3, and
  // column 1 holds record 2.
  INITIALIZE_WAVES(reader, f, 0.0, cells, 1.0, 60.0, r, waves);
  EXPECT_EQ(r.waves.older, 2);
  EXPECT_EQ(r.waves.newer, 3);
  EXPECT_EQ(r.waves.times(2), 1.0f);  // hours, never edited
  EXPECT_EQ(r.height(1, 1), 1.0f);
  // 270 - 360 = -90 with a grid angle of 0.
  EXPECT_EQ(r.direction(1, 1), -90.0f);
  EXPECT_EQ(r.breaking(1, 1), 1);  // 2e-7 is above the epsilon
  EXPECT_EQ(waves.wave_height.size(), cells.ncells_total);

  // The callbacks do nothing, so this part checks the record numbers and weights alone.
  auto shift = [] {};
  auto load = [](int, int) {};
  // 99 h is far past the last record at 3 h. Both ends settle on record 4, and the weight is 1
  // although the pair spans no time.
  advance_record_pair(r.waves, 99.0, shift, load);
  EXPECT_EQ(r.waves.older, 4);
  EXPECT_EQ(r.waves.newer, 4);
  EXPECT_EQ(r.waves.weight(99.0), 1.0f);

  RecordPair start_between;
  start_between.times = reader.times("h");
  // open_record_pair is given its start in hours, so the reader's seconds are converted first.
  for (float& t : start_between.times) t /= 3600.0f;
  open_record_pair(start_between, 1.5, 60.0, "h", load);
  EXPECT_EQ(start_between.older, 1);  // none within a step of 1.5 h: records 1 and 2
  // Records 1 and 2 lie at 0 h and 1 h, so 0.5 h is halfway between them.
  EXPECT_FLOAT_EQ(start_between.weight(0.5), 0.5f);

  // A dataset without times must stop the run with a FatalError.
  reader.seconds.clear();
  EXPECT_THROW(INITIALIZE_WAVES(reader, f, 0.0, cells, 0.0, 60.0, r, waves), quenlo::FatalError);
}

TEST(WaveRecords, RadiationStressStampsEachRecordWithItsOwnTime) {
  Cells cells = two_cells();
  FakeReader reader;
  reader.seconds = {0, 3600};
  ForcingSettings f;
  f.wave_rstress_path = "rs";
  WaveRecords r;
  std::vector<double> stamps;
  // The callback keeps the time it is given with each loaded field. The start at 1.0 h is the last
  // of two records, so two calls with the same stamp are expected.
  INITIALIZE_RAD_STRESS(reader, f, cells, 1.0, 60.0, r,
                        [&](double t, std::span<const float>) { stamps.push_back(t); });
  EXPECT_EQ(r.rad_stress.older, 2);  // started at the last record: both columns hold it
  EXPECT_EQ(r.rad_stress_x(2, 2), 2.0f);
  EXPECT_EQ(stamps, (std::vector<double>{1.0, 1.0}));
}

TEST(WaveRecords, DirectionsTakeTheShorterArc) {
  // Going from 350 to 10 is a turn of +20, so halfway is 360. The result is not wrapped to 0.
  EXPECT_FLOAT_EQ(blend_direction(350.0f, 10.0f, 0.5f), 360.0f);
  // The turn is -20 here, and a quarter of it gives 10 - 5 = 5.
  EXPECT_FLOAT_EQ(blend_direction(10.0f, 350.0f, 0.25f), 5.0f);
  EXPECT_FLOAT_EQ(blend_direction(-90.0f, -60.0f, 0.5f), -75.0f);
}

// A record over a grid large enough for the team of threads: positions that are not computed
// are passed over, values that are not numbers take the floors, directions are turned into the
// grid without being brought into a range, and any thread count gives the same fields.
TEST(WaveRecords, TheRegionMapsEachFieldOntoTheCellsOnAnyThreadCount) {
  constexpr int nx = 100, ny = 60;
  GridArrays g;
  for (int i = 1; i <= nx; ++i) g.coords_i.push_back(10.0f * static_cast<float>(i));
  for (int j = 1; j <= ny; ++j) g.coords_j.push_back(10.0f * static_cast<float>(j));
  g.cell_types.assign(nx * ny, 1);
  // Index 7 counts from 0, so this blanks position 8, which grid_to_cell must then map to 0.
  g.cell_types[7] = 0;
  g.bathymetry.assign(nx * ny, 5.0f);
  g.manning_n.assign(nx * ny, 0.025f);
  const Cells cells = BUILD_CELLS(g, GridOptions{});
  // Field values by position: NaN at position 1, else the position number.
  struct GridReader : WaveDatasetReader {
    Array<float> times(const std::string&) override { return Array<float>(1); }
    void scalar(const std::string& path, int, std::span<float> v) override {
      // The period scale of 1e-6 keeps values small: the last position, 6000, gives 0.006, still
      // above the 1e-5 expected for the NaN at position 1.
      for (std::size_t p = 0; p < v.size(); ++p)
        v[p] = p == 0 ? std::nanf("") : static_cast<float>(p + 1) * (path == "t" ? 1e-6f : 1.0f);
    }
    void vector(const std::string&, int, std::span<float>) override {}
  } reader;
  ForcingSettings f;
  f.wave_height_path = "h", f.wave_period_path = "t", f.wave_direction_path = "dir";
  f.wave_diss_path = "diss";
  auto load = [&](int threads) {
    WaveRecords r;
    // load_wave_record is called directly here, so the arrays must be sized beforehand. Fresh ones
    // for each call keep the two runs independent.
    for (auto* a : {&r.height, &r.period, &r.direction, &r.diss})
      *a = Array2<float>(cells.ncells, 2);
    r.breaking = Array2<int>(cells.ncells, 2);
    omp_set_num_threads(threads);
    // Record 1 goes into column 2 with a grid angle of 30.
    load_wave_record(reader, f, 30.0, cells, 1, 2, r);
    // The thread count outlives the call, so it is set back to 1 for the code that runs next.
    omp_set_num_threads(1);
    return r;
  };
  const WaveRecords one = load(1), four = load(4);
  // Fields are stored by cell, not by position, so the corner positions are looked up first.
  const int first = cells.grid_to_cell(1), last = cells.grid_to_cell(nx * ny);
  EXPECT_EQ(cells.grid_to_cell(8), 0);
  EXPECT_EQ(one.height(first, 2), 1.0e-10f);
  EXPECT_EQ(one.period(first, 2), 1.0e-5f);
  EXPECT_EQ(one.period(last, 2), static_cast<float>(nx * ny) * 1e-6f);
  // 6000 - 360 + 30 = 5670.
  EXPECT_EQ(one.direction(last, 2), static_cast<float>(nx * ny - 360 + 30));
  EXPECT_EQ(one.diss(last, 2), static_cast<float>(nx * ny));
  EXPECT_EQ(one.breaking(last, 2), 1);
  EXPECT_EQ(one.height(last, 1), 0.0f);              // the other column is left alone
  EXPECT_TRUE(std::isnan(one.direction(first, 2)));  // no floor for directions
  // Bits are compared because the direction of the first cell is NaN, and NaN never equals itself,
  // even when both runs agree.
  for (int c = 1; c <= cells.ncells; ++c)
    for (auto field : {&WaveRecords::height, &WaveRecords::period, &WaveRecords::direction})
      ASSERT_EQ(std::bit_cast<std::uint32_t>((one.*field)(c, 2)),
                std::bit_cast<std::uint32_t>((four.*field)(c, 2)))
          << c;
}

}  // namespace
}  // namespace flowhs
