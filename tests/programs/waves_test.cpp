// The spectral wave model run alone from its simulation file, on small grids whose answers are
// known: energy kept over a flat bed, calm conditions, and the written spectra.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;

constexpr double degree = std::numbers::pi / 180.0;

// A wave case: depth grid, options and a spectrum file of several conditions.
struct WaveCase {
  int ni = 40, nj = 20;
  double dx = 20.0;
  std::function<double(int, int)> depth = [](int, int) { return 20.0; };
  std::string options = "1 !kout\n20 10\n";
  std::vector<double> frequencies;  // Hz
  int bins = 35;
  double angle = 0.0;  // grid angle, degrees

  struct Condition {
    int index = 1;
    double height = 0.0;          // m, 0 for a calm condition
    double direction = 0.0;       // degrees of the spectrum's centre from the first axis
    double peak = 0.125;          // Hz
    double wind = 0.0;            // m/s
    double wind_direction = 0.0;  // degrees from the first axis
    bool one_component = false;   // all energy at the peak frequency, in the middle bin
  };
  std::vector<Condition> conditions;

  // Width of a direction bin, radians.
  double bin_width() const { return 180.0 / (bins + 1) * degree; }

  // A JONSWAP-shaped frequency spectrum spread as cos² about the condition's direction, scaled
  // so that 4 sqrt(sum S df dtheta) is the height.
  std::string spectrum_record(const Condition& c) const {
    std::vector<double> s(frequencies.size() * static_cast<std::size_t>(bins), 0.0);
    double energy = 0.0;
    const double df = frequencies.size() > 1 ? frequencies[1] - frequencies[0] : 1.0;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
      const double f = frequencies[k], fp = c.peak;
      const double sigma = f <= fp ? 0.07 : 0.09;
      const double shape =
          std::pow(f, -5) * std::exp(-1.25 * std::pow(fp / f, 4)) *
          std::pow(3.3, std::exp(-std::pow(f - fp, 2) / (2 * sigma * sigma * fp * fp)));
      for (int d = 1; d <= bins; ++d) {
        if (c.one_component) {
          const long bin = (bins + 1) / 2 + std::lround(c.direction * (bins + 1) / 180.0);
          const bool here = std::abs(f - fp) < 1e-9 && d == bin;
          s[k * bins + static_cast<std::size_t>(d - 1)] = here ? 1.0 : 0.0;
          energy += here ? df * bin_width() : 0.0;
          continue;
        }
        const double theta = (d * 180.0 / (bins + 1) - 90.0 - c.direction) * degree;
        const double spread = std::cos(theta) > 0 ? std::pow(std::cos(theta), 2) : 0.0;
        s[k * bins + static_cast<std::size_t>(d - 1)] = shape * spread;
        energy += shape * spread * df * bin_width();
      }
    }
    const double scale = energy > 0 ? c.height * c.height / 16.0 / energy : 0.0;
    std::ostringstream out;
    out << c.index << " " << c.wind << " " << c.wind_direction << " " << c.peak << " 0\n";
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
      for (int d = 1; d <= bins; ++d)
        out << " " << s[k * bins + static_cast<std::size_t>(d - 1)] * scale;
      out << "\n";
    }
    return out.str();
  }

  std::string name = "case";  // stem of every file
  std::string sim_lines;      // further name lines of the simulation file
  double x0 = 0.0, y0 = 0.0;  // world origin, m

  void write(const ScratchFolder& folder) const {
    std::ostringstream dep;
    dep << ni << " " << nj << " " << dx << "\n";
    for (int j = nj; j >= 1; --j) {
      for (int i = 1; i <= ni; ++i) dep << " " << depth(i, j);
      dep << "\n";
    }
    folder.write(name + ".dep", dep.str());
    std::ostringstream spc;
    spc << frequencies.size() << " " << bins << "\n";
    for (double f : frequencies) spc << " " << f;
    spc << "\n";
    for (const Condition& c : conditions) spc << spectrum_record(c);
    folder.write(name + ".spc", spc.str());
    folder.write(name + ".opt", options);
    folder.write(name + ".sim", "QUENLO    " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                    std::to_string(angle) + "\nOPTS  " + name + ".opt\nDEP   " +
                                    name + ".dep\nSPEC  " + name + ".spc\n" + sim_lines);
  }
};

int run_waves(const ScratchFolder& folder, std::string* output, const std::string& name = "case") {
  return run_command(std::string(QUENLO2D_PROGRAM) + " " + name + ".sim", folder.path(), output);
}

