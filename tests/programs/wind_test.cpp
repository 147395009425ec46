// Wind and atmospheric pressure in whole QUENLO2D runs of a closed basin: set-up by wind and
// by pressure from curves and gridded files, on turned and refined grids, the wind datasets of
// the solution file, the cache of the wind-grid search and the faulty meteorological files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "refined_basin.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "vexa/vexa.hpp"
#include "weather_files.hpp"

namespace {

using quenlo::testing::basin_cell_id;
using quenlo::testing::basin_cells;
using quenlo::testing::ow_field;
using quenlo::testing::ow_header;
using quenlo::testing::read_records;
using quenlo::testing::Records;
using quenlo::testing::ScratchFolder;
using quenlo::testing::to_world;
using quenlo::testing::wind_cell_xy;
using Patch = std::vector<std::pair<int, int>>;

constexpr double kGrav = 9.81, kWaterDensity = 1025.0;

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// The 20 × 3 basin of 100 m cells (with a refined patch), its cards and a run in its folder;
// the ramp lasts 2 h (the card is in days).
struct Basin {
  ScratchFolder folder;
  Patch patch;
  std::string output;

  explicit Basin(Patch refined = {}) : patch(std::move(refined)) {
    folder.write("basin.tel",
                 quenlo::testing::telescoping_cells_text(basin_cells(20, 3, 100.0f, patch)));
  }
  int run(const std::string& cards, const std::string& before = "") {
    folder.write("basin.qlcards",
                 "WATER_PONDING ON\nUSE_WALL_FRICTION_TERMS OFF\nSTARTING_JDATE 05001\n"
                 "HYDRO_TIMESTEP 60\nMANNINGS_N_CONSTANT 0.025\nDURATION_RAMP 0.0833333\n" +
                     cards);
    return quenlo::testing::run_command(before + std::string(QUENLO2D_PROGRAM) + " basin.qlcards",
                                        folder.path(), &output);
  }
  std::filesystem::path solution() const { return folder.path() / "basin_sol.h5"; }
  // The level (m) of coarse cell (i, j) in the last record.
  double level(int i, int j) const {
    const Records r = read_records(solution(), "Simulation/Water_Elevation");
    if (r.values.empty()) return NAN;
    return r.values.back()[static_cast<std::size_t>(basin_cell_id(20, 3, patch, i, j) - 1)];
  }
};

// A six-hour run whose levels are written at its end.
const std::string kSixHours = "DURATION_RUN 6\nTIME_LIST_1 1 6 6 1\nWSE_OUT_TIMES_LIST 1\n";

// Parameter-file groups: a wind curve "Wind" (h, m/s, degrees from north) and, when `cells`
// is not empty, a water-level string "Sea" held at 0 m.
void write_params(const ScratchFolder& folder, const std::vector<float>& times,
                  const std::vector<float>& speed, const std::vector<float>& direction,
                  const std::vector<int>& cells = {}) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder.path() / "basin_mp.h5").string(), true, file.reset()), 0);
  const int n = static_cast<int>(times.size());
  if (n > 0) {
    VxScopedGroup group;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Wind", group.reset()), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", n, times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Magnitude", n, speed, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Direction", n, direction, -1), 0);
  }
  if (!cells.empty()) {
    VxScopedGroup group;
    const std::vector<float> level_times{0.0f, 12.0f}, levels{0.0f, 0.0f};
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Sea", group.reset()), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_INT(group.id(), "Cells", static_cast<int>(cells.size()), cells, -1),
              0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", 2, level_times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "WaterLevel", 2, levels, -1), 0);
  }
  ASSERT_GE(file.close(), 0);
}

// An Oceanweather file of 2 × 2 points with one snapshot per hour of `hours`, the fields
// given per hour.
std::string ow_file(const std::vector<int>& hours,
                    const std::function<std::vector<std::vector<float>>(int)>& fields) {
  std::string text = "fields\n";
  for (int hour : hours) {
    text += ow_header(2, 2, hour);
    for (const auto& f : fields(hour)) text += ow_field(f);
  }
  return text;
}

const std::string kOceanweather = "OCEANWEATHER_WIND_FILE wind.win\nOCEANWEATHER_XY_FILE wind.xy\n";
const std::string kSingle =
    "WIND_PRESSURE_SINGLE_FILE wind.txt\nWIND_PRESSURE_XY_FILE wind.xy\n"
    "WIND_PRESSURE_GRID_PARAM 2 2 0 0 0 0\nWIND_PRESSURE_TIME_INCREMENT 3600\n";

