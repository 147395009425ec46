#pragma once
// Face values of a cell field for the pressure terms of the momentum equations and for the
// velocity correction: the one rule both use, with the value on the side of a dry neighbour as a
// parameter.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// A cell whose face flux is prescribed: the ghost behind a river string, or a tidal-gate cell.
// Its own level says nothing about the face, so face values are taken from the other side.
inline bool prescribed_flux_cell(const CellGrid& grid, int cell) {
  return grid.flux_ghost_flag(cell) != 0 || grid.gate_mask(cell) == 0;
}

// The other smaller cell beside a face between cells of two sizes, when it and cell i are wet
// and its level is its own, so that the larger cell's value may be carried along the side.
inline int wet_sibling(const CellGrid& grid, const Array<int>& idry, int i, int k) {
  const int s = grid.sibling(i, k);
  if (s == 0 || idry(s) != 1 || idry(i) != 1 || prescribed_flux_cell(grid, s)) return 0;
  return s;
}

// The neighbour's share in a face value once the larger cell's value has been carried to the
// smaller cell's position (face_pair): both values then lie on the normal through the face, at
// half their cells' sizes across it, so the weight is the distance to i's centre over the sum
// (the larger cell's value takes 1/3 at a 2:1 face), exact for a field linear across it.
inline float carried_face_weight(const CellGrid& grid, int i, int k) {
  const int n = grid.face_neighbor(i, k);
  const bool north_south = grid.face_direction(i, k) % 2 == 1;
  const float a_i = north_south ? grid.cell_dy(i) : grid.cell_dx(i);
  const float a_n = north_south ? grid.cell_dy(n) : grid.cell_dx(n);
  return a_i / (a_i + a_n);
}

// Value of φ at face k of active cell i:
//  - toward a dry neighbour, `dry_side` (the caller's balance at a closed face);
//  - toward a wet cell with a prescribed flux, extrapolated through i from its opposite faces,
//    the mean of (1 + w)·φ(i) − w·φ(opposite neighbour);
//  - otherwise the linear interpolation φ(i) + w·(φ(n) − φ(i)), the larger cell's value carried
//    along the side where the two cells differ in size (and the weight with it). Written so, a
//    uniform field gives its own value exactly, and still water feels no rounding force.
inline float face_value(const CellGrid& grid, const Array<int>& idry, const Array<float>& phi,
                        int i, int k, float dry_side) {
  const int n = grid.face_neighbor(i, k);
  if (idry(n) != 1) return dry_side;
  if (prescribed_flux_cell(grid, n)) {
    const int back = opposite_face[static_cast<std::size_t>(grid.face_direction(i, k))];
    float sum = 0.0f;
    int count = 0;
    for (int m = 1; m <= grid.ncface(i); ++m) {
      if (grid.face_direction(i, m) != back) continue;
      const float w = grid.face_weight(i, m);
      sum += (1.0f + w) * phi(i) - w * phi(grid.face_neighbor(i, m));
      ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : phi(i);
  }
  const int sibling = wet_sibling(grid, idry, i, k);
  const float w = sibling != 0 ? carried_face_weight(grid, i, k) : grid.face_weight(i, k);
  const FacePair v = face_pair(grid, phi, i, k, sibling);
  return v.own + w * (v.across - v.own);
}

// Which of the two momentum components an equation is for.
enum class Component { u, v };

// The mean of the velocities through the cell's two faces normal to the component, m/s; at a
// refinement the two half faces on one side together count as one face.
inline float face_mean_velocity(const CellGrid& grid, const FlowState& flow, int p, Component c) {
  const bool along_y = c == Component::v;
  float sum = 0.0f;
  for (int k = 1; k <= grid.ncface(p); ++k) {
    if ((grid.face_direction(p, k) % 2 == 1) != along_y) continue;
    sum += flow.face_flux(p, k) / flow.face_depth(p, k);
  }
  return 0.5f * sum / (along_y ? grid.cell_dx(p) : grid.cell_dy(p));
}

}  // namespace quenlo2d
