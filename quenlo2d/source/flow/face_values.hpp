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

// The water of cell i that one face of a side normal to x (`along_y` false) or to y holds a
// share of, per unit length of the face: h·A/side, m². A face of length ds holds half of it
// times ds from each cell beside it.
inline float face_water_per_length(const CellGrid& grid, const FlowState& flow, int i,
                                   bool along_y) {
  return flow.h(i) * grid.cell_area(i) / (along_y ? grid.cell_dx(i) : grid.cell_dy(i));
}

// The Coriolis acceleration of face k of active cell p, between p and the wet active cell
// across it, m/s²: f·v̄ for a face normal to x, −f·ū for one normal to y, the other component's
// face mean (u_face_mean, v_face_mean) of the two cells weighted by the water the face holds of
// each. A cell's faces of one component then take from it, in sum over their water, just what
// its faces of the other component give back, f·h·A·ū·v̄, so that over the grid the force does
// no work on the faces' water, at refinements, walls and dry cells as in the open.
inline float face_coriolis(const CellGrid& grid, const FlowState& flow, float coriolis, int p,
                           int k) {
  const bool along_y = grid.face_direction(p, k) % 2 == 1;
  const int n = grid.face_neighbor(p, k);
  const Array<float>& other = along_y ? flow.u_face_mean : flow.v_face_mean;
  const float wp = face_water_per_length(grid, flow, p, along_y);
  const float wn = face_water_per_length(grid, flow, n, along_y);
  const float sign = along_y ? -1.0f : 1.0f;
  return sign * coriolis * (wp * other(p) + wn * other(n)) / (wp + wn);
}

}  // namespace quenlo2d
