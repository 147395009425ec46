// Writes the inputs of the inlet example: the grid file (cell edges, cell types and bed depth),
// the parameter file (the ocean's tidal string and the river, each with the salinity of its
// water, and the ocean's lateral sides) and the wave model's files (simulation, options, depth
// grid over the ocean side, spectra). With --ten-days it writes those of the ten-day case instead:
// a telescoping grid file, a grid file of graded sand, a parameter file with a wind curve as
// well, and wave files with a spectrum condition for every hour.
//   inlet_inputs OUT_DIR [--ten-days]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

constexpr int ni = 36, nj = 24;  // columns west to east, rows south to north
constexpr float cell = 100.0f;   // m

int id(int i, int j) { return (j - 1) * ni + i; }

constexpr int ocean_ni = 14;  // the ocean side's columns, up to the barrier island

// Where the inlet cuts through the barrier island: the band of y (m) of the inlet and of the
// dredged channel that leads to it across the beach.
struct Inlet {
  float south, north;
};
constexpr Inlet one_cycle_inlet{1000.0f, 1300.0f};  // three 100 m cells
constexpr Inlet ten_day_inlet{1050.0f, 1250.0f};    // four 50 m cells of the telescoping grid

constexpr float island_west = cell * ocean_ni, island_east = island_west + 2.0f * cell;  // m

// Still-water depth at (x, y), m (negative on land): an ocean beach sloping up to the barrier
// island with a dredged channel to the inlet, the island with one inlet, a shallow bay with
// drying flats along its shores, and a river channel from the east.
float depth_at(float x, float y, const Inlet& inlet) {
  const bool in_inlet = y > inlet.south && y < inlet.north;
  if (x < island_west) {
    const float beach = 8.0f - 0.57f * (x / cell - 0.5f);  // 8 m to 0.6 m at the cell centres
    return in_inlet && beach < 4.0f ? 4.0f : beach;
  }
  if (x < island_east) return in_inlet ? 4.0f : -1.5f;      // island and inlet
  if (y < 2.0f * cell || y > (nj - 2) * cell) return 0.3f;  // flats that dry at low tide
  if (y > 16.0f * cell && y < 19.0f * cell) return 2.5f;    // the river's channel
  return 2.0f;                                              // bay
}

// The depth of cell (i, j) of the one-cycle grid.
float depth(int i, int j) {
  return depth_at(cell * (static_cast<float>(i) - 0.5f), cell * (static_cast<float>(j) - 0.5f),
                  one_cycle_inlet);
}

bool ok(int status, const char* what) {
  if (status < 0) std::fprintf(stderr, "inlet_inputs: cannot write %s\n", what);
  return status >= 0;
}

bool write_grid(const std::string& name) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<float> x, y, d;
  for (int i = 1; i <= ni; ++i) x.push_back(cell * static_cast<float>(i));
  for (int j = 1; j <= nj; ++j) y.push_back(cell * static_cast<float>(j));
  std::vector<int> types(static_cast<std::size_t>(ni * nj), 1);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) d.push_back(depth(i, j));
  {
    VxScopedGroup grid, properties;
    if (!ok(VX_CREATE_GROUP_FOR_GRID(file.id(), "Inlet", grid.reset()), "the grid") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsI", ni, x, -1), "CoordsI") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsJ", nj, y, -1), "CoordsJ") ||
        !ok(VX_CREATE_PROPERTY_GROUP(grid.id(), properties.reset()), "the properties") ||
        !ok(VX_WRITE_PROPERTY_INT(properties.id(), "CellTypes", ni * nj, types, -1), "CellTypes"))
      return false;
  }
  VxScopedGroup dataset;
  if (!ok(VX_CREATE_SCALAR_DATASET(file.id(), "Inlet/Depth", "m", "Hours", -1, dataset.reset()),
          "the depth") ||
      !ok(VX_WRITE_SCALAR_TIMESTEP(dataset.id(), 0.0, ni * nj, d), "the depth"))
    return false;
  return dataset.close() >= 0 && file.close() >= 0;
}

