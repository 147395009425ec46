#include "numerics/krylov.hpp"

#include <array>
#include <cmath>

namespace quenlo2d {

namespace {

constexpr float guard = 1e-15f;  // keeps denominators and square roots off zero
constexpr float relative_tolerance = 0.001f;
constexpr int restart_length = 3;

float dot(int n, const Array<float>& a, const Array<float>& b) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += static_cast<double>(a(i)) * static_cast<double>(b(i));
  return static_cast<float>(s);
}

float sum_abs(int n, const Array<float>& a) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += std::fabs(static_cast<double>(a(i)));
  return static_cast<float>(s);
}

// w = A·z = D·z − Σ acoef·z(nb); z is zero in the ghost cells.
void product(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
             const Array<float>& z, Array<float>& w) {
  for (int p = 1; p <= s.num_active_cells; ++p) {
    float sum = 0.0f;
    for (int k = 1; k <= s.faces(p); ++k) sum += eq.acoef(p, k) * z(s.neighbor(p, k));
    w(p) = diagonal(p) * z(p) - sum;
  }
}

}  // namespace

KrylovWorkspace make_krylov_workspace(const Stencil& stencil, int num_cells) {
  KrylovWorkspace w;
  const int n = stencil.num_active_cells;
  w.matrix = CSR_PATTERN(stencil);
  w.preconditioned = Array<float>(num_cells);
  w.r = w.r0 = w.p = w.v = w.t = Array<float>(n);
  w.basis.assign(restart_length + 1, Array<float>(n));
  return w;
}

void FACTORISE(const Stencil&, const Equation& eq, const Array<float>& diagonal, int fill_limit,
               KrylovWorkspace& work) {
  CSR_ASSEMBLE(eq, diagonal, work.matrix);
  ILUT_FACTOR(work.matrix, fill_limit, work.factors);
}

void equation_residual(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                       const Array<float>& phi, Array<float>& r) {
  for (int p = 1; p <= s.num_active_cells; ++p) r(p) = cell_residual(s, eq, diagonal, phi, p);
}

void GMRES_SOLVE(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int cycles,
                 KrylovWorkspace& w, Array<float>& phi, bool factorise) {
  const int n = s.num_active_cells;
  equation_residual(s, eq, diagonal, phi, w.r);
  bool exact = true;
  for (int i = 1; i <= n && exact; ++i) exact = w.r(i) == 0.0f;
  if (exact) return;  // nothing to correct: skip the factorisation too
  if (factorise) FACTORISE(s, eq, diagonal, gmres_fill_limit, w);
  w.preconditioned.fill(0.0f);
  Array<float>& z = w.preconditioned;
  auto& q = w.basis;
  float tolerance = 0.0f;
  for (int c = 1; c <= cycles; ++c) {
    if (c > 1) equation_residual(s, eq, diagonal, phi, w.r);
    const float beta = std::sqrt(dot(n, w.r, w.r) + guard);
    if (c == 1) tolerance = relative_tolerance * beta;
    const float scale = 1.0f / (beta + guard);
    for (int i = 1; i <= n; ++i) q[0](i) = w.r(i) * scale;
    std::array<std::array<float, restart_length + 1>, restart_length + 1> h{};  // h[row][col]
    std::array<float, restart_length + 1> g{}, cs{}, sn{}, y{};
    g[0] = beta;
    int m = 0;
    for (int j = 0; j < restart_length; ++j) {
      ILU_SOLVE(w.factors, q[static_cast<std::size_t>(j)], z);
      Array<float>& wv = q[static_cast<std::size_t>(j) + 1];
      product(s, eq, diagonal, z, wv);
      for (int i = 0; i <= j; ++i) {
        h[i][j] = dot(n, wv, q[static_cast<std::size_t>(i)]);
        for (int p = 1; p <= n; ++p) wv(p) -= h[i][j] * q[static_cast<std::size_t>(i)](p);
      }
      h[j + 1][j] = std::sqrt(dot(n, wv, wv) + guard);
      if (h[j + 1][j] != 0.0f) {
        const float inv = 1.0f / h[j + 1][j];
        for (int p = 1; p <= n; ++p) wv(p) *= inv;
      }
      for (int i = 0; i < j; ++i) {
        const float a = h[i][j], b = h[i + 1][j];
        h[i][j] = cs[i] * a + sn[i] * b;
        h[i + 1][j] = cs[i] * b - sn[i] * a;
      }
      float d = std::sqrt(h[j][j] * h[j][j] + h[j + 1][j] * h[j + 1][j]);
      if (d == 0.0f) d = guard;
      cs[j] = h[j][j] / d;
      sn[j] = h[j + 1][j] / d;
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
    for (int i = m - 2; i >= 0; --i) {
      float sum = g[i];
      for (int l = i + 1; l < m; ++l) sum -= h[i][l] * y[l];
      y[i] = sum / h[i][i];
    }
    Array<float>& t = w.t;
    t.fill(0.0f);
    for (int i = 0; i < m; ++i) {
      for (int p = 1; p <= n; ++p) t(p) += y[i] * q[static_cast<std::size_t>(i)](p);
    }
    ILU_SOLVE(w.factors, t, t);
    for (int p = 1; p <= n; ++p) phi(p) += t(p);
    if (std::fabs(g[m]) <= tolerance) return;
  }
}

float BICGSTAB_SOLVE(const Stencil& s, const Equation& eq, const Array<float>& diagonal,
                     const Array<int>& idry, int iterations, KrylovWorkspace& w, Array<float>& phi,
                     bool factorise) {
  const int n = s.num_active_cells;
  Array<float>&r = w.r, &r0 = w.r0, &p = w.p, &v = w.v, &t = w.t, &z = w.preconditioned;
  equation_residual(s, eq, diagonal, phi, r);
  double norm_sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const float q = r(i) / diagonal(i);
    norm_sum += static_cast<double>(static_cast<float>(idry(i)) * q * q);
  }
  const auto entry_norm = static_cast<float>(std::sqrt(norm_sum / std::max(1, n)));
  for (int i = 1; i <= n; ++i) r(i) += guard, r0(i) = r(i);
  const float reference = sum_abs(n, r0);
  if (factorise) FACTORISE(s, eq, diagonal, bicgstab_fill_limit, w);
  p.fill(0.0f), v.fill(0.0f), t.fill(0.0f), z.fill(0.0f);
  float rho_old = 1.0f, alpha = 1.0f, omega = 1.0f;
  for (int k = 1; k <= iterations; ++k) {
    const float rho = dot(n, r0, r);
    const float beta = (alpha * rho) / (rho_old * omega + guard);
    rho_old = rho;
    for (int i = 1; i <= n; ++i) p(i) = r(i) + beta * (p(i) - omega * v(i));
    ILU_SOLVE(w.factors, p, z);
    product(s, eq, diagonal, z, v);
    alpha = rho / dot(n, r0, v);
    if (!std::isfinite(alpha)) break;  // breakdown: keep the φ reached so far
    for (int i = 1; i <= n; ++i) phi(i) += alpha * z(i), r(i) -= alpha * v(i);
    ILU_SOLVE(w.factors, r, z);
    product(s, eq, diagonal, z, t);
    omega = dot(n, t, r) / (dot(n, t, t) + guard);
    for (int i = 1; i <= n; ++i) phi(i) += omega * z(i), r(i) -= omega * t(i);
    if (sum_abs(n, r) / reference < relative_tolerance) break;
  }
  return entry_norm;
}

}  // namespace quenlo2d