// Every time step of one scalar dataset of the wave results.
struct Steps {
  std::vector<double> times;
  std::vector<std::vector<float>> values;
};
Steps read_dataset(const ScratchFolder& folder, const std::string& name,
                   const std::string& file_name = "case_out.h5") {
  Steps steps;
  VxScopedFile file;
  VxScopedGroup dataset;
  if (VX_OPEN_FILE((folder / file_name).string(), true, file.reset()) < 0 ||
      VX_OPEN_GROUP(file.id(), "Dataset/" + name, dataset.reset()) < 0)
    return steps;
  int times = 0, n = 0;
  VX_GET_DATASET_NUM_TIMES(dataset.id(), times);
  VX_GET_DATASET_NUMVALS(dataset.id(), n);
  steps.times.resize(static_cast<std::size_t>(times));
  VX_GET_DATASET_TIMES(dataset.id(), times, steps.times);
  for (int t = 1; t <= times; ++t) {
    std::vector<float> v(static_cast<std::size_t>(n));
    VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), t, n, v);
    steps.values.push_back(v);
  }
  return steps;
}

// The observation spectrum of one condition in "spec.out": 4 sqrt(sum S df dtheta).
double written_height(const std::string& text, int index, const WaveCase& c) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  for (std::size_t k = 0; k < c.frequencies.size(); k += 5) std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream head(line);
    int id = 0;
    head >> id;
    double energy = 0.0;
    for (std::size_t k = 0; k < c.frequencies.size() * static_cast<std::size_t>(c.bins);) {
      std::getline(in, line);
      std::istringstream row(line);
      double s = 0;
      while (row >> s) {
        energy += s * (c.frequencies[1] - c.frequencies[0]) * c.bin_width();
        ++k;
      }
    }
    if (id == index) return 4.0 * std::sqrt(energy);
  }
  return -1.0;
}

// Over a flat bed nothing changes a spread spectrum's height; calm conditions before and after
// it hold the calm height and no energy. FAST MODE (merged bins) must give the same.
class FlatBed : public ::testing::TestWithParam<std::string> {};

TEST_P(FlatBed, KeepsTheHeightAndCalmConditionsStayCalm) {
  ScratchFolder folder;
  WaveCase flat;
  flat.options = GetParam() + flat.options;
  for (int k = 0; k < 12; ++k) flat.frequencies.push_back(0.06 + 0.01 * k);
  flat.conditions = {{.index = 7}, {.index = 8, .height = 1.0}, {.index = 9}};
  flat.write(folder);
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  const Steps height = read_dataset(folder, "Height");
  ASSERT_EQ(height.values.size(), 3u);
  EXPECT_EQ(height.times, (std::vector<double>{7.0, 8.0, 9.0}));
  ASSERT_EQ(height.values[1].size(), 40u * 20u);
  for (float h : height.values[1]) EXPECT_NEAR(h, 1.0, 0.01);
  for (int t : {0, 2})
    for (float h : height.values[static_cast<std::size_t>(t)]) EXPECT_NEAR(h, 0.01, 1e-6);
  const std::string spectra = folder.read("spec.out");
  EXPECT_NEAR(written_height(spectra, 8, flat), 1.0, 0.03);
  EXPECT_NEAR(written_height(spectra, 7, flat), 0.0, 1e-9);
  EXPECT_NEAR(written_height(spectra, 9, flat), 0.0, 1e-9);
  EXPECT_EQ(read_dataset(folder, "Direction").values.size(), 3u);
  EXPECT_TRUE(read_dataset(folder, "RadStress").values.empty());  // irs 0
}

INSTANTIATE_TEST_SUITE_P(Modes, FlatBed, ::testing::Values("", "-1 !iprp\n"));

// Each block of a spectra file ("spec.out" or "nest.out"): the height of its header line, the
// last value there, and 4 sqrt(sum S df dtheta) of its spectrum.
std::vector<std::pair<double, double>> spectrum_blocks(const std::string& text, const WaveCase& c) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  for (std::size_t k = 0; k < c.frequencies.size(); k += 5) std::getline(in, line);
  std::vector<std::pair<double, double>> blocks;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    double height = 0.0;
    for (double v = 0.0; head >> v;) height = v;
    double energy = 0.0;
    for (std::size_t k = 0; k < c.frequencies.size() * static_cast<std::size_t>(c.bins);) {
      if (!std::getline(in, line)) return blocks;
      std::istringstream row(line);
      for (double v = 0.0; row >> v; ++k)
        energy += v * (c.frequencies[1] - c.frequencies[0]) * c.bin_width();
    }
    blocks.emplace_back(height, 4.0 * std::sqrt(energy));
  }
  return blocks;
}

