// Runs of QUENLO-Flow-HS on small grids whose answers are known from outside the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "explicit_files.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

using quenlo::testing::ExplicitGrid;
using Grid = ExplicitGrid;

void write_grid(const std::filesystem::path& file, const Grid& g) {
  quenlo::testing::write_explicit_grid(file, g);
}

// A boundary string: its group in a parameter file with "Cells" (grid ids) and, when given, its
// series (hours and values).
struct StringGroup {
  std::string group;
  std::vector<int> ids;
  std::vector<float> times, values;
  const char* series = "WaterLevel";
};

void write_parameters(const std::filesystem::path& file, const std::vector<StringGroup>& strings) {
  std::vector<quenlo::testing::ParameterGroup> groups;
  for (const StringGroup& s : strings) {
    groups.push_back({.group = s.group, .ids = s.ids, .properties = {}});
    if (!s.times.empty()) groups.back().properties = {{"Times", s.times}, {s.series, s.values}};
  }
  quenlo::testing::write_parameter_file(file, groups);
}

std::vector<std::vector<float>> read_scalar(const std::filesystem::path& file,
                                            const std::string& path, std::vector<double>& times) {
  return quenlo::testing::read_scalar_records(file, path, times);
}

std::string hourly_list(int hours) {
  std::string list = "TIME_SERIES_1 " + std::to_string(hours + 1);
  for (int h = 0; h <= hours; ++h) list += " " + std::to_string(h) + ".0";
  return list + "\n";
}

// A card with one number, on a line of its own.
std::string card_line(const std::string& card, double value) {
  std::ostringstream line;
  line << card << ' ' << value << '\n';
  return line.str();
}

int run(const ScratchFolder& folder, std::string* output) {
  return quenlo::testing::run_command(std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards",
                                      folder.path(), output);
}

const char* common_cards = R"(QUENLO_PARAMETERS 3.5
GRID_FILE "case_grid.h5"
BATHYMETRY_DATASET "case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
USE_MIXING_TERMS OFF
USE_WALL_FRICTION_TERMS OFF
GLOBAL_WATER_LEVEL_OUTPUT "case_sol.h5" "Grid/Datasets/WSE"
GLOBAL_VELOCITY_OUTPUT "case_sol.h5" "Grid/Datasets/Velocity"
WSE_OUT_TIMES_LIST 1
VEL_OUT_TIMES_LIST 1
)";

// Water at rest over an uneven bed with an island stays at rest.
TEST(ExplicitFlow, LakeAtRest) {
  ScratchFolder folder;
  Grid g{.nx = 20, .ny = 16};
  const int n = g.nx * g.ny;
  g.types.assign(static_cast<std::size_t>(n), 1);
  g.manning.assign(static_cast<std::size_t>(n), 0.025f);
  for (int p = 0; p < n; ++p)  // a fixed pseudo-random bed of 1 to 10 m
    g.depth.push_back(1.0f + 9.0f * static_cast<float>((p * 7919 + 13) % 1000) / 999.0f);
  for (int j = 6; j <= 10; ++j)
    for (int i = 8; i <= 12; ++i) g.depth[static_cast<std::size_t>((j - 1) * g.nx + i - 1)] = -2.0f;
  write_grid(folder / "case_grid.h5", g);
  folder.write("case.qlcards",
               std::string(common_cards) + hourly_list(1) + "HYDRO_TIMESTEP 5\nDURATION_RUN 1\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  EXPECT_NE(output.find("SUCCESS:"), std::string::npos);
  std::vector<double> times;
  const auto levels = read_scalar(folder / "case_sol.h5", "Grid/Datasets/WSE", times);
  ASSERT_EQ(times, (std::vector<double>{0.0, 1.0}));
  for (int p = 0; p < n; ++p) {
    const float eta = levels[1][static_cast<std::size_t>(p)];
    if (g.depth[static_cast<std::size_t>(p)] > 0.0f)
      EXPECT_LT(std::abs(eta), 1e-4) << "position " << p + 1;
    else
      EXPECT_EQ(eta, -999.0f) << "the island is dry";
  }
}

// A frictionless dead-end channel forced by M2 at its mouth: the head amplitude is 1/cos(kL) of
// the forcing, k = ω/√(g·h), L = 49.5 km from the forced cell's centre to the wall.
TEST(ExplicitFlow, StandingTide) {
  ScratchFolder folder;
  Grid g{.nx = 50, .ny = 1, .size = 1000.0};
  g.types.assign(50, 1);
  g.depth.assign(50, 10.0f);
  g.manning.assign(50, 0.0f);
  write_grid(folder / "case_grid.h5", g);
  write_parameters(folder / "case_mp.h5", {{.group = "Strings/Mouth", .ids = {1}}});
  folder.write("case.qlcards", std::string(common_cards) + hourly_list(120) +
                                   R"(PARAMS_FILE "case_mp.h5"
TIDAL_CELLSTRING "case_mp.h5" "Strings/Mouth"
TIDAL_CONSTITUENTS_BEGIN
M2 0.01 0.0
TIDAL_CONSTITUENTS_END
HYDRO_TIMESTEP 50
DURATION_RUN 120
DURATION_RAMP 2
)");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto levels = read_scalar(folder / "case_sol.h5", "Grid/Datasets/WSE", times);
  ASSERT_EQ(times.size(), 121u);
  // Least squares over hours 48–120 of a mean, M2 and the slowest free oscillation of the
  // channel (a quarter wave), which the end of the ramp leaves ringing without friction.
  const double omega = 28.9841 * std::numbers::pi / 180.0 / 3600.0;
  const double seiche = std::numbers::pi * std::sqrt(9.8 * 10.0) / (2.0 * 49500.0);
  constexpr int nb = 5;
  double a[nb][nb + 1] = {};
  for (std::size_t k = 48; k < times.size(); ++k) {
    const double t = times[k] * 3600.0;
    const double basis[nb] = {1.0, std::cos(omega * t), std::sin(omega * t), std::cos(seiche * t),
                              std::sin(seiche * t)};
    for (int i = 0; i < nb; ++i) {
      a[i][nb] += basis[i] * levels[k][49];
      for (int j = 0; j < nb; ++j) a[i][j] += basis[i] * basis[j];
    }
  }
  for (int k = 0; k < nb; ++k)  // Gauss–Jordan on the normal equations
    for (int i = 0; i < nb; ++i) {
      if (i == k) continue;
      const double f = a[i][k] / a[k][k];
      for (int j = k; j <= nb; ++j) a[i][j] -= f * a[k][j];
    }
  const double ratio = std::hypot(a[1][nb] / a[1][1], a[2][nb] / a[2][2]) / 0.01;
  EXPECT_NEAR(ratio, 1.3103, 0.001 * 1.3103);
  RecordProperty("head_ratio", std::to_string(ratio));
}

}  // namespace

