/*
 * Improves φ in place by solving for a correction to it: both methods form the residual of the
 * present φ, build a correction from preconditioned vectors and add it to the active cells.
 * FACTORISE fills the matrix and factors held in the workspace, and ILU_SOLVE applies them inside
 * each iteration. A call with `factorise` false therefore relies on factors left by an earlier
 * call for the same matrix. Work vectors sit in that workspace too, so concurrent solves need
 * separate ones.
 */
#include "numerics/krylov.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/parallel.hpp"

namespace quenlo2d {

namespace {

constexpr float guard = 1e-15f;  // keeps denominators and square roots off zero
constexpr float relative_tolerance = 0.001f;
constexpr int restart_length = 3;

// Sums over the active cells in fixed blocks (the same bits on any number of threads); the term
// of cell p may also write entries of cell p.
template <class F>
float cell_sum(int n, F term) {
  return static_cast<float>(quenlo::ordered_sum(1, n, term));
}

double product_term(float a, float b) { return static_cast<double>(a) * static_cast<double>(b); }

// Runs body(p) for every active cell, threaded.
template <class F>
void for_cells(int n, F body) {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) body(p);
}

// (A·z)(p) = D·z(p) − Σ acoef·z(nb); z is zero in the ghost cells.
float product_at(const EquationRows& e, const float* diagonal, const float* z, int p) {
  // Cells count from 1 but raw arrays from 0, hence c − 1. A neighbour may be a ghost, so z must
  // be long enough for ghost numbers, not just for the active cells.
  const float sum = e.face_sum(p, 0.0f, [z](int c) { return z[c - 1]; });
  return diagonal[p - 1] * z[p - 1] - sum;
}

// su − D·φ + Σ acoef·φnb at cell p.
float residual_at(const EquationRows& e, const float* diagonal, const float* phi, int p) {
  const auto at = static_cast<std::size_t>(p - 1);
  return e.face_sum(p, e.su[at], [phi](int c) { return phi[c - 1]; }) - diagonal[at] * phi[at];
}

void ensure(Array<float>& a, int size) {
  if (a.size() != size) a = Array<float>(size);
}

}  // namespace

KrylovWorkspace make_krylov_workspace(const Stencil& stencil, int num_cells) {
  KrylovWorkspace w;
  w.matrix = CSR_PATTERN(stencil);
  w.num_cells = num_cells;
  return w;
}

void FACTORISE(const Stencil&, const Equation& eq, const Array<float>& diagonal, int fill_limit,
               KrylovWorkspace& work) {
  // Assembly comes first because the factors are judged against the refreshed matrix. They are
  // kept only when no change is reported and they fit this fill limit, since each method passes
  // its own.
  const bool changed = CSR_ASSEMBLE(eq, diagonal, work.matrix);
  if (changed || !factors_fit(work.factors, work.matrix, fill_limit)) {
    ILUT_FACTOR(work.matrix, fill_limit, work.factors);
  }
}

void equation_residual(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                       const Array<float>& phi, Array<float>& r) {
  const EquationRows e = rows_of(s, eq);
  for_cells(s.num_active_cells,
            [&](int p) { r(p) = residual_at(e, diagonal.data(), phi.data(), p); });
}