// A calm swell of one component shoaling up a slope from 8 to 4 m is carried with its energy
// inflated (for a single peak, twice); the spectra written at three cells and at a nest point
// hold the sea's own energy, so each spectrum gives the height of its header.
TEST(WrittenSpectra, GiveTheHeightsOfTheirHeaders) {
  ScratchFolder folder;
  WaveCase slope;
  slope.ni = 60;
  slope.nj = 9;
  slope.dx = 10.0;
  slope.depth = [](int i, int) { return 8.0 - 4.0 * (i - 1) / 59.0; };
  slope.options = "1 !iprp\n3 !kout\n2 5\n30 5\n55 5\n1\n30 5\n";
  for (int k = 0; k < 16; ++k) slope.frequencies.push_back(0.05 + 0.0125 * k);
  slope.conditions = {{.index = 1, .height = 1.0, .one_component = true}};
  slope.write(folder);
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  ASSERT_NE(output.find("Inflation of wave energy"), std::string::npos) << output;
  const auto observed = spectrum_blocks(folder.read("spec.out"), slope);
  const auto nested = spectrum_blocks(folder.read("nest.out"), slope);
  ASSERT_EQ(observed.size(), 3u);
  ASSERT_EQ(nested.size(), 1u);
  for (const auto& blocks : {observed, nested}) {
    for (const auto& [header, integral] : blocks) {
      EXPECT_GT(header, 0.9);
      EXPECT_NEAR(integral, header, 0.01 * header);
    }
  }
  EXPECT_NEAR(nested[0].first, observed[1].first, 1e-3) << "the nest point is the second cell";
}

// Waves running along a ridge that is shallowest on the middle row: the bed and the sea are
// mirror images about that row, and so is the wave force, its cross component reversed. Over
// the ridge Syy = E(n - 1/2) is larger, where n is nearer 1, and refraction bends the waves
// toward it, so that both -dSyy/dy and -dSxy/dx push the water off the ridge's flanks.
TEST(WaveForce, OverARidgeIsMirroredAndPushesOffItsFlanks) {
  ScratchFolder folder;
  WaveCase ridge;
  ridge.nj = 21;
  ridge.depth = [](int, int j) { return 10.0 - 6.0 * std::exp(-std::pow((j - 11) / 4.0, 2)); };
  ridge.options = "1 !irs\n0 !kout\n";
  for (int k = 0; k < 12; ++k) ridge.frequencies.push_back(0.06 + 0.01 * k);
  ridge.conditions = {{.index = 1, .height = 1.0}};
  ridge.write(folder);
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  const int n = ridge.ni * ridge.nj;
  std::vector<float> force(static_cast<std::size_t>(2 * n));
  {
    VxScopedFile file;
    VxScopedGroup dataset;
    ASSERT_GT(VX_OPEN_FILE((folder / "case_out.h5").string(), true, file.reset()), 0);
    ASSERT_GE(VX_OPEN_GROUP(file.id(), "Dataset/RadStress", dataset.reset()), 0);
    ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(dataset.id(), 1, n, 2, force), 0);
  }
  // Cell (i, j) from 1, i fastest.
  auto component = [&](int i, int j, std::size_t k) {
    return force[2 * static_cast<std::size_t>((j - 1) * ridge.ni + i - 1) + k];
  };
  auto fx = [&](int i, int j) { return component(i, j, 0); };
  auto fy = [&](int i, int j) { return component(i, j, 1); };
  float largest = 0.0f;
  for (int i = 2; i < ridge.ni; ++i)
    for (int j = 2; j < ridge.nj; ++j) largest = std::max(largest, std::fabs(fy(i, j)));
  ASSERT_GT(largest, 0.0f);
  for (int i = 2; i < ridge.ni; ++i) {
    for (int j = 2; j <= 10; ++j) {
      const int mirror = ridge.nj + 1 - j;
      EXPECT_NEAR(fx(i, mirror), fx(i, j), 1e-3f * largest) << i << " " << j;
      EXPECT_NEAR(fy(i, mirror), -fy(i, j), 1e-3f * largest) << i << " " << j;
    }
    EXPECT_GT(fy(i, 14), 0.0f) << "column " << i << ": the north flank";
    EXPECT_LT(fy(i, 8), 0.0f) << "column " << i << ": the south flank";
  }
}

// A child grid turned 20 degrees from its flat parent takes the parent's sea from the parent's
// nest spectra: the same height, and the same world direction (the turn goes the short way
// across north).
TEST(Nesting, ChildTakesItsParentsSea) {
  ScratchFolder folder;
  WaveCase parent;
  parent.name = "parent";
  parent.angle = 350.0;
  parent.options = "1 !iprp\n4\n10 3\n10 8\n10 13\n10 18\n";
  for (int k = 0; k < 12; ++k) parent.frequencies.push_back(0.06 + 0.01 * k);
  parent.conditions = {{.index = 5, .height = 1.0}};
  parent.write(folder);
  std::string output;
  ASSERT_EQ(run_waves(folder, &output, "parent"), 0) << output;
  const Steps parent_direction = read_dataset(folder, "Direction", "parent_out.h5");
  ASSERT_EQ(parent_direction.values.size(), 1u);
  folder.write("nest.dat", folder.read("nest.out"));

  WaveCase child;
  child.name = "child";
  child.ni = 30;
  child.angle = 10.0;
  child.x0 = 195.8;  // the parent's nest point (10, 3)
  child.y0 = 16.25;
  child.options = "1 !ibnd\n";
  child.frequencies = parent.frequencies;
  child.write(folder);
  ASSERT_EQ(run_waves(folder, &output, "child"), 0) << output;
  EXPECT_NE(output.find("Child Grid total rotation bin(s) = -4"), std::string::npos) << output;
  const Steps height = read_dataset(folder, "Height", "child_out.h5");
  const Steps direction = read_dataset(folder, "Direction", "child_out.h5");
  ASSERT_EQ(height.values.size(), 1u);
  EXPECT_EQ(height.times, std::vector<double>{5.0});
  const float parent_heading = parent_direction.values[0][10 * 40 + 10];
  EXPECT_NEAR(parent_heading, 350.0f, 1.0f);
  for (std::size_t k = 0; k < height.values[0].size(); ++k) {
    EXPECT_NEAR(height.values[0][k], 1.0, 0.02) << k;
    EXPECT_NEAR(direction.values[0][k], parent_heading, 5.0) << k;
  }
  EXPECT_EQ(folder.read("nest1.dat"), " 1\n");
}

