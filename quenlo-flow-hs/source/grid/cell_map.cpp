/*
 * Builds the cell tables and the starting fields from arrays laid out by grid position. Active
 * cells are numbered first, in position order, then ghosts follow from ncells + 1, and a cell's
 * number is its index in the per-cell arrays. The order of the passes matters: neighbours need
 * complete numbering, ghosts need the zeros left in the neighbour table, and face flags, centre
 * distances, corners, walls and row runs need the finished ghosts. The flow, forcing and wave
 * initialisers then size their arrays from the finished cells.
 */
#include "grid/cell_map.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/error.hpp"

namespace flowhs {

namespace {

// Earth's angular speed, rad/s.
constexpr float earth_rotation = static_cast<float>(2.0 * std::numbers::pi / 86400.0);

// Coriolis parameter f = 2·Ω·sin(latitude), 1/s.
double coriolis_parameter(double latitude_degrees) {
  return 2.0 * static_cast<double>(earth_rotation) *
         std::sin(latitude_degrees * 2.0 * std::numbers::pi / 360.0);
}

void check_size(const char* what, std::size_t have, std::size_t want) {
  if (have != want)
    quenlo::fatal_error("ERROR: MAPPING ERROR: Grid structure is not understood by this code\n" +
                        std::string(what) + " has " + std::to_string(have) + " values, expected " +
                        std::to_string(want));
}

// An empty vector stands for an absent dataset; otherwise p is a position counted from 1.
float value_or(const std::vector<float>& values, int p, float fallback) {
  return values.empty() ? fallback : values[static_cast<std::size_t>(p - 1)];
}

}  // namespace

Cells BUILD_CELLS(const GridArrays& grid, const GridOptions& options) {
  Cells cells;
  cells.ncols = static_cast<int>(grid.coords_i.size());
  cells.nrows = static_cast<int>(grid.coords_j.size());
  cells.npos = cells.ncols * cells.nrows;
  const auto npos = static_cast<std::size_t>(cells.npos);
  check_size("CellTypes", grid.cell_types.size(), npos);
  check_size("the bathymetry", grid.bathymetry.size(), npos);
  if (!grid.manning_n.empty()) check_size("Manning's n", grid.manning_n.size(), npos);
  if (!grid.latitude.empty()) check_size("the latitudes", grid.latitude.size(), npos);
  if (!grid.d50.empty()) check_size("the grain sizes", grid.d50.size(), npos);
  if (options.vegetation) check_size("the stem density", grid.stem_density.size(), npos);

  const int ncols = cells.ncols, nrows = cells.nrows;
  auto position = [ncols](int i, int j) { return (j - 1) * ncols + i; };
  // Positions beyond the grid count as inactive, so faces on the grid's rim are open like those
  // beside land. The range tests must come first, because they guard the index.
  auto active = [&](int i, int j) {
    return i >= 1 && i <= ncols && j >= 1 && j <= nrows &&
           grid.cell_types[static_cast<std::size_t>(position(i, j) - 1)] > 0;
  };

  // Count active cells and the open faces that need a ghost.
  int ncells = 0, nghosts = 0;
  for (int j = 1; j <= nrows; ++j)
    for (int i = 1; i <= ncols; ++i) {
      if (!active(i, j)) continue;
      ++ncells;
      // Ghosts belong to faces, not positions. A lone active cell has 4; two side by side have 6,
      // which makes 8 cells in total. An inactive position between two active ones gets a ghost
      // for each of them.
      nghosts += !active(i, j + 1) + !active(i + 1, j) + !active(i, j - 1) + !active(i - 1, j);
    }
  cells.ncells = ncells;
  const int total = ncells + nghosts;
  cells.ncells_total = total;
  cells.grid_to_cell.resize(cells.npos);
  cells.ghost_source_cell.resize(nghosts);
  cells.cell_neighbors.resize(total, 4);
  cells.cell_col.resize(total);
  cells.cell_row.resize(total);
  cells.cell_face_flags.resize(total, 3);
  for (Array<double>* a :
       {&cells.cell_x, &cells.cell_y, &cells.depth, &cells.cell_latitude, &cells.dxw, &cells.dys})
    a->resize(total);
  for (SingleValuedField* a : {&cells.dx, &cells.dy, &cells.manning_n, &cells.d50_cell})
    a->resize(total);
  if (options.vegetation) cells.stem_density.resize(total);

  // Rotation of local coordinates into the world frame (the angle is clockwise).
  const float angle =
      options.grid_angle == 0.0
          ? 0.0f
          : static_cast<float>((360.0 - options.grid_angle) * std::numbers::pi / 180.0);
  const float sin_a = std::sin(angle), cos_a = std::cos(angle);

  int n = 0;
  for (int j = 1; j <= nrows; ++j)
    for (int i = 1; i <= ncols; ++i) {
      const int p = position(i, j);
      if (!active(i, j)) continue;
      // Numbers run west to east along a row, so an active west neighbour is always n − 1.
      // FIND_STRUCTURED_ROWS depends on this.
      cells.grid_to_cell(p) = ++n;
      const auto pi = static_cast<std::size_t>(p - 1);
      cells.depth(n) = grid.bathymetry[pi];
      cells.manning_n.set(n, value_or(grid.manning_n, p, 0.0f));
      // Holds degrees only for now; a later pass replaces it with the Coriolis parameter.
      cells.cell_latitude(n) = value_or(grid.latitude, p, 0.0f);
      cells.d50_cell.set(n, value_or(grid.d50, p, 0.0f));
      if (options.vegetation) cells.stem_density.set(n, grid.stem_density[pi]);
      cells.cell_col(n) = i;
      cells.cell_row(n) = j;
      const auto ci = static_cast<std::size_t>(i - 1), cj = static_cast<std::size_t>(j - 1);
      // Coordinates are far edges, so a width is the difference from the previous edge, and the
      // first column starts at 0. Edges 10 and 25 give widths 10 and 15 and centres 5 and 17.5.
      const float dx = i == 1 ? grid.coords_i[0] : grid.coords_i[ci] - grid.coords_i[ci - 1];
      const float dy = j == 1 ? grid.coords_j[0] : grid.coords_j[cj] - grid.coords_j[cj - 1];
      cells.dx.set(n, dx);
      cells.dy.set(n, dy);
      const float xl = grid.coords_i[ci] - 0.5f * dx;
      const float yl = grid.coords_j[cj] - 0.5f * dy;
      cells.cell_x(n) = options.origin_x + static_cast<double>(cos_a * xl - sin_a * yl);
      cells.cell_y(n) = options.origin_y + static_cast<double>(sin_a * xl + cos_a * yl);
      // All faces start as computed; the first two kinds are cleared below where a ghost lies to
      // the west or south.
      for (int f = 1; f <= 3; ++f) cells.cell_face_flags(n, f) = 1;
    }

  for (int c = 1; c <= ncells; ++c) {
    const int i = cells.cell_col(c), j = cells.cell_row(c);
    // Column and row steps indexed by side, in the order north, east, south, west; entry 0 is
    // unused.
    const int di[5] = {0, 0, 1, 0, -1}, dj[5] = {0, 1, 0, -1, 0};
    for (int side = north; side <= west; ++side) {
      const int ii = i + di[side], jj = j + dj[side];
      // A separate pass, because north and east neighbours have no number until all active cells
      // are numbered. The 0 marks an open face for the ghost pass.
      cells.cell_neighbors(c, side) = active(ii, jj) ? cells.grid_to_cell(position(ii, jj)) : 0;
    }
  }

  // Ghost cells, in cell order and N, E, S, W within a cell.
  int g = ncells;
  for (int c = 1; c <= ncells; ++c)
    for (int side = north; side <= west; ++side) {
      if (cells.cell_neighbors(c, side) > 0) continue;
      ++g;
      cells.cell_neighbors(c, side) = g;
      // A ghost is linked only back to its source cell. Code that steps on from a neighbour must
      // therefore check that the neighbour is not itself a ghost.
      cells.cell_neighbors(g, opposite_side(side)) = c;
      cells.dx.set(g, static_cast<float>(cells.dx(c)));
      cells.dy.set(g, static_cast<float>(cells.dy(c)));
      cells.depth(g) = cells.depth(c);
      cells.d50_cell.set(g, static_cast<float>(cells.d50_cell(c)));
      // Indexed by ghost order: with 100 active cells, ghost 101 is entry 1.
      cells.ghost_source_cell(g - ncells) = c;
    }

  for (int c = 1; c <= ncells; ++c) {
    // A cell stands for its west and south faces, so only ghosts on those two sides clear a flag.
    if (cells.is_ghost(cells.neighbor(c, west))) cells.cell_face_flags(c, x_face_computed) = 0;
    if (cells.is_ghost(cells.neighbor(c, south))) cells.cell_face_flags(c, y_face_computed) = 0;
  }

  for (int c = 1; c <= ncells; ++c) {
    // Converts degrees in place, so it must run exactly once per cell and before the ghosts copy
    // the value.
    cells.cell_latitude(c) = coriolis_parameter(cells.cell_latitude(c));
    // Distance between the centres of the cell and its west neighbour: widths 10 and 15 give 12.5.
    // A ghost shares its source's width, so at an open face this is the cell's own width.
    cells.dxw(c) = 0.5 * (cells.dx(c) + cells.dx(cells.neighbor(c, west)));
    cells.dys(c) = 0.5 * (cells.dy(c) + cells.dy(cells.neighbor(c, south)));
  }
  // These values are copied only now because the Coriolis parameter and the centre distances did
  // not exist when the ghosts were made.
  for (int gh = ncells + 1; gh <= total; ++gh) {
    const int s = cells.ghost_source_cell(gh - ncells);
    cells.manning_n.set(gh, static_cast<float>(cells.manning_n(s)));
    cells.cell_latitude(gh) = cells.cell_latitude(s);
    cells.dxw(gh) = cells.dxw(s);
    cells.dys(gh) = cells.dys(s);
  }

  auto ghost = [&](int c) { return cells.is_ghost(c); };
  if (options.use_advection) {
    std::vector<std::array<int, 4>> rows;
    // Looks for an inactive position with active cells to its south, southwest and west. That
    // position has two ghosts, one north of c and one east of nw; the row stores both ghosts, then
    // the two cells they belong to.
    for (int c = 1; c <= ncells; ++c) {
      const int nn = cells.neighbor(c, north), w = cells.neighbor(c, west);
      if (!ghost(nn) || ghost(w)) continue;
      const int nw = cells.neighbor(w, north);
      if (nw <= 0 || ghost(nw) || !ghost(cells.neighbor(nw, east))) continue;
      rows.push_back({nn, cells.neighbor(nw, east), c, nw});
    }
    cells.concave_corners.resize(static_cast<int>(rows.size()), 4);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
      for (int k = 1; k <= 4; ++k)
        cells.concave_corners(r, k) =
            rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k - 1)];
  }

  std::vector<int> corners;
  for (int c = 1; c <= ncells; ++c) {
    const int s = cells.neighbor(c, south), w = cells.neighbor(c, west);
    // True when the cell's southwest corner touches an inactive position. The order of the tests
    // matters: a diagonal is looked up only after its first step has proved to be an active cell.
    if (ghost(s) || ghost(cells.neighbor(s, west)) || ghost(w) || ghost(cells.neighbor(w, south)))
      corners.push_back(c);
  }
  cells.wall_corner_cells.resize(static_cast<int>(corners.size()));
  for (std::size_t k = 0; k < corners.size(); ++k)
    cells.wall_corner_cells(static_cast<int>(k) + 1) = corners[k];

  if (options.use_wall_friction) {
    cells.walls.resize(ncells, 2);
    for (int c = 1; c <= ncells; ++c) {
      const int nn = cells.neighbor(c, north), e = cells.neighbor(c, east);
      const int s = cells.neighbor(c, south), w = cells.neighbor(c, west);
      int x_walls = 0, y_walls = 0;
      // Counts ghosts beside the cell and its west neighbour, the two cells sharing the west face;
      // the y count does the same with the south neighbour. The row and column tests leave out the
      // grid's outer rim, so only inactive positions inside the grid count as walls. In a channel
      // one cell wide, away from the rim, the x count is 2 + 2 = 4.
      if (cells.cell_row(c) < nrows) x_walls += ghost(nn) + ghost(cells.neighbor(w, north));
      if (cells.cell_row(c) > 1) x_walls += ghost(s) + ghost(cells.neighbor(w, south));
      if (cells.cell_col(c) < ncols) y_walls += ghost(e) + ghost(cells.neighbor(s, east));
      if (cells.cell_col(c) > 1) y_walls += ghost(w) + ghost(cells.neighbor(s, west));
      cells.walls(c, 1) = static_cast<std::uint8_t>(x_walls);
      cells.walls(c, 2) = static_cast<std::uint8_t>(y_walls);
    }
  }

  // Eddy-viscosity constant of the strain part: (c·mean cell area)², c the horizontal
  // coefficient.
  if (options.eddy_viscosity_horizontal > 0.0 && ncells > 0) {
    float area = 0.0f;
    for (int c = 1; c <= ncells; ++c) area += static_cast<float>(cells.dx(c) * cells.dy(c));
    const double scale = options.eddy_viscosity_horizontal * options.eddy_viscosity_horizontal *
                         static_cast<double>(area) / ncells;
    // A coefficient of 0.5 and a mean area of 100 m² give scale = 25 and a constant of 625.
    cells.smag_coef = scale * scale;
  }
  // Has to come last, since it compares ghost numbers as well as cell numbers.
  cells.structured_rows = FIND_STRUCTURED_ROWS(cells);
  return cells;
}