namespace {

std::vector<std::vector<float>> read_vector(const std::filesystem::path& file,
                                            const std::string& path) {
  return quenlo::testing::read_vector_records(file, path);
}

// A river at one end of a straight channel and a fixed level at the other reach Manning's
// uniform flow: q = h^(5/3)·S^(1/2)/n with q = 1 m²/s, n = 0.025, h = 2 m and S = 6.2e-5.
class UniformFlowRun : public ::testing::TestWithParam<int> {};  // 0 east, 1 north, 2 west, 3 south

TEST_P(UniformFlowRun, ReachesManningDepthAndDischarge) {
  const int heading = GetParam();
  const bool in_x = heading % 2 == 0;
  constexpr int length = 50;
  ScratchFolder folder;
  Grid g{.nx = in_x ? length : 1, .ny = in_x ? 1 : length};
  g.types.assign(length, 1);
  g.manning.assign(length, 0.025f);
  g.depth.assign(length, 0.0f);
  // Position of cell k along the channel, counted from the river.
  auto position = [&](int k) { return heading <= 1 ? k : length + 1 - k; };
  for (int k = 1; k <= length; ++k)
    g.depth[static_cast<std::size_t>(position(k) - 1)] =
        static_cast<float>(2.0 - 6.2e-5 * 100.0 * (length - k));
  write_grid(folder / "case_grid.h5", g);
  const float q = heading <= 1 ? 100.0f : -100.0f;  // m³/s per cell, + toward +x or +y
  write_parameters(
      folder / "case_mp.h5",
      {{.group = "Strings/Outlet", .ids = {position(length)}, .times = {0, 12}, .values = {0, 0}},
       {.group = "Strings/River",
        .ids = {position(1)},
        .times = {0, 12},
        .values = {q, q},
        .series = "Flow"}});
  folder.write("case.qlcards", std::string(common_cards) + hourly_list(12) +
                                   R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/Outlet"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
HYDRO_TIMESTEP 10
DURATION_RUN 12
)");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto levels = read_scalar(folder / "case_sol.h5", "Grid/Datasets/WSE", times);
  const auto velocity = read_vector(folder / "case_sol.h5", "Grid/Datasets/Velocity");
  ASSERT_EQ(levels.size(), 13u);
  const float sign = heading <= 1 ? 1.0f : -1.0f;
  for (int k = 2; k < length; ++k) {
    const auto p = static_cast<std::size_t>(position(k) - 1);
    const double h = static_cast<double>(g.depth[p]) + levels[12][p];
    EXPECT_NEAR(h, 2.0, 1e-3) << "cell " << k;
    const float speed = velocity[12][2 * p + (in_x ? 0 : 1)];
    EXPECT_NEAR(sign * speed * h, 1.0, 1e-4) << "cell " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Headings, UniformFlowRun, ::testing::Values(0, 1, 2, 3));

// A river of 3 × 10 m³/s whose cells stand 0.5 m above the still water of a closed channel 2 m
// deep brings its 108,000 m³ in the hour, and nothing else enters: its cells wet as they fill,
// on all four headings, with the string's bed level or tilted across.
class DryRiverRun : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(DryRiverRun, BringsItsDischarge) {
  const int heading = std::get<0>(GetParam());
  const bool tilted = std::get<1>(GetParam());
  const bool in_x = heading % 2 == 0;
  constexpr int length = 20, across = 3;
  constexpr std::size_t cells = std::size_t{length} * across;
  constexpr float cell_area = 100.0f * 100.0f;
  ScratchFolder folder;
  Grid g{.nx = in_x ? length : across, .ny = in_x ? across : length};
  g.types.assign(cells, 1);
  g.manning.assign(cells, 0.025f);
  g.depth.assign(cells, 2.0f);
  // The grid id of cell k along the channel (from the river) and a across it.
  auto id = [&](int k, int a) {
    const int along = heading <= 1 ? k : length + 1 - k;
    return in_x ? (a - 1) * length + along : (along - 1) * across + a;
  };
  std::vector<int> river;
  double still_volume = 0.0;
  for (int a = 1; a <= across; ++a) {
    river.push_back(id(1, a));
    g.depth[static_cast<std::size_t>(id(1, a) - 1)] = tilted ? -0.4f - 0.1f * a : -0.5f;
  }
  // A dry cell starts with nine tenths of the drying depth of water.
  for (float d : g.depth) still_volume += std::max(d, 0.9f * 0.05f) * cell_area;
  write_grid(folder / "case_grid.h5", g);
  const float q = heading <= 1 ? 10.0f : -10.0f;  // m³/s per cell, + toward +x or +y
  write_parameters(folder / "case_mp.h5", {{.group = "Strings/River",
                                            .ids = river,
                                            .times = {0, 2},
                                            .values = {q, q},
                                            .series = "Flow"}});
  folder.write("case.qlcards", std::string(common_cards) + hourly_list(1) +
                                   R"(PARAMS_FILE "case_mp.h5"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
HYDRO_TIMESTEP 5
DURATION_RUN 1
DURATION_RAMP 0
AUTO_HOT_START_INTERVAL 1
)");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
  std::vector<double> times;
  const auto eta = read_scalar(folder / "AUTO_HOTSTART.H5", "HotstartInfo/ETA", times);
  const auto depth = read_scalar(folder / "AUTO_HOTSTART.H5", "HotstartInfo/DEPTH", times);
  ASSERT_EQ(times, (std::vector<double>{3600.0}));
  double volume = 0.0;
  for (int c = 0; c < length * across; ++c) {
    const auto p = static_cast<std::size_t>(c);
    volume += (static_cast<double>(eta[0][p]) + depth[0][p]) * cell_area;
  }
  const double brought = volume - still_volume;
  RecordProperty("brought_m3", std::to_string(brought));
  EXPECT_NEAR(brought, 3 * 10.0 * 3600.0, 20.0);
}

INSTANTIATE_TEST_SUITE_P(HeadingsAndTilts, DryRiverRun,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Bool()));

}  // namespace

