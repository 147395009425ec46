/*
 * Builds test inputs from small in-memory descriptions. A StructuredGrid can go out as an HDF5
 * grid file or as telescoping text, and both take missing cell types and depths from the same two
 * helpers, so the two forms agree. write_west_fed_basin combines the grid, string and card writers
 * into one folder, whose fixed file names must match those in the cards. The HDF5 writers check
 * their calls with ASSERT macros, which fail the running test and return from the function they
 * stand in.
 */
#include "model_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "vexa/vexa.hpp"

namespace quenlo::testing {

namespace {

std::vector<int> types_of(const StructuredGrid& g) {
  return g.cell_types.empty() ? std::vector<int>(static_cast<std::size_t>(g.ni() * g.nj()), 1)
                              : g.cell_types;
}

std::vector<float> depth_of(const StructuredGrid& g) {
  return g.depth.empty() ? std::vector<float>(static_cast<std::size_t>(g.ni() * g.nj()), 5.0f)
                         : g.depth;
}

// The dataset gets a single time step, at time 0.
void write_scalar(int file, const char* path, const std::vector<float>& values) {
  VxScopedGroup dataset;
  ASSERT_GT(VX_CREATE_SCALAR_DATASET(file, path, "m", "Seconds", -1, dataset.reset()), 0) << path;
  ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(dataset.id(), 0.0, static_cast<int>(values.size()), values), 0)
      << path;
}

}  // namespace

// The coordinates are the far edges of the cells, with the first edge at 0 left implicit: three
// cells of 10 m give 10, 20, 30.
StructuredGrid uniform_grid(int ni, int nj, float size) {
  StructuredGrid g;
  for (int i = 1; i <= ni; ++i) g.coords_i.push_back(size * static_cast<float>(i));
  for (int j = 1; j <= nj; ++j) g.coords_j.push_back(size * static_cast<float>(j));
  return g;
}

// Depth is taken at cell centres. With ni 10, size 10, slope 0.01 and outlet depth 2, the first
// column (x = 5) gets 2 - 0.01 * 95 = 1.05 and the last (x = 95) gets 1.95.
StructuredGrid sloped_channel(int ni, int nj, float size, float slope, float outlet_depth) {
  StructuredGrid grid = uniform_grid(ni, nj, size);
  const float length = size * static_cast<float>(ni);
  for (int j = 0; j < nj; ++j)
    for (int i = 0; i < ni; ++i) {
      const float x = size * (static_cast<float>(i) + 0.5f);
      grid.depth.push_back(outlet_depth - slope * (length - x));
    }
  return grid;
}

void write_grid_file(const std::filesystem::path& path, const StructuredGrid& g) {
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(path.string(), true, file.reset()), 0) << path;
  {
    // The inner block ends the life of both group handles before the datasets are written and the
    // file is closed.
    VxScopedGroup grid, properties;
    ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Bay", grid.reset()), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsI", g.ni(), g.coords_i, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(grid.id(), "CoordsJ", g.nj(), g.coords_j, -1), 0);
    ASSERT_GT(VX_CREATE_PROPERTY_GROUP(grid.id(), properties.reset()), 0);
    const std::vector<int> types = types_of(g);
    ASSERT_GE(VX_WRITE_PROPERTY_INT(properties.id(), "CellTypes", static_cast<int>(types.size()),
                                    types, -1),
              0);
  }
  write_scalar(file.id(), kDepthPath, depth_of(g));
  if (!g.friction.empty()) write_scalar(file.id(), kFrictionPath, g.friction);
  ASSERT_GE(file.close(), 0);
}

// The file name is fixed and has no folder, so the grid must be saved as bay_grid.h5 for these
// cards to find it.
std::string grid_file_cards() {
  return fmt::format("BATHYMETRY_DATASET bay_grid.h5 \"{}\"\nGRID_CELL_TYPES \"{}\"\n", kDepthPath,
                     kCellTypesPath);
}

std::string telescoping_text(const StructuredGrid& g) {
  const int ni = g.ni(), nj = g.nj();
  const std::vector<int> types = types_of(g);
  const std::vector<float> depth = depth_of(g);
  // Ids count from 1 along I, then J, and 0 stands for no neighbour. With ni = 3, cell (2, 2) is
  // 5, with 8 to the north, 6 east, 2 south and 4 west.
  auto id = [&](int i, int j) {
    return i >= 1 && i <= ni && j >= 1 && j <= nj ? (j - 1) * ni + i : 0;
  };
  // Supplies the implicit edge at 0 that the coordinate vectors leave out.
  auto edge = [](const std::vector<float>& c, int k) {
    return k == 0 ? 0.0f : c[static_cast<std::size_t>(k - 1)];
  };
  std::string text = fmt::format("grid\n0 0 0 {}\n", ni * nj);
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const int n = id(i, j);
      const float x0 = edge(g.coords_i, i - 1), x1 = edge(g.coords_i, i);
      const float y0 = edge(g.coords_j, j - 1), y1 = edge(g.coords_j, j);
      // An inactive cell keeps its row and id, so its neighbours still refer to it; only the depth
      // marks it.
      const float d = types[static_cast<std::size_t>(n - 1)] > 0
                          ? depth[static_cast<std::size_t>(n - 1)]
                          : -999.0f;
      // Each side has two neighbour slots, in the order north, east, south, west. Cells of a
      // structured grid meet one neighbour per side, so the second slot is 0.
      text += fmt::format("{} {} {} {} {} {} 0 {} 0 {} 0 {} 0 {}\n", n, 0.5f * (x0 + x1),
                          0.5f * (y0 + y1), x1 - x0, y1 - y0, id(i, j + 1), id(i + 1, j),
                          id(i, j - 1), id(i - 1, j), d);
    }
  }
  return text;
}