void GMRES_SOLVE(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int cycles,
                 KrylovWorkspace& w, Array<float>& phi, bool factorise) {
  const int n = s.num_active_cells;
  if (w.basis.size() != restart_length + 1) {
    w.basis.assign(restart_length + 1, Array<float>(n));
    w.preconditioned_basis.assign(restart_length, Array<float>(std::max(n, w.num_cells)));
  }
  auto& q = w.basis;
  auto& z = w.preconditioned_basis;
  const EquationRows e = rows_of(s, eq);
  const float* d = diagonal.data();
  // The residual goes straight into q1, which is scaled once β is known.
  auto residual_into_q1 = [&] {
    return quenlo::ordered_sum(1, n, [&](int p) {
      const float r = residual_at(e, d, phi.data(), p);
      q[0](p) = r;
      return product_term(r, r);
    });
  };
  double squares = residual_into_q1();
  if (squares == 0.0) return;  // nothing to correct: skip the factorisation too
  if (factorise) FACTORISE(s, eq, diagonal, gmres_fill_limit, w);
  float tolerance = 0.0f;
  for (int c = 1; c <= cycles; ++c) {
    if (c > 1) squares = residual_into_q1();
    const float beta = std::sqrt(static_cast<float>(squares) + guard);
    // The target is fixed in the first cycle, so restarts do not tighten it: with squares = 4, β =
    // 2 and the tolerance stays 0.002.
    if (c == 1) tolerance = relative_tolerance * beta;
    const float scale = 1.0f / (beta + guard);
    for_cells(n, [&](int p) { q[0](p) *= scale; });
    std::array<std::array<float, restart_length + 1>, restart_length + 1> h{};  // h[row][col]
    std::array<float, restart_length + 1> g{}, cs{}, sn{}, y{};
    g[0] = beta;
    int m = 0;
    for (int j = 0; j < restart_length; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      ILU_SOLVE(w.factors, q[jj], z[jj]);
      Array<float>& wv = q[jj + 1];
      // w = A·z fused with its product with q1; each Gram–Schmidt pass then removes one basis
      // vector and forms the product with the next (or with w itself after the last).
      const float* zj = z[jj].data();
      // For j = 1 this gives h[0][1]; pass i = 0 removes q[0] and yields h[1][1], and pass i = 1
      // removes q[1] and yields the squared norm.
      h[0][jj] = cell_sum(n, [&](int p) {
        wv(p) = product_at(e, d, zj, p);
        return product_term(wv(p), q[0](p));
      });
      float norm_squared = 0.0f;
      for (int i = 0; i <= j; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const float hij = h[ii][jj];
        const Array<float>& qi = q[ii];
        const Array<float>& next = i < j ? q[ii + 1] : wv;
        const float sum = cell_sum(n, [&](int p) {
          wv(p) -= hij * qi(p);
          return product_term(wv(p), next(p));
        });
        if (i < j) {
          h[ii + 1][jj] = sum;
        } else {
          norm_squared = sum;
        }
      }
      h[jj + 1][jj] = std::sqrt(norm_squared + guard);
      if (h[jj + 1][jj] != 0.0f) {
        const float inv = 1.0f / h[jj + 1][jj];
        for_cells(n, [&](int p) { wv(p) *= inv; });
      }
      for (int i = 0; i < j; ++i) {
        const float a = h[i][j], b = h[i + 1][j];
        h[i][j] = cs[i] * a + sn[i] * b;
        h[i + 1][j] = cs[i] * b - sn[i] * a;
      }
      float rotation = std::sqrt(h[j][j] * h[j][j] + h[j + 1][j] * h[j + 1][j]);
      if (rotation == 0.0f) rotation = guard;
      cs[j] = h[j][j] / rotation;
      sn[j] = h[j + 1][j] / rotation;
      // This needs the unrotated g[j], which is scaled by cs[j] only further down. With g[0] = 2
      // and a first column (3, 4), rotation is 5, cs 0.6, sn 0.8, g[1] = −1.6 and h[0][0] becomes
      // 5; if the loop ends here, y[0] = 0.6·2/5 = 0.24. |g[j + 1]| estimates the residual norm
      // that is left.
      g[j + 1] = -sn[j] * g[j];
      h[j][j] = cs[j] * h[j][j] + sn[j] * h[j + 1][j];
      m = j + 1;
      if (j + 1 < restart_length && std::fabs(g[j + 1]) > tolerance) {
        g[j] = cs[j] * g[j];
        continue;
      }
      y[j] = cs[j] * g[j] / h[j][j];
      break;
    }
    // y[m − 1] is already set, so back substitution starts one row higher. It reads only the upper
    // triangle, as the entries below the diagonal are not cleared.
    for (int i = m - 2; i >= 0; --i) {
      float sum = g[i];
      for (int l = i + 1; l < m; ++l) sum -= h[i][l] * y[l];
      y[i] = sum / h[i][i];
    }
    // φ += M⁻¹·Σ y·q, formed as Σ y·M⁻¹q from the preconditioned basis.
    for_cells(n, [&](int p) {
      float t = 0.0f;
      for (int i = 0; i < m; ++i)
        t += y[static_cast<std::size_t>(i)] * z[static_cast<std::size_t>(i)](p);
      phi(p) += t;
    });
    if (std::fabs(g[m]) <= tolerance) return;
  }
}

