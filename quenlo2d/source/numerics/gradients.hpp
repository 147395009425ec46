#pragma once
// Gradients of a cell field from its face values (linear interpolation across each face).
#include <cmath>

#include "grid/cell_grid.hpp"

namespace quenlo2d {

struct Gradient {
  float x = 0.0f, y = 0.0f;
};

// The Green–Gauss sums of cell p: Σ φf·ds over the faces of each direction, east minus west
// and north minus south, not yet divided by the area. `face(k)` gives φf at face slot k.
template <class FaceValue>
Gradient green_gauss_sums(const CellGrid& grid, int p, FaceValue&& face) {
  float gx = 0.0f, gy = 0.0f;
  for (int k = 1; k <= grid.ncface(p); ++k) {
    const float value = face(k) * grid.ds(p, k);
    switch (grid.face_direction(p, k)) {
      case 1: gy += value; break;
      case 2: gx += value; break;
      case 3: gy -= value; break;
      case 4: gx -= value; break;
      default: break;
    }
  }
  return {gx, gy};
}

// ∂φ/∂x and ∂φ/∂y at active cell p: central differences of the face values on a regular cell,
// the Green–Gauss sums over the faces on a telescoping one. Ghosts take part with their values.
inline Gradient CELL_GRADIENT(const CellGrid& grid, int p, const quenlo::Array<float>& phi) {
  auto face = [&](int k) {
    const float w = grid.face_weight(p, k);
    return w * phi(grid.face_neighbor(p, k)) + (1.0f - w) * phi(p);
  };
  if (grid.ncface(p) == 4) {
    return {(face(2) - face(4)) / (grid.cell_dx(p) + 1.0e-15f),
            (face(1) - face(3)) / (grid.cell_dy(p) + 1.0e-15f)};
  }
  const Gradient sums = green_gauss_sums(grid, p, face);
  const float area = grid.cell_area(p) + 1.0e-15f;
  return {sums.x / area, sums.y / area};
}

// The bed's true area per unit of plan area, √(1 + (∂zb/∂x)² + (∂zb/∂y)²): friction acts on the
// sloping bed, so a steep bed drags more than its plan area alone would.
inline float bed_slope_length_ratio(Gradient slope) {
  return std::sqrt(slope.x * slope.x + 1.0f + slope.y * slope.y);
}

}  // namespace quenlo2d