void write_string_groups(const std::filesystem::path& file,
                         const std::vector<StringGroup>& groups) {
  VxScopedFile f;
  ASSERT_GT(VX_CREATE_FILE(file.string(), true, f.reset()), 0);
  for (const StringGroup& s : groups) {
    VxScopedGroup group;
    ASSERT_GT(VX_CREATE_GENERIC_GROUP(f.id(), s.path, group.reset()), 0) << s.path;
    // The values, salinity and second series are all written with the length of `times`, so each
    // one given needs an entry per time.
    const int n = static_cast<int>(s.cells.size()), nt = static_cast<int>(s.times.size());
    if (n > 0) {
      ASSERT_GE(VX_WRITE_PROPERTY_INT(group.id(), "Cells", n, s.cells, -1), 0);
    }
    // Without a value name the group holds at most its cells: salinity and the second series are
    // skipped too.
    if (s.values_name == nullptr) continue;
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Times", nt, s.times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), s.values_name, nt, s.values, -1), 0);
    if (!s.salinity.empty()) {
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Sal_Times", nt, s.times, -1), 0);
      ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), "Salinity", nt, s.salinity, -1), 0);
    }
    if (s.second_name == nullptr) continue;
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(group.id(), s.second_name, nt, s.second, -1), 0);
  }
  ASSERT_GE(f.close(), 0);
}

void write_level_string(const std::filesystem::path& file, const std::vector<int>& cells,
                        float salinity) {
  VxScopedFile f;
  ASSERT_GT(VX_CREATE_FILE(file.string(), true, f.reset()), 0);
  VxScopedGroup g;
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(f.id(), "Offshore", g.reset()), 0);
  const std::vector<float> times{0.0f, 100.0f}, levels{0.0f, 0.1f};
  ASSERT_GE(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(cells.size()), cells, -1), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Times", 2, times, -1), 0);
  ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "WaterLevel", 2, levels, -1), 0);
  // A salinity of exactly 0 still writes a series; only a negative one leaves it out. The same
  // value at both times keeps it constant.
  if (salinity >= 0.0f) {
    const std::vector<float> salt{salinity, salinity};
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Sal_Times", 2, times, -1), 0);
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(g.id(), "Salinity", 2, salt, -1), 0);
  }
  ASSERT_GE(f.close(), 0);
}

// `folder` must already exist.
void write_west_fed_basin(const std::filesystem::path& folder, const WestFedBasin& basin,
                          const std::string& more) {
  StructuredGrid grid = uniform_grid(basin.ni, basin.nj, basin.size);
  std::vector<int> west;
  for (int j = 1; j <= basin.nj; ++j) {
    // These are the ids of the cells with i = 1: a basin of 4 x 3 gives 1, 5, 9.
    west.push_back((j - 1) * basin.ni + 1);
    // Filling row by row inside the j loop gives the I-fastest order that the grid needs. Without
    // a depth function the vector stays empty and the 5 m default applies.
    if (basin.depth)
      for (int i = 1; i <= basin.ni; ++i) grid.depth.push_back(basin.depth(i, j));
  }
  write_grid_file(folder / "bay_grid.h5", grid);
  write_level_string(folder / "bay_mp.h5", west, basin.salinity);
  std::ofstream(folder / "bay.qlcards", std::ios::binary | std::ios::trunc)
      << grid_file_cards() << basin.cards << "HDRIVER_CELLSTRING bay_mp.h5 \"Offshore\"\n"
      << more;
}

void write_wave_files(const std::filesystem::path& folder, const std::string& stem, int ni, int nj,
                      double y0, const std::function<double(int)>& depth,
                      const std::string& options) {
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
  };
  std::ostringstream dep;
  dep << ni << " " << nj << " 10\n";
  // Rows run from the highest j down to 1. They are identical, since `depth` takes only the
  // column.
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) dep << " " << depth(i);
    dep << "\n";
  }
  write(stem + ".dep", dep.str());
  std::ostringstream spc;
  // The counts 3 and 35 must match the loops below. The only energy, 2.0, falls at k = 2 and d =
  // 20, so at the frequency 0.125.
  spc << "3 35\n 0.115 0.125 0.135\n1 0 0 0.125 0\n";
  for (int k = 1; k <= 3; ++k) {
    for (int d = 1; d <= 35; ++d) spc << " " << (k == 2 && d == 20 ? 2.0 : 0.0);
    spc << "\n";
  }
  write(stem + ".spc", spc.str());
  write(stem + ".opt", options);
  // The simulation file names the other three by `stem` without a folder, so the four belong
  // together in one place.
  write(stem + ".sim", fmt::format("QUENLO    0.0 {} 0.0\nOPTS  {}.opt\nDEP   {}.dep\n"
                                   "SPEC  {}.spc\n",
                                   y0, stem, stem, stem));
}

}  // namespace quenlo::testing
