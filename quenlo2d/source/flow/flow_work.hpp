#pragma once
// What the flow solver keeps between its calls besides the flow state: the Krylov workspace,
// the flags the wall distance was computed for, the unscaled drag input and the wave–current
// coefficient set.
#include "flow/bed_shear.hpp"
#include "flow/vegetation.hpp"
#include "flow/wet_dry.hpp"
#include "numerics/krylov.hpp"

namespace quenlo2d {

struct FlowWork {
  KrylovWorkspace krylov;  // set up only for BICGSTAB and GMRES
  bool krylov_ready = false;
  WallDistanceCache wall_cache;
  BedFrictionInput friction_input;
  WcStressCoefficients wc_coefficients;
  int iteration = 0;  // nonlinear iteration of the current step, from 1
  // Momentum face coefficients of the current iteration, shared by the u and v equations.
  FaceArray<float> momentum_coefficients;
};

// The compressed-row pattern and the work vectors of the Krylov solvers, once per run.
inline KrylovWorkspace ALLOC_SPARSE_ARRAYS(const CellGrid& grid) {
  return make_krylov_workspace(stencil_of(grid), grid.num_cells);
}

}  // namespace quenlo2d
