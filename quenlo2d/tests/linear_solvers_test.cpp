// The linear solvers on small diffusion problems whose exact answer a dense elimination gives.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "numerics/point_iteration.hpp"
#include "numerics/solver.hpp"
#include "numerics/transport_equation.hpp"

namespace quenlo2d {
namespace {

// An nx × ny block of active cells in row order with a ring of ghost cells; every face carries
// the coefficient `a`, plus a storage term, and the ghosts hold boundary values.
struct Problem {
  int nx, ny, n, num_cells;
  Array<std::int8_t> ncface;
  Array2<int> neighbor;
  Equation eq;
  Array<float> phi;
  Array<int> wet;
  Stencil stencil() const { return {n, &ncface, &neighbor}; }
};

Problem diffusion_problem(int nx, int ny, float storage = 0.1f) {
  Problem pr{nx, ny, nx * ny, 0, {}, {}, {}, {}, {}};
  int next_ghost = pr.n;
  pr.ncface = Array<std::int8_t>(pr.n + 2 * (nx + ny));
  pr.num_cells = pr.ncface.size();
  pr.neighbor = make_face_array<int>(pr.num_cells);
  pr.eq = make_equation(pr.num_cells);
  pr.phi = Array<float>(pr.num_cells);
  pr.wet = Array<int>(1, pr.num_cells, 1);
  auto id = [&](int i, int j) { return (j - 1) * nx + i; };
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) {
      const int c = id(i, j);
      const int across[4][2] = {{i, j + 1}, {i + 1, j}, {i, j - 1}, {i - 1, j}};
      pr.ncface(c) = 4;
      for (int k = 1; k <= 4; ++k) {
        const auto [a, b] = across[k - 1];
        const bool inside = a >= 1 && a <= nx && b >= 1 && b <= ny;
        pr.neighbor(c, k) = inside ? id(a, b) : ++next_ghost;
        pr.eq.acoef(c, k) = 1.0f + 0.1f * static_cast<float>((c * 7 + k) % 5);
        if (!inside) pr.phi(next_ghost) = 0.5f + 0.01f * static_cast<float>(next_ghost % 13);
      }
      pr.eq.sp(c) = -storage;
      pr.eq.su(c) = 0.2f * std::sin(static_cast<float>(c));
    }
  }
  return pr;
}

// The exact answer of D·φ − Σ acoef·φnb = su + Σ(ghost terms), by dense elimination.
std::vector<double> exact_solution(const Problem& pr, const Array<float>& diagonal) {
  const int n = pr.n;
  std::vector<double> a(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n));
  auto at = [&](int r, int c) -> double& {
    return a[static_cast<std::size_t>((r - 1) * n + c - 1)];
  };
  for (int p = 1; p <= n; ++p) {
    at(p, p) = diagonal(p);
    b[static_cast<std::size_t>(p - 1)] = pr.eq.su(p);
    for (int k = 1; k <= pr.ncface(p); ++k) {
      const int nb = pr.neighbor(p, k);
      if (nb <= n) {
        at(p, nb) -= pr.eq.acoef(p, k);
      } else {
        b[static_cast<std::size_t>(p - 1)] += pr.eq.acoef(p, k) * pr.phi(nb);
      }
    }
  }
  for (int c = 1; c <= n; ++c) {
    for (int r = c + 1; r <= n; ++r) {
      const double f = at(r, c) / at(c, c);
      for (int k = c; k <= n; ++k) at(r, k) -= f * at(c, k);
      b[static_cast<std::size_t>(r - 1)] -= f * b[static_cast<std::size_t>(c - 1)];
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int r = n; r >= 1; --r) {
    double s = b[static_cast<std::size_t>(r - 1)];
    for (int k = r + 1; k <= n; ++k) s -= at(r, k) * x[static_cast<std::size_t>(k - 1)];
    x[static_cast<std::size_t>(r - 1)] = s / at(r, r);
  }
  return x;
}

Array<float> unrelaxed_diagonal(const Problem& pr) {
  Array<float> d(pr.n);
  for (int p = 1; p <= pr.n; ++p) {
    for (int k = 1; k <= pr.ncface(p); ++k) d(p) += pr.eq.acoef(p, k);
    d(p) -= pr.eq.sp(p);
  }
  return d;
}

double largest_error(const Problem& pr, const std::vector<double>& exact) {
  double e = 0.0;
  for (int p = 1; p <= pr.n; ++p) {
    e = std::max(e, std::fabs(pr.phi(p) - exact[static_cast<std::size_t>(p - 1)]));
  }
  return e;
}

