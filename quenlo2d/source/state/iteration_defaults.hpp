#pragma once
// The iteration counts that each linear solver starts from when the cards give none: the inner
// iterations of the five equations and the outer (non-linear) iterations of a step, which grow
// by one for every 15,000 active cells.
#include <array>

namespace quenlo2d {

struct IterationDefaults {
  std::array<int, 5> equation;  // pressure correction, u, v, sediment, salinity
  int base = 0;                 // outer iterations of a small grid
};

// For `matrix_solver` 1 (Gauss-Seidel) to 4 (GMRES); any other solver has no defaults.
inline IterationDefaults iteration_defaults(int matrix_solver) {
  static constexpr IterationDefaults table[5] = {
      {{0, 0, 0, 0, 0}, 0},   {{80, 5, 5, 5, 5}, 20}, {{60, 5, 5, 15, 5}, 20},
      {{60, 5, 5, 5, 5}, 15}, {{10, 5, 5, 3, 2}, 15},
  };
  return matrix_solver >= 1 && matrix_solver <= 4 ? table[matrix_solver] : table[0];
}

// The outer iterations of a step: the cards' count, or the solver's default for the grid.
inline int outer_iterations(int max_iterations, int matrix_solver, int num_active_cells) {
  if (max_iterations != 0 || matrix_solver < 1 || matrix_solver > 4) return max_iterations;
  return num_active_cells / 15000 + iteration_defaults(matrix_solver).base;
}

}  // namespace quenlo2d