// A steady 10 m/s wind along the basin tilts its surface until g·h·slope balances the stress
// 1.9375e-4 m²/s²: the end cells differ by τ·1900 m / (g·h). Curve, Oceanweather and single
// file, on unrotated and turned grids, and across refined patches.
TEST(WindProgram, SetUpBalancesTheStress) {
  enum Kind { curve, oceanweather, single };
  struct Row {
    Kind kind;
    float angle;
    Patch patch;
    double tolerance;
  };
  const Row rows[] = {{curve, 0.0f, {}, 0.01},
                      {curve, 30.0f, {}, 0.01},
                      {oceanweather, 0.0f, {{10, 2}}, 0.02},
                      {single, 30.0f, {{5, 1}, {15, 3}}, 0.02}};
  const double expected = 1.9375e-4 * 1900.0 / (kGrav * 5.0);
  for (const Row& row : rows) {
    Basin basin(row.patch);
    std::string cards = kSixHours + "GRID_ANGLE " + std::to_string(row.angle) + "\n";
    float u, v;
    to_world(row.angle, 10.0f, 0.0f, u, v);
    basin.folder.write("wind.xy", wind_cell_xy(row.angle));
    if (row.kind == curve) {
      // From the west in the basin's frame: the basin's axis points to the bearing 90° plus
      // the grid's clockwise turn, so the wind comes from 270° plus that turn.
      const float from = 270.0f + row.angle;
      write_params(basin.folder, {0.0f, 12.0f}, {10.0f, 10.0f}, {from, from});
      cards += "WIND_INPUT_CURVE basin_mp.h5 \"Wind\"\n";
    } else if (row.kind == oceanweather) {
      basin.folder.write("wind.win", ow_file({0, 12}, [&](int) {
                           return std::vector<std::vector<float>>{{u, u, u, u}, {v, v, v, v}};
                         }));
      cards += kOceanweather;
    } else {
      std::ostringstream file;
      for (int k = 0; k < 8 * 4; ++k) file << u << " " << v << " 101000\n";
      basin.folder.write("wind.txt", file.str());
      cards += kSingle;
    }
    ASSERT_EQ(basin.run(cards), 0) << tail(basin.output);
    const double rise = basin.level(20, 2) - basin.level(1, 2);
    EXPECT_NEAR(rise, expected, row.tolerance * expected)
        << "kind " << row.kind << " angle " << row.angle << " patches " << row.patch.size();
  }
}

// Pressure (mbar) of a linear field falling 10 mbar from the west end cell's centre (50 m) to
// the east end's (1950 m).
float linear_pressure(float x) { return 1010.0f - 10.0f * (x - 50.0f) / 1900.0f; }

// A calm pressure field growing over 2 h to 10 mbar between the end cells' centres lifts the
// low end by 1000 Pa / (ρ g): from a single file in pascals, and from Oceanweather files with
// a refined patch one coarse cell off the west wall.
TEST(WindProgram, InverseBarometerOfGriddedPressure) {
  const double expected = 1000.0 / (kWaterDensity * kGrav);
  {
    Basin basin;
    basin.folder.write("wind.xy", wind_cell_xy(0.0f));
    // Record set k holds at k h: uniform at 1 h, the whole slope from 3 h on.
    std::ostringstream file;
    for (int k = 1; k <= 8; ++k) {
      const float growth = std::min(1.0f, 0.5f * static_cast<float>(k - 1));
      for (float x : {-100.0f, 2100.0f, -100.0f, 2100.0f}) {
        file << "0 0 " << 100.0f * (1010.0f + growth * (linear_pressure(x) - 1010.0f)) << "\n";
      }
    }
    basin.folder.write("wind.txt", file.str());
    ASSERT_EQ(basin.run(kSixHours + kSingle), 0) << tail(basin.output);
    EXPECT_NEAR(basin.level(20, 2) - basin.level(1, 2), expected, 0.01 * expected);
  }
  {
    Basin basin({{2, 2}});
    basin.folder.write("wind.xy", wind_cell_xy(0.0f));
    basin.folder.write("wind.win", ow_file({0, 2, 12}, [](int) {
                         return std::vector<std::vector<float>>{{0, 0, 0, 0}, {0, 0, 0, 0}};
                       }));
    basin.folder.write("wind.pre", ow_file({0, 2, 12}, [](int hour) {
                         const float a = hour == 0 ? 1010.0f : linear_pressure(-100.0f);
                         const float b = hour == 0 ? 1010.0f : linear_pressure(2100.0f);
                         return std::vector<std::vector<float>>{{a, b, a, b}};
                       }));
    ASSERT_EQ(basin.run(kSixHours + kOceanweather + "OCEANWEATHER_PRES_FILE wind.pre\n"), 0)
        << tail(basin.output);
    EXPECT_NEAR(basin.level(20, 2) - basin.level(1, 2), expected, 0.02 * expected);
  }
}

