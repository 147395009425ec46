/*
 * Turns a structured grid file into cells, faces and ghosts in two passes. GRID_READ_VEXA loads
 * and checks the file arrays into a FileGrid and counts active cells and open sides, which fixes
 * num_cells. The cell arrays must then be allocated to that size before GRID_CELLS_CARTESIAN
 * numbers the cells, links them and adds the ghosts. Both passes find open sides through active_at
 * and the side offsets, so their ghost counts must agree.
 */
#include "grid/structured.hpp"

#include <span>
#include <string>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "grid/friction_input.hpp"
#include "grid/ghosts.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace {

// The group of the coordinates: the bathymetry path up to its first "/".
std::string grid_group_of(const std::string& bathymetry_path) {
  // "Grid/Depth" gives "Grid"; a path with no "/" is returned whole, because substr accepts npos
  // as its length.
  return bathymetry_path.substr(0, bathymetry_path.find('/'));
}

// The group of the cell types: the card's path up to and including its last "/".
std::string cell_type_group_of(const std::string& cell_types_path) {
  // "A/B/Types" gives "A/B/", with the slash kept.
  const auto last = cell_types_path.rfind('/');
  return last == std::string::npos ? std::string() : cell_types_path.substr(0, last + 1);
}

[[noreturn]] void unreadable(const std::string& grid_file, const std::string& what) {
  quenlo::fatal_error("ERROR: " + grid_file + ": cannot read " + what);
}

// The library calls report failure by a negative status; zero and above pass.
void check(int status, const std::string& grid_file, const std::string& what) {
  if (status < 0) unreadable(grid_file, what);
}

// The first time step of a cell dataset, one value per file cell; a dataset of another size is
// refused with both counts.
void read_cell_values(int dataset, std::span<float> values, const std::string& grid_file,
                      const std::string& what) {
  // The count is taken from the span, so the caller must size the array to the file's cells before
  // the read.
  const int cells = static_cast<int>(values.size());
  if (VX_READ_SCALAR_VALUES_TIMESTEP(dataset, 1, cells, values) >= 0) return;
  int stored = 0;
  if (VX_GET_DATASET_NUMVALS(dataset, stored) >= 0) {
    if (stored != cells) {
      quenlo::fatal_error(fmt::format("ERROR: {}: {} holds {} values, but the grid has {} cells",
                                      grid_file, what, stored, cells));
    }
    unreadable(grid_file, what);
  }
  // A dataset with its times but no count of values: "Values" is not the array it must be.
  int times = 0;
  if (VX_GET_DATASET_NUM_TIMES(dataset, times) >= 0) {
    quenlo::fatal_error(fmt::format(
        "ERROR: {}: cannot read {}: its \"Values\" must be an array of times x cells ({} x {})",
        grid_file, what, times, cells));
  }
  unreadable(grid_file, what);
}

// A bed or a friction cannot be guessed: an active cell whose value is the files' null value
// (-999) stops the run with the dataset and the first such cell.
void refuse_null_values(const FileGrid& f, const quenlo::Array<float>& values,
                        const std::string& grid_file, const std::string& what) {
  // The value -999 is exact in a float, so plain equality finds it. Nulls in inactive cells are
  // let through, which is why the cell types must be read before this runs.
  constexpr float file_null = -999.0f;
  int count = 0, first = 0;
  for (int n = 1; n <= values.size(); ++n) {
    if (f.grid_cell_types(n) <= 0 || values(n) != file_null) continue;
    if (count++ == 0) first = n;
  }
  if (count > 0) {
    quenlo::fatal_error(fmt::format(
        "ERROR: {}: {} holds no value (the null value -999) in {} active cells, the first cell {}",
        grid_file, what, count, first));
  }
}

// Whether the file cell (i, j) is active; cells outside the grid are not.
bool active_at(const FileGrid& f, int i, int j) {
  // The range test must come before the lookup: with ni = 3, column 4 of row 1 would otherwise
  // read id 4, which is the first cell of row 2.
  if (i < 1 || i > f.grid_ni || j < 1 || j > f.grid_nj) return false;
  return f.grid_cell_types((j - 1) * f.grid_ni + i) > 0;
}

// Offsets of the four sides in face order: north, east, south, west.
constexpr int side_di[5] = {0, 0, 1, 0, -1};
// Rows are numbered northward, so north is +1 in j. Index 0 is unused, because faces count from 1.
constexpr int side_dj[5] = {0, 1, 0, -1, 0};

}  // namespace

