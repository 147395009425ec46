#pragma once
// Iterative solvers of one segment's column system: GSR and GSM (Gauss–Seidel relaxation, one
// shared sweep) and ADI (alternating line relaxation along the bins and along the rows).

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

enum class SolveStatus { converged = 0, misplaced_diagonal = 1, not_converged = 2 };

struct SolveReport {
  SolveStatus status = SolveStatus::converged;
  int sweeps = 0;        // sweeps or iterations done
  float measure = 0.0f;  // last largest relative change
};

struct SolverLimits {
  float tolerance = 1e-3f;
  int sweeps = 1000;     // GSR and GSM
  int iterations = 500;  // ADI
};

// Fine grids (cells of 0.5 m or less) iterate to a tighter tolerance.
SolverLimits solver_limits(float wave_cell_size);

// Each solves system.n unknowns of the segment's rows j0 … j1 with `bins` bins each, starting from
// the diagonal estimate, and on success writes the result into column_action (bin, row) with
// values above 5000 replaced by 0. On failure column_action is left alone.
SolveReport GSR(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action);
SolveReport GSM(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action);
SolveReport ADI(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action);

}  // namespace quenlo::wave
