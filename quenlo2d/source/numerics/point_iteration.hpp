#pragma once
// Gauss–Seidel and over-relaxed Gauss–Seidel sweeps over the active cells, a fixed number of
// them and no convergence test (the work per call is the only control).

#include "numerics/equation.hpp"

namespace quenlo2d {

// Over-relaxation factor of the pressure-correction sweeps.
inline constexpr float sor_factor = 1.8f;

// `sweeps` in-place sweeps of φ(P) = (Σ acoef·φnb + su)/D(P), ascending cell order. On several
// threads each thread sweeps a contiguous block and reads the cells of other blocks as they
// stood before the sweep, so a run repeats bit for bit on a given thread count.
void GSITER2D(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal, int sweeps,
              Array<float>& phi);

// The same with φ(P) ← (1 − ω)·φ(P) + ω·G/D(P), ω = 1.8.
void GSITER2D_SOR(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
                  int sweeps, Array<float>& phi);

}  // namespace quenlo2d
