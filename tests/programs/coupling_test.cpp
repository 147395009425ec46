// Flow and waves run together on a plane beach: the wave set-up and the longshore current that
// breaking waves drive, checked against the momentum balance of a uniform beach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kGravity = 9.806;

// The linear-wave number (rad/m) for angular frequency omega in depth h, by Newton's method.
double wave_number(double omega, double h) {
  double k = omega / std::sqrt(kGravity * h);
  for (int it = 0; it < 50; ++it) {
    const double t = std::tanh(k * h);
    k -= (kGravity * k * t - omega * omega) / (kGravity * (t + k * h * (1.0 - t * t)));
  }
  return k;
}

// The beach: 1:50 from 8 m at x = 0 to 0.2 m at x = 390 m, the shore to the east (world x). A
// flow grid of 5 m cells over it, and a coarser wave grid that covers it with room.
struct BeachCase {
  int ni = 78, nj = 6;                // flow cells across and along the shore
  float cell = 5.0f;                  // m
  int wave_ni = 40, wave_nj = 7;      // wave cells of 10 m
  double wave_y0 = -25.0;             // m, the wave grid's south edge
  double wave_cell = 10.0;            // m
  double deep = 8.0, length = 390.0;  // the offshore depth (m), and where 0.2 m is reached (m)
  double height = 1.5, period = 8.0, direction = 20.0;  // waves offshore: m, s, degrees
  double hours = 0.5;                                   // run length
  std::string extra_cards;
  std::string structures;       // the wave model's structures file, when not empty
  int conditions = 4;           // in the spectrum file
  double height_step = 0.0;     // m added to the height of each further condition
  std::string options;          // further lines of the wave model's options file
  bool nested = false;          // the spectra as blocks of nested spectra at one point
  double steering_hours = 0.0;  // the steering interval, when not the run's length
  float level = 0.0f;           // m, the offshore water level
  float level_fall = 0.0f;      // m by which it falls over the first 0.4 h
  double flat_from = 0.0;       // m offshore, where a flat 0.5 m below the datum begins (0: none)
  bool upstream = false;        // a level boundary along the shoreward edge too
  float upstream_level = 0.0f;  // m, its level
  bool current_file = false;    // the wave model reads a current field from beach.cur
  bool level_file = false;      // the wave model reads a water-level field from beach.eta
  int second_conditions = -1;   // conditions of the second wave system wave.spc (-1: no file)

  double depth_at(double x) const {
    if (flat_from > 0.0 && x >= flat_from) return 0.5;
    return deep - (deep - 0.2) * x / length;
  }

  bool turned = false;  // the flow grid's first axis along the shore (world y)
  double step = 5.0;    // s

  // The flow cell at i cells from the offshore edge and j along the shore, in either layout.
  int cell_id(int i, int j) const { return turned ? (ni - i) * nj + j : (j - 1) * ni + i; }

  void write(const ScratchFolder& folder) const {
    auto grid = turned ? quenlo::testing::uniform_grid(nj, ni, cell)
                       : quenlo::testing::uniform_grid(ni, nj, cell);
    grid.depth.resize(static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj));
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        grid.depth[static_cast<std::size_t>(cell_id(i, j) - 1)] =
            static_cast<float>(depth_at(cell * (i - 0.5)));
    quenlo::testing::write_grid_file(folder.path() / "bay_grid.h5", grid);
    write_strings(folder);
    folder.write(
        "bay.qlcards",
        quenlo::testing::grid_file_cards() +
            (turned ? fmt::format("GRID_ANGLE 270\nGRID_ORIGIN_X {}\n", cell * ni)
                    : std::string()) +
            fmt::format("HYDRO_TIMESTEP {}\nDURATION_RUN {}\nDURATION_RAMP 0.005\n"
                        "MANNINGS_N_CONSTANT 0.02\n"
                        "HDRIVER_CELLSTRING bay_mp.h5 \"Offshore\"\n"
                        "{}CROSS-SHORE_CELLSTRING bay_mp.h5 \"South\"\n"
                        "CROSS-SHORE_CELLSTRING bay_mp.h5 \"North\"\n"
                        "QUENLO-WAVE_SIM_FILE beach.sim\nSTEERING_INTERVAL {}\n"
                        "TIME_SERIES_1 1 {}\nWSE_OUT_TIMES_LIST 1\n"
                        "VEL_OUT_TIMES_LIST 1\nSTRESS_OUT_TIMES_LIST 1\nWAVE_OUT_TIMES_LIST 1\n",
                        step, hours, upstream ? "HDRIVER_CELLSTRING bay_mp.h5 \"Upstream\"\n" : "",
                        steering_hours > 0.0 ? steering_hours : hours, hours) +
            extra_cards);
    write_waves(folder);
  }

  void write_strings(const ScratchFolder& folder) const {
    VxScopedFile file;
    ASSERT_GT(VX_CREATE_FILE((folder.path() / "bay_mp.h5").string(), true, file.reset()), 0);
    auto group = [&](const char* path, const std::vector<int>& cells, bool with_level,
                     float at = 0.0f, float fall = 0.0f) {
      VxScopedGroup g;
      ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), path, g.reset()), 0) << path;
      ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(cells.size()), cells, -1),
                0);
      if (!with_level) return;
      const std::vector<float> times{0.0f, 0.4f, 100.0f}, levels{at, at - fall, at - fall};
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", 3, times, -1), 0);
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "WaterLevel", 3, levels, -1), 0);
    };
    std::vector<int> offshore, shoreward, south, north;
    for (int j = 1; j <= nj; ++j) {
      offshore.push_back(cell_id(1, j));
      shoreward.push_back(cell_id(ni, j));
    }
    for (int i = 1; i <= ni; ++i) {
      south.push_back(cell_id(i, 1));
      north.push_back(cell_id(i, nj));
    }
    group("Offshore", offshore, true, level, level_fall);
    if (upstream) group("Upstream", shoreward, true, upstream_level);
    group("South", south, false);
    group("North", north, false);
    ASSERT_GE(file.close(), 0);
  }

  // All the energy in one frequency and the direction bin at `direction`.
  void write_waves(const ScratchFolder& folder) const {
    const int nd = 35, nf = 3, bin = static_cast<int>(std::lround((direction + 90.0) / 5.0));
    const double df = 0.01, dtheta = 5.0 * kDegree;
    // The second wave system's header lacks the water level.
    auto spectra = [&](int count, bool second) {
      std::ostringstream spc;
      spc << nf << " " << nd << (nested && !second ? " 1 0" : "") << "\n";
      for (int k = -1; k <= 1; ++k) spc << " " << 1.0 / period + k * df;
      spc << "\n";
      for (int condition = 1; condition <= count; ++condition) {
        const double h = height + height_step * (condition - 1);
        const double density = h * h / 16.0 / (df * dtheta);
        spc << condition << " 0 0 " << 1.0 / period << (second ? "" : " 0")
            << (nested && !second ? " 0 10 0" : "") << "\n";
        for (int k = 1; k <= nf; ++k) {
          for (int d = 1; d <= nd; ++d) spc << " " << (k == 2 && d == bin ? density : 0.0);
          spc << "\n";
        }
      }
      return spc.str();
    };
    folder.write("beach.spc", spectra(conditions, false));
    if (second_conditions >= 0) folder.write("wave.spc", spectra(second_conditions, true));
    std::ostringstream dep;
    dep << wave_ni << " " << wave_nj << " " << wave_cell << "\n";
    for (int j = wave_nj; j >= 1; --j) {
      for (int i = 1; i <= wave_ni; ++i) dep << " " << depth_at(wave_cell * (i - 0.5));
      dep << "\n";
    }
    folder.write("beach.dep", dep.str());
    folder.write("beach.opt", "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n" + options);
    if (!structures.empty()) folder.write("beach.struc", structures);
    folder.write("beach.sim",
                 fmt::format("QUENLO    0.0 {} 0.0\nOPTS  beach.opt\nDEP   beach.dep\n{}{}{}"
                             "SPEC  beach.spc\n",
                             wave_y0, structures.empty() ? "" : "STRUC beach.struc\n",
                             current_file ? "CURR  beach.cur\n" : "",
                             level_file ? "ETA   beach.eta\n" : ""));
  }
};