// A steering sequence of parent runs gathers its nest spectra in nst.dat: the first cycle starts
// the file with the nest file's header, and each later cycle adds its block.
TEST(Nesting, SteeringSequenceGathersTheNestSpectra) {
  ScratchFolder folder;
  WaveCase parent;
  parent.ni = 12;
  parent.nj = 6;
  parent.options = "0 !kout\n2\n6 2\n6 5\n";
  for (int k = 0; k < 6; ++k) parent.frequencies.push_back(0.08 + 0.02 * k);
  parent.conditions = {{.index = 3, .height = 0.8}};
  std::string output;
  for (const char* name : {"bay1swsteer", "bay2swsteer"}) {
    parent.name = name;
    parent.write(folder);
    ASSERT_EQ(run_waves(folder, &output, name), 0) << output;
  }
  const std::string nest = folder.read("nest.out");
  std::size_t header_end = 0;  // the counts, then six frequencies over two lines
  for (int line = 0; line < 3; ++line) header_end = nest.find('\n', header_end) + 1;
  const std::string header = nest.substr(0, header_end), block = nest.substr(header_end);
  EXPECT_FALSE(block.empty());
  EXPECT_EQ(folder.read("nst.dat"), header + block + block);
}

}  // namespace

namespace {

// A vector field file (currents or wind): "ni nj", then per record its index and nj rows of ni
// (u, v) pairs, the top row first.
std::string vector_field(int ni, int nj, int records,
                         const std::function<std::pair<double, double>(int, int, int)>& value) {
  std::ostringstream out;
  out << ni << " " << nj << "\n";
  for (int r = 1; r <= records; ++r) {
    out << r << "\n";
    for (int j = nj; j >= 1; --j) {
      for (int i = 1; i <= ni; ++i) {
        const auto [u, v] = value(r, i, j);
        out << " " << u << " " << v;
      }
      out << "\n";
    }
  }
  return out.str();
}

// A scalar cell field with a header line, the top row first.
std::string scalar_field(const std::string& header, int ni, int nj,
                         const std::function<double(int, int)>& value) {
  std::ostringstream out;
  out << header << "\n";
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) out << " " << value(i, j);
    out << "\n";
  }
  return out.str();
}

std::string fmt_header(int ni, int nj, double dx) {
  std::ostringstream out;
  out << ni << " " << nj;
  if (dx > 0) out << " " << dx;
  return out.str();
}

float at(const std::vector<float>& field, int ni, int i, int j) {
  return field[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ni) +
               static_cast<std::size_t>(i - 1)];
}

// Waves running into a current that grows against them steepen as wave action is conserved:
// from rest to -0.5 m/s a 4 s wave in deep water grows by 1.207.
TEST(CurrentField, OpposingCurrentRaisesTheWaves) {
  ScratchFolder folder;
  WaveCase deep;
  deep.ni = 60;
  deep.nj = 6;
  deep.dx = 10.0;
  deep.options = "1 !icur\n";
  deep.frequencies = {0.24, 0.25, 0.26};
  deep.conditions = {{.index = 1, .height = 0.3, .peak = 0.25, .one_component = true}};
  deep.sim_lines = "CURR  case.cur\n";
  deep.write(folder);
  folder.write("case.cur", vector_field(deep.ni, deep.nj, 1, [&](int, int i, int) {
                 const double ramp = std::min(1.0, (i - 1) / 40.0);
                 return std::pair{-0.5 * ramp, 0.0};
               }));
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  EXPECT_NE(output.find("Current Index = 1"), std::string::npos);
  const Steps height = read_dataset(folder, "Height");
  ASSERT_EQ(height.values.size(), 1u);
  for (int j = 2; j <= deep.nj - 1; ++j)
    EXPECT_NEAR(at(height.values[0], deep.ni, 55, j) / at(height.values[0], deep.ni, 1, j), 1.207,
                0.02 * 1.207)
        << j;
}