namespace {

// A channel of 30 × 2 cells of 500 m, 6 m deep, with Manning's n 0.025, whose west end is the
// string "Strings/Mouth", driven by `levels` at `hours` when they are given.
void write_tidal_channel(const ScratchFolder& folder, const std::vector<float>& hours = {},
                         const std::vector<float>& levels = {}) {
  Grid g{.nx = 30, .ny = 2, .size = 500.0};
  g.types.assign(60, 1);
  g.depth.assign(60, 6.0f);
  g.manning.assign(60, 0.025f);
  write_grid(folder / "case_grid.h5", g);
  write_parameters(folder / "case_mp.h5",
                   {{.group = "Strings/Mouth", .ids = {1, 31}, .times = hours, .values = levels}});
}

// A tidal channel with friction run for 12 h at once, and in three legs of 4 h that each start
// from the last record of the automatic hot-start file: the same output times and levels, to the
// bit.
TEST(ExplicitFlow, RestartLegsMatchOneRun) {
  auto set_up = [](const ScratchFolder& folder) { write_tidal_channel(folder); };
  const std::string cards =
      std::string(common_cards) + hourly_list(12) + R"(PARAMS_FILE "case_mp.h5"
TIDAL_CELLSTRING "case_mp.h5" "Strings/Mouth"
TIDAL_CONSTITUENTS_BEGIN
M2 0.5 0.0
S2 0.2 40.0
TIDAL_CONSTITUENTS_END
HYDRO_TIMESTEP 20
DURATION_RAMP 0.1
AUTO_HOT_START_INTERVAL 4
)";
  ScratchFolder once, legs;
  set_up(once);
  set_up(legs);
  once.write("case.qlcards", cards + "DURATION_RUN 12\n");
  std::string output;
  ASSERT_EQ(run(once, &output), 0) << output;
  legs.write("case.qlcards", cards + "DURATION_RUN 4\n");
  ASSERT_EQ(run(legs, &output), 0) << output;
  for (int leg = 2; leg <= 3; ++leg) {
    legs.write("case.qlcards",
               cards + "DURATION_RUN 4\nINITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
    ASSERT_EQ(run(legs, &output), 0) << output;
    EXPECT_NE(output.find("HOTSTARTED -- commencing from " + std::to_string(4 * (leg - 1)) +
                          ".000 hours."),
              std::string::npos)
        << output;
  }
  std::vector<double> times_once, times_legs;
  const auto a = read_scalar(once / "case_sol.h5", "Grid/Datasets/WSE", times_once);
  const auto b = read_scalar(legs / "case_sol.h5", "Grid/Datasets/WSE", times_legs);
  ASSERT_EQ(times_once.size(), 13u);
  EXPECT_EQ(times_legs, times_once);
  for (std::size_t t = 0; t < a.size() && t < b.size(); ++t)
    for (std::size_t p = 0; p < a[t].size(); ++p)
      EXPECT_EQ(b[t][p], a[t][p]) << "hour " << t << ", position " << p + 1;
  EXPECT_NE(legs.read("HOTSTART.INFO").find("AUTO_HOTSTART.H5"), std::string::npos);
}

// Three legs of an hour on a river channel, with records every half hour: sand and salt, then
// neither, then both again, started from the last leg's records or from the first's. A file whose
// records the next cannot join is kept under a name of its own that the WARNING gives: no kept
// file is written over, and the file that a leg starts from stays as it was.
TEST(ExplicitFlow, HotStartLegsOfOtherTransportsKeepEveryEarlierFile) {
  const std::string flow = std::string(common_cards) + hourly_list(3) +
                           R"(PARAMS_FILE "case_mp.h5"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
HDRIVER_CELLSTRING "case_mp.h5" "Strings/Sea"
HYDRO_TIMESTEP 10
AUTO_HOT_START_INTERVAL 0.5
DURATION_RUN 1
)";
  const std::string transports =
      "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION A-D\nSEDIMENT_GRAIN_SIZE 0.15\n"
      "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\nSED_TRAN_CALC_INTERVAL 60\n"
      "MORPH_UPDATE_INTERVAL 600\nCONCENTRATION_PROFILE EXPONENTIAL\nWATER_TEMPERATURE 15\n"
      "CALC_SALINITY ON\nSALINITY_IC 20\n";
  const auto kept_in = [](const std::string& output) {
    const std::string words = "they are kept in ";
    const std::size_t at = output.find(words);
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + words.size();
    return output.substr(from, output.find(' ', from) - from);
  };
  const auto records = [](const ScratchFolder& f, const std::string& file,
                          const std::string& dataset) {
    std::vector<double> times;
    if (std::filesystem::exists(f / file))
      quenlo::testing::read_scalar_records(f / file, "HotstartInfo/" + dataset, times);
    return times;
  };
  const std::vector<double> first = {1800.0, 3600.0}, second = {5400.0, 7200.0};
  for (const char* start : {"AUTO_HOTSTART.H5", "AUTO_HOTSTART_earlier.H5"}) {
    SCOPED_TRACE(start);
    const bool from_second = start == std::string("AUTO_HOTSTART.H5");
    ScratchFolder legs;
    Grid g{.nx = 12, .ny = 4};
    g.types.assign(48, 1);
    g.depth.assign(48, 2.0f);
    g.manning.assign(48, 0.025f);
    write_grid(legs / "case_grid.h5", g);
    write_parameters(
        legs / "case_mp.h5",
        {{.group = "Strings/River",
          .ids = {1, 13, 25, 37},
          .times = {0, 10},
          .values = {75, 75},
          .series = "Flow"},
         {.group = "Strings/Sea", .ids = {12, 24, 36, 48}, .times = {0, 10}, .values = {0, 0}}});
    std::string output;
    legs.write("case.qlcards", flow + transports);
    ASSERT_EQ(run(legs, &output), 0) << output;
    legs.write("case.qlcards", flow + "INITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n");
    ASSERT_EQ(run(legs, &output), 0) << output;
    EXPECT_EQ(kept_in(output), "AUTO_HOTSTART_earlier.H5") << output;
    const std::string start_file = legs.read(start);
    legs.write("case.qlcards", flow + transports + "INITIAL_STARTUP_FILE \"" + start + "\"\n");
    ASSERT_EQ(run(legs, &output), 0) << output;
    EXPECT_EQ(kept_in(output), "AUTO_HOTSTART_earlier2.H5") << output;
    // The first leg's sand and salt, the second leg's records, and the third's, each in a file.
    for (const char* dataset : {"DEPTH", "ADSS.CONC", "SALT.CONC"})
      EXPECT_EQ(records(legs, "AUTO_HOTSTART_earlier.H5", dataset), first) << dataset;
    EXPECT_EQ(records(legs, "AUTO_HOTSTART_earlier2.H5", "DEPTH"), second);
    const std::vector<double> third = from_second ? std::vector<double>{9000.0, 10800.0} : second;
    for (const char* dataset : {"DEPTH", "ADSS.CONC", "SALT.CONC"})
      EXPECT_EQ(records(legs, "AUTO_HOTSTART.H5", dataset), third) << dataset;
    const char* kept_start = from_second ? "AUTO_HOTSTART_earlier2.H5" : start;
    EXPECT_TRUE(legs.read(kept_start) == start_file) << "the third leg's start file changed";
  }
}

}  // namespace