int run(const ScratchFolder& folder, std::string* output) {
  return quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " bay.qlcards", folder.path(),
                                      output);
}

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// The last record of a dataset, `components` values per cell; or record `which`, from 1.
std::vector<float> last_record(const ScratchFolder& folder, const std::string& file_name,
                               const std::string& path, int cells, int components = 1,
                               int which = 0) {
  std::vector<float> values(static_cast<std::size_t>(cells * components));
  VxScopedFile file;
  EXPECT_GT(VX_OPEN_FILE((folder.path() / file_name).string(), true, file.reset()), 0);
  VxScopedGroup d;
  EXPECT_GE(VX_OPEN_GROUP(file.id(), path, d.reset()), 0) << path;
  int n = 0;
  EXPECT_GE(VX_GET_DATASET_NUM_TIMES(d.id(), n), 0);
  if (which > 0) {
    EXPECT_GE(n, which) << path;
    n = which;
  }
  if (components == 1)
    EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), n, cells, values), 0) << path;
  else
    EXPECT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(d.id(), n, cells, 2, values), 0) << path;
  return values;
}

// The flow across the middle of the beach and the wave fields along the wave grid's middle row.
struct Profile {
  std::vector<float> eta, along, tau, edge_along;  // flow cells 1..ni from offshore (index i-1)
  std::vector<float> hx, hy;          // the height vector on the same flow cells, world axes, m
  std::vector<float> height, fx, fy;  // wave cells 1..wave_ni, forcing m^2/s^2
};

Profile run_beach(const ScratchFolder& folder, const BeachCase& beach) {
  Profile p;
  beach.write(folder);
  std::string output;
  EXPECT_EQ(run(folder, &output), 0) << tail(output);
  const int n = beach.ni * beach.nj, nw = beach.wave_ni * beach.wave_nj;
  const std::vector<float> eta = last_record(folder, "bay_sol.h5", "Simulation/Water_Elevation", n);
  const std::vector<float> uv =
      last_record(folder, "bay_sol.h5", "Simulation/Current_Velocity", n, 2);
  const std::vector<float> tau =
      last_record(folder, "bay_sol.h5", "Simulation/Bed_Shear_Stress", n);
  const std::vector<float> hv =
      last_record(folder, "bay_sol.h5", "Simulation/Wave_Height_Vec", n, 2);
  const std::vector<float> H = last_record(folder, "beach_out.h5", "Dataset/Height", nw);
  const std::vector<float> F = last_record(folder, "beach_out.h5", "Dataset/RadStress", nw, 2);
  // World y is the flow's first axis in the turned layout, its second otherwise.
  auto along = [&](int i, int j) {
    const auto f = static_cast<std::size_t>(beach.cell_id(i, j) - 1);
    return beach.turned ? uv[2 * f] : uv[2 * f + 1];
  };
  for (int i = 1; i <= beach.ni; ++i) {
    const auto f = static_cast<std::size_t>(beach.cell_id(i, beach.nj / 2) - 1);
    p.eta.push_back(eta[f]);
    p.tau.push_back(tau[f]);
    p.along.push_back(along(i, beach.nj / 2));
    p.edge_along.push_back(along(i, 1));
    // Vectors in the solution file are along the flow grid's axes; turn them to the world's.
    p.hx.push_back(beach.turned ? -hv[2 * f + 1] : hv[2 * f]);
    p.hy.push_back(beach.turned ? hv[2 * f] : hv[2 * f + 1]);
  }
  const int jw = beach.wave_nj / 2 + 1;
  for (int i = 1; i <= beach.wave_ni; ++i) {
    const auto k = static_cast<std::size_t>((jw - 1) * beach.wave_ni + i - 1);
    p.height.push_back(H[k]);
    p.fx.push_back(F[2 * k]);
    p.fy.push_back(F[2 * k + 1]);
  }
  return p;
}

// Linear-wave radiation stress Sxy / rho (m^3/s^2) offshore, where the depth is 8 m.
double offshore_sxy(const BeachCase& beach, double height) {
  const double omega = 2.0 * std::numbers::pi / beach.period, h = beach.depth_at(0.0);
  const double k = wave_number(omega, h);
  const double n = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h));
  const double theta = beach.direction * kDegree;
  return kGravity * height * height / 8.0 * n * std::sin(theta) * std::cos(theta);
}

// Breaking waves raise the level shoreward so that g D dη/dx balances the cross-shore forcing,
// and drive a longshore current whose bed stress, summed across the beach, balances the
// longshore forcing, itself the offshore Sxy. The cross-shore strings keep the current uniform
// along the shore. Run on a flow grid along the world axes and then, in the same folder, on one
// turned by 90° with the same cell centres: a reused interpolation recipe would show.
TEST(PlaneBeach, SetUpAndLongshoreCurrentBalanceTheWaveForcing) {
  ScratchFolder folder;
  BeachCase beach;
  const Profile a = run_beach(folder, beach);
  ASSERT_EQ(a.eta.size(), 78u);
  ASSERT_EQ(a.fx.size(), 40u);

  // Set-up: the wave cell centre iw lies on the face between flow cells 2iw-1 and 2iw.
  float fx_peak = 0.0f;
  for (float f : a.fx) fx_peak = std::max(fx_peak, f);
  int compared = 0;
  for (int iw = 1; iw <= 38; ++iw) {
    const auto w = static_cast<std::size_t>(iw - 1), c = static_cast<std::size_t>(2 * iw - 2);
    if (a.fx[w] < 0.3f * fx_peak) continue;
    const double depth = beach.depth_at(10.0 * iw - 5.0) + 0.5 * (a.eta[c] + a.eta[c + 1]);
    const double slope = (a.eta[c + 1] - a.eta[c]) / 5.0;
    EXPECT_NEAR(slope, a.fx[w] / (kGravity * depth), 0.1 * a.fx[w] / (kGravity * depth))
        << "wave cell " << iw;
    ++compared;
  }
  EXPECT_GE(compared, 8);
  EXPECT_GT(a.eta[76], 0.1f);  // a set-up of decimetres at the shore

  // Longshore: forcing against the offshore Sxy of the height that the wave model starts with,
  // and the bed stress against the forcing.
  double sum_fy = 0.0, sum_tau = 0.0;
  for (float f : a.fy) sum_fy += 10.0 * f;
  for (float t : a.tau) sum_tau += 5.0 * t / 1000.0;
  EXPECT_NEAR(sum_fy, offshore_sxy(beach, a.height[0]), 0.1 * sum_fy);
  EXPECT_NEAR(sum_tau, sum_fy, 0.05 * sum_fy);
  const auto peak = std::max_element(a.along.begin(), a.along.end()) - a.along.begin();
  EXPECT_GT(a.along[static_cast<std::size_t>(peak)], 0.5f);
  EXPECT_NEAR(a.edge_along[static_cast<std::size_t>(peak)], a.along[static_cast<std::size_t>(peak)],
              0.02f * a.along[static_cast<std::size_t>(peak)]);

  beach.turned = true;
  const Profile b = run_beach(folder, beach);
  ASSERT_EQ(b.eta.size(), 78u);
  // The wave vectors on the flow cells, and through the flow's answer the forcing, agree in the
  // world frame.
  const float h0 = std::hypot(a.hx[0], a.hy[0]);
  EXPECT_NEAR(std::atan2(a.hy[0], a.hx[0]) / kDegree, beach.direction, 2.5);
  for (std::size_t i = 0; i < 78; ++i) {
    EXPECT_NEAR(b.hx[i], a.hx[i], 0.01f * h0) << "flow cell " << i + 1;
    EXPECT_NEAR(b.hy[i], a.hy[i], 0.01f * h0) << "flow cell " << i + 1;
    EXPECT_NEAR(b.eta[i], a.eta[i], 0.01f * std::abs(a.eta[76]) + 1e-4f) << "flow cell " << i + 1;
    EXPECT_NEAR(b.along[i], a.along[i], 0.01f * a.along[static_cast<std::size_t>(peak)])
        << "flow cell " << i + 1;
  }
}

}  // namespace