struct MethodCase {
  LinearSolver method;
  bool over_relax;
  int iterations;
  double tolerance;
};

class EveryMethod : public ::testing::TestWithParam<MethodCase> {};

// Each method, given enough work (repeated calls, as the outer iterations make), reaches the
// exact solution; ghosts keep their boundary values.
TEST_P(EveryMethod, ReachesTheExactSolution) {
  const MethodCase c = GetParam();
  Problem pr = diffusion_problem(9, 7);
  const std::vector<double> exact = exact_solution(pr, unrelaxed_diagonal(pr));
  const Array<float> ghosts = pr.phi;
  KrylovWorkspace work = make_krylov_workspace(pr.stencil(), pr.num_cells);
  const SolveControl control{c.method, 1.0f, true, c.over_relax, c.iterations};
  for (int call = 0; call < 20; ++call) {
    Equation eq = pr.eq;  // the driver adds its relaxation term to su
    const SolveOutcome out = SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi, &work);
    ASSERT_TRUE(out.ok);
  }
  EXPECT_LT(largest_error(pr, exact), c.tolerance);
  for (int g = pr.n + 1; g <= pr.num_cells; ++g) EXPECT_EQ(pr.phi(g), ghosts(g));
}

INSTANTIATE_TEST_SUITE_P(Solvers, EveryMethod,
                         ::testing::Values(MethodCase{LinearSolver::gauss_seidel, false, 80, 1e-5},
                                           MethodCase{LinearSolver::gauss_seidel_sor, true, 60,
                                                      1e-5},
                                           MethodCase{LinearSolver::bicgstab, false, 60, 1e-5},
                                           MethodCase{LinearSolver::gmres, false, 10, 1e-5}));

// Relaxation: the residual norm is measured on the relaxed equation before the solve, and the
// momentum solve leaves the diagonals the pressure correction needs.
TEST(Solver, RelaxesAndRecordsTheSimplecDiagonals) {
  Problem pr = diffusion_problem(4, 3);
  Array<float> inverse(pr.n), ratio(pr.n);
  const SolveControl control{LinearSolver::gauss_seidel, 0.8f, true, false, 0};
  Equation eq = pr.eq;
  const SolveOutcome out =
      SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi, nullptr, {&inverse, &ratio});
  const Array<float> aP = unrelaxed_diagonal(pr);
  double sum = 0.0;
  for (int p = 1; p <= pr.n; ++p) {
    const float d = aP(p) / 0.8f;
    EXPECT_FLOAT_EQ(inverse(p), 1.0f / d);
    EXPECT_FLOAT_EQ(ratio(p), (aP(p) + pr.eq.sp(p)) / d);
    float g = pr.eq.su(p);  // φ is 0 in the active cells, so the relaxation term adds nothing
    for (int k = 1; k <= 4; ++k) g += pr.eq.acoef(p, k) * pr.phi(pr.neighbor(p, k));
    sum += (g / d) * (g / d);
  }
  EXPECT_NEAR(out.residual_norm, std::sqrt(sum / pr.n), 1e-6);
  pr.wet.fill(0);  // dry cells count in n but add nothing
  eq = pr.eq;
  EXPECT_EQ(SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi).residual_norm, 0.0f);
}

// Zero work changes nothing, and still water (a zero system) stays still, without a NaN, in
// every method.
TEST(Solver, LeavesExactOrStillSystemsAlone) {
  for (LinearSolver m : {LinearSolver::gauss_seidel, LinearSolver::gauss_seidel_sor,
                         LinearSolver::bicgstab, LinearSolver::gmres}) {
    Problem pr = diffusion_problem(5, 4);
    KrylovWorkspace work = make_krylov_workspace(pr.stencil(), pr.num_cells);
    Equation eq = pr.eq;
    const Array<float> before = pr.phi;
    SOLVER(pr.stencil(), pr.wet, {m, 1.0f, true, true, 0}, eq, pr.phi, &work);
    EXPECT_EQ(pr.phi, before);

    Problem still = diffusion_problem(5, 4);
    still.phi.fill(0.0f), still.eq.su.fill(0.0f);
    eq = still.eq;
    const SolveOutcome out =
        SOLVER(still.stencil(), still.wet, {m, 0.8f, true, true, 10}, eq, still.phi, &work);
    EXPECT_TRUE(out.ok);
    for (int p = 1; p <= still.n; ++p) EXPECT_LT(std::fabs(still.phi(p)), 1e-12f);
  }
}