// A string's cells, its flow series (none for the tidal and lateral strings) and the constant
// salinity of the water that enters through it, ppt (none for the lateral strings, which carry
// no salinity).
bool write_string(int file, const char* path, const std::vector<int>& cells, const char* values,
                  const std::vector<float>& times, const std::vector<float>& data,
                  std::optional<float> salinity) {
  VxScopedGroup group;
  const int n = static_cast<int>(cells.size()), nt = static_cast<int>(times.size());
  if (!ok(VX_CREATE_GENERIC_GROUP(file, path, group.reset()), path) ||
      !ok(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, cells, -1), path))
    return false;
  if (salinity) {
    const std::vector<float> sal_times{0.0f}, sal{*salinity};
    if (!ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sal_Times", 1, sal_times, -1), path) ||
        !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Salinity", 1, sal, -1), path))
      return false;
  }
  if (values == nullptr) return true;
  return ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", nt, times, -1), path) &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), values, nt, data, -1), path);
}

// The file ids of the cells of each boundary string.
struct Strings {
  std::vector<int> ocean, river, south, north;
};

// The strings of a grid whose 100 m cell (i, j) at the grid's edge has the file id cell_id(i, j).
template <class CellId>
Strings edge_strings(CellId cell_id) {
  Strings s;
  for (int j = 1; j <= nj; ++j) s.ocean.push_back(cell_id(1, j));
  for (int j = 17; j <= 19; ++j) s.river.push_back(cell_id(ni, j));
  // The ocean side's south and north edges, where the longshore current passes through.
  for (int i = 1; i <= ocean_ni; ++i) {
    s.south.push_back(cell_id(i, 1));
    s.north.push_back(cell_id(i, nj));
  }
  return s;
}

// A steady wind, m/s at 10 m, blowing from `from` degrees clockwise from north, as a curve of
// two points over the run.
struct Wind {
  float speed, from;
  float hours;
};

bool write_params(const std::string& name, const Strings& s, std::optional<Wind> wind) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  // Sea water of 30 ppt; a fresh river of 60 m^3/s in all, given per cell of the string.
  const float hours = wind ? std::max(48.0f, wind->hours) : 48.0f;
  if (!write_string(file.id(), "Ocean", s.ocean, nullptr, {}, {}, 30.0f) ||
      !write_string(file.id(), "River", s.river, "Flow", {0.0f, hours}, {20.0f, 20.0f}, 0.0f) ||
      !write_string(file.id(), "South", s.south, nullptr, {}, {}, std::nullopt) ||
      !write_string(file.id(), "North", s.north, nullptr, {}, {}, std::nullopt))
    return false;
  if (wind) {
    VxScopedGroup group;
    const std::vector<float> times{0.0f, wind->hours}, speed(2, wind->speed), from(2, wind->from);
    if (!ok(VX_CREATE_GENERIC_GROUP(file.id(), "Wind", group.reset()), "Wind") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", 2, times, -1), "Wind") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Magnitude", 2, speed, -1), "Wind") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Direction", 2, from, -1), "Wind"))
      return false;
  }
  return file.close() >= 0;
}

// The wave model's grid: 50 m cells over the ocean side and the barrier island, its first axis
// along world x (the waves come in from the west edge), the same origin as the flow grid.
constexpr int wave_ni = 32, wave_nj = 48;
constexpr float wave_cell = 50.0f;  // m

bool write_text(const std::string& name, const std::string& text) {
  std::ofstream out(name);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "inlet_inputs: cannot write %s\n", name.c_str());
  return static_cast<bool>(out);
}

// Offshore swell of 1.2 m and 8 s travelling 20 degrees north of east, all its energy in one
// frequency and one direction bin, the same for each condition; one condition per steering
// interval of the flow run, with room for the two runs at the start.
std::string spectra(int conditions) {
  const int nf = 3, nd = 35, bin = 22;  // bin 22 points at 22 * 5 - 90 = 20 degrees
  const double period = 8.0, height = 1.2, df = 0.01, dtheta = 5.0 * std::numbers::pi / 180.0;
  const double density = height * height / 16.0 / (df * dtheta);  // m^2/Hz/rad
  std::string text = std::to_string(nf) + " " + std::to_string(nd) + "\n";
  for (int k = -1; k <= 1; ++k) text += " " + std::to_string(1.0 / period + k * df);
  text += "\n";
  for (int c = 1; c <= conditions; ++c) {
    text += std::to_string(c) + " 0 0 " + std::to_string(1.0 / period) + " 0\n";
    for (int k = 1; k <= nf; ++k) {
      for (int d = 1; d <= nd; ++d)
        text += k == 2 && d == bin ? " " + std::to_string(density) : " 0";
      text += "\n";
    }
  }
  return text;
}