Array2<int> FIND_STRUCTURED_ROWS(const Cells& cells) {
  // Whether cell i sits as a row cell with these steps to the rows above and below.
  auto fits = [&cells](int i, int up, int down) {
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    // The tests on w and s come first because the later ones look up their neighbours. A ghost to
    // the south fails, having no link east or west, but consecutive ghosts to the north can pass.
    return w >= 1 && s >= 1 && w == i - 1 && cells.neighbor(i, east) == i + 1 &&
           cells.neighbor(i, north) == i + up && s == i - down &&
           cells.neighbor(w, north) == i - 1 + up && cells.neighbor(s, east) == s + 1 &&
           cells.neighbor(s, west) == s - 1;
  };
  std::vector<std::array<int, 4>> rows;
  int i = 1;
  while (i <= cells.ncells) {
    const int up = cells.neighbor(i, north) - i, down = i - cells.neighbor(i, south);
    if (!fits(i, up, down)) {
      ++i;
      continue;
    }
    // Extends the run while the steps stay those of its first cell. A run of one is dropped. In a
    // fully active 4 × 4 grid, cells 6 and 7 give the row {6, 7, 4, 4}: first, last, step up, step
    // down.
    int last = i;
    while (last < cells.ncells && fits(last + 1, up, down)) ++last;
    if (last > i) rows.push_back({i, last, up, down});
    i = last + 1;
  }
  Array2<int> table;
  if (rows.empty()) return table;
  table.resize(static_cast<int>(rows.size()), 4);
  for (int r = 1; r <= table.size1(); ++r)
    for (int k = 1; k <= 4; ++k)
      table(r, k) = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k - 1)];
  return table;
}