void GRID_READ_VEXA(const std::string& grid_file, const HydroSettings& hydro, CellGrid& g,
                    FileGrid& f) {
  VxScopedFile file;
  if (VX_OPEN_FILE(quenlo::to_path(grid_file).string(), true, file.reset()) < 0) {
    quenlo::fatal_error("ERROR: cannot open the grid file " + grid_file + ": " +
                        VX_FILE_REFUSAL(quenlo::to_path(grid_file).string()));
  }
  VxScopedGroup grid_group, type_group, depth_group, friction_group;
  // The status of these two opens is not tested here. The bathymetry path is tested first, so a
  // wrong path gets its own message before the is_open checks below.
  VX_OPEN_GROUP(file.id(), grid_group_of(hydro.bathymetry_path), grid_group.reset());
  VX_OPEN_GROUP(file.id(), cell_type_group_of(hydro.cell_types_path), type_group.reset());
  const int status = VX_OPEN_GROUP(file.id(), hydro.bathymetry_path, depth_group.reset());
  if (status < 0) {
    quenlo::log::message(" Problem in " + grid_file);
    quenlo::log::message(" --The BATHYMETRY_DATASET path (" + hydro.bathymetry_path +
                         ") does not exist");
    quenlo::stop_run("grid file groups missing");
  }
  if (!grid_group.is_open()) unreadable(grid_file, "the grid group of " + hydro.bathymetry_path);
  if (!type_group.is_open()) {
    unreadable(grid_file, "the cell-type group of GRID_CELL_TYPES " + hydro.cell_types_path);
  }
  if (!hydro.friction_constant_given) {
    if (VX_OPEN_GROUP(file.id(), hydro.friction_dataset_path, friction_group.reset()) < 0) {
      unreadable(grid_file, "the bed-friction dataset " + hydro.friction_dataset_path);
    }
  }
  int file_cells = 0;
  check(VX_GET_PROPERTY_NUMBER(type_group.id(), "CellTypes", file_cells), grid_file, "CellTypes");
  check(VX_GET_PROPERTY_NUMBER(grid_group.id(), "CoordsI", f.grid_ni), grid_file, "CoordsI");
  check(VX_GET_PROPERTY_NUMBER(grid_group.id(), "CoordsJ", f.grid_nj), grid_file, "CoordsJ");
  // The product is formed in long long because 50000 x 50000 cells, 2.5 billion, would overflow a
  // 32-bit int.
  if (f.grid_ni < 1 || f.grid_nj < 1 ||
      static_cast<long long>(file_cells) !=
          static_cast<long long>(f.grid_ni) * static_cast<long long>(f.grid_nj)) {
    quenlo::log::message(" MAPPING ERROR: Grid structure is not understood by this code");
    quenlo::fatal_error(fmt::format("ERROR: {}: {} cell types for {} x {} cells", grid_file,
                                    file_cells, f.grid_ni, f.grid_nj));
  }
  g.grid_file_cells = file_cells;
  g.ni = f.grid_ni;
  g.nj = f.grid_nj;
  f.grid_coords_i = quenlo::Array<float>(f.grid_ni);
  f.grid_coords_j = quenlo::Array<float>(f.grid_nj);
  f.grid_cell_types = quenlo::Array<int>(file_cells);
  f.grid_depth = quenlo::Array<float>(file_cells);
  f.grid_friction = quenlo::Array<float>(file_cells);
  g.file_cell_index = quenlo::Array<int>(file_cells);
  check(VX_READ_PROPERTY_FLOAT(grid_group.id(), "CoordsI", f.grid_ni, f.grid_coords_i.span()),
        grid_file, "CoordsI");
  check(VX_READ_PROPERTY_FLOAT(grid_group.id(), "CoordsJ", f.grid_nj, f.grid_coords_j.span()),
        grid_file, "CoordsJ");
  read_cell_values(depth_group.id(), f.grid_depth.span(), grid_file,
                   "the depth dataset " + hydro.bathymetry_path);
  // A constant fills the whole array, so the later steps handle both kinds of input alike.
  if (hydro.friction_constant_given) {
    f.grid_friction.fill(hydro.friction_constant);
  } else {
    read_cell_values(friction_group.id(), f.grid_friction.span(), grid_file,
                     "the bed-friction dataset " + hydro.friction_dataset_path);
  }
  check(VX_READ_PROPERTY_INT(type_group.id(), "CellTypes", file_cells, f.grid_cell_types.span()),
        grid_file, "CellTypes");
  refuse_null_values(f, f.grid_depth, grid_file, "the depth dataset " + hydro.bathymetry_path);
  if (!hydro.friction_constant_given) {
    refuse_null_values(f, f.grid_friction, grid_file,
                       "the bed-friction dataset " + hydro.friction_dataset_path);
  }
  friction_group.close();
  depth_group.close();
  type_group.close();
  grid_group.close();
  check(file.close(), grid_file, "(closing the file)");

  // Each open side gets a ghost of its own, so an inactive cell between two active ones counts
  // twice. A grid of 2 x 1 active cells has three open sides per cell: 2 active, 6 ghosts,
  // num_cells 8.
  int active = 0, ghosts = 0;
  for (int j = 1; j <= f.grid_nj; ++j) {
    for (int i = 1; i <= f.grid_ni; ++i) {
      if (!active_at(f, i, j)) continue;
      ++active;
      for (int k = 1; k <= 4; ++k) {
        if (!active_at(f, i + side_di[k], j + side_dj[k])) ++ghosts;
      }
    }
  }
  if (active < 1) quenlo::fatal_error("ERROR: " + grid_file + ": the grid has no active cells");
  g.num_active_cells = active;
  g.num_cells = active + ghosts;
  g.mapid = quenlo::Array<int>(file_cells);
}

