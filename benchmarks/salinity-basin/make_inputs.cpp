// Writes the model-data inputs of the tidal basin benchmark: a grid of N x N cells of 100 m,
// 10 m deep, and a parameter file whose western column is the tidal string, with a constant
// 30 ppt of salinity for the water that enters through it.
//   basin_inputs OUT_DIR [N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

constexpr float cell = 100.0f;  // m
constexpr float depth = 10.0f;  // m

bool ok(int status, const char* what) {
  if (status < 0) std::fprintf(stderr, "basin_inputs: cannot write %s\n", what);
  return status >= 0;
}

bool write_grid(const std::string& name, int n) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<float> edges, d(static_cast<std::size_t>(n * n), depth);
  for (int i = 1; i <= n; ++i) edges.push_back(cell * static_cast<float>(i));
  std::vector<int> types(static_cast<std::size_t>(n * n), 1);
  {
    VxScopedGroup grid, properties;
    if (!ok(VX_CREATE_GROUP_FOR_GRID(file.id(), "Basin", grid.reset()), "the grid") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsI", n, edges, -1), "CoordsI") ||
        !ok(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsJ", n, edges, -1), "CoordsJ") ||
        !ok(VX_CREATE_PROPERTY_GROUP(grid.id(), properties.reset()), "the properties") ||
        !ok(VX_WRITE_PROPERTY_INT(properties.id(), "CellTypes", n * n, types, -1), "CellTypes"))
      return false;
  }
  VxScopedGroup dataset;
  if (!ok(VX_CREATE_SCALAR_DATASET(file.id(), "Basin/Depth", "m", "Hours", -1, dataset.reset()),
          "the depth") ||
      !ok(VX_WRITE_SCALAR_TIMESTEP(dataset.id(), 0.0, n * n, d), "the depth"))
    return false;
  return dataset.close() >= 0 && file.close() >= 0;
}

bool write_params(const std::string& name, int n) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<int> tide;
  for (int j = 1; j <= n; ++j) tide.push_back((j - 1) * n + 1);
  const std::vector<float> times{0.0f, 1000.0f}, salinity{30.0f, 30.0f};
  VxScopedGroup group;
  return ok(VX_CREATE_GENERIC_GROUP(file.id(), "Tide", group.reset()), "Tide") &&
         ok(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, tide, -1), "Cells") &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sal_Times", 2, times, -1), "Sal_Times") &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Salinity", 2, salinity, -1), "Salinity") &&
         group.close() >= 0 && file.close() >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  const int n = argc > 2 ? std::atoi(argv[2]) : 200;
  if (n < 3) return 1;
  return write_grid(out + "basin_grid.h5", n) && write_params(out + "basin_mp.h5", n) ? 0 : 1;
}