// A constant 1000 mbar against the ambient 1010 mbar raises a basin held at 0 m by a
// water-level string at its west end by 1000 Pa / (ρ g).
TEST(WindProgram, PressureCurveRaisesTheLevelBoundary) {
  Basin basin;
  write_params(basin.folder, {}, {}, {}, {1, 21, 41});
  basin.folder.write("pressure.txt", "low 0 2\n0 1000\n12 1000\n");
  ASSERT_EQ(basin.run(kSixHours + "HDRIVER_CELLSTRING basin_mp.h5 \"Sea\"\n"
                                  "ATM_PRESSURE_INPUT_CURVE low pressure.txt\n"),
            0)
      << tail(basin.output);
  const double expected = 1000.0 / (kWaterDensity * kGrav);
  EXPECT_NEAR(basin.level(20, 2), expected, 0.01 * expected);
  EXPECT_NEAR(basin.level(1, 2), expected, 0.01 * expected);
}

// The wind datasets of a wind curve: at 1.5 h into a curve from (3, 4) m/s at 0 h to (6, 8) m/s
// at 6 h the written wind is (3.75, 5) m/s and its magnitude 6.25 m/s in every cell. A pressure
// curve beside it writes no pressure dataset, since it has no pressure on the cells.
TEST(WindProgram, CurveWindInTheSolutionFile) {
  for (bool with_pressure : {false, true}) {
    Basin basin;
    // Towards the north-east: from 180° + atan(3/4).
    const float from = 180.0f + 36.869898f;
    write_params(basin.folder, {0.0f, 6.0f}, {5.0f, 10.0f}, {from, from});
    std::string cards =
        "DURATION_RUN 2\nTIME_LIST_1 1 1.5 1.5 1\nWIND_OUT_TIMES_LIST 1\n"
        "WIND_INPUT_CURVE basin_mp.h5 \"Wind\"\n";
    if (with_pressure) {
      basin.folder.write("pressure.txt", "low 0 2\n0 1000\n12 1000\n");
      cards += "ATM_PRESSURE_INPUT_CURVE low pressure.txt\n";
    }
    ASSERT_EQ(basin.run(cards), 0) << tail(basin.output);
    EXPECT_NE(basin.output.find("END OF SIMULATION"), std::string::npos) << tail(basin.output);
    const Records speed = read_records(basin.solution(), "Simulation/Wind_Magnitude");
    const Records wind = read_records(basin.solution(), "Simulation/Wind_Velocity", 2);
    ASSERT_EQ(speed.times.size(), 1u);
    ASSERT_EQ(wind.times.size(), 1u);
    EXPECT_NEAR(speed.times[0], 1.5, 1e-6);
    for (float s : speed.values[0]) EXPECT_NEAR(s, 6.25f, 1e-5f);
    for (std::size_t c = 0; c < 60; ++c) {
      EXPECT_NEAR(wind.values[0][2 * c], 3.75f, 1e-4f);
      EXPECT_NEAR(wind.values[0][2 * c + 1], 5.0f, 1e-4f);
    }
    EXPECT_TRUE(read_records(basin.solution(), "Simulation/Atm_Pressure").times.empty());
  }
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search for the cells in the wind grid runs at every start: a cache left by a wind grid
// that has since moved is rewritten, in the format a fresh run writes, and the run equals a
// fresh one bit for bit; an identical cache is read and left alone.
TEST(WindProgram, CacheFollowsAMovedWindGrid) {
  const std::string cards =
      "DURATION_RUN 1\nTIME_LIST_1 1 0 1 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
      kOceanweather;
  const std::string wind = ow_file({0, 12}, [](int) {
    return std::vector<std::vector<float>>{{4, 9, 6, 12}, {0, 1.5f, -2, 1}};
  });
  const std::string one_thread = "OMP_NUM_THREADS=1 ";
  Basin reused, fresh;
  for (Basin* b : {&reused, &fresh}) b->folder.write("wind.win", wind);
  reused.folder.write("wind.xy", wind_cell_xy(0.0f));
  ASSERT_EQ(reused.run(cards, one_thread), 0) << tail(reused.output);
  const auto cache = reused.folder.path() / "Intpcoef_wndfl.bin";
  const std::string first = bytes_of(cache);
  ASSERT_FALSE(first.empty());

  reused.folder.write("wind.xy", wind_cell_xy(0.0f, 60.0f));
  fresh.folder.write("wind.xy", wind_cell_xy(0.0f, 60.0f));
  ASSERT_EQ(reused.run(cards, one_thread), 0) << tail(reused.output);
  EXPECT_NE(reused.output.find("Saving wind-to-flow interpolation coefficients"),
            std::string::npos);
  ASSERT_EQ(fresh.run(cards, one_thread), 0) << tail(fresh.output);
  const std::string moved = bytes_of(cache);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved.size(), first.size());
  EXPECT_EQ(moved, bytes_of(fresh.folder.path() / "Intpcoef_wndfl.bin"));
  for (const auto& [path, components] :
       {std::pair{"Simulation/Water_Elevation", 1}, std::pair{"Simulation/Current_Velocity", 2}}) {
    const Records a = read_records(reused.solution(), path, components);
    const Records b = read_records(fresh.solution(), path, components);
    ASSERT_EQ(a.times.size(), 3u) << path;
    EXPECT_EQ(a.times, b.times) << path;
    EXPECT_EQ(a.values, b.values) << path;
  }

  const auto stamp = std::filesystem::last_write_time(cache);
  ASSERT_EQ(reused.run(cards, one_thread), 0) << tail(reused.output);
  EXPECT_NE(reused.output.find("Reading wind-to-flow interpolation coefficients"),
            std::string::npos);
  EXPECT_EQ(reused.output.find("Saving wind-to-flow"), std::string::npos);
  EXPECT_EQ(std::filesystem::last_write_time(cache), stamp);
  EXPECT_EQ(bytes_of(cache), moved);
}