namespace {

// Wave fields from datasets of the grid file: a record of 1 m at 0 s and one of 2 m at 7200 s
// over a flat 10 m deep with one cell 0.5 m deep. The flow cells see the records interpolated in
// time, the last one held after its time, and the height limited to 1.5 times the depth.
TEST(WaveDatasets, RecordsAreInterpolatedInTimeAndHeldAfterTheLast) {
  ScratchFolder folder;
  auto grid = quenlo::testing::uniform_grid(6, 3, 100.0f);
  grid.depth.assign(18, 10.0f);
  grid.depth[7] = 0.5f;  // file cell 8
  const std::string file = (folder.path() / "bay_grid.h5").string();
  quenlo::testing::write_grid_file(file, grid);
  {
    VxScopedFile f;
    ASSERT_GT(VX_OPEN_FILE(file, false, f.reset()), 0);
    auto scalar = [&](const char* path, float first, float second) {
      VxScopedGroup d;
      ASSERT_GT(VX_CREATE_SCALAR_DATASET(f.id(), path, "none", "Seconds", -1, d.reset()), 0);
      ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, 18, std::vector<float>(18, first)), 0);
      ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 7200.0, 18, std::vector<float>(18, second)), 0);
    };
    scalar("Bay/WaveHeight", 1.0f, 2.0f);
    scalar("Bay/WavePeriod", 8.0f, 8.0f);
    scalar("Bay/WaveDirection", 30.0f, 30.0f);
    scalar("Bay/WaveDissipation", 0.0f, 0.0f);
    VxScopedGroup d;
    ASSERT_GT(VX_CREATE_VECTOR_DATASET(f.id(), "Bay/WaveStress", "none", "Seconds", -1, d.reset()),
              0);
    for (double t : {0.0, 7200.0})
      ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(d.id(), t, 18, 2, std::vector<float>(36, 0.0f)), 0);
    ASSERT_GE(f.close(), 0);
  }
  folder.write("bay.qlcards",
               quenlo::testing::grid_file_cards() +
                   "HYDRO_TIMESTEP 600\nDURATION_RUN 3\nDURATION_RAMP 0\nWATER_PONDING ON\n"
                   "WAVE_HEIGHT_DATASET bay_grid.h5 \"Bay/WaveHeight\"\n"
                   "WAVE_PERIOD_DATASET bay_grid.h5 \"Bay/WavePeriod\"\n"
                   "WAVE_DIRECTION_DATASET bay_grid.h5 \"Bay/WaveDirection\"\n"
                   "WAVE_DISS_DATASET bay_grid.h5 \"Bay/WaveDissipation\"\n"
                   "WAVE_RSTRESS_DATASET bay_grid.h5 \"Bay/WaveStress\"\n"
                   "TIME_SERIES_1 2 1 3\nWAVE_OUT_TIMES_LIST 1\nOUTPUT_WAVE_DETAILS ON\n"
                   "GLOBAL_TECPLOT_FILES ON\n");
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  // Wave fields from datasets are not among the Tecplot variables.
  EXPECT_EQ(folder.read("bay.dat").find("wave"), std::string::npos);
  VxScopedFile f;
  ASSERT_GT(VX_OPEN_FILE((folder.path() / "bay_sol.h5").string(), true, f.reset()), 0);
  VxScopedGroup d;
  ASSERT_GE(VX_OPEN_GROUP(f.id(), "Simulation/Wave_Height", d.reset()), 0);
  int records = 0;
  VX_GET_DATASET_NUM_TIMES(d.id(), records);
  ASSERT_EQ(records, 2);
  std::vector<float> hour1(18), hour3(18), vec(36);
  ASSERT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), 1, 18, hour1), 0);
  ASSERT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), 2, 18, hour3), 0);
  for (int c = 0; c < 18; ++c) {
    if (c == 7) continue;
    EXPECT_NEAR(hour1[static_cast<std::size_t>(c)], 1.5f, 1e-5f) << "file cell " << c + 1;
    EXPECT_NEAR(hour3[static_cast<std::size_t>(c)], 2.0f, 1e-5f) << "file cell " << c + 1;
  }
  EXPECT_NEAR(hour1[7], 0.75f, 1e-5f);
  EXPECT_NEAR(hour3[7], 0.75f, 1e-5f);
  // The direction stays the dataset's, as a vector along the world axes.
  VxScopedGroup v;
  ASSERT_GE(VX_OPEN_GROUP(f.id(), "Simulation/Wave_Height_Vec", v.reset()), 0);
  ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(v.id(), 2, 18, 2, vec), 0);
  EXPECT_NEAR(std::atan2(vec[1], vec[0]) / kDegree, 30.0, 0.01);
  // With the wave details asked for, the details follow the wave heights' times.
  for (const char* name : {"Wave_Dissipation", "Wave_Breaking_Index", "Wave_Bot_Orb_Vel",
                           "Wave_Length", "Wave_Rad_Str", "Wave_Rad_Str_Mag"}) {
    VxScopedGroup detail;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), std::string("Simulation/") + name, detail.reset()), 0) << name;
    int n = 0;
    VX_GET_DATASET_NUM_TIMES(detail.id(), n);
    EXPECT_EQ(n, 2) << name;
  }
  VxScopedGroup length;
  ASSERT_GE(VX_OPEN_GROUP(f.id(), "Simulation/Wave_Length", length.reset()), 0);
  ASSERT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(length.id(), 2, 18, hour3), 0);
  EXPECT_GT(hour3[0], 1.0f);
}

}  // namespace

namespace {

// The start-up ramp scales the wave forcing and height of the first records, not the breaking
// dissipation: at 0 h, under a ramp of 432 s, the flow cells hold the first wave run's
// dissipation as a run without a ramp has it, while the ramped height is still 0.
TEST(PlaneBeach, StartUpRampLeavesTheDissipation) {
  std::vector<float> dissipation[2], height[2];
  const int n = 78 * 6;
  for (const bool ramp : {false, true}) {
    ScratchFolder folder;
    BeachCase beach;
    beach.hours = 0.05;
    beach.extra_cards = std::string(ramp ? "" : "DURATION_RAMP 0\n") +
                        "TIME_SERIES_1 2 0 0.05\nOUTPUT_WAVE_DETAILS ON\n";
    beach.write(folder);
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << tail(output);
    dissipation[ramp] = last_record(folder, "bay_sol.h5", "Simulation/Wave_Dissipation", n, 1, 1);
    height[ramp] = last_record(folder, "bay_sol.h5", "Simulation/Wave_Height", n, 1, 1);
  }
  EXPECT_GT(*std::max_element(dissipation[0].begin(), dissipation[0].end()), 1.0f);
  EXPECT_EQ(dissipation[1], dissipation[0]);
  EXPECT_GT(*std::max_element(height[0].begin(), height[0].end()), 1.0f);
  EXPECT_EQ(*std::max_element(height[1].begin(), height[1].end()), 0.0f);
}

// Lines written in free format start with a blank: the wave output's creation lines, and the
// interpolation recipes read back from their files by a second run in the same folder.
TEST(PlaneBeach, FreeFormatLinesStartWithABlank) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.05;
  beach.write(folder);
  std::string first, second;
  ASSERT_EQ(run(folder, &first), 0) << tail(first);
  ASSERT_EQ(run(folder, &second), 0) << tail(second);
  for (const char* line : {"\n BINARY FILE CREATED: ", "\n CREATED DATASET - Height\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  for (const char* line : {"\n Reading wave-to-flow interpolation coefficients\n",
                           "\n Reading flow-to-wave interpolation coefficients\n"})
    EXPECT_NE(second.find(line), std::string::npos) << line;
}