// The wave model's files `stem`.sim, .opt, .dep and .spc, with the depth of each wave cell
// from wave_depth(iw, jw) and `conditions` spectrum conditions.
template <class WaveDepth>
bool write_waves(const std::string& out, const std::string& stem, WaveDepth wave_depth,
                 int conditions) {
  std::string dep = std::to_string(wave_ni) + " " + std::to_string(wave_nj) + " " +
                    std::to_string(static_cast<int>(wave_cell)) + "\n";
  for (int jw = wave_nj; jw >= 1; --jw) {  // the top row first
    for (int iw = 1; iw <= wave_ni; ++iw) dep += " " + std::to_string(wave_depth(iw, jw));
    dep += "\n";
  }
  // ibre 1: breaking; irs 1: wave set-up; akap 0: no diffraction term.
  return write_text(out + stem + ".dep", dep) &&
         write_text(out + stem + ".opt", "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n") &&
         write_text(out + stem + ".spc", spectra(conditions)) &&
         write_text(out + stem + ".sim", "QUENLO    0.0 0.0 0.0\nOPTS  " + stem + ".opt\nDEP   " +
                                             stem + ".dep\nSPEC  " + stem + ".spc\n");
}

bool write_one_cycle(const std::string& out) {
  // The wave cell takes the depth of the flow cell under its centre.
  const auto flow_cell_depth = [](int iw, int jw) { return depth((iw + 1) / 2, (jw + 1) / 2); };
  return write_grid(out + "inlet_grid.h5") &&
         write_params(out + "inlet_mp.h5", edge_strings(id), std::nullopt) &&
         write_waves(out, "inlet", flow_cell_depth, 16);
}

// The ten-day case runs on a telescoping grid: the 100 m cells of the one-cycle grid, each split
// into four of 50 m inside a box round the inlet that holds the ebb shoal's ground on the beach,
// the throat and the flood shoal's ground in the bay. Its inlet is 200 m wide.
constexpr int split_i0 = 8, split_i1 = 25, split_j0 = 6, split_j1 = 19;
constexpr int fine_ni = 2 * ni, fine_nj = 2 * nj;  // the 50 m lattice under the grid
constexpr float fine_cell = 0.5f * cell;

bool is_split(int i, int j) {
  return i >= split_i0 && i <= split_i1 && j >= split_j0 && j <= split_j1;
}

// A cell of the telescoping grid: its lowest 50 m lattice square and its side in squares.
struct TelCell {
  int fi, fj, span;
  float x() const { return fine_cell * (static_cast<float>(fi - 1) + 0.5f * span); }
  float y() const { return fine_cell * (static_cast<float>(fj - 1) + 0.5f * span); }
};

struct TelGrid {
  std::vector<TelCell> cells;  // in file order: rows from the south, a split cell's four SW, SE,
                               // NW, NE
  std::vector<int> owner;      // the file id of the cell over each 50 m square, i fastest
  int at(int fi, int fj) const {
    if (fi < 1 || fi > fine_ni || fj < 1 || fj > fine_nj) return 0;
    return owner[static_cast<std::size_t>((fj - 1) * fine_ni + fi - 1)];
  }
  // The file id of the 100 m cell (i, j), which must not be split.
  int coarse_id(int i, int j) const { return at(2 * i - 1, 2 * j - 1); }
};

TelGrid telescoping_grid() {
  TelGrid g;
  g.owner.assign(static_cast<std::size_t>(fine_ni * fine_nj), 0);
  auto add = [&g](int fi, int fj, int span) {
    g.cells.push_back({fi, fj, span});
    const int n = static_cast<int>(g.cells.size());
    for (int b = fj; b < fj + span; ++b)
      for (int a = fi; a < fi + span; ++a)
        g.owner[static_cast<std::size_t>((b - 1) * fine_ni + a - 1)] = n;
  };
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const int fi = 2 * i - 1, fj = 2 * j - 1;
      if (!is_split(i, j)) {
        add(fi, fj, 2);
        continue;
      }
      add(fi, fj, 1);
      add(fi + 1, fj, 1);
      add(fi, fj + 1, 1);
      add(fi + 1, fj + 1, 1);
    }
  }
  return g;
}