// A NaN or infinity in the result, or a zero diagonal, fails the solve at the lowest such cell.
TEST(Solver, NonFiniteResultsFail) {
  Problem pr = diffusion_problem(3, 3);
  Equation eq = pr.eq;
  eq.su(5) = INFINITY;
  SolveOutcome out =
      SOLVER(pr.stencil(), pr.wet, {LinearSolver::gauss_seidel, 1.0f, true, false, 1}, eq, pr.phi);
  EXPECT_FALSE(out.ok);
  EXPECT_GE(out.failed_cell, 1);
  EXPECT_LE(out.failed_cell, 5);
}

// A guarded solve fails when its residual runs away. Water carried against the sweep order
// down a chain of cells (each cell's only coefficient is its east neighbour's) is solved by
// every method, but the over-relaxed sweeps amplify the error on their way; a system already
// solved stays solved, whatever its rounding.
TEST(Solver, GuardedSolvesStopARunawayResidual) {
  auto against_the_sweeps = [] {
    Problem pr = diffusion_problem(40, 1);
    for (int p = 1; p <= pr.n; ++p) {
      for (int k = 1; k <= 4; ++k) pr.eq.acoef(p, k) = k == 2 ? 1.0f : 0.0f;
      pr.eq.sp(p) = -0.01f;
      pr.eq.su(p) = 0.0f;
    }
    return pr;
  };
  const struct {
    LinearSolver method;
    bool over_relax;
    int iterations;
    bool runaway;
  } cases[] = {{LinearSolver::gauss_seidel_sor, true, 15, true},
               {LinearSolver::gauss_seidel_sor, false, 15, false},
               {LinearSolver::gauss_seidel, false, 15, false},
               {LinearSolver::bicgstab, false, 5, false},
               {LinearSolver::gmres, false, 3, false}};
  for (const auto& c : cases) {
    Problem pr = against_the_sweeps();
    KrylovWorkspace work = make_krylov_workspace(pr.stencil(), pr.num_cells);
    SolveControl control{c.method, 1.0f, true, c.over_relax, c.iterations};
    control.guard_runaway = true;
    Equation eq = pr.eq;
    const SolveOutcome out = SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi, &work);
    EXPECT_EQ(out.runaway, c.runaway) << static_cast<int>(c.method) << out.final_norm;
    EXPECT_EQ(out.ok, !c.runaway) << static_cast<int>(c.method);
    if (c.runaway) {
      EXPECT_GT(out.final_norm, runaway_growth * out.start_norm);
    } else {
      EXPECT_LE(out.final_norm, out.start_norm);
    }

    // Solved already: the start is rounding alone, and so is the end.
    for (int call = 0; call < 30; ++call) {
      eq = pr.eq;
      control.over_relax = false;
      SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi, &work);
    }
    eq = pr.eq;
    EXPECT_TRUE(SOLVER(pr.stencil(), pr.wet, control, eq, pr.phi, &work).ok);
  }
}

// One sweep on one thread is the textbook lexicographic Gauss–Seidel; a cell whose
// neighbours are all ghosts is exact after one sweep; threaded sweeps repeat bit for bit.
TEST(PointIteration, SweepsInOrderAndRepeatOnThreads) {
  Problem pr = diffusion_problem(6, 5);
  const Array<float> d = unrelaxed_diagonal(pr);
  Array<float> expected = pr.phi;
  for (int p = 1; p <= pr.n; ++p) {
    float g = pr.eq.su(p);
    for (int k = 1; k <= 4; ++k) g += pr.eq.acoef(p, k) * expected(pr.neighbor(p, k));
    expected(p) = g * (1.0f / d(p));  // the sweep multiplies by a stored inverse
  }
  Array<float> phi = pr.phi;
  GSITER2D(pr.stencil(), pr.eq, d, 1, phi);
  EXPECT_EQ(phi, expected);

  Problem single = diffusion_problem(1, 1);
  const Array<float> ds = unrelaxed_diagonal(single);
  GSITER2D(single.stencil(), single.eq, ds, 1, single.phi);
  EXPECT_NEAR(single.phi(1), exact_solution(single, ds)[0], 1e-6);

  Problem big = diffusion_problem(90, 60);  // large enough to thread
  const Array<float> db = unrelaxed_diagonal(big);
  omp_set_num_threads(4);
  Array<float> first = big.phi, second = big.phi;
  GSITER2D_SOR(big.stencil(), big.eq, db, 5, first);
  GSITER2D_SOR(big.stencil(), big.eq, db, 5, second);
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_EQ(first, second);
}