// A negative steering interval puts the next steering time before the last: the first cycle
// that meets it says where and stops, with nothing after its line. The diagnostic file has the
// flow's restart line without the console's blank line before it (the one blank line there
// closes the wave run's lines).
TEST(PlaneBeach, SteeringTimeGoingBackStopsTheRun) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.05;
  beach.extra_cards = "STEERING_INTERVAL -1\n";
  beach.write(folder);
  std::string output;
  ASSERT_EQ(run(folder, &output), 1) << tail(output);
  const std::string last =
      "*** Starting QUENLO-Flow Run ***\nWave boundary input time series is "
      "wrong at 2\n";
  ASSERT_GE(output.size(), last.size());
  EXPECT_EQ(output.substr(output.size() - last.size()), last) << tail(output);
  const std::string diagnostic = folder.read("QUENLO_DIAG.txt");
  const std::string closing = "*** QUENLO-Wave run succesful ***\n\n" + last + "\n";
  ASSERT_GE(diagnostic.size(), closing.size());
  EXPECT_EQ(diagnostic.substr(diagnostic.size() - closing.size()), closing) << tail(diagnostic);
}

// The roller's loss g·β·R/c against the breaking dissipation fed to it, over the wave grid.
void expect_roller_balance(const ScratchFolder& folder, const BeachCase& beach,
                           double tolerance = 0.05) {
  const int nw = beach.wave_ni * beach.wave_nj;
  const std::vector<float> energy =
      last_record(folder, "beach_out.h5", "Dataset/Roller_Energy", nw);
  const std::vector<float> dissipation =
      last_record(folder, "beach_out.h5", "Dataset/Dissipation", nw);
  const double omega = 2.0 * std::numbers::pi / beach.period;
  double loss = 0.0, fed = 0.0;
  for (int i = 1; i <= beach.wave_ni; ++i)
    for (int j = 1; j <= beach.wave_nj; ++j) {
      const auto k = static_cast<std::size_t>((j - 1) * beach.wave_ni + i - 1);
      const double h = beach.depth_at(beach.wave_cell * (i - 0.5));
      const double wk = wave_number(omega, h);
      loss += kGravity * 0.1 * 2.0 * energy[k] / (omega / wk);
      fed += dissipation[k];
    }
  EXPECT_GT(fed, 0.0);
  EXPECT_NEAR(loss, fed, tolerance * fed)
      << "waves at " << beach.direction << " degrees, wave cells of " << beach.wave_cell << " m";
}

// The surface roller stores the energy of breaking and releases it further on: the longshore
// current's peak moves shoreward, and the roller's loss g·β·R/c balances the share α of the
// breaking dissipation fed to it, summed over the beach, for oblique and for shore-normal waves.
TEST(PlaneBeach, RollerMovesTheLongshoreCurrentShoreward) {
  ScratchFolder folder;
  BeachCase beach;
  const Profile plain = run_beach(folder, beach);
  beach.extra_cards = "CALC_ROLLER ON\n";
  const Profile roller = run_beach(folder, beach);
  const auto peak_of = [](const Profile& p) {
    return std::max_element(p.along.begin(), p.along.end()) - p.along.begin();
  };
  EXPECT_GT(peak_of(roller), peak_of(plain));
  EXPECT_NEAR(plain.height[19], roller.height[19], 0.01f);
  expect_roller_balance(folder, beach);
  beach.direction = 0.0;
  beach.hours = 0.1;
  run_beach(folder, beach);
  expect_roller_balance(folder, beach);
}

// The roller's balance also holds on a fine wave grid reaching deep water, where the solve must
// not stop early for want of change between consecutive sweeps.
TEST(PlaneBeach, RollerBalancesBreakingOnAFineGridFromDeepWater) {
  ScratchFolder folder;
  BeachCase beach;
  beach.deep = 30.0;
  beach.length = 1490.0;
  beach.ni = 298;
  beach.wave_ni = 1490;
  beach.wave_cell = 1.0;
  beach.wave_y0 = 11.5;
  beach.hours = 0.025;
  beach.extra_cards = "CALC_ROLLER ON\n";
  run_beach(folder, beach);
  expect_roller_balance(folder, beach, 0.10);
}

}  // namespace

namespace {

// With the wave model viewing both half-planes, its grid's frame is turned for the second pass;
// the cells still get the waves' own direction, within a bin, and forcing of the right sign.
TEST(PlaneBeach, WavesViewedFromBothSidesKeepTheirDirection) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.1;
  const Profile one = run_beach(folder, beach);
  beach.options = "1 !iview\n0 !iprp\n";
  const Profile both = run_beach(folder, beach);
  ASSERT_EQ(both.hx.size(), 78u);
  for (std::size_t i = 0; i < 70; i += 5)
    EXPECT_NEAR(std::atan2(both.hy[i], both.hx[i]), std::atan2(one.hy[i], one.hx[i]), 5.0 * kDegree)
        << "flow cell " << i + 1;
  double sum_one = 0.0, sum_both = 0.0;
  for (std::size_t i = 0; i < one.fy.size(); ++i) {
    sum_one += 10.0 * one.fy[i];
    sum_both += 10.0 * both.fy[i];
  }
  EXPECT_GT(sum_both, 0.5 * sum_one);
  EXPECT_GT(both.eta[76], 0.5f * one.eta[76]);
  EXPECT_GT(*std::max_element(both.along.begin(), both.along.end()),
            0.5f * *std::max_element(one.along.begin(), one.along.end()));
}

// The second wave system has one condition: the first wave run takes it, and the run stops at
// the next steering time, naming the file that ran out, instead of going on with half a field.
TEST(PlaneBeach, SecondWaveSystemRunningOutEndsTheRun) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.1;
  beach.steering_hours = 0.05;
  beach.options = "1 !iview\n0 !iprp\n";
  beach.second_conditions = 1;
  beach.write(folder);
  std::string output;
  EXPECT_EQ(run(folder, &output), 1) << tail(output);
  const auto stop = output.find(
      "ERROR: wave.spc: the wave model has no further wave condition for steering cycle 2");
  ASSERT_NE(stop, std::string::npos) << tail(output);
  EXPECT_EQ(output.find("QUENLO-Wave run succesful", stop), std::string::npos) << tail(output);
}