namespace {

// A basin 2 m deep with a plane beach from y = 1200 m up to 0.6 m above still water, started
// from a record of a 0.2 m seiche at rest. A dry cell of the record may hold no water at all (its
// level on its bed): the run goes on as from a film of 1 mm, which is thinner than the film the
// drying keeps, and the top of the beach, which the water never reaches, stays dry.
TEST(ExplicitFlow, AHotStartWithoutWaterOnItsDryCellsRuns) {
  constexpr int nx = 3, ny = 80;
  constexpr double size = 25.0, shoreline = 1200.0 + 800.0 * 2.0 / 2.6;  // m
  Grid g{.nx = nx, .ny = ny, .size = size};
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double y = (j - 0.5) * size;
      g.depth.push_back(static_cast<float>(y <= 1200.0 ? 2.0 : 2.0 - 2.6 * (y - 1200.0) / 800.0));
      g.manning.push_back(0.025f);
      g.types.push_back(1);
    }
  const std::string cards = std::string(common_cards) + "HYDRO_TIMESTEP 2\nDRYING_DEPTH 0.02\n";
  std::vector<std::vector<float>> levels;
  for (const double film : {0.0, 0.001}) {
    ScratchFolder folder;
    write_grid(folder / "case_grid.h5", g);
    // A still record gives the depths of every cell, ghosts included; the computed cells come
    // first, in the order of the grid's positions.
    folder.write("case.qlcards", cards +
                                     "DURATION_RUN 0.001\nSTEERING_TIME 0\n"
                                     "HOT_START_OUTPUT_FILE \"still.h5\"\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << output;
    std::vector<double> times;
    const std::vector<float> depth =
        read_scalar(folder / "still.h5", "HotstartInfo/DEPTH", times).back();
    ASSERT_GT(depth.size(), static_cast<std::size_t>(nx * ny));
    std::vector<float> eta(depth.size(), 0.0f), zero(depth.size(), 0.0f);
    for (int c = 0; c < nx * ny; ++c) {
      const auto k = static_cast<std::size_t>(c);
      ASSERT_EQ(depth[k], g.depth[k]) << c;
      const int row = c / nx;
      const double y = (row + 0.5) * size;
      const double level = 0.2 * std::cos(std::numbers::pi * y / shoreline);
      eta[k] = static_cast<float>(std::max(level, film - depth[k]));
    }
    const auto seiche = folder / "seiche.h5";
    const std::pair<const char*, const std::vector<float>*> record[] = {
        {"DEPTH", &depth}, {"ETA", &eta}, {"U", &zero}, {"V", &zero}, {"Qx", &zero}, {"Qy", &zero}};
    for (const auto& [name, values] : record)
      quenlo::testing::append_scalar_record(seiche, "HotstartInfo", name, 0.0, *values);
    quenlo::testing::append_scalar_record(seiche, "HotstartInfo", "PARMS", 0.0, {1, 1, 0, 0});
    folder.write("case.qlcards", cards +
                                     "DURATION_RUN 0.3\nINITIAL_STARTUP_FILE \"seiche.h5\"\n"
                                     "AUTO_HOT_START_INTERVAL 0.3\n");
    ASSERT_EQ(run(folder, &output), 0) << output;
    levels.push_back(read_scalar(folder / "AUTO_HOTSTART.H5", "HotstartInfo/ETA", times).back());
    EXPECT_EQ(times.back(), 1080.0);
    const std::vector<float>& end = levels.back();
    for (int c = 0; c < nx * ny; ++c) {
      const auto k = static_cast<std::size_t>(c);
      ASSERT_TRUE(std::isfinite(end[k])) << c;
      // The upper beach keeps the film of a tenth of the drying depth.
      if (g.depth[k] < -0.3f) {
        EXPECT_NEAR(end[k] + depth[k], 0.002, 1e-6) << c;
      }
    }
  }
  for (std::size_t k = 0; k < levels[0].size(); ++k)
    EXPECT_NEAR(levels[0][k], levels[1][k], 1e-6) << k;
}

// A steering run ends with a hot-start record at HOT_START_TIME and the steering file: depth,
// level and face velocity of the final state, −999 where there is no cell or the cell is dry.
// Card files of format 3.5 name the datasets with the older suffixes.
TEST(ExplicitFlow, SteeringRunHandsOverItsFinalState) {
  ScratchFolder folder;
  Grid g{.nx = 4, .ny = 3};
  g.types.assign(12, 1);
  g.types[11] = 0;
  g.depth.assign(12, 3.0f);
  g.depth[0] = -1.0f;  // dry
  g.manning.assign(12, 0.025f);
  write_grid(folder / "case_grid.h5", g);
  folder.write("case.qlcards", std::string(common_cards) + hourly_list(1) + R"(HYDRO_TIMESTEP 10
DURATION_RUN 1
GLOBAL_MORPHOLOGY_OUTPUT "case_sol.h5" "Grid/Datasets/Bed"
STEERING_FILE "steer.h5"
HOT_START_OUTPUT_FILE "final_hot.h5"
HOT_START_TIME 1.0
)");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::vector<double> times;
  const auto bed = read_scalar(folder / "steer.h5", "Grid/Solution/Bed.m2s", times);
  ASSERT_EQ(times, std::vector<double>{3600.0});
  EXPECT_EQ(bed[0][1], 3.0f);
  EXPECT_EQ(bed[0][0], -1.0f);
  EXPECT_EQ(bed[0][11], -999.0f);
  const auto level = read_scalar(folder / "steer.h5", "Grid/Solution/WSE.m2s", times);
  EXPECT_EQ(level[0][0], -999.0f);
  EXPECT_NEAR(level[0][5], 0.0f, 1e-6);
  const auto velocity = read_vector(folder / "steer.h5", "Grid/Solution/Velocity.m2v");
  EXPECT_EQ(velocity[0][0], -999.0f);
  EXPECT_EQ(velocity[0][22], -999.0f);
  read_scalar(folder / "final_hot.h5", "HotstartInfo/ETA", times);
  EXPECT_EQ(times, std::vector<double>{3600.0});
}

}  // namespace