// A snapshot cut short, wind and pressure files of different size and a named file that is not
// there end the run with their ERROR and status 1; a file that ends cleanly before the run does
// gives its WARNING, and the run completes.
TEST(WindProgram, FaultyAndShortFiles) {
  auto calm = [](int) { return std::vector<std::vector<float>>{{1, 1, 1, 1}, {0, 0, 0, 0}}; };
  struct Row {
    std::string wind, pressure, message;
    int status;
  };
  const std::string cut = "fields\n" + ow_header(2, 2, 0) + ow_field({1, 1, 1, 1});
  const std::string wider =
      "fields\n" + ow_header(3, 2, 0) + ow_field({1010, 1010, 1010, 1010, 1010, 1010});
  const std::string absent = "(named on its card, not written)";
  const Row rows[] = {
      {cut, "", "ERROR: Missing data in Oceanweather Wind File", 1},
      {ow_file({0, 12}, calm), wider,
       "ERROR: The wind and pressure files have grids of different size", 1},
      {ow_file({0, 1}, calm), "", "WARNING: End of Oceanweather Wind File Reached", 0},
      {absent, "", "ERROR: Could not find wind file:", 1},
      {ow_file({0, 12}, calm), absent, "ERROR: Could not find pressure file:", 1},
  };
  for (const Row& row : rows) {
    Basin basin;
    basin.folder.write("wind.xy", wind_cell_xy(0.0f));
    if (row.wind != absent) basin.folder.write("wind.win", row.wind);
    std::string cards = "DURATION_RUN 2\n" + kOceanweather;
    if (!row.pressure.empty()) {
      if (row.pressure != absent) basin.folder.write("wind.pre", row.pressure);
      cards += "OCEANWEATHER_PRES_FILE wind.pre\n";
    }
    EXPECT_EQ(basin.run(cards), row.status) << tail(basin.output);
    EXPECT_NE(basin.output.find(row.message), std::string::npos) << tail(basin.output);
    EXPECT_EQ(basin.output.find("END OF SIMULATION") != std::string::npos, row.status == 0)
        << tail(basin.output);
  }
}

}  // namespace
