// Writes the inputs of the inlet example: the grid file (cell edges, cell types and bed depth),
// the parameter file (the ocean's tidal string and the river, each with the salinity of its
// water, and the ocean's lateral sides) and the wave model's files (simulation, options, depth
// grid over the ocean side, spectra).
//   inlet_inputs OUT_DIR
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

constexpr int ni = 36, nj = 24;  // columns west to east, rows south to north
constexpr float cell = 100.0f;   // m

int id(int i, int j) { return (j - 1) * ni + i; }

constexpr int ocean_ni = 14;  // the ocean side's columns, up to the barrier island

// Still-water depth, m (negative on land): an ocean beach sloping up to the barrier island
// with a dredged channel to the inlet, the island with one inlet, a shallow bay with drying
// flats along its shores, and a river channel from the east.
float depth(int i, int j) {
  if (i <= ocean_ni) {
    const float beach = 8.0f - 0.57f * static_cast<float>(i - 1);  // 8 m to 0.6 m
    return j >= 11 && j <= 13 && beach < 4.0f ? 4.0f : beach;
  }
  if (i <= 16) return j >= 11 && j <= 13 ? 4.0f : -1.5f;  // island and inlet
  if (j <= 2 || j >= nj - 1) return 0.3f;                 // flats that dry at low tide
  if (j >= 17 && j <= 19) return 2.5f;                    // the river's channel
  return 2.0f;                                            // bay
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

bool write_params(const std::string& name) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<int> ocean, river, south, north;
  for (int j = 1; j <= nj; ++j) ocean.push_back(id(1, j));
  for (int j = 17; j <= 19; ++j) river.push_back(id(ni, j));
  // The ocean side's south and north edges, where the longshore current passes through.
  for (int i = 1; i <= ocean_ni; ++i) {
    south.push_back(id(i, 1));
    north.push_back(id(i, nj));
  }
  // Sea water of 30 ppt; a fresh river of 60 m^3/s in all, given per cell of the string.
  return write_string(file.id(), "Ocean", ocean, nullptr, {}, {}, 30.0f) &&
         write_string(file.id(), "River", river, "Flow", {0.0f, 48.0f}, {20.0f, 20.0f}, 0.0f) &&
         write_string(file.id(), "South", south, nullptr, {}, {}, std::nullopt) &&
         write_string(file.id(), "North", north, nullptr, {}, {}, std::nullopt) &&
         file.close() >= 0;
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

bool write_waves(const std::string& out) {
  std::string dep = std::to_string(wave_ni) + " " + std::to_string(wave_nj) + " " +
                    std::to_string(static_cast<int>(wave_cell)) + "\n";
  for (int jw = wave_nj; jw >= 1; --jw) {  // the top row first
    for (int iw = 1; iw <= wave_ni; ++iw) {
      // The flow cell under the wave cell's centre.
      const int i = (iw + 1) / 2, j = (jw + 1) / 2;
      dep += " " + std::to_string(depth(i, j));
    }
    dep += "\n";
  }
  // ibre 1: breaking; irs 1: wave set-up; akap 0: no diffraction term.
  return write_text(out + "inlet.dep", dep) &&
         write_text(out + "inlet.opt", "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n") &&
         write_text(out + "inlet.spc", spectra(16)) &&
         write_text(out + "inlet.sim",
                    "QUENLO    0.0 0.0 0.0\nOPTS  inlet.opt\nDEP   inlet.dep\nSPEC  inlet.spc\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  return write_grid(out + "inlet_grid.h5") && write_params(out + "inlet_mp.h5") && write_waves(out)
             ? 0
             : 1;
}
