#pragma once
// Krylov methods for the equation form, right-preconditioned with the incomplete-LU factors:
// restarted GMRES(3) (Saad & Schultz 1986) and BiCGSTAB (van der Vorst 1992). Products and
// residuals run over the coefficients and the connectivity directly; the compressed-row matrix
// serves the factorisation only. Ghost values act through the residual.

#include "numerics/sparse.hpp"

namespace quenlo2d {

// What a Krylov solve keeps between calls: the pattern (built once) and the factors of the
// latest matrix, so that several right-hand sides of one matrix share one factorisation. The
// work vectors of a method are made at its first call and reused.
struct KrylovWorkspace {
  SparseMatrix matrix;
  IluFactors factors;
  int num_cells = 0;
  // GMRES: the basis q1 … q4 over the active cells and the preconditioned q1 … q3 over all
  // cells (ghost entries stay zero), which also give the correction Σ y·M⁻¹q.
  std::vector<Array<float>> basis, preconditioned_basis;
  // BiCGSTAB: r, r̂0, p, v, t over the active cells, the preconditioned vector over all cells.
  Array<float> r, r0, p, v, t, preconditioned;
};

KrylovWorkspace make_krylov_workspace(const Stencil& stencil, int num_cells);

// Assembles the matrix of the equation with diagonal D and factorises it.
void FACTORISE(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
               int fill_limit, KrylovWorkspace& work);

// r = su − D·φ + Σ acoef·φnb over the active cells.
void equation_residual(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
                       const Array<float>& phi, Array<float>& r);

// GMRES(3) with at most `cycles` restarts, stopping when the rotated residual estimate falls to
// 0.001 of the entry residual. Factorises first unless `factorise` is false (factors reused).
void GMRES_SOLVE(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
                 int cycles, KrylovWorkspace& work, Array<float>& phi, bool factorise = true);

// BiCGSTAB with at most `iterations` steps, stopping when Σ|r| < 0.001·Σ|r̂0|. Returns the
// normalised residual at entry, sqrt(Σ wet·(r/D)² / n), for the equation's record. When a step
// size turns non-finite (a breakdown, as in still water) the current φ is returned.
float BICGSTAB_SOLVE(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
                     const Array<int>& idry, int iterations, KrylovWorkspace& work,
                     Array<float>& phi, bool factorise = true);

}  // namespace quenlo2d
