#pragma once
// The cell grid: active cells 1..num_active_cells, then ghost cells up to num_cells; faces per
// cell 1..ncface (4 on a regular cell, 5 or 6 at a refinement transition).
#include <cmath>
#include <cstdint>

#include "common/array.hpp"
#include "state/face_array.hpp"

namespace quenlo2d {

struct CellGrid {
  int num_active_cells = 0;
  int num_cells = 0;            // active plus ghost cells; length of every per-cell array
  int grid_file_cells = 0;      // cells of the grid file, active or not
  int ni = 0, nj = 0;           // columns and rows of a structured grid
  float mean_cell_area = 0.0f;  // m^2 over the active cells
  int num_simple_cells = 0, num_joint_cells = 0;
  float grid_angle = 0.0f;                           // degrees, as stored
  float grid_origin_x = 0.0f, grid_origin_y = 0.0f;  // world position of the local origin, m

  quenlo::Array<float> cell_x, cell_y;    // centre in local coordinates, m
  quenlo::Array<float> cell_dx, cell_dy;  // size along local x and y, m
  quenlo::Array<float> cell_area;         // m^2
  quenlo::Array<std::int8_t> ncface;      // faces in use
  quenlo::Array<int> mapid;               // file id of each active cell
  quenlo::Array<int> cell_i, cell_j;      // column and row on a structured grid
  FaceArray<int> face_neighbor;           // the cell across the face; 0 for none
  FaceArray<std::int8_t> face_direction;  // 1 north, 2 east, 3 south, 4 west
  FaceArray<std::int8_t> idjface;         // the neighbour's face that points back
  FaceArray<float> ds;                    // face length, m
  FaceArray<float> face_weight;           // share of the neighbour in a face value
  FaceArray<float> face_length_over_distance;
  quenlo::Array<int> file_cell_index;          // file id -> active cell, 0 when not active
  quenlo::Array<int> simple_cells;             // four faces and four regular neighbours
  quenlo::Array<int> joint_cells;              // at or beside a refinement transition
  quenlo::Array<std::int8_t> flux_ghost_flag;  // 1 for a ghost behind a river string
  quenlo::Array<std::int8_t> gate_mask;        // 0 in tidal-gate cells, 1 elsewhere
  quenlo::Array<int> parent;  // parent active cell of each ghost, 0 for active cells
  // At a face between two active cells of which one is twice the other's size: the other
  // smaller cell on the same side of the larger one, or 0. Empty on a grid without refinement.
  FaceArray<int> face_sibling;

  bool is_ghost(int cell) const { return cell > num_active_cells; }
  // A simple cell has four faces, and so has each active neighbour: its slot k faces direction
  // k, and so does the slot k of each neighbour.
  bool is_simple(int cell) const {
    if (ncface(cell) != 4) return false;
    for (int k = 1; k <= 4; ++k) {
      const int n = face_neighbor(cell, k);
      if (n <= num_active_cells && ncface(n) != 4) return false;
    }
    return true;
  }
  // Distance between the centres of cell i and its neighbour across face k, m. Formed when asked
  // rather than stored: it is read only by the bed's slope limits.
  float face_center_distance(int i, int k) const {
    const int n = face_neighbor(i, k);
    const float ex = cell_x(i) - cell_x(n), ey = cell_y(i) - cell_y(n);
    return std::sqrt(ex * ex + ey * ey);
  }
  int sibling(int cell, int face) const {
    return face_sibling.size1() == 0 ? 0 : face_sibling(cell, face);
  }
};

// The values of a field on the two sides of face k of active cell i, as the face sees them:
// `own` for i and `across` for its neighbour n. Where a cell meets one of twice its size, the
// larger cell's centre lies a quarter of its side to one side of the smaller cell's normal
// through the face, so a plain interpolation between the two centres mixes the gradient along
// the face into the one across it. The larger cell's value is therefore first carried along
// that side to the smaller cell's position, with the difference of the two smaller cells
// there: φ(C) + ½·(φ(F) − φ(S)), exact for a linear field, and the two faces of the larger
// cell still add up to its own value. `sibling` is S (0 to interpolate plainly); `phi(cell)`
// gives the field.
struct FacePair {
  float own = 0.0f, across = 0.0f;
};
template <class Field>
FacePair face_pair(const CellGrid& g, Field&& phi, int i, int k, int sibling) {
  const int n = g.face_neighbor(i, k);
  FacePair v{phi(i), phi(n)};
  if (sibling != 0) {
    if (g.cell_area(i) > g.cell_area(n)) {
      v.own += 0.5f * (phi(n) - phi(sibling));
    } else {
      v.across += 0.5f * (phi(i) - phi(sibling));
    }
  }
  return v;
}

// World coordinates from local and back; the angle is in degrees as stored.
struct WorldPoint {
  double x = 0.0, y = 0.0;
};
WorldPoint world_from_local(const CellGrid& grid, float x, float y);
WorldPoint local_from_world(const CellGrid& grid, double x, double y);

}  // namespace quenlo2d
