/*
 * Turns an assembled equation into a linear system, runs one of the iterative methods on it and
 * judges the φ that comes back. SOLVER builds the diagonal and adds the relaxation term to su,
 * then passes both to solve_with_diagonal, which can also be called directly with a ready
 * diagonal. Because su is changed in place, it must be assembled anew before SOLVER runs again
 * with relaxation.
 */
#include "numerics/solver.hpp"

#include <algorithm>
#include <cmath>

#include "common/error.hpp"
#include "common/parallel.hpp"
#include "numerics/point_iteration.hpp"

namespace quenlo2d {

namespace {

constexpr float guard = 1e-15f;

// sqrt(Σ wet·(r/D)² / n) at φ, r = su + Σ acoef·φnb − D·φ.
float normalised_residual(const EquationRows& rows, const Array<int>& idry,
                          const Array<float>& diagonal, const Array<float>& phi, int n) {
  const float* x = phi.data();
  const double sum = quenlo::ordered_sum(1, n, [&](int p) {
    const auto at = static_cast<std::size_t>(p - 1);
    const float r =
        rows.face_sum(p, rows.su[at], [x](int cell) { return x[cell - 1]; }) - diagonal(p) * x[at];
    const float q = r / diagonal(p);
    return static_cast<float>(idry(p)) * q * q;
  });
  return static_cast<float>(std::sqrt(sum / std::max(1, n)));
}

float largest_magnitude(const Array<float>& phi, int n) {
  float m = 0.0f;
  // A NaN fails the comparison inside std::max and is passed over, while an infinity is kept.
  for (int p = 1; p <= n; ++p) m = std::max(m, std::fabs(phi(p)));
  return m;
}

}  // namespace

SolveOutcome SOLVER(const Stencil& s, const Array<int>& idry, const SolveControl& c, Equation& eq,
                    Array<float>& phi, KrylovWorkspace* work, const SimplecDiagonals& simplec) {
  const int n = s.num_active_cells;
  const float inverse_alpha = c.relaxed ? 1.0f / c.relaxation : 1.0f;
  const float keep = c.relaxed ? 1.0f - c.relaxation : 0.0f;
  Array<float> diagonal(n);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) {
    float a = 0.0f;
    for (int k = 1; k <= s.faces(p); ++k) a += eq.acoef(p, k);
    // With α = 0.8, Σ acoef = 4 and sp = 0, D is 5 and su gains 0.2·5·φ = φ. Once φ stops
    // changing, the two additions cancel and the unrelaxed equation holds.
    diagonal(p) = (a - eq.sp(p)) * inverse_alpha;
    // The two output arrays go together: supplying the first requires the second as well.
    if (simplec.inverse_diagonal != nullptr) {
      (*simplec.inverse_diagonal)(p) = 1.0f / (diagonal(p) + guard);
      (*simplec.neighbor_ratio)(p) = a * (*simplec.inverse_diagonal)(p);
    }
    if (c.relaxed) eq.su(p) += keep * diagonal(p) * phi(p);
  }
  return solve_with_diagonal(s, idry, c, diagonal, true, eq, phi, work);
}

SolveOutcome solve_with_diagonal(const Stencil& s, const Array<int>& idry, const SolveControl& c,
                                 const Array<float>& diagonal, bool factorise, Equation& eq,
                                 Array<float>& phi, KrylovWorkspace* work) {
  const int n = s.num_active_cells;
  const EquationRows rows = rows_of(s, eq);
  SolveOutcome out;
  out.residual_norm = normalised_residual(rows, idry, diagonal, phi, n);
  out.start_norm = out.residual_norm;
  const float scale = c.guard_runaway ? largest_magnitude(phi, n) : 0.0f;

  switch (c.method) {
    case LinearSolver::gauss_seidel: GSITER2D(s, eq, diagonal, c.max_iterations, phi); break;
    case LinearSolver::gauss_seidel_sor:
      if (c.over_relax) {
        GSITER2D_SOR(s, eq, diagonal, c.max_iterations, phi);
      } else {
        GSITER2D(s, eq, diagonal, c.max_iterations, phi);
      }
      break;
    case LinearSolver::bicgstab: {
      if (work == nullptr) quenlo::fatal_error("ERROR: the BICGSTAB solver was not set up");
      const float final_norm =
          BICGSTAB_SOLVE(s, eq, diagonal, idry, c.max_iterations, *work, phi, factorise);
      // BICGSTAB_SOLVE returns the norm of its residual at entry, so residual_norm still describes
      // φ before the solve.
      if (factorise) out.residual_norm = final_norm;
      break;
    }
    case LinearSolver::gmres:
      if (work == nullptr) quenlo::fatal_error("ERROR: the GMRES solver was not set up");
      GMRES_SOLVE(s, eq, diagonal, c.max_iterations, *work, phi, factorise);
      break;
  }
  // A NaN or an infinity anywhere ruins the step; so does a norm that is not finite.
  for (int p = 1; p <= n; ++p) {
    if (!std::isfinite(phi(p))) {
      out.failed_cell = p;
      out.ok = false;
      break;
    }
  }
  if (!std::isfinite(out.residual_norm)) out.ok = false;
  if (c.guard_runaway && out.ok) {
    out.final_norm = normalised_residual(rows, idry, diagonal, phi, n);
    // With start_norm = 1e-9, a largest |φ| of 2 and no quiet norm, start is 2e-6 and the limit
    // below is 2e-3. The last term keeps start positive when the others are all zero.
    const float start = std::max({out.start_norm, runaway_floor * scale, c.quiet_norm, 1.0e-30f});
    // Negating `<=` makes a NaN norm count as a runaway, which a plain `>` would miss.
    out.runaway = !(out.final_norm <= runaway_growth * start);
    if (out.runaway) out.ok = false;
  }
  return out;
}

}  // namespace quenlo2d
