// Writes the two model-data inputs of the inlet example: the grid file (cell edges, cell types
// and bed depth) and the parameter file (the ocean's tidal string and the river, each with the
// salinity of its water).
//   inlet_inputs OUT_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

constexpr int ni = 36, nj = 24;  // columns west to east, rows south to north
constexpr float cell = 100.0f;   // m

int id(int i, int j) { return (j - 1) * ni + i; }

// Still-water depth, m (negative on land): a sloping ocean, a barrier island with one inlet,
// a shallow bay with drying flats along its shores, and a river channel from the east.
float depth(int i, int j) {
  if (i <= 14) return 8.0f - 0.35f * static_cast<float>(i - 1);  // ocean, 8 m to 3.5 m
  if (i <= 16) return j >= 11 && j <= 13 ? 4.0f : -1.5f;         // island and inlet
  if (j <= 2 || j >= nj - 1) return 0.3f;                        // flats that dry at low tide
  if (j >= 17 && j <= 19) return 2.5f;                           // the river's channel
  return 2.0f;                                                   // bay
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

// A string's cells, its flow series (none for the tidal string) and the constant salinity of the
// water that enters through it, ppt.
bool write_string(int file, const char* path, const std::vector<int>& cells, const char* values,
                  const std::vector<float>& times, const std::vector<float>& data, float salinity) {
  VxScopedGroup group;
  const int n = static_cast<int>(cells.size()), nt = static_cast<int>(times.size());
  const std::vector<float> sal_times{0.0f}, sal{salinity};
  if (!ok(VX_CREATE_GENERIC_GROUP(file, path, group.reset()), path) ||
      !ok(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, cells, -1), path) ||
      !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sal_Times", 1, sal_times, -1), path) ||
      !ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Salinity", 1, sal, -1), path))
    return false;
  if (values == nullptr) return true;
  return ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", nt, times, -1), path) &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), values, nt, data, -1), path);
}

bool write_params(const std::string& name) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<int> ocean, river;
  for (int j = 1; j <= nj; ++j) ocean.push_back(id(1, j));
  for (int j = 17; j <= 19; ++j) river.push_back(id(ni, j));
  // Sea water of 30 ppt; a fresh river of 60 m^3/s in all, given per cell of the string.
  return write_string(file.id(), "Ocean", ocean, nullptr, {}, {}, 30.0f) &&
         write_string(file.id(), "River", river, "Flow", {0.0f, 48.0f}, {20.0f, 20.0f}, 0.0f) &&
         file.close() >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  return write_grid(out + "inlet_grid.h5") && write_params(out + "inlet_mp.h5") ? 0 : 1;
}