// The same sea raised by the wind over an empty boundary, with the wind from three sides: the
// island, breakwater, friction and reflection fields turn with the wind, so each working problem is
// the same. Heights agree up to rounding and directions differ by the quarter turns.
TEST(Orientation, WindFromThreeSidesSolvesOneProblem) {
  constexpr int n = 24;
  // The pattern in the frame with the wind along the first axis.
  auto island = [](int i, int j) { return i >= 12 && i <= 14 && j >= 8 && j <= 11; };
  auto friction = [](int i, int j) { return 0.01 + 0.0005 * i + 0.0002 * j; };
  auto reflection = [](int i, int j) { return j > 12 ? 0.4 : 0.2 + 0.001 * i; };
  struct Turn {
    double wind;  // degrees
    int quarter;  // quarter turns from the grid to the working frame
  };
  // Working cell of grid cell (i, j) for each quarter turn.
  auto to_work = [](int q, int i, int j) {
    switch (q) {
      case 1: return std::pair{j, n + 1 - i};
      case 2: return std::pair{n + 1 - i, n + 1 - j};
      case 3: return std::pair{n + 1 - j, i};
      default: return std::pair{i, j};
    }
  };
  std::vector<Steps> heights, directions;
  for (const Turn turn : {Turn{90.0, 1}, Turn{180.0, 2}, Turn{-90.0, 3}}) {
    ScratchFolder folder;
    WaveCase basin;
    basin.ni = basin.nj = n;
    basin.dx = 50.0;
    basin.depth = [&](int i, int j) {
      const auto [iw, jw] = to_work(turn.quarter, i, j);
      return island(iw, jw) ? -2.0 : 8.0;
    };
    basin.options = "0 !iprp\n2 !ibf\n0.01 !bf\n2 !iark\n0.3 !ark\n";
    basin.frequencies = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    basin.conditions = {{.index = 1, .peak = 0.2, .wind = 12.0, .wind_direction = turn.wind}};
    basin.sim_lines = "FRIC  case.fric\nFREF  case.fref\nSTRUC case.str\n";
    basin.write(folder);
    // A floating breakwater of 2 m draft across the wind, placed by its grid cells.
    std::ostringstream structures;
    structures << 5 << "\n";
    for (int gj = 1; gj <= n; ++gj)
      for (int gi = 1; gi <= n; ++gi) {
        const auto [iw, jw] = to_work(turn.quarter, gi, gj);
        if (iw == 6 && jw >= 14 && jw <= 18) structures << gi << " " << gj << " 3 2.0\n";
      }
    folder.write("case.str", structures.str());
    auto turned = [&](const std::function<double(int, int)>& f) {
      return [&, f](int i, int j) {
        const auto [iw, jw] = to_work(turn.quarter, i, j);
        return f(iw, jw);
      };
    };
    folder.write("case.fric", scalar_field(fmt_header(n, n, 0), n, n, turned(friction)));
    folder.write("case.fref", scalar_field(fmt_header(n, n, 50), n, n, turned(reflection)));
    std::string output;
    ASSERT_EQ(run_waves(folder, &output), 0) << output;
    heights.push_back(read_dataset(folder, "Height"));
    directions.push_back(read_dataset(folder, "Direction"));
    ASSERT_EQ(heights.back().values.size(), 1u) << output;
  }
  float largest = 0.0f;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      // Grid cell of the working cell (i, j) in each orientation.
      std::vector<std::pair<int, int>> cells;
      for (int q = 1; q <= 3; ++q)
        for (int gj = 1; gj <= n; ++gj)
          for (int gi = 1; gi <= n; ++gi)
            if (to_work(q, gi, gj) == std::pair{i, j}) cells.emplace_back(gi, gj);
      const float h1 = at(heights[0].values[0], n, cells[0].first, cells[0].second);
      largest = std::max(largest, h1);
      for (int q = 1; q <= 2; ++q) {
        const auto [gi, gj] = cells[static_cast<std::size_t>(q)];
        EXPECT_NEAR(at(heights[static_cast<std::size_t>(q)].values[0], n, gi, gj), h1, 1e-4)
            << i << " " << j;
        if (h1 > 0.05f) {
          const double d1 = at(directions[0].values[0], n, cells[0].first, cells[0].second);
          const double dq = at(directions[static_cast<std::size_t>(q)].values[0], n, gi, gj);
          EXPECT_NEAR(std::remainder(dq - d1 - 90.0 * q, 360.0), 0.0, 0.01) << i << " " << j;
        }
      }
    }
  EXPECT_GT(largest, 0.3f);  // the wind did raise a sea
}

}  // namespace

