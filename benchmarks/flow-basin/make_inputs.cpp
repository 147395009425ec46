// Writes the grid and parameter files of the flow-basin benchmark: a square basin of n × n cells
// of 100 m, 10 m deep, with its tidal string along the west side, whose water carries a constant
// 30 ppt of salinity for the runs that transport it; with "dry" the eastern third is land 2 m
// above datum, which the tide never reaches. The salinity and sediment benchmarks use it too.
//   flow_basin_inputs OUT_DIR N [dry]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

constexpr float cell = 100.0f;  // m

bool ok(int status, const char* what) {
  if (status < 0) std::fprintf(stderr, "flow_basin_inputs: cannot write %s\n", what);
  return status >= 0;
}

bool write_grid(const std::string& name, int n, bool dry) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<float> edges, depth;
  for (int i = 1; i <= n; ++i) edges.push_back(cell * static_cast<float>(i));
  const int land_from = n - n / 3;  // first column of the land
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) depth.push_back(dry && i > land_from ? -2.0f : 10.0f);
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
      !ok(VX_WRITE_SCALAR_TIMESTEP(dataset.id(), 0.0, n * n, depth), "the depth"))
    return false;
  return dataset.close() >= 0 && file.close() >= 0;
}

bool write_params(const std::string& name, int n) {
  VxScopedFile file;
  if (!ok(VX_CREATE_FILE(name, true, file.reset()), name.c_str())) return false;
  std::vector<int> west;
  for (int j = 1; j <= n; ++j) west.push_back((j - 1) * n + 1);
  const std::vector<float> times{0.0f, 1000.0f}, salinity{30.0f, 30.0f};
  VxScopedGroup group;
  return ok(VX_CREATE_GENERIC_GROUP(file.id(), "Tide", group.reset()), "Tide") &&
         ok(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, west, -1), "Tide") &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sal_Times", 2, times, -1), "Sal_Times") &&
         ok(VX_WRITE_PROPERTY_FLOAT(group.id(), "Salinity", 2, salinity, -1), "Salinity") &&
         group.close() >= 0 && file.close() >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: flow_basin_inputs OUT_DIR N [dry]\n");
    return 1;
  }
  const std::string out = std::string(argv[1]) + "/";
  const int n = std::atoi(argv[2]);
  const bool dry = argc > 3 && std::string(argv[3]) == "dry";
  if (n < 3) return 1;
  return write_grid(out + "basin_grid.h5", n, dry) && write_params(out + "basin_mp.h5", n) ? 0 : 1;
}