// An ebb of 0.6 m below the datum has laid dry a flat 0.5 m below it: once the wave model sees
// the flow's level, the waves no longer reach the flat.
TEST(PlaneBeach, AnExposedFlatBelowTheDatumStaysDryForTheWaves) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.1;
  beach.level = -0.6f;
  beach.flat_from = 200.0;
  beach.extra_cards = "WAVE_WATER_LEVEL 3\nINITIAL_STARTUP_FILE start.h5\n";
  {
    // The flow starts from the ebb level.
    VxScopedFile f;
    ASSERT_GT(VX_CREATE_FILE((folder.path() / "start.h5").string(), true, f.reset()), 0);
    VxScopedGroup d;
    ASSERT_GT(
        VX_CREATE_SCALAR_DATASET(f.id(), "Datasets/Water_Elevation", "m", "Hours", -1, d.reset()),
        0);
    const int n = beach.ni * beach.nj;
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, n, std::vector<float>(n, -0.6f)), 0);
    ASSERT_GE(f.close(), 0);
  }
  const Profile p = run_beach(folder, beach);
  ASSERT_EQ(p.height.size(), 40u);
  EXPECT_GT(p.height[10], 1.0f);
  for (std::size_t i = 20; i < 40; ++i) EXPECT_EQ(p.height[i], 0.0f) << "wave cell " << i + 1;
}

// Nested spectra given as the spectrum file: each wave run of a coupled run takes the next
// block, and after the last block the file starts again.
TEST(PlaneBeach, NestedSpectraStartAgainAfterTheLastBlock) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.1;
  beach.steering_hours = 0.025;
  beach.nested = true;
  beach.conditions = 2;
  beach.options = "1 !ibnd\n";
  beach.write(folder);
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  EXPECT_NE(output.find("*** Reset Input Spectrum ***"), std::string::npos) << tail(output);
  const std::vector<float> H = last_record(folder, "beach_out.h5", "Dataset/Height", 280);
  EXPECT_NEAR(H[std::size_t{3} * 40], 1.5f, 0.1f);
}

// A land cell of the structures file stays land for every wave run of a coupled run, although
// each run rebuilds its depth from the still depth and the flow's level.
TEST(PlaneBeach, StructureDepthsHoldInEveryWaveRun) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.1;
  beach.structures = "1\n20 4 1 -10\n";
  const Profile p = run_beach(folder, beach);
  ASSERT_EQ(p.height.size(), 40u);
  EXPECT_EQ(p.height[19], 0.0f);
  EXPECT_GT(p.height[17], 1.0f);
}

}  // namespace

namespace {

using quenlo::testing::read_records;
using quenlo::testing::Records;

// The beach with the cards `cards(run length)` run unbroken to 0.3 in `unbroken`, and in
// `restarted` run to 0.2, then hot-started from its restart file and run to 0.3.
void run_with_a_restart(BeachCase& beach,
                        const std::function<std::string(const std::string&)>& cards,
                        const ScratchFolder& unbroken, const ScratchFolder& restarted,
                        const std::string& restart = "0.2", const std::string& end = "0.3") {
  std::string output;
  beach.extra_cards = cards("DURATION_RUN " + end + "\n");
  beach.write(unbroken);
  ASSERT_EQ(run(unbroken, &output), 0) << tail(output);
  beach.extra_cards = cards("DURATION_RUN " + restart + "\n");
  beach.write(restarted);
  ASSERT_EQ(run(restarted, &output), 0) << tail(output);
  beach.extra_cards = cards("DURATION_RUN " + end + "\nINITIAL_STARTUP_FILE Hot_Start.h5\n");
  beach.write(restarted);
  ASSERT_EQ(run(restarted, &output), 0) << tail(output);
}

// A coupled run stopped at a steering time and restarted in place goes on with the wave and
// roller records of the unbroken run: the same times, none twice, and the offshore height of the
// same condition of the spectrum file (each condition 0.2 m higher than the one before).
TEST(PlaneBeach, RestartAtASteeringTimeContinuesTheWaveFile) {
  BeachCase beach;
  beach.conditions = 6;
  beach.height = 1.0;
  beach.height_step = 0.2;
  beach.hours = 0.1;  // the steering interval
  const std::string more = "CALC_ROLLER ON\n";
  const auto cards = [&](const std::string& extra) {
    return more + "HOT_START_TIME 0.2\n" + extra;
  };
  ScratchFolder unbroken, restarted;
  run_with_a_restart(beach, cards, unbroken, restarted);
  if (HasFatalFailure()) return;

  const int jw = beach.wave_nj / 2 + 1;
  const auto offshore = static_cast<std::size_t>(jw - 1) * static_cast<std::size_t>(beach.wave_ni);
  for (const char* path : {"Dataset/Height", "Dataset/Roller_Energy", "Dataset/Surge"}) {
    const Records a = read_records(unbroken.path() / "beach_out.h5", path);
    const Records b = read_records(restarted.path() / "beach_out.h5", path);
    ASSERT_EQ(a.times.size(), 4u) << path;
    ASSERT_EQ(b.times.size(), 4u) << path;
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(a.times[k], 0.1 * static_cast<double>(k), 1e-6) << path;
      EXPECT_NEAR(b.times[k], a.times[k], 1e-6) << path;
    }
  }
  const Records a = read_records(unbroken.path() / "beach_out.h5", "Dataset/Height");
  const Records b = read_records(restarted.path() / "beach_out.h5", "Dataset/Height");
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(a.values[k][offshore], 1.0 + 0.2 * static_cast<double>(k), 0.05) << k;
    EXPECT_NEAR(b.values[k][offshore], a.values[k][offshore], 0.001) << k;
  }
}

// Sand under breaking waves, restarted at a steering time: the restart forms the capacities of
// the restored flow under the waves that the file kept, and the bed goes on changing from the
// restored bed as the unbroken run's does.
TEST(PlaneBeach, RestartWithSandUnderWavesGoesOnFromTheRestoredBed) {
  BeachCase beach;
  beach.hours = 0.1;  // the steering interval
  const auto cards = [](const std::string& extra) {
    return "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nHOT_START_TIME 0.2\n"
           "TIME_LIST_2 1 0 0.3 0.1\nMORPH_OUT_TIMES_LIST 2\n" +
           extra;
  };
  ScratchFolder unbroken, restarted;
  run_with_a_restart(beach, cards, unbroken, restarted);
  if (HasFatalFailure()) return;

  const Records a = read_records(unbroken.path() / "bay_sol.h5", "Simulation/Morphology_Change");
  const Records b = read_records(restarted.path() / "bay_sol.h5", "Simulation/Morphology_Change");
  ASSERT_EQ(a.times.size(), 4u);
  ASSERT_EQ(b.times.size(), 4u);
  float moved = 0.0f;
  for (std::size_t c = 0; c < b.values[3].size(); ++c) {
    EXPECT_EQ(b.values[2][c], a.values[2][c]) << "file cell " << c + 1;
    EXPECT_NEAR(b.values[3][c], a.values[3][c], 1e-6f) << "file cell " << c + 1;
    moved = std::max(moved, std::fabs(b.values[3][c] - b.values[2][c]));
  }
  EXPECT_GT(moved, 1e-4f);  // the waves go on moving sand after the restart
}