namespace {

// A plane beach of 1:50 ending on land, waves at 20 degrees. Computed in two passes (the second
// from the land side, calm here), the surf zone of the first pass stays flagged and the
// directions stay those of a single pass within a bin.
TEST(TwoPass, KeepsTheSurfZoneAndTheDirections) {
  auto run = [](const std::string& options, Steps& breaking, Steps& direction, Steps& height) {
    ScratchFolder folder;
    WaveCase beach;
    beach.ni = 84;
    beach.nj = 8;
    beach.dx = 5.0;
    beach.depth = [](int i, int) { return i <= 79 ? 8.0 - (i - 1) * 0.1 : -1.0; };
    beach.options = "1 !ibre\n1 !irs\n" + options;
    beach.frequencies = {0.115, 0.125, 0.135};
    beach.conditions = {
        {.index = 1, .height = 1.5, .direction = 20.0, .peak = 0.125, .one_component = true}};
    beach.write(folder);
    std::string output;
    ASSERT_EQ(run_waves(folder, &output), 0) << output;
    breaking = read_dataset(folder, "Breaking-Dissipation");
    direction = read_dataset(folder, "Direction");
    height = read_dataset(folder, "Height");
    ASSERT_EQ(breaking.values.size(), 1u);
  };
  Steps one_breaking, one_direction, one_height, two_breaking, two_direction, two_height;
  run("", one_breaking, one_direction, one_height);
  run("0 !iprp\n1 !iview\n", two_breaking, two_direction, two_height);
  int flagged = 0;
  for (std::size_t k = 0; k < two_breaking.values[0].size(); ++k) {
    // Dissipation takes energy out, so the breaking cells carry negative values.
    if (one_breaking.values[0][k] < -1e-6f) {
      ++flagged;
      EXPECT_LT(two_breaking.values[0][k], -1e-6f) << k;
    }
    if (one_height.values[0][k] > 0.05f) {
      EXPECT_NEAR(std::remainder(two_direction.values[0][k] - one_direction.values[0][k], 360.0),
                  0.0, 180.0 / 36)
          << k;
    }
  }
  EXPECT_GT(flagged, 0);
}

}  // namespace

namespace {

// A wind field over half of a basin raises about the same sea whichever half is windy: each
// row grows by its own wind.
TEST(WindField, EitherWindyHalfRaisesTheSameSea) {
  constexpr int ni = 30, nj = 12;
  std::vector<Steps> heights;
  for (const bool lower : {true, false}) {
    ScratchFolder folder;
    WaveCase basin;
    basin.ni = ni;
    basin.nj = nj;
    basin.dx = 200.0;
    basin.options = "0 !iprp\n";
    basin.frequencies = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    basin.conditions = {{.index = 1, .peak = 0.2, .wind = 12.0}};
    basin.sim_lines = "WIND  case.wnd\n";
    basin.write(folder);
    folder.write("case.wnd", vector_field(ni, nj, 1, [&](int, int, int j) {
                   const bool windy = lower ? j <= nj / 2 : j > nj / 2;
                   return std::pair{windy ? 12.0 : 0.0, 0.0};
                 }));
    std::string output;
    ASSERT_EQ(run_waves(folder, &output), 0) << output;
    EXPECT_NE(output.find("max wind (m/sec)= 12"), std::string::npos) << output;
    heights.push_back(read_dataset(folder, "Height"));
    ASSERT_EQ(heights.back().values.size(), 1u);
  }
  // The middle of each windy half, mirrored across the basin's centre line.
  const float low = at(heights[0].values[0], ni, ni - 2, nj / 4 + 1);
  const float high = at(heights[1].values[0], ni, ni - 2, nj + 1 - (nj / 4 + 1));
  EXPECT_GT(low, 0.3f);
  EXPECT_NEAR(high, low, 0.1f * low);
  // The calm half sees far less.
  EXPECT_LT(at(heights[0].values[0], ni, ni - 2, nj + 1 - (nj / 4 + 1)), 0.8f * low);
}

}  // namespace

