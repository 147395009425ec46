#pragma once
// The solver driver: forms the relaxed diagonal of an equation, records its normalised residual,
// hands the system to the chosen linear method and checks the result.

#include "numerics/krylov.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// How one equation is solved.
struct SolveControl {
  LinearSolver method = LinearSolver::gmres;
  float relaxation = 1.0f;     // α; the diagonal is aP/α and (1 − α)·D·φold joins su
  bool relaxed = true;         // false: D = aP and su unchanged (the salinity equation)
  bool over_relax = false;     // point iteration with ω = 1.8 (the pressure correction)
  int max_iterations = 0;      // sweeps, BiCGSTAB steps or GMRES restart cycles
  bool guard_runaway = false;  // also measure the residual after the solve (transport equations)
  float quiet_norm = 0.0f;     // a residual norm that counts as none (the equation's tolerance)
};

// A guarded solve has run away when its residual after the solve is not a number or exceeds
// `runaway_growth` times the largest of: its residual before the solve, `runaway_floor` times
// the largest |φ| of the active cells before it, and the equation's quiet norm. A convergent
// method lowers the residual of the system it solves; a rise of three orders of magnitude is
// divergence, not a slow solve. The two floors keep a start of rounding alone (a field that
// already solves its equation, or one of almost nothing) from making rounding look like growth.
inline constexpr float runaway_growth = 1.0e3f;
inline constexpr float runaway_floor = 1.0e-6f;

// What the pressure correction needs of a momentum solve, per active cell.
struct SimplecDiagonals {
  Array<float>* inverse_diagonal = nullptr;  // 1/(D + 1e-15)
  Array<float>* neighbor_ratio = nullptr;    // Σ acoef/(D + 1e-15)
};

struct SolveOutcome {
  float residual_norm = 0.0f;  // sqrt(Σ wet·(r/D)² / n) before the linear solve
  bool ok = true;              // false when φ or the norm came out non-finite
  int failed_cell = 0;         // the lowest-numbered active cell whose φ is not finite, or 0
  float start_norm = 0.0f;     // the norm before the linear solve
  float final_norm = 0.0f;     // the same norm after it (guarded solves only)
  bool runaway = false;        // a guarded solve whose residual rose as above; ok is then false
};

// Solves eq for φ over the active cells (ghost values are boundary values and stay). su
// receives the relaxation term. `work` must exist for the Krylov methods.
SolveOutcome SOLVER(const Stencil& stencil, const Array<int>& idry, const SolveControl& control,
                    Equation& eq, Array<float>& phi, KrylovWorkspace* work = nullptr,
                    const SimplecDiagonals& simplec = {});

// The part of a solve that follows the relaxed diagonal: records the normalised residual, runs the
// chosen method and checks φ; a guarded solve also checks that its residual did not run away.
// With `factorise` false the Krylov methods keep the factors already
// in `work`; with it true BiCGSTAB reports its own final norm in place of the starting one.
SolveOutcome solve_with_diagonal(const Stencil& stencil, const Array<int>& idry,
                                 const SolveControl& control, const Array<float>& diagonal,
                                 bool factorise, Equation& eq, Array<float>& phi,
                                 KrylovWorkspace* work);

}  // namespace quenlo2d