// The file: a header, the count line, then per cell its id, centre, sizes, the neighbours across
// each side (two per side, clockwise from the north-west corner: north west and east half, east
// north and south half, south east and west half, west south and north half; one neighbour
// stands first, 0 is none) and its depth.
std::string telescoping_text(const TelGrid& g) {
  std::string text = "inlet, 100 m cells split into 50 m round the inlet\n0 0 0 " +
                     std::to_string(g.cells.size()) + "\n";
  for (std::size_t k = 0; k < g.cells.size(); ++k) {
    const TelCell& c = g.cells[k];
    const int w = c.fi - 1, e = c.fi + c.span, s = c.fj - 1, n = c.fj + c.span;
    const int top = c.fj + c.span - 1, right = c.fi + c.span - 1;
    const std::pair<int, int> side[4] = {{g.at(c.fi, n), g.at(right, n)},
                                         {g.at(e, top), g.at(e, c.fj)},
                                         {g.at(right, s), g.at(c.fi, s)},
                                         {g.at(w, c.fj), g.at(w, top)}};
    const float size = fine_cell * static_cast<float>(c.span);
    text += std::to_string(k + 1) + " " + std::to_string(c.x()) + " " + std::to_string(c.y()) +
            " " + std::to_string(size) + " " + std::to_string(size);
    for (auto [first, second] : side)
      text += " " + std::to_string(first) + " " + std::to_string(first == second ? 0 : second);
    text += " " + std::to_string(depth_at(c.x(), c.y(), ten_day_inlet)) + "\n";
  }
  return text;
}

// Graded sand, mm: the grid file of the telescoping grid holds D16, D50 and D84 for each cell.
// Medium sand of 0.3 mm on the beach fines to 0.2 mm offshore; the inlet's channel is coarse
// (0.4 mm) and the bay fine (0.15 mm) and less well sorted.
struct Grading {
  float d50, spread;  // median, mm; D84 / D50 = D50 / D16
};

Grading sand_at(float x, float y) {
  if (x >= island_west && x < island_east) return {0.4f, 1.5f};
  if (x >= island_east) return {0.15f, 1.7f};
  if (y > ten_day_inlet.south && y < ten_day_inlet.north && depth_at(x, y, ten_day_inlet) <= 4.0f)
    return {0.4f, 1.5f};
  const float beach = std::clamp(x / island_west, 0.0f, 1.0f);
  return {0.2f + 0.1f * beach, 1.4f};
}

bool write_sand(const std::string& name, const TelGrid& g) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<float> d16, d50, d84;
  for (const TelCell& c : g.cells) {
    const Grading s = sand_at(c.x(), c.y());
    d16.push_back(s.d50 / s.spread);
    d50.push_back(s.d50);
    d84.push_back(s.d50 * s.spread);
  }
  const int n = static_cast<int>(g.cells.size());
  for (auto [path, values] :
       {std::pair{"Inlet/D16", &d16}, {"Inlet/D50", &d50}, {"Inlet/D84", &d84}}) {
    VxScopedGroup dataset;
    if (!ok(VX_CREATE_SCALAR_DATASET(file.id(), path, "mm", "Hours", -1, dataset.reset()), path) ||
        !ok(VX_WRITE_SCALAR_TIMESTEP(dataset.id(), 0.0, n, *values), path) || dataset.close() < 0)
      return false;
  }
  return file.close() >= 0;
}

bool write_ten_days(const std::string& out) {
  const TelGrid g = telescoping_grid();
  const auto wave_depth = [](int iw, int jw) {
    return depth_at(wave_cell * (static_cast<float>(iw) - 0.5f),
                    wave_cell * (static_cast<float>(jw) - 0.5f), ten_day_inlet);
  };
  // A breeze of 6 m/s from the west-south-west, onshore and with the longshore current.
  const Wind wind{6.0f, 240.0f, 240.0f};
  // One wave run an hour for ten days, with room for the two at the start.
  return write_text(out + "inlet-ten-days.tel", telescoping_text(g)) &&
         write_sand(out + "inlet-ten-days_grid.h5", g) &&
         write_params(out + "inlet-ten-days_mp.h5",
                      edge_strings([&g](int i, int j) { return g.coarse_id(i, j); }), wind) &&
         write_waves(out, "inlet-ten-days", wave_depth, 245);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  const bool ten_days = argc > 2 && std::string(argv[2]) == "--ten-days";
  return (ten_days ? write_ten_days(out) : write_one_cycle(out)) ? 0 : 1;
}