FlowState INITIALIZE_FLOW_STATE(const Cells& cells, const GridOptions& options) {
  const int n = cells.ncells_total;
  FlowState flow;
  for (Array<double>* a : {&flow.eta, &flow.etan}) a->resize(n);
  for (Array<float>* a :
       {&flow.qx, &flow.qy, &flow.qxn, &flow.qyn, &flow.u, &flow.v, &flow.eddy_viscosity})
    a->resize(n);
  if (options.waves) flow.wave_friction.resize(n);
  flow.wet.resize(n, 1);
  flow.rho_rel.resize(n, 1.0f);
  if (options.momentum_flux_arrays)
    for (Array<float>* a : {&flow.flux_xx, &flow.flux_yy, &flow.flux_yx, &flow.flux_xy})
      a->resize(n);
  // High ground starts with 0.9 of the drying depth of water.
  for (int c = 1; c <= cells.ncells; ++c) {
    const double h = flow.eta(c) + cells.depth(c);
    // Levels are still 0, so h is the still-water depth. With a drying depth of 0.05 and a bed 1 m
    // above the datum, h = −1 is below 0.045 and the level becomes 1.045, leaving 0.045 m of
    // water.
    if (static_cast<double>(0.9f * static_cast<float>(options.drying_depth)) >= h) {
      flow.eta(c) = 0.9 * options.drying_depth - cells.depth(c);
      flow.etan(c) = flow.eta(c);
    }
  }
  // Runs after the film is laid, so that ghosts take the raised levels of their source cells.
  for (int g = cells.ncells + 1; g <= n; ++g) {
    const int s = cells.ghost_source_cell(g - cells.ncells);
    flow.eta(g) = flow.eta(s);
    flow.etan(g) = flow.etan(s);
  }
  return flow;
}

CellForcing INITIALIZE_CELL_FORCING(const Cells& cells) {
  // Ghosts are included, so a neighbour's number can index these arrays without a check.
  const int n = cells.ncells_total;
  CellForcing forcing;
  forcing.wind_stress_x.resize(n);
  forcing.wind_stress_y.resize(n);
  forcing.pressure_head.resize(n);
  forcing.wave_force.resize(n, 2);
  return forcing;
}

CellWaves INITIALIZE_CELL_WAVES(const Cells& cells) {
  const int n = cells.ncells_total;
  CellWaves waves;
  for (Array<float>* a :
       {&waves.wave_height, &waves.wave_period, &waves.wave_direction, &waves.wave_dissipation,
        &waves.wave_length, &waves.wave_orbital_velocity})
    a->resize(n);
  waves.wave_breaking.resize(n);
  return waves;
}

}  // namespace flowhs
