#pragma once
// The one discretised form of every implicit equation of the program (momentum, pressure
// correction, sediment concentration, salinity). For an active cell P with faces k:
//
//   aP·φP = Σk acoef(P,k)·φ(N(P,k)) + su(P),   aP = Σk acoef(P,k) − sp(P),   sp ≤ 0,
//
// where N(P,k) is the cell across face k: an active cell or a ghost cell whose value is a known
// boundary value. The linear solvers here know nothing of flow: they see the coefficients, the
// connectivity and the (relaxed) diagonal.

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Which cell lies across each face of each active cell: a view of the grid's connectivity.
struct Stencil {
  int num_active_cells = 0;                    // cells 1 … n are solved; cells above are ghosts
  const Array<int>* ncface = nullptr;          // faces of each cell, 1 … 6
  const Array2<int>* face_neighbor = nullptr;  // (cell, face): the cell across the face
  int faces(int i) const { return (*ncface)(i); }
  int neighbor(int i, int k) const { return (*face_neighbor)(i, k); }
};

inline Stencil stencil_of(const CellGrid& grid) {
  return {grid.num_active_cells, &grid.ncface, &grid.face_neighbor};
}

// Zeroed coefficients for `num_cells` cells.
inline Equation make_equation(int num_cells) {
  return {make_face_array<float>(num_cells), Array<float>(num_cells), Array<float>(num_cells)};
}

// Residual of cell P: su + Σ acoef·φnb − D·φP, with D the diagonal in use.
inline float cell_residual(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                           const Array<float>& phi, int p) {
  float sum = eq.su(p);
  for (int k = 1; k <= s.faces(p); ++k) sum += eq.acoef(p, k) * phi(s.neighbor(p, k));
  return sum - diagonal(p) * phi(p);
}

}  // namespace quenlo2d
