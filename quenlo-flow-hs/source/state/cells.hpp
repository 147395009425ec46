#pragma once
// The explicit program's grid: a rectangle of ncols x nrows positions, of which the active ones
// are computed. Position (i, j) has the number (j - 1) * ncols + i, with columns growing eastward
// and rows northward. Active cells are numbered 1..ncells in position order; ghost cells follow,
// one behind every face of an active cell that opens onto the outside or an inactive position.

#include <cstdint>
#include <string>

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

// The four sides of a cell, as the second index of `Cells::cell_neighbors`.
enum Side : int { north = 1, east = 2, south = 3, west = 4 };
inline constexpr int opposite_side(int side) { return side <= 2 ? side + 2 : side - 2; }

// A double-precision cell field whose every value is a single-precision number (widths from the
// single-precision coordinates, Manning coefficients, grain sizes and stem densities from the
// grid's datasets). It keeps the single values and hands them out widened, so that every sum
// and product in which they take part stays in double, as with any other double field, at half
// the memory.
class SingleValuedField {
 public:
  void resize(int n) { values_.resize(n); }
  double operator()(int i) const { return static_cast<double>(values_(i)); }
  void set(int i, float value) { values_(i) = value; }
  int size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const float* data() const { return values_.data(); }

 private:
  Array<float> values_;
};

// Flags of `Cells::cell_face_flags`.
enum FaceFlag : int {
  x_face_computed = 1,  // the west face carries a computed x flux
  y_face_computed = 2,  // the south face carries a computed y flux
  cell_active = 3,      // the cell is an active cell
};

struct Cells {
  int ncols = 0, nrows = 0;       // grid size in positions
  int npos = 0;                   // ncols * nrows
  int ncells = 0;                 // active cells
  int ncells_total = 0;           // active plus ghost cells
  Array<int> grid_to_cell;        // (npos) cell of each position, 0 when inactive
  Array<int> ghost_source_cell;   // (ncells_total - ncells) the active cell behind each ghost
  Array2<int> cell_neighbors;     // (ncells_total, 4) N, E, S, W neighbour cell, 0 for none
  Array<int> cell_col, cell_row;  // column i and row j of each active cell, 0 for ghosts
  Array2<std::uint8_t> cell_face_flags;  // (ncells_total, 3) see FaceFlag; 1 true, 0 false
  SingleValuedField dx, dy;              // cell widths, m
  Array<double> cell_x, cell_y;          // world coordinates of the cell centre, m
  Array<double> depth;                   // still-water depth, positive down, m
  SingleValuedField manning_n;           // Manning coefficient, s/m^(1/3)
  Array<double> cell_latitude;           // Coriolis parameter f after set-up, 1/s
  SingleValuedField d50_cell;            // median grain size, m
  SingleValuedField stem_density;        // vegetation stems per m² (with vegetation only)
  Array<double> dxw;  // distance between the centres of a cell and its west neighbour, m
  Array<double> dys;  // distance between the centres of a cell and its south neighbour, m

  // Rows (ghost N of c, ghost E of c's north-west cell, c, north-west cell of c): the corners
  // where the advective corner fluxes are replaced.
  Array2<int> concave_corners;   // (count, 4)
  Array<int> wall_corner_cells;  // cells whose south-west corner touches a ghost
  Array2<std::uint8_t> walls;    // (ncells, 2) ghost cells beside the x and the y face, 0..4
  // Runs of active cells in the structured part of the grid, in cell order: (count, 4) the first
  // and the last cell, the step to the north neighbour and the step to the south neighbour.
  // Inside a run the neighbours lie at these steps and at ±1, so its loops run at unit stride.
  Array2<int> structured_rows;
  double smag_coef = 0.0;  // eddy-viscosity constant, (m² )² from the horizontal coefficient

  // Kept for the writers of solution and steering files.
  std::string grid_file;           // the grid file read
  std::string grid_datasets_path;  // group holding the bathymetry dataset
  std::string grid_datasets_name;  // last component of that path
  std::string grid_guid;           // its GUID, empty when it has none

  bool is_ghost(int cell) const { return cell > ncells; }
  int neighbor(int cell, int side) const { return cell_neighbors(cell, side); }
  bool flag(int cell, int which) const { return cell_face_flags(cell, which) != 0; }
};

}  // namespace flowhs