namespace {

// The point table interpolates the heights to a raster in world coordinates, turning the
// directions into the world frame; points off the grid carry the no-wave values.
TEST(PointTable, WorldRasterOverATurnedGrid) {
  ScratchFolder folder;
  WaveCase flat;
  flat.angle = 30.0;
  flat.x0 = 100.0;
  flat.y0 = 200.0;
  flat.options = "1 !iprp\n";
  flat.frequencies = {0.115, 0.125, 0.135};
  flat.conditions = {{.index = 4, .height = 1.0, .peak = 0.125, .one_component = true}};
  flat.write(folder);
  // The first point lies 400 m along and 200 m across the grid, the second far outside it.
  const double c = std::cos(30.0 * degree), s = std::sin(30.0 * degree);
  const double x = 100.0 + 400.0 * c - 200.0 * s, y = 200.0 + 200.0 * c + 400.0 * s;
  folder.write("simgrid.dat",
               std::to_string(x - 1000.0) + " " + std::to_string(y - 1000.0) + " 0\n2 1 2000\n");
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  std::istringstream table(folder.read("wave.pts"));
  int index = 0;
  table >> index;
  EXPECT_EQ(index, 4);
  double X = 0, Y = 0, H = 0, T = 0, D = 0;
  ASSERT_TRUE(table >> X >> Y >> H >> T >> D);
  EXPECT_NEAR(X, x, 1e-3);
  EXPECT_NEAR(Y, y, 1e-3);
  EXPECT_NEAR(H, 1.0, 0.015);
  EXPECT_NEAR(T, 8.0, 0.1);
  EXPECT_NEAR(D, 30.0, 0.15);
  ASSERT_TRUE(table >> X >> Y >> H >> T >> D);
  EXPECT_EQ(H, 0.0);
  EXPECT_EQ(T, 1.0);
  EXPECT_EQ(D, 0.0);
}

// A point inside the grid but within half a cell of its edge takes the values of the nearest
// cells, as the point on the line of the edge cells' centres does; one just outside the grid
// gets the no-wave values.
TEST(PointTable, PointsNearTheEdgeTakeTheNearestCells) {
  ScratchFolder folder;
  WaveCase flat;
  flat.options = "1 !iprp\n";
  flat.frequencies = {0.115, 0.125, 0.135};
  flat.conditions = {{.index = 1, .height = 1.0, .peak = 0.125, .one_component = true}};
  flat.write(folder);
  // One column of points at x = 400 m: y = -4 m (outside), 3 m (inside, beyond the first row's
  // centre at 10 m) and 10 m.
  folder.write("simgrid.dat", "396.5 -7.5 0\n1 3 7\n");
  std::string output;
  ASSERT_EQ(run_waves(folder, &output), 0) << output;
  std::istringstream table(folder.read("wave.pts"));
  int index = 0;
  table >> index;
  double X[3], Y[3], H[3], T[3], D[3];
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(table >> X[k] >> Y[k] >> H[k] >> T[k] >> D[k]);
  EXPECT_NEAR(Y[0], -4.0, 1e-3);
  EXPECT_EQ(H[0], 0.0);
  EXPECT_EQ(T[0], 1.0);
  EXPECT_GT(H[2], 0.5);
  EXPECT_EQ(H[1], H[2]);
  EXPECT_EQ(T[1], T[2]);
  EXPECT_EQ(D[1], D[2]);
}

}  // namespace

