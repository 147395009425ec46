// Writes the explicit basin case: a grid file of n × n cells of 100 m, 10 m deep with Manning's
// n = 0.025, a parameter file whose tidal string is the west column, and a card file of a 0.5 m
// M2 tide with 5 s steps, advection on and mixing off, that writes the final levels and
// velocities.
// Usage: make_explicit_basin FOLDER THREADS HOURS [CELLS]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vexa/vexa.hpp"

namespace {

// A negative status is a failure, while zero and positive values pass. Returning the result lets
// callers chain calls with || or &&, so the first failure stops the rest.
bool ok(int status, const char* what) {
  if (status < 0) std::fprintf(stderr, "ERROR: %s failed\n", what);
  return status >= 0;
}

// The file handle is declared before the groups, so C++ destroys the groups first on every return
// path.
bool write_grid(const std::filesystem::path& file, int n) {
  VxScopedFile f;
  if (!ok(VX_CREATE_FILE(file.string(), true, f.reset()), "creating the grid file")) return false;
  VxScopedGroup grid, props, datasets;
  if (!ok(VX_CREATE_GROUP_FOR_GRID(f.id(), "Grid", grid.reset()), "the grid group") ||
      !ok(VX_CREATE_PROPERTY_GROUP(grid.id(), props.reset()), "the grid properties"))
    return false;
  std::vector<float> edges;
  // The far edges of the cells, measured from 0, which is not stored itself. With n = 500 they run
  // 100, 200, ... 50000, and the same list serves both axes because the basin is square.
  for (int i = 1; i <= n; ++i) edges.push_back(100.0f * static_cast<float>(i));
  const int cells = n * n;
  const std::vector<int> types(static_cast<std::size_t>(cells), 1);
  if (!ok(VX_WRITE_PROPERTY_FLOAT(props.id(), "CoordsI", n, edges, -1), "CoordsI") ||
      !ok(VX_WRITE_PROPERTY_FLOAT(props.id(), "CoordsJ", n, edges, -1), "CoordsJ") ||
      !ok(VX_WRITE_PROPERTY_INT(props.id(), "CellTypes", cells, types, -1), "CellTypes") ||
      !ok(VX_CREATE_MULTI_DATASETS_GROUP(grid.id(), "Datasets", "BASIN-GRID", datasets.reset()),
          "the datasets group"))
    return false;
  // Both datasets are uniform over the grid and hold one time step at 0.0. The names must match
  // the dataset paths in the card file, such as "Grid/Datasets/Depth".
  for (auto [name, value] : {std::pair{"Depth", 10.0f}, std::pair{"Manning", 0.025f}}) {
    VxScopedGroup d;
    const std::vector<float> values(static_cast<std::size_t>(cells), value);
    if (!ok(VX_CREATE_SCALAR_DATASET(datasets.id(), name, "m", "Hours", -1, d.reset()), name) ||
        !ok(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, cells, values), name))
      return false;
  }
  return true;
}

bool write_parameters(const std::filesystem::path& file, int n) {
  VxScopedFile f;
  if (!ok(VX_CREATE_FILE(file.string(), true, f.reset()), "creating the parameter file"))
    return false;
  VxScopedGroup g;
  std::vector<int> west;
  // Cells are numbered from 1 along each row, so row j starts at (j - 1) * n + 1. With n = 500 the
  // string is 1, 501, 1001, ... 249501.
  for (int j = 1; j <= n; ++j) west.push_back((j - 1) * n + 1);
  // The group must be created first, because the write uses its id.
  return ok(VX_CREATE_GENERIC_GROUP(f.id(), "Strings/Mouth", g.reset()), "the string group") &&
         ok(VX_WRITE_PROPERTY_INT(g.id(), "Cells", n, west, -1), "Cells");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_explicit_basin FOLDER THREADS HOURS [CELLS]\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  const std::string threads = argv[2], hours = argv[3];
  // Without the fourth argument the basin has 500 × 500 = 250000 cells and is 50 km wide.
  const int n = argc > 4 ? std::stoi(argv[4]) : 500;
  if (!write_grid(folder / "basin_grid.h5", n) || !write_parameters(folder / "basin_mp.h5", n))
    return 1;
  std::ofstream cards(folder / "basin.qlcards");
  // File names are given without the folder, and the group paths repeat those used by the two
  // writers above, so a rename has to be made in both places. The hours text goes unchanged into
  // the run duration and the single output time, which puts the output at the end of the run.
  cards << "QUENLO_PARAMETERS 3.5\n"
           "GRID_FILE \"basin_grid.h5\"\n"
           "PARAMS_FILE \"basin_mp.h5\"\n"
           "BATHYMETRY_DATASET \"basin_grid.h5\" \"Grid/Datasets/Depth\"\n"
           "MANNINGS_N_DATASET \"basin_grid.h5\" \"Grid/Datasets/Manning\"\n"
           "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
           "USE_ADVECTION_TERMS ON\n"
           "USE_MIXING_TERMS OFF\n"
           "TIDAL_CELLSTRING \"basin_mp.h5\" \"Strings/Mouth\"\n"
           "TIDAL_CONSTITUENTS_BEGIN\nM2 0.5 0.0\nTIDAL_CONSTITUENTS_END\n"
           "HYDRO_TIMESTEP 5\n"
           "DURATION_RAMP 0.01\n"
           "GLOBAL_WATER_LEVEL_OUTPUT \"basin_sol.h5\" \"Grid/Datasets/WSE\"\n"
           "GLOBAL_VELOCITY_OUTPUT \"basin_sol.h5\" \"Grid/Datasets/Velocity\"\n"
        << "DURATION_RUN " << hours << "\nTIME_SERIES_1 1 " << hours
        << "\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nHOT_START_OUTPUT_FILE \"NONE\"\n"
        << "OPENMP_THREADS " << threads << "\n";
  return cards.good() ? 0 : 1;
}
