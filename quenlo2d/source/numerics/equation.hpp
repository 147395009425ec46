#pragma once
// The one discretised form of every implicit equation of the program (momentum, pressure
// correction, sediment concentration, salinity). For an active cell P with faces k:
//
//   aP·φP = Σk acoef(P,k)·φ(N(P,k)) + su(P),   aP = Σk acoef(P,k) − sp(P),   sp ≤ 0,
//
// where N(P,k) is the cell across face k: an active cell or a ghost cell whose value is a known
// boundary value. The linear solvers here know nothing of flow: they see the coefficients, the
// connectivity and the (relaxed) diagonal.

#include <cstddef>
#include <cstdint>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Which cell lies across each face of each active cell: a view of the grid's connectivity.
struct Stencil {
  int num_active_cells = 0;                    // cells 1 … n are solved; cells above are ghosts
  const Array<std::int8_t>* ncface = nullptr;  // faces of each cell, 1 … 6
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

// The rows of an equation and its stencil as plain memory, for the solvers' inner loops: face k
// of cell p sits at [(k − 1)·stride + p − 1] in both the neighbour and the coefficient rows.
struct EquationRows {
  const std::int8_t* faces;
  const int* neighbor;
  std::size_t neighbor_stride;
  const float* acoef;
  std::size_t acoef_stride;
  const float* su;
  // Σk acoef(p,k)·x(N(p,k)) added to `start` in face order; x(c) reads the value of cell c.
  template <class Value>
  float face_sum(int p, float start, Value x) const {
    const auto at = static_cast<std::size_t>(p - 1);
    float sum = start;
    for (int k = 0; k < faces[at]; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      sum += acoef[slot * acoef_stride + at] * x(neighbor[slot * neighbor_stride + at]);
    }
    return sum;
  }
};

inline EquationRows rows_of(const Stencil& s, const Equation& eq) {
  return {s.ncface->data(),
          s.face_neighbor->data(),
          static_cast<std::size_t>(s.face_neighbor->size1()),
          eq.acoef.data(),
          static_cast<std::size_t>(eq.acoef.size1()),
          eq.su.data()};
}

// Residual of cell P: su + Σ acoef·φnb − D·φP, with D the diagonal in use.
inline float cell_residual(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                           const Array<float>& phi, int p) {
  float sum = eq.su(p);
  for (int k = 1; k <= s.faces(p); ++k) sum += eq.acoef(p, k) * phi(s.neighbor(p, k));
  return sum - diagonal(p) * phi(p);
}

}  // namespace quenlo2d