float BICGSTAB_SOLVE(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                     const Array<int>& idry, int iterations, KrylovWorkspace& w, Array<float>& phi,
                     bool factorise) {
  const int n = s.num_active_cells;
  if (w.r.size() != n) {
    for (Array<float>* a : {&w.r, &w.r0, &w.p, &w.v, &w.t}) ensure(*a, n);
    ensure(w.preconditioned, std::max(n, w.num_cells));
  }
  Array<float>&r = w.r, &r0 = w.r0, &p = w.p, &v = w.v, &t = w.t, &z = w.preconditioned;
  const EquationRows e = rows_of(s, eq);
  const float* d = diagonal.data();
  // r is stored for every active cell, but idry weights the norm, so a cell with idry = 0 adds
  // nothing to it.
  const double norm_sum = quenlo::ordered_sum(1, n, [&](int i) {
    r(i) = residual_at(e, d, phi.data(), i);
    const float q = r(i) / diagonal(i);
    return static_cast<double>(static_cast<float>(idry(i)) * q * q);
  });
  const auto entry_norm = static_cast<float>(std::sqrt(norm_sum / std::max(1, n)));
  // The small shift keeps the reference sum off zero when φ already solves the equation. r0 is set
  // here and stays fixed through the iteration.
  const float reference = cell_sum(n, [&](int i) {
    r(i) += guard;
    r0(i) = r(i);
    return std::fabs(static_cast<double>(r0(i)));
  });
  if (factorise) FACTORISE(s, eq, diagonal, bicgstab_fill_limit, w);
  // With p and v zero, the first pass gives p = r for any finite β.
  for_cells(n, [&](int i) { p(i) = v(i) = t(i) = z(i) = 0.0f; });
  float rho_old = 1.0f, alpha = 1.0f, omega = 1.0f;
  for (int k = 1; k <= iterations; ++k) {
    const float rho = cell_sum(n, [&](int i) { return product_term(r0(i), r(i)); });
    // β needs ρ, α and ω of the previous step, so it is formed before rho_old and α are replaced.
    const float beta = (alpha * rho) / (rho_old * omega + guard);
    rho_old = rho;
    for_cells(n, [&](int i) { p(i) = r(i) + beta * (p(i) - omega * v(i)); });
    ILU_SOLVE(w.factors, p, z);
    alpha = rho / cell_sum(n, [&](int i) {
              v(i) = product_at(e, d, z.data(), i);
              return product_term(r0(i), v(i));
            });
    if (!std::isfinite(alpha)) break;  // breakdown: keep the φ reached so far
    // φ takes the preconditioned direction z while r loses v = A·z, which keeps r in step with φ
    // without forming a new residual. This must come before z is overwritten with M⁻¹·r on the
    // next line.
    for_cells(n, [&](int i) { phi(i) += alpha * z(i), r(i) -= alpha * v(i); });
    ILU_SOLVE(w.factors, r, z);
    const float tr = cell_sum(n, [&](int i) {
      t(i) = product_at(e, d, z.data(), i);
      return product_term(t(i), r(i));
    });
    // This ω minimises the length of r − ω·t. The guard covers t = 0, where ω becomes 0 and the
    // second half of the step changes nothing.
    omega = tr / (cell_sum(n, [&](int i) { return product_term(t(i), t(i)); }) + guard);
    const float left = cell_sum(n, [&](int i) {
      phi(i) += omega * z(i), r(i) -= omega * t(i);
      return std::fabs(static_cast<double>(r(i)));
    });
    if (left / reference < relative_tolerance) break;
  }
  return entry_norm;
}

}  // namespace quenlo2d