// Wave forcing from a dataset along a closed basin of 12 x 4 cells of 50 m, 3 m deep: 0.01 at
// 0 h, 0.02 from 1 h on. Each dataset of a record is read on its own, at the start and at every
// later record, so the forcing tilts the surface the same whether the other four datasets are
// there, missing, or one of them is misspelt (a WARNING names its card and path).
TEST(WaveDatasets, EachDatasetOfARecordIsReadOnItsOwn) {
  constexpr int ni = 12, nj = 4, n = ni * nj;
  const std::string all =
      "WAVE_HEIGHT_DATASET bay_grid.h5 \"Bay/WaveHeight\"\n"
      "WAVE_PERIOD_DATASET bay_grid.h5 \"Bay/WavePeriod\"\n"
      "WAVE_DIRECTION_DATASET bay_grid.h5 \"Bay/WaveDirection\"\n"
      "WAVE_DISS_DATASET bay_grid.h5 \"Bay/WaveDissipation\"\n";
  const struct {
    std::string cards;
    const char* warning;  // "" for none
  } cases[] = {
      {all, ""},
      {"", ""},
      {"WAVE_HEIGHT_DATASET bay_grid.h5 \"Bay/WaveHieght\"\n",
       "WARNING: bay.qlcards, line 8: "
       "WAVE_HEIGHT_DATASET: the grid file bay_grid.h5 holds no dataset \"Bay/WaveHieght\""},
  };
  std::vector<float> setup;
  for (const auto& c : cases) {
    ScratchFolder folder;
    auto grid = quenlo::testing::uniform_grid(ni, nj, 50.0f);
    grid.depth.assign(n, 3.0f);
    const std::string file = (folder.path() / "bay_grid.h5").string();
    quenlo::testing::write_grid_file(file, grid);
    {
      VxScopedFile f;
      ASSERT_GT(VX_OPEN_FILE(file, false, f.reset()), 0);
      auto scalar = [&](const char* path, float value) {
        VxScopedGroup d;
        ASSERT_GT(VX_CREATE_SCALAR_DATASET(f.id(), path, "none", "Seconds", -1, d.reset()), 0);
        for (double t : {0.0, 3600.0})
          ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), t, n, std::vector<float>(n, value)), 0);
      };
      scalar("Bay/WaveHeight", 0.5f);
      scalar("Bay/WavePeriod", 6.0f);
      scalar("Bay/WaveDirection", 0.0f);
      scalar("Bay/WaveDissipation", 0.0f);
      VxScopedGroup d;
      ASSERT_GT(
          VX_CREATE_VECTOR_DATASET(f.id(), "Bay/WaveStress", "none", "Seconds", -1, d.reset()), 0);
      for (const auto& [t, force] : {std::pair{0.0, 0.01f}, std::pair{3600.0, 0.02f}}) {
        std::vector<float> xy(2 * static_cast<std::size_t>(n), 0.0f);
        for (int k = 0; k < n; ++k) xy[2 * static_cast<std::size_t>(k)] = force;
        ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(d.id(), t, n, 2, xy), 0);
      }
      ASSERT_GE(f.close(), 0);
    }
    folder.write("bay.qlcards",
                 quenlo::testing::grid_file_cards() +
                     "HYDRO_TIMESTEP 60\nDURATION_RUN 3\nDURATION_RAMP 0\nWATER_PONDING ON\n"
                     "WAVE_RSTRESS_DATASET bay_grid.h5 \"Bay/WaveStress\"\n" +
                     c.cards + "TIME_LIST_1 1 3 3 1\nWSE_OUT_TIMES_LIST 1\n");
    std::string output;
    ASSERT_EQ(run(folder, &output), 0) << tail(output);
    if (*c.warning != '\0') {
      EXPECT_NE(output.find(c.warning), std::string::npos) << output;
    }
    const auto eta =
        quenlo::testing::read_records(folder.path() / "bay_sol.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(eta.values.size(), 1u);
    setup.push_back(eta.values[0][ni - 1] - eta.values[0][0]);
  }
  ASSERT_EQ(setup.size(), 3u);
  // The forcing over the 550 m between the end cells' centres balances g·h times the slope.
  const double balance = 0.02 * 550.0 / (9.81 * 3.0);
  EXPECT_NEAR(setup[0], balance, 0.01 * balance);
  EXPECT_NEAR(setup[1], setup[0], 0.01f * setup[0]);
  EXPECT_NEAR(setup[2], setup[0], 0.01f * setup[0]);
}

// A coupled run restarted at a steering time or between two goes on as the unbroken run does,
// to the bit: the next wave run falls at the unbroken run's time and starts from the waves, the
// boundary ghosts and the cross-shore strings' longshore currents that the restart file kept, so
// that its heights and roller are the unbroken run's, and so are the levels and currents that
// follow; with sand, so is the bed.
struct CoupledRestart {
  const char* name;
  const char* restart;  // h; the wave runs fall every 0.1 h
  const char* cards;
  float level_fall = 0.0f;  // m, the fall of the offshore level over the first 0.4 h
};

void PrintTo(const CoupledRestart& c, std::ostream* out) { *out << c.name; }

class CoupledRestartPair : public ::testing::TestWithParam<CoupledRestart> {};