namespace {

// A steady river of 1 m²/s along 20 cells of 100 m, 2 m deep, into a fixed level, moving sand.
void write_river(const ScratchFolder& folder) {
  constexpr int length = 20;
  Grid g{.nx = length, .ny = 1};
  g.types.assign(length, 1);
  g.depth.assign(length, 2.0f);
  g.manning.assign(length, 0.025f);
  write_grid(folder / "case_grid.h5", g);
  write_parameters(folder / "case_mp.h5",
                   {{.group = "Strings/Outlet", .ids = {length}, .times = {0, 4}, .values = {0, 0}},
                    {.group = "Strings/River",
                     .ids = {1},
                     .times = {0, 4},
                     .values = {100.0f, 100.0f},
                     .series = "Flow"}});
}

const char* river_cards = R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/Outlet"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
CALC_SEDIMENT_TRANSPORT ON
SED_TRAN_FORMULATION LUND_VARNOK
WATER_TEMPERATURE 15
BED_LOAD_SCALE_FACTOR 1
SUSP_LOAD_SCALE_FACTOR 1
SEDIMENT_GRAIN_SIZE 0.15
SED_TRAN_CALC_INTERVAL 60
MORPH_UPDATE_INTERVAL 600
)";

// Whatever the time step, the run ends on its duration: with steps of 5 to 13 s, most of which
// leave a part of a step at the end of 3 h, the statistics window that closes at 3 h writes its
// flow and transport datasets, and the levels and velocities listed for 3 h are written, once.
// The observation files of every 0.1 h (a time that single precision rounds up) hold each tenth
// of an hour, from the step nearest to it, up to 3 h.
TEST(ExplicitFlow, ARunEndsOnItsDurationWhateverTheStep) {
  const char* statistics[] = {"Current_Maximum",    "Current_Maximum_Mag",  "Water_Level_Maximum",
                              "Current_Residual",   "Current_Residual_Mag", "Sed_Transp-Avg",
                              "Sed_Transp_Avg-Mag", "Sed_Transp-Net",       "Sed_Transp_Mag-Net",
                              "Sed_Transp-Gross",   "Sed_Transp_Gross-Mag", "Sed_Transp-Positive",
                              "Sed_Transp-Negative"};
  for (int dt = 5; dt <= 13; ++dt) {
    SCOPED_TRACE("steps of " + std::to_string(dt) + " s");
    ScratchFolder folder;
    write_river(folder);
    folder.write("case.qlcards", std::string(common_cards) + hourly_list(3) + river_cards +
                                     "HYDRO_TIMESTEP " + std::to_string(dt) +
                                     "\nDURATION_RUN 3\nGLOBAL_STATISTICS 1.0 3.0 0.25\n"
                                     "ELEV_OBS_CELLS_BEGIN\n5\nELEV_OBS_CELLS_END\n"
                                     "ETA_TIME_SERIES_OUTPUT \"river.txt\" \"eta\"\n"
                                     "TIME_SERIES_INCREMENT 360\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    std::istringstream lines(folder.read("river_eta.txt"));
    std::string line;
    std::getline(lines, line);  // the header
    int records = 0;
    for (double hours = 0.0; lines >> hours >> line; ++records)
      EXPECT_NEAR(hours * 3600.0, 360.0 * records, 0.5 * dt + 0.2) << "record " << records;
    EXPECT_EQ(records, 31);
    std::vector<double> times;
    read_scalar(folder / "case_sol.h5", "Grid/Datasets/WSE", times);
    EXPECT_EQ(times, (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(read_vector(folder / "case_sol.h5", "Grid/Datasets/Velocity").size(), 4u);
    VxScopedFile f;
    ASSERT_GE(VX_OPEN_FILE((folder / "case_sol.h5").string(), true, f.reset()), 0);
    for (const char* name : statistics) {
      VxScopedGroup d;
      ASSERT_GE(VX_OPEN_GROUP(f.id(), std::string("Datasets/Solution/Stats/") + name, d.reset()), 0)
          << name;
      int n = 0;
      VX_GET_DATASET_NUM_TIMES(d.id(), n);
      std::vector<double> at(1);
      VX_GET_DATASET_TIMES(d.id(), 1, at);
      EXPECT_EQ(n, 1) << name;
      EXPECT_EQ(at[0], 3.0) << name;
    }
  }
}

}  // namespace

namespace {

// A tidal channel run as two steering legs of an hour, the second starting from the first's final
// hot start, ends as one steering run of two hours does; the first leg's final record holds the
// state of its stamped hour, which the long run saves at that hour.
TEST(ExplicitFlow, TwoJoinedSteeringLegsMatchOneRun) {
  auto set_up = [](const ScratchFolder& folder) {
    std::vector<float> hours, levels;  // a tide of 0.3 m and 2 h
    for (int k = 0; k <= 40; ++k) {
      hours.push_back(0.1f * static_cast<float>(k));
      levels.push_back(static_cast<float>(0.3 * std::sin(std::numbers::pi * 0.1 * k)));
    }
    write_tidal_channel(folder, hours, levels);
  };
  const std::string cards = std::string(common_cards) + hourly_list(2) +
                            R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/Mouth"
HYDRO_TIMESTEP 10
DURATION_RAMP 0.1
DURATION_RUN 1
HOT_START_OUTPUT_FILE "final.h5"
)";
  ScratchFolder once, legs;
  set_up(once);
  set_up(legs);
  std::string output;
  once.write("case.qlcards", cards +
                                 "STEERING_TIME 0\nHOT_START_TIME 2\nDURATION_RUN 2\n"
                                 "AUTO_HOT_START_INTERVAL 1\n");
  ASSERT_EQ(run(once, &output), 0) << output;
  legs.write("case.qlcards", cards + "STEERING_TIME 0\nHOT_START_TIME 1\n");
  ASSERT_EQ(run(legs, &output), 0) << output;
  std::filesystem::rename(legs / "final.h5", legs / "first.h5");
  legs.write("case.qlcards",
             cards + "STEERING_TIME 1\nHOT_START_TIME 2\nINITIAL_STARTUP_FILE \"first.h5\"\n");
  ASSERT_EQ(run(legs, &output), 0) << output;
  for (const char* name : {"ETA", "U", "V"}) {
    std::vector<double> t_once, t_first, t_last, t_auto;
    const auto one_run =
        read_scalar(once / "final.h5", std::string("HotstartInfo/") + name, t_once);
    const auto hour =
        read_scalar(once / "AUTO_HOTSTART.H5", std::string("HotstartInfo/") + name, t_auto);
    const auto first = read_scalar(legs / "first.h5", std::string("HotstartInfo/") + name, t_first);
    const auto last = read_scalar(legs / "final.h5", std::string("HotstartInfo/") + name, t_last);
    ASSERT_EQ(t_once, std::vector<double>{7200.0});
    ASSERT_EQ(t_auto.front(), 3600.0);
    ASSERT_EQ(t_first, std::vector<double>{3600.0});
    ASSERT_EQ(t_last, std::vector<double>{7200.0});
    float largest = 0.0f;
    for (std::size_t p = 0; p < one_run[0].size(); ++p) {
      largest = std::max(largest, std::abs(one_run[0][p]));
      EXPECT_NEAR(first[0][p], hour.front()[p], 1e-6) << name << " at 1 h, " << p + 1;
      EXPECT_NEAR(last[0][p], one_run[0][p], 1e-6) << name << " at 2 h, " << p + 1;
    }
    if (name != std::string("V")) {  // no flow across the channel
      EXPECT_GT(largest, 0.01f) << name;
    }
  }
}

}  // namespace

namespace {

// The steady river carries sand, mud or a total load from an upstream cell that nothing feeds, so
// each cell's bed changes at a steady rate and its summed change grows with the true time. Over
// 684 s from the same steady state, two legs of 7 s steps (0.1 h, then 0.09 h from the first's
// hot start) change each cell's bed as one run of 9 s steps does. Neither leg is whole steps: the
// first ends 3 s into a transport interval of 21 s, which the second closes 14 s later, and the
// second's own last interval closes on its 2 s step; counted as whole steps, the legs move the
// bed 9 s too long, 1.3 % more. With the equilibrium load the first cell loses the load that
// leaves it over the true time (the bed stays flat, so no slope term).
TEST(ExplicitFlow, ATransportIntervalEndingOnAShortenedStepTakesItsTrueTime) {
  const struct {
    const char* name;
    std::string cards;
  } cases[] = {
      {"equilibrium",
       "SED_TRAN_FORMULATION LUND_VARNOK\nWATER_TEMPERATURE 15\nBED_LOAD_SCALE_FACTOR 1\n"
       "SUSP_LOAD_SCALE_FACTOR 1\n"},
      {"suspended sand",
       "SED_TRAN_FORMULATION A-D\nCONCENTRATION_PROFILE EXPONENTIAL\nWATER_TEMPERATURE 15\n"
       "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n"},
      {"total load",
       "SED_TRAN_FORMULATION NET\nBED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n"},
      {"mud",
       "SED_TRAN_FORMULATION COHES\nCOHESIVE_E 0.5\nCOHESIVE_TCRIT_EROSION 0.05\n"
       "COHESIVE_TCRIT_DEPOSITION 0.02\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    write_river(folder);
    // No bed update in any run, so that the bed stays flat and the flow steady.
    const std::string base = std::string(common_cards) +
                             R"(HDRIVER_CELLSTRING "case_mp.h5" "Strings/Outlet"
QDRIVER_CELLSTRING "case_mp.h5" "Strings/River"
GLOBAL_TRANS_RATE_OUTPUT "case_sol.h5" "Datasets/rate"
TRANS_OUT_TIMES_LIST 1
CALC_SEDIMENT_TRANSPORT ON
SEDIMENT_GRAIN_SIZE 0.15
MORPH_UPDATE_INTERVAL 100000
)" + c.cards;
    // The pending bed change at the end of a leg from `from` (none: a cold start at 0 h).
    const auto leg = [&](const char* from, double dt, int interval, double start, double hours,
                         const char* to) {
      std::string cards =
          base + card_line("HYDRO_TIMESTEP", dt) + card_line("SED_TRAN_CALC_INTERVAL", interval) +
          card_line("DURATION_RUN", hours) + card_line("AUTO_HOT_START_INTERVAL", hours) +
          card_line("TIME_SERIES_1 1", start + hours);
      if (from[0] != '\0') cards += std::string("INITIAL_STARTUP_FILE \"") + from + "\"\n";
      folder.write("case.qlcards", cards);
      std::filesystem::remove(folder / "case_sol.h5");
      std::string output;
      EXPECT_EQ(run(folder, &output), 0) << output;
      std::filesystem::rename(folder / "AUTO_HOTSTART.H5", folder / to);
      std::vector<double> times;
      return read_scalar(folder / to, "HotstartInfo/BED", times).back();
    };
    const std::vector<float> steady = leg("", 10, 20, 0.0, 3.0, "steady.h5");
    const std::vector<float> once = leg("steady.h5", 9, 18, 3.0, 0.19, "once.h5");
    leg("steady.h5", 7, 21, 3.0, 0.1, "first.h5");
    const std::vector<float> legs = leg("first.h5", 7, 21, 3.1, 0.09, "second.h5");
    // A first leg of 10 s steps that ends 10 s into an interval of 50 s, continued in 7 s steps
    // and intervals: the first interval after the restart lasts 17 s. (A-D's interval of 50 s
    // is longer than its sand takes to settle, so that its load grows with the interval, far
    // beyond this test's tolerance; it is left out here.)
    const bool suspended_sand = c.name == std::string("suspended sand");
    if (!suspended_sand) leg("steady.h5", 10, 50, 3.0, 0.1, "first_of_10.h5");
    const std::vector<float> other_step =
        suspended_sand ? once : leg("first_of_10.h5", 7, 7, 3.1, 0.09, "second_of_7.h5");
    ASSERT_EQ(legs.size(), once.size());
    const auto change = [&](const std::vector<float>& end, std::size_t p) {
      return static_cast<double>(end[p]) - steady[p];
    };
    double largest = 0.0;
    for (std::size_t p = 0; p < once.size(); ++p)
      largest = std::max(largest, std::abs(change(once, p)));
    ASSERT_GT(largest, 0.0);
    // Within 3e-3 of the largest change. A-D's suspended load in the two cells beside the inflow
    // depends on the interval itself, to first order: refined from 18 s to 10 s and 5 s, the
    // second cell's change moves by about 1.2e-8 m per second of interval, so the 3 s between the
    // legs' 21 s and the one run's 18 s move it by 7e-3 of the largest change.
    for (std::size_t p = 0; p < once.size(); ++p) {
      const double tolerance = (suspended_sand && (p == 1 || p == 2) ? 1e-2 : 3e-3) * largest;
      EXPECT_NEAR(change(legs, p), change(once, p), tolerance) << "cell " << p + 1;
      EXPECT_NEAR(change(other_step, p), change(once, p), tolerance) << "cell " << p + 1;
    }
    if (c.name == std::string("equilibrium")) {
      // The written rate is the mean of a cell's two faces; the first cell's west face carries
      // nothing.
      const auto rate = read_vector(folder / "case_sol.h5", "Datasets/rate");
      ASSERT_EQ(rate.size(), 1u);
      const double out_of_first = 2.0 * rate[0][0];
      ASSERT_GT(out_of_first, 0.0);
      EXPECT_NEAR(change(legs, 0), -out_of_first * 684.0 / 100.0, 1e-4 * largest);
    }
  }
}

}  // namespace

namespace {

// A river of 30 m³/s per cell and 10 ppt along the west side of a closed basin of 10 × 3 cells
// at 30 ppt raises its volume by the discharge times the true time, and its salt by the salt the
// river brings in that time, over two legs of 0.1 h in 7 s steps, the second from the first's
// final hot start, each ending on a step of 3 s: 64,800 m³ and 648,000 ppt·m³ in 720 s. The
// salinity interval of two steps closes on each leg's shortened last step, as it would on a whole
// one, so no salt stays pending at either end.
TEST(ExplicitFlow, ARiverFillsABasinForTheTrueTimeOfLegsEndingOnShortenedSteps) {
  ScratchFolder folder;
  Grid g{.nx = 10, .ny = 3};
  g.types.assign(30, 1);
  g.depth.assign(30, 2.0f);
  g.manning.assign(30, 0.025f);
  write_grid(folder / "case_grid.h5", g);
  quenlo::testing::write_parameter_file(folder / "case_mp.h5",
                                        {{.group = "Strings/River",
                                          .ids = {1, 11, 21},
                                          .properties = {{"Times", {0.0f, 4.0f}},
                                                         {"Flow", {30.0f, 30.0f}},
                                                         {"Sal_Times", {0.0f, 4.0f}},
                                                         {"Salinity", {10.0f, 10.0f}}}}});
  const std::string cards = std::string(common_cards) + hourly_list(0) +
                            "QDRIVER_CELLSTRING \"case_mp.h5\" \"Strings/River\"\n"
                            "DURATION_RAMP 0\nHYDRO_TIMESTEP 7\nCALC_SALINITY ON\n"
                            "SALINITY_IC 30\nSALINITY_CALC_INTERVAL 14\n";
  std::string output;
  folder.write("case.qlcards", cards + "DURATION_RUN 0.1\nAUTO_HOT_START_INTERVAL 0.1\n");
  ASSERT_EQ(run(folder, &output), 0) << output;
  std::filesystem::rename(folder / "AUTO_HOTSTART.H5", folder / "first.h5");
  folder.write("case.qlcards", cards +
                                   "DURATION_RUN 0.1\nAUTO_HOT_START_INTERVAL 0.1\n"
                                   "INITIAL_STARTUP_FILE \"first.h5\"\n");
  ASSERT_EQ(run(folder, &output), 0) << output;
  const auto last = [&](const char* name) {
    std::vector<double> times;
    const auto records =
        read_scalar(folder / "AUTO_HOTSTART.H5", std::string("HotstartInfo/") + name, times);
    EXPECT_EQ(times.back(), 720.0) << name;
    return records.back();
  };
  const std::vector<float> eta = last("ETA"), rest = last("ETA.REMAINDER"),
                           salt = last("SALT.CONC");
  double volume = 0.0, salt_mass = 0.0;
  for (std::size_t p = 0; p < 30; ++p) {
    const double level = static_cast<double>(eta[p]) + rest[p];
    volume += level * 100.0 * 100.0;
    salt_mass += static_cast<double>(salt[p]) * (2.0 + level) * 100.0 * 100.0;
  }
  const double inflow = 3 * 30.0 * 720.0;  // m³
  EXPECT_NEAR(volume, inflow, 1e-6 * inflow);
  EXPECT_NEAR(salt_mass, 30.0 * 2.0 * 30 * 100.0 * 100.0 + 10.0 * inflow, 1e-5 * 10.0 * inflow);
}

}  // namespace
