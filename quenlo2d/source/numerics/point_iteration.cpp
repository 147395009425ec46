#include "numerics/point_iteration.hpp"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "common/parallel.hpp"

namespace quenlo2d {

namespace {

// ω/D and 1 − ω per cell, so that the update is one multiply-add; plain Gauss–Seidel is ω = 1.
struct SweepWeights {
  Array<float> scaled_inverse;  // ω/D
  float keep = 0.0f;            // 1 − ω
};

SweepWeights sweep_weights(int n, const Array<float>& diagonal, float omega) {
  SweepWeights w{Array<float>(n), 1.0f - omega};
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) w.scaled_inverse(p) = omega / diagonal(p);
  return w;
}

// Cells first … last in order; neighbours outside that range come from `before` (their values
// at the start of the sweep), neighbours inside it from φ itself. A single block reads every
// neighbour from φ.
template <bool Relaxed, bool Whole>
void sweep_block(const EquationRows& e, const SweepWeights& w, int first, int last,
                 const float* before, Array<float>& phi) {
  float* x = phi.data();
  const float* scaled = w.scaled_inverse.data();
  auto value = [&](int nb) {
    if constexpr (Whole) {
      return x[nb - 1];
    } else {
      return (nb >= first && nb <= last) ? x[nb - 1] : before[nb - 1];
    }
  };
  for (int p = first; p <= last; ++p) {
    const auto at = static_cast<std::size_t>(p - 1);
    const float g = e.face_sum(p, e.su[at], value);
    if constexpr (Relaxed) {
      x[at] = x[at] * w.keep + g * scaled[at];
    } else {
      x[at] = g * scaled[at];
    }
  }
}

template <bool Relaxed>
void sweeps(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int count,
            float omega, Array<float>& phi) {
  const int n = s.num_active_cells;
  if (count < 1 || n < 1) return;
  const SweepWeights w = sweep_weights(n, diagonal, omega);
  const EquationRows view = rows_of(s, eq);
  const int threads = quenlo::worth_threading(n) ? omp_get_max_threads() : 1;
  if (threads <= 1) {
    // One block: every neighbour is read as it stands, a lexicographic sweep.
    for (int c = 0; c < count; ++c) sweep_block<Relaxed, true>(view, w, 1, n, phi.data(), phi);
    return;
  }
  // One team for all sweeps: each thread refreshes its own block of `before`, and the barrier
  // makes every block's start values visible before anyone sweeps.
  std::vector<float> before(phi.data(), phi.data() + phi.size());
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    const int team = omp_get_num_threads();
    const int first = 1 + static_cast<int>(static_cast<long>(n) * t / team);
    const int last = static_cast<int>(static_cast<long>(n) * (t + 1) / team);
    for (int c = 0; c < count; ++c) {
      if (c > 0) std::copy(phi.data() + first - 1, phi.data() + last, before.begin() + first - 1);
#pragma omp barrier
      sweep_block<Relaxed, false>(view, w, first, last, before.data(), phi);
#pragma omp barrier
    }
  }
}

}  // namespace

void GSITER2D(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal, int count,
              Array<float>& phi) {
  sweeps<false>(stencil, eq, diagonal, count, 1.0f, phi);
}

void GSITER2D_SOR(const Stencil& stencil, const Equation& eq, const Array<float>& diagonal,
                  int count, Array<float>& phi) {
  sweeps<true>(stencil, eq, diagonal, count, sor_factor, phi);
}

}  // namespace quenlo2d