TEST_P(CoupledRestartPair, GoesOnAsTheUnbrokenRun) {
  const CoupledRestart& c = GetParam();
  BeachCase beach;
  beach.hours = 0.1;  // the steering interval
  beach.conditions = 6;
  beach.level_fall = c.level_fall;
  const auto cards = [&c](const std::string& extra) {
    return std::string(c.cards) + "CALC_ROLLER ON\nHOT_START_TIME " + c.restart +
           "\nTIME_LIST_2 1 0.15 0.4 0.05\nWSE_OUT_TIMES_LIST 2\nVEL_OUT_TIMES_LIST 2\n" + extra;
  };
  ScratchFolder unbroken, restarted;
  run_with_a_restart(beach, cards, unbroken, restarted, c.restart, "0.4");
  if (HasFatalFailure()) return;
  const double restart = std::stod(c.restart);
  // The largest difference over the records after the restart, which fall at the same times.
  const auto largest_difference = [&](const std::string& file, const std::string& path,
                                      int components) {
    const Records a = read_records(unbroken.path() / file, path, components);
    const Records b = read_records(restarted.path() / file, path, components);
    EXPECT_EQ(a.times.size(), b.times.size()) << path;
    float worst = 0.0f;
    int after = 0;
    for (std::size_t k = 0; k < std::min(a.values.size(), b.values.size()); ++k) {
      EXPECT_NEAR(a.times[k], b.times[k], 1e-6) << path;
      if (a.times[k] <= restart + 1e-6) continue;
      ++after;
      for (std::size_t i = 0; i < a.values[k].size(); ++i)
        worst = std::max(worst, std::fabs(a.values[k][i] - b.values[k][i]));
    }
    EXPECT_GE(after, 2) << path;
    return worst;
  };
  for (const char* path : {"Dataset/Height", "Dataset/Roller_Energy"})
    EXPECT_EQ(largest_difference("beach_out.h5", path, 1), 0.0f) << path;
  EXPECT_EQ(largest_difference("bay_sol.h5", "Simulation/Water_Elevation", 1), 0.0f);
  EXPECT_EQ(largest_difference("bay_sol.h5", "Simulation/Current_Velocity", 2), 0.0f);
  if (std::string(c.cards).find("SEDIMENT") != std::string::npos) {
    EXPECT_EQ(largest_difference("bay_sol.h5", "Simulation/Morphology_Change", 1), 0.0f);
    // The wave grid's still depth, which follows the bed only where the flow was wet since the
    // last wave run.
    EXPECT_EQ(largest_difference("beach_out.h5", "Dataset/Depth", 1), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, CoupledRestartPair,
    ::testing::Values(CoupledRestart{"AtASteeringTime", "0.2", ""},
                      CoupledRestart{"BetweenSteeringTimes", "0.25", ""},
                      CoupledRestart{"WithSandBetweenSteeringTimes", "0.25",
                                     "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\n"
                                     "MORPH_ACCEL_FACTOR 50\nMORPH_OUT_TIMES_LIST 2\n"},
                      CoupledRestart{"WithSandOnAFallingTide", "0.25",
                                     "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\n"
                                     "MORPH_ACCEL_FACTOR 50\nMORPH_OUT_TIMES_LIST 2\n",
                                     0.5f},
                      // The swash dries between the wave runs before and after the restart
                      // and stays dry: the wave run after it takes the depth there from the
                      // bed that moved while the swash was wet, which only the file holds
                      // (without it the depth is 0.04 m off).
                      CoupledRestart{"WithSandLaidDryBeforeTheRestart", "0.25",
                                     "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\n"
                                     "MORPH_ACCEL_FACTOR 50\nMORPH_OUT_TIMES_LIST 2\n",
                                     2.0f},
                      CoupledRestart{
                          "WithGradedSandBetweenSteeringTimes", "0.25",
                          "CALC_SEDIMENT_TRANSPORT ON\nMULTIPLE_GRAIN_SIZES 3 0.12 0.22 0.4\n"
                          "BED_COMPOSITION_INPUT HISTOGRAM\n"
                          "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 2 1\n"
                          "MORPH_OUT_TIMES_LIST 2\n"}),
    [](const ::testing::TestParamInfo<CoupledRestart>& c) { return std::string(c.param.name); });

// A restart file of an older run, written between steering times, holds no waves: the run
// starts them from a wave run at the restored time and says that the wave runs that follow
// count from it, a steering interval apart.
TEST(PlaneBeach, RestartFromAFileWithoutTheWavesSaysThatTheWaveRunsMove) {
  BeachCase beach;
  beach.hours = 0.1;  // the steering interval
  beach.conditions = 6;
  ScratchFolder folder;
  std::string output;
  beach.extra_cards = "DURATION_RUN 0.25\nHOT_START_TIME 0.25\n";
  beach.write(folder);
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  const auto file = folder.path() / "Hot_Start.h5";
  for (const char* prefix : {"", "Older_", "Present_"})
    for (const char* field : {"Wave_Height", "Wave_Period", "Wave_Breaking", "Wave_Dissipation",
                              "Wave_Forcing", "Wave_Direction"})
      ASSERT_TRUE(quenlo::testing::remove_dataset(file, std::string("Datasets/") + prefix + field));
  for (const char* path : {"Datasets/Wave_Orbital_Velocity", "Datasets/Wave_Length",
                           "Datasets/Present_Wave_Angle", "Wave_Grid"})
    ASSERT_TRUE(quenlo::testing::remove_dataset(file, path)) << path;
  beach.extra_cards = "DURATION_RUN 0.4\nINITIAL_STARTUP_FILE Hot_Start.h5\n";
  beach.write(folder);
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  EXPECT_NE(output.find("WARNING: Unable to find the waves of the restored time\n"
                        "   Starting the waves from a wave run at the restored time;\n"
                        "   the wave runs that follow fall a steering interval apart from the "
                        "restored time,\n"
                        "   not at the times of the run that wrote the file"),
            std::string::npos)
      << tail(output);
  // The wave runs of the first leg, which ran the one of 0.3 h just after 0.2 h; then, a steering
  // interval on from the restored 0.25 h, those of 0.35 and 0.45 h in place of 0.4 h.
  const Records waves = read_records(folder.path() / "beach_out.h5", "Dataset/Height");
  const std::vector<double> times{0.0, 0.1, 0.2, 0.3, 0.35, 0.45};
  ASSERT_EQ(waves.times.size(), times.size());
  for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(waves.times[k], times[k], 1e-6) << k;
}

// Wave records of 1 m at 0 h, 2 m at 2 h and 4 m at 3 h, a hot start at 2.5 h into an empty
// folder: the first height is the one interpolated between the records around 2.5 h, not the
// first record's, and the run goes on to the last record.
TEST(WaveDatasets, HotStartTakesUpTheRecordsAroundItsTime) {
  ScratchFolder first, second;
  auto grid = quenlo::testing::uniform_grid(6, 3, 100.0f);
  grid.depth.assign(18, 10.0f);
  const std::string file = (first.path() / "bay_grid.h5").string();
  quenlo::testing::write_grid_file(file, grid);
  {
    VxScopedFile f;
    ASSERT_GT(VX_OPEN_FILE(file, false, f.reset()), 0);
    const std::vector<double> times{0.0, 7200.0, 10800.0};
    auto scalar = [&](const char* path, const std::vector<float>& values) {
      VxScopedGroup d;
      ASSERT_GT(VX_CREATE_SCALAR_DATASET(f.id(), path, "none", "Seconds", -1, d.reset()), 0);
      for (std::size_t k = 0; k < times.size(); ++k)
        ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(d.id(), times[k], 18, std::vector<float>(18, values[k])),
                  0);
    };
    scalar("Bay/WaveHeight", {1.0f, 2.0f, 4.0f});
    scalar("Bay/WavePeriod", {8.0f, 8.0f, 8.0f});
    scalar("Bay/WaveDirection", {30.0f, 30.0f, 30.0f});
    scalar("Bay/WaveDissipation", {0.0f, 0.0f, 0.0f});
    VxScopedGroup d;
    ASSERT_GT(VX_CREATE_VECTOR_DATASET(f.id(), "Bay/WaveStress", "none", "Seconds", -1, d.reset()),
              0);
    for (double t : times)
      ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(d.id(), t, 18, 2, std::vector<float>(36, 0.0f)), 0);
    ASSERT_GE(f.close(), 0);
  }
  const std::string cards = quenlo::testing::grid_file_cards() +
                            "HYDRO_TIMESTEP 600\nDURATION_RAMP 0\nWATER_PONDING ON\n"
                            "WAVE_HEIGHT_DATASET bay_grid.h5 \"Bay/WaveHeight\"\n"
                            "WAVE_PERIOD_DATASET bay_grid.h5 \"Bay/WavePeriod\"\n"
                            "WAVE_DIRECTION_DATASET bay_grid.h5 \"Bay/WaveDirection\"\n"
                            "WAVE_DISS_DATASET bay_grid.h5 \"Bay/WaveDissipation\"\n"
                            "WAVE_RSTRESS_DATASET bay_grid.h5 \"Bay/WaveStress\"\n"
                            "TIME_SERIES_1 2 2.5 3\nWAVE_OUT_TIMES_LIST 1\nHOT_START_TIME 2.5\n";
  first.write("bay.qlcards", cards + "DURATION_RUN 2.5\n");
  std::string output;
  ASSERT_EQ(run(first, &output), 0) << tail(output);
  std::filesystem::copy_file(first.path() / "bay_grid.h5", second.path() / "bay_grid.h5");
  std::filesystem::copy_file(first.path() / "Hot_Start.h5", second.path() / "Start.h5");
  second.write("bay.qlcards", cards + "DURATION_RUN 3\nINITIAL_STARTUP_FILE Start.h5\n");
  ASSERT_EQ(run(second, &output), 0) << tail(output);
  const Records h = read_records(second.path() / "bay_sol.h5", "Simulation/Wave_Height");
  ASSERT_EQ(h.times.size(), 2u);
  EXPECT_NEAR(h.times[0], 2.5, 1e-6);
  for (std::size_t c = 0; c < 18; ++c) {
    EXPECT_NEAR(h.values[0][c], 3.0f, 1e-5f) << "file cell " << c + 1;
    EXPECT_NEAR(h.values[1][c], 4.0f, 1e-5f) << "file cell " << c + 1;
  }
}

}  // namespace