void GRID_CELLS_CARTESIAN(const HydroSettings& hydro, FileGrid& f, CellGrid& g, FlowState& flow) {
  const int type = hydro.friction_input_type;
  // Slots not set below, such as the three other sides of a ghost, stay 0.
  g.face_neighbor.fill(0);
  g.cell_i = quenlo::Array<int>(g.num_cells);
  g.cell_j = quenlo::Array<int>(g.num_cells);
  const int ni = f.grid_ni;

  int c = 0;
  for (int j = 1; j <= f.grid_nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const int n = (j - 1) * ni + i;
      if (f.grid_cell_types(n) <= 0) {
        // 0 marks a file cell without a grid cell; active ids start at 1.
        g.file_cell_index(n) = 0;
        continue;
      }
      ++c;
      g.file_cell_index(n) = c;
      g.mapid(c) = n;
      g.cell_i(c) = i;
      g.cell_j(c) = j;
      // Depth is positive down and the bed level positive up: a depth of 5 m gives zb = -5.
      flow.zb(c) = -f.grid_depth(n);
      place_friction_input(type, c, f.grid_friction(n), flow);
      // The coordinates are the far edges of the columns and rows, and the first column starts at
      // the origin, so its edge is also its width. Edges 10 and 25 give widths 10 and 15 with
      // centres 5 and 17.5.
      g.cell_dx(c) = i == 1 ? f.grid_coords_i(1) : f.grid_coords_i(i) - f.grid_coords_i(i - 1);
      g.cell_dy(c) = j == 1 ? f.grid_coords_j(1) : f.grid_coords_j(j) - f.grid_coords_j(j - 1);
      g.cell_x(c) = f.grid_coords_i(i) - 0.5f * g.cell_dx(c);
      g.cell_y(c) = f.grid_coords_j(j) - 0.5f * g.cell_dy(c);
    }
  }
  // A second loop is needed because a north or east neighbour has a higher id, which is not yet
  // known while the cells are being numbered.
  for (int a = 1; a <= g.num_active_cells; ++a) {
    const int i = g.cell_i(a), j = g.cell_j(a);
    g.ncface(a) = 4;
    for (int k = 1; k <= 4; ++k) {
      g.face_direction(a, k) = k;
      const int ni_k = i + side_di[k], nj_k = j + side_dj[k];
      // 0 marks an open side for the ghost loop below.
      g.face_neighbor(a, k) =
          active_at(f, ni_k, nj_k) ? g.file_cell_index((nj_k - 1) * ni + ni_k) : 0;
    }
  }
  // The file arrays can go only now, since active_at reads the cell types up to the end of the
  // loop above.
  f = FileGrid{};

  // Ghost ids follow directly after the last active id; the pre-increment below makes the first
  // one num_active_cells + 1.
  int ghost = g.num_active_cells;
  for (int a = 1; a <= g.num_active_cells; ++a) {
    for (int k = 1; k <= 4; ++k) {
      if (g.face_neighbor(a, k) != 0) continue;
      const float dx = g.cell_dx(a), dy = g.cell_dy(a);
      // The ghost has its parent's size and lies one full size away: behind the east side of a
      // cell centred at 17.5 and 15 wide, its centre is at 32.5.
      add_ghost(g, flow, a, k, k, ++ghost, g.cell_x(a) + static_cast<float>(side_di[k]) * dx,
                g.cell_y(a) + static_cast<float>(side_dj[k]) * dy, dx, dy);
    }
  }
  // The arrays were sized from the count made during the read, so the ghosts built here must match
  // it.
  if (ghost != g.num_cells) quenlo::fatal_error("ERROR: the ghost cells of the grid do not add up");
  // Needs the parent links from add_ghost and the friction already placed in the active cells.
  friction_input_to_ghosts(g, type, flow);
  for (int i = 1; i <= g.num_cells; ++i) {
    flow.p(i) = 0.0f;
    flow.eta(i) = 0.0f;
  }
  CHECK_ISOLATED_CELLS(g);
}

}  // namespace quenlo2d