namespace {

// The wave example of the examples folder, copied into `folder` with its options led by
// `options` and further name lines in its simulation file.
void write_wave_example(const ScratchFolder& folder, const std::string& options = "",
                        const std::string& sim_lines = "") {
  const auto example = std::filesystem::path(QUENLO_EXAMPLES_DIR) / "waves";
  for (const char* name : {"beach.sim", "beach.opt", "beach.dep", "beach.spc"}) {
    std::ifstream in(example / name);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    if (std::string(name) == "beach.opt") content = options + content;
    if (std::string(name) == "beach.sim") content += sim_lines;
    folder.write(name, content);
  }
}

// Every record of `text` from its second line on (the rows of a cell file) with `extra` added.
std::string with_row_tails(const std::string& text, const std::string& extra) {
  std::istringstream in(text);
  std::string line, out;
  for (int n = 0; std::getline(in, line); ++n) out += line + (n > 0 ? extra : "") + "\n";
  return out;
}

// Rows of a cell file are records: what follows a row's values on its line is passed over, as is
// the name after an output cell's i j or a blocked cell's. The example with such files gives the
// plain files' waves.
TEST(WaveExample, RowLinesPassOverWhatFollowsTheirValues) {
  const std::string friction =
      scalar_field("60 30", 60, 30, [](int i, int) { return 0.01 + 0.0005 * i; });
  std::vector<std::string> heights;
  Steps height[2];
  for (const bool tails : {false, true}) {
    ScratchFolder folder;
    write_wave_example(folder, "2 !ibf\n0.02 !bf\n", "FRIC  beach.fric\n");
    folder.write("beach.fric", tails ? with_row_tails(friction, " 0.9") : friction);
    folder.write("block.dat", tails ? "2 cells\n30 15 pier head\n30 16 3\n" : "2\n30 15\n30 16\n");
    if (tails) {
      folder.write("beach.dep", with_row_tails(folder.read("beach.dep"), " 0.5"));
      std::string options = folder.read("beach.opt");
      options.replace(options.find("10 15\n"), 6, "10 15  offshore gauge\n");
      folder.write("beach.opt", options);
    }
    std::string output;
    ASSERT_EQ(run_waves(folder, &output, "beach"), 0) << output;
    heights.push_back(folder.read("selhts.out"));
    height[tails] = read_dataset(folder, "Height", "beach_out.h5");
    ASSERT_EQ(height[tails].values.size(), 2u);
  }
  EXPECT_EQ(heights[1], heights[0]);
  EXPECT_EQ(height[1].values, height[0].values);
  // The friction field acts: the heights differ from the example without it.
  ScratchFolder bare;
  write_wave_example(bare);
  ASSERT_EQ(run_waves(bare, nullptr, "beach"), 0);
  EXPECT_NE(bare.read("selhts.out"), heights[0]);
}

// An optional record that cannot be read takes the fall-back that its file allows, with a
// WARNING naming the file and the line: no structure cells, no mud, no wind field, the second
// wave system's own counts passed over. The run gives the waves of the run without the fault.
TEST(WaveExample, UnreadableOptionalRecordsFallBackWithAWarning) {
  const std::string two_pass = "0 !iprp\n1 !iview\n";
  // The example's spectra as the second wave system: headers of four values.
  auto second_system = [](const ScratchFolder& folder, bool garbled_counts) {
    std::istringstream in(folder.read("beach.spc"));
    std::string line, out;
    for (int n = 0; std::getline(in, line); ++n) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string x; fields >> x;) f.push_back(x);
      if (n == 0 && garbled_counts) line = "12 thirty-five";
      if (n > 1 && f.size() == 5) line = f[0] + " " + f[1] + " " + f[2] + " " + f[3];
      out += line + "\n";
    }
    return out;
  };
  struct Case {
    std::string options, sim_line, file, text, warning;
  };
  const Case cases[] = {
      {"", "STRUC beach.struc\n", "beach.struc", "ten\n10 15 1 2.0\n",
       "WARNING: beach.struc, line 1: the structure count needs a number, found \"ten\""},
      {"", "MUD   beach.mud\n", "beach.mud", "60 30 ten\n",
       "WARNING: beach.mud, line 1: the header ni nj dx needs 3 numbers, found \"ten\"; the mud "
       "is switched off"},
      {"", "MUD   beach.mud\n", "beach.mud", "",
       "WARNING: beach.mud, line 1: the file ends before its header ni nj dx"},
      {"", "WIND  beach.wnd\n", "beach.wnd", "sixty 30\n1\n",
       "WARNING: beach.wnd, line 1: the header ni nj needs 2 numbers, found \"sixty\"; the wind "
       "file is not used"},
      {two_pass, "", "wave.spc", "",
       "WARNING: wave.spc, line 1: the count record nf nd needs 2 numbers, found "
       "\"thirty-five\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    std::string selected[2];
    for (const bool faulty : {false, true}) {
      ScratchFolder folder;
      write_wave_example(folder, c.options, faulty ? c.sim_line : "");
      if (c.file == "wave.spc")
        folder.write(c.file, second_system(folder, faulty));
      else if (faulty)
        folder.write(c.file, c.text);
      std::string output;
      ASSERT_EQ(run_waves(folder, &output, "beach"), 0) << output;
      EXPECT_EQ(output.find(c.warning) != std::string::npos, faulty) << output;
      if (faulty) {
        EXPECT_NE(folder.read("QUENLO_DIAG.txt").find(c.warning), std::string::npos);
      }
      selected[faulty] = folder.read("selhts.out");
    }
    EXPECT_EQ(selected[1], selected[0]);
  }
}

// A steering cycle after the second skips the second wave system's conditions of the cycles
// before it, reading only the index of each header: an index that cannot be read is passed over
// there too, and the cycle takes the condition it would have taken.
TEST(WaveExample, SkippedSecondSystemHeadersMayBeUnreadable) {
  std::string selected[2];
  for (const bool garbled : {false, true}) {
    ScratchFolder folder;
    write_wave_example(folder, "0 !iprp\n1 !iview\n");
    folder.write("bay3swsteer.sim", folder.read("beach.sim"));
    folder.write("wave1.dat", "1\n");
    std::istringstream in(folder.read("beach.spc"));
    std::string line, spc;
    int headers = 0;
    for (int n = 0; std::getline(in, line); ++n) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string x; fields >> x;) f.push_back(x);
      if (n > 1 && f.size() == 5) {
        line = ++headers == 1 && garbled ? "first 0 0 0.125" : f[0] + " 0 0 " + f[3];
        if (headers == 2) line = "2 0 0 0.1";  // the condition the cycle takes
      }
      spc += line + "\n";
    }
    folder.write("wave.spc", spc);
    std::string output;
    ASSERT_EQ(run_waves(folder, &output, "bay3swsteer"), 0) << output;
    EXPECT_EQ(output.find("WARNING: wave.spc, line 3: the header of a skipped condition needs a "
                          "number, found \"first\"") != std::string::npos,
              garbled)
        << output;
    EXPECT_NE(output.find("Wave Spc Input Index = 2"), std::string::npos) << output;
    EXPECT_EQ(folder.read("wave1.dat"), " 2\n");
    selected[garbled] = folder.read("selhts.out");
  }
  EXPECT_EQ(selected[1], selected[0]);
}

}  // namespace