namespace {

// A current against the waves, driven by a level 2 cm higher along the shoreward edge of a flat
// 4 m deep, over a submerged reef of the structures file. A wave run on its own, given as its
// current and water-level files the currents and levels that the coupled run's wave output says
// it handed to the waves, finds the coupled run's heights to rounding, since the two march the
// same numbers. The limit leaves room for rounding alone: leaving out the 2 cm of level parts the
// runs by 1.8e-3, a millimetre by about 1e-4, a reef depth not laid under the level by 1.2e-3,
// and currents handed with six digits by 3e-7. The wave grid reaches two rows beyond the flow
// grid on either side: where the bed is level across a current file's edge row, that row takes
// the alongshore current of its inner neighbour, and with the edge row just beyond the flow
// grid's north edge, where the current crosses the cross-shore string, that alone parts the runs
// by 3 %.
TEST(PlaneBeach, CoupledCurrentsGiveTheStandAloneHeights) {
  ScratchFolder coupled, alone;
  BeachCase beach;
  beach.deep = 4.0;
  beach.length = 1.0e7;  // a flat
  beach.direction = 0.0;
  beach.upstream = true;
  beach.upstream_level = 0.02f;
  beach.steering_hours = 0.25;
  beach.wave_nj = 8;  // rows at y = -20 ... 50 m over the flow grid's 0 ... 30 m
  beach.structures = fmt::format("{}\n", beach.wave_nj);
  for (int j = 1; j <= beach.wave_nj; ++j) beach.structures += fmt::format("20 {} 1 2.0\n", j);
  beach.write(coupled);
  std::string output;
  ASSERT_EQ(run(coupled, &output), 0) << tail(output);
  const int nw = beach.wave_ni * beach.wave_nj;
  const std::vector<float> coupled_height =
      last_record(coupled, "beach_out.h5", "Dataset/Height", nw);
  const std::vector<float> surge = last_record(coupled, "beach_out.h5", "Dataset/Surge", nw);
  const std::vector<float> uv = last_record(coupled, "beach_out.h5", "Dataset/Currents", nw, 2);

  // The current runs against the waves over the whole grid and crosses the north string; the
  // level stands near that of the shoreward edge.
  const auto at = [&](int i, int j) {
    return static_cast<std::size_t>((j - 1) * beach.wave_ni + i - 1);
  };
  const int jw = beach.wave_nj / 2 + 1;
  for (int i = 2; i <= beach.wave_ni - 1; ++i)
    EXPECT_LT(uv[2 * at(i, jw)], 0.0f) << "wave cell " << i;
  EXPECT_LT(uv[2 * at(2, jw)], -0.2f);
  EXPECT_LT(uv[2 * at(1, 6) + 1], -0.2f);
  for (float s : surge) EXPECT_LT(std::abs(s), 0.025f);
  // The case is mirrored about the flow grid's middle line (y = 15 m, wave rows j and 9 - j), and
  // so is what the flow hands the waves, edge rows included; a south edge row given a tapered
  // boundary-string current in place of its edge cells' (0.1 m/s short) parts the heights by
  // 10 %. The waves keep the wave model's own lean of 1.5e-3 in still water.
  for (int j = 1; j <= beach.wave_nj / 2; ++j)
    for (int i = 1; i <= beach.wave_ni; ++i) {
      const std::size_t k = at(i, j), m = at(i, beach.wave_nj + 1 - j);
      EXPECT_NEAR(uv[2 * k], uv[2 * m], 1e-3f) << "wave cell " << i << " " << j;
      EXPECT_NEAR(uv[2 * k + 1], -uv[2 * m + 1], 1e-3f) << "wave cell " << i << " " << j;
      EXPECT_NEAR(coupled_height[k], coupled_height[m], 3e-3f * coupled_height[m])
          << "wave cell " << i << " " << j;
    }

  // The same waves alone, given those currents and levels as the first records of their files,
  // every digit of the single-precision values written.
  beach.current_file = true;
  beach.level_file = true;
  beach.options = "2 !icur\n";
  beach.write_waves(alone);
  std::ostringstream cur, eta;
  cur << std::setprecision(std::numeric_limits<float>::max_digits10);
  eta << std::setprecision(std::numeric_limits<float>::max_digits10);
  cur << beach.wave_ni << " " << beach.wave_nj << "\n1\n";
  eta << "levels of the coupled run\n1\n";
  for (int j = beach.wave_nj; j >= 1; --j) {
    for (int i = 1; i <= beach.wave_ni; ++i) {
      cur << " " << uv[2 * at(i, j)] << " " << uv[2 * at(i, j) + 1];
      eta << " " << surge[at(i, j)];
    }
    cur << "\n";
    eta << "\n";
  }
  alone.write("beach.cur", cur.str());
  alone.write("beach.eta", eta.str());
  ASSERT_EQ(quenlo::testing::run_command(std::string(QUENLO2D_PROGRAM) + " beach.sim", alone.path(),
                                         &output),
            0)
      << tail(output);
  const std::vector<float> alone_height = last_record(alone, "beach_out.h5", "Dataset/Height", nw);
  for (int k = 0; k < nw; ++k) {
    const auto c = static_cast<std::size_t>(k);
    ASSERT_GT(coupled_height[c], 0.5f) << "wave cell " << k + 1;
    EXPECT_NEAR(alone_height[c], coupled_height[c], 1e-5f * coupled_height[c])
        << "wave cell " << k + 1;
  }
}

}  // namespace

namespace {

// A Tecplot block: its variable names and, per variable, the values of every cell.
struct TecplotBlock {
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
};

TecplotBlock read_tecplot(const std::string& text) {
  TecplotBlock b;
  std::istringstream in(text);
  std::string line;
  int cells = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("i =")) {
      cells = std::stoi(line.substr(3));
      break;
    }
    for (std::size_t at = line.find('"'); at != std::string::npos && !line.starts_with("title");
         at = line.find('"', at + 1)) {
      const std::size_t end = line.find('"', at + 1);
      b.names.push_back(line.substr(at + 1, end - at - 1));
      at = end;
    }
  }
  for (std::size_t v = 0; v < b.names.size(); ++v) {
    std::vector<double> block(static_cast<std::size_t>(cells));
    for (double& x : block) in >> x;
    b.values.push_back(block);
  }
  EXPECT_FALSE(in.fail()) << "a block is short";
  return b;
}

// The Tecplot snapshot of a run with the wave model inside carries its seven wave fields after
// the flow's, each with a value per cell; the last snapshot holds the heights that the solution
// file has at the end. Wave fields read from datasets are not shown.
TEST(PlaneBeach, TecplotSnapshotCarriesTheWaveFields) {
  ScratchFolder folder;
  BeachCase beach;
  beach.hours = 0.2;  // 144 steps of 5 s: the last one writes a snapshot
  beach.extra_cards = "GLOBAL_TECPLOT_FILES ON\n";
  beach.write(folder);
  std::string output;
  ASSERT_EQ(run(folder, &output), 0) << tail(output);
  const TecplotBlock b = read_tecplot(folder.read("bay.dat"));
  const std::vector<std::string> names = {
      "x",   "y",    "u",        "v",        "uv",    "h",     "zs",     "zb",        "taub",
      "vis", "idry", "wavestrx", "wavestry", "waveh", "wavet", "waveob", "waveangle", "wavediss"};
  ASSERT_EQ(b.names, names);
  const int n = beach.ni * beach.nj;
  const std::vector<float> height = last_record(folder, "bay_sol.h5", "Simulation/Wave_Height", n);
  int compared = 0;
  for (int c = 1; c <= n; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    if (b.values[10][k] != 1.0) continue;  // dry
    EXPECT_NEAR(b.values[13][k], height[k], 1e-5) << "cell " << c;
    EXPECT_NEAR(b.values[14][k], beach.period, 1e-3) << "cell " << c;
    ++compared;
  }
  EXPECT_GT(compared, n / 2);
  EXPECT_GT(*std::max_element(b.values[13].begin(), b.values[13].end()), 1.0);
  EXPECT_GT(*std::max_element(b.values[17].begin(), b.values[17].end()), 0.0);  // breaking
}

}  // namespace