// Incomplete LU of a one-dimensional chain has no fill to drop, so it is the exact inverse; an
// isolated cell's row holds 1/D alone.
TEST(IncompleteLu, IsExactWithoutFill) {
  Problem chain = diffusion_problem(12, 1);
  const Array<float> d = unrelaxed_diagonal(chain);
  SparseMatrix m = CSR_PATTERN(chain.stencil());
  CSR_ASSEMBLE(chain.eq, d, m);
  IluFactors f;
  ILUT_FACTOR(m, gmres_fill_limit, f);
  Array<float> y(chain.n), x(chain.n), back(chain.n);
  for (int i = 1; i <= chain.n; ++i) y(i) = static_cast<float>(i % 3) - 1.0f;
  ILU_SOLVE(f, y, x);
  for (int i = 1; i <= chain.n; ++i) {  // back = A·x
    back(i) = d(i) * x(i);
    for (int k = 1; k <= 4; ++k) {
      const int nb = chain.neighbor(i, k);
      if (nb <= chain.n) back(i) -= chain.eq.acoef(i, k) * x(nb);
    }
    EXPECT_NEAR(back(i), y(i), 1e-5);
  }
  Problem one = diffusion_problem(1, 1);
  const Array<float> d1 = unrelaxed_diagonal(one);
  SparseMatrix m1 = CSR_PATTERN(one.stencil());
  CSR_ASSEMBLE(one.eq, d1, m1);
  ILUT_FACTOR(m1, bicgstab_fill_limit, f);
  EXPECT_EQ(f.columns.size(), 0u);
  EXPECT_DOUBLE_EQ(f.inverse_diagonal[0], 1.0 / d1(1));
}

// A row whose off-diagonal outweighs twice its diagonal exchanges the two columns; the matrix
// and the factors are renumbered together, so the factors still invert the matrix as stored.
TEST(IncompleteLu, ExchangesColumnsForAWeakDiagonal) {
  SparseMatrix m;
  m.n = 3;
  m.row_start = {0, 2, 5, 7};
  m.columns = {1, 2, 1, 2, 3, 2, 3};  // per row: lower, diagonal, upper
  m.face = {0, 2, 4, 0, 2, 4, 0};
  m.values = {1.0f, 4.0f, 3.0f, 1.0f, 1.0f, 1.0f, 5.0f};
  const std::vector<int> before = m.columns;
  IluFactors f;
  ILUT_FACTOR(m, bicgstab_fill_limit, f);
  EXPECT_NE(m.columns, before);
  Array<float> y(3), x(3);
  y(1) = 1.0f, y(2) = -2.0f, y(3) = 0.5f;
  auto worst_residual = [&] {  // of the stored matrix times (LU)⁻¹·y
    ILU_SOLVE(f, y, x);
    double worst = 0.0;
    for (int i = 1; i <= 3; ++i) {
      double back = 0.0;
      for (int e = m.row_start[static_cast<std::size_t>(i - 1)];
           e < m.row_start[static_cast<std::size_t>(i)]; ++e) {
        back += static_cast<double>(m.values[static_cast<std::size_t>(e)]) *
                static_cast<double>(x(m.columns[static_cast<std::size_t>(e)]));
      }
      worst = std::max(worst, std::fabs(back - static_cast<double>(y(i))));
    }
    return worst;
  };
  EXPECT_LT(worst_residual(), 1e-5);
  // Factorising again starts from the numbering the exchange left.
  ILUT_FACTOR(m, bicgstab_fill_limit, f);
  EXPECT_LT(worst_residual(), 1e-5);
}

// The sediment and salinity solves keep as many entries per factor row as the flow's solves of
// the same method: 8 under GMRES, 35 under BiCGSTAB.
TEST(IncompleteLu, TransportFactorsFollowTheMethod) {
  Problem pr = diffusion_problem(6, 5);
  for (const auto& [method, fill] : {std::pair{LinearSolver::gmres, gmres_fill_limit},
                                     std::pair{LinearSolver::bicgstab, bicgstab_fill_limit}}) {
    HydroSettings hydro;
    hydro.matrix_solver = static_cast<int>(method);
    for (const EquationIndex index : {EquationIndex::sediment, EquationIndex::salinity}) {
      TransportSolve solve = transport_solve_for(hydro, static_cast<int>(index), pr.n, 0.0f);
      KrylovWorkspace work = make_krylov_workspace(pr.stencil(), pr.num_cells);
      TRANSPORT_FACTORISE(pr.stencil(), pr.eq, solve, &work);
      EXPECT_EQ(work.factors.fill_limit, fill) << static_cast<int>(method);
    }
  }
}

}  // namespace
}  // namespace quenlo2d
