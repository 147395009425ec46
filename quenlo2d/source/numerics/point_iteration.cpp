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
  for (int p = 1; p <= n; ++p) w.scaled_inverse(p) = omega / diagonal(p);
  return w;
}

// Cells first … last in order; neighbours outside that range come from `before` (their values
// at the start of the sweep), neighbours inside it from φ itself. A single block reads every
// neighbour from φ.
template <bool Relaxed, bool Whole>
void sweep_block(const Stencil& s, const Equation& eq, const SweepWeights& w, int first, int last,
                 const float* before, Array<float>& phi) {
  for (int p = first; p <= last; ++p) {
    float g = eq.su(p);
    for (int k = 1; k <= s.faces(p); ++k) {
      const int nb = s.neighbor(p, k);
      float value;
      if constexpr (Whole) {
        value = phi(nb);
      } else {
        value = (nb >= first && nb <= last) ? phi(nb) : before[nb - 1];
      }
      g += eq.acoef(p, k) * value;
    }
    if constexpr (Relaxed) {
      phi(p) = phi(p) * w.keep + g * w.scaled_inverse(p);
    } else {
      phi(p) = g * w.scaled_inverse(p);
    }
  }
}

template <bool Relaxed>
void sweeps(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int count,
            float omega, Array<float>& phi) {
  const int n = s.num_active_cells;
  if (count < 1 || n < 1) return;
  const SweepWeights w = sweep_weights(n, diagonal, omega);
  const int threads = quenlo::worth_threading(n) ? omp_get_max_threads() : 1;
  if (threads <= 1) {
    // One block: every neighbour is read as it stands, a lexicographic sweep.
    for (int c = 0; c < count; ++c) sweep_block<Relaxed, true>(s, eq, w, 1, n, phi.data(), phi);
    return;
  }
  std::vector<float> before(phi.data(), phi.data() + phi.size());
  for (int c = 0; c < count; ++c) {
    std::copy(phi.data(), phi.data() + n, before.begin());
#pragma omp parallel num_threads(threads)
    {
      const int t = omp_get_thread_num();
      const int team = omp_get_num_threads();
      const int first = 1 + static_cast<int>(static_cast<long>(n) * t / team);
      const int last = static_cast<int>(static_cast<long>(n) * (t + 1) / team);
      sweep_block<Relaxed, false>(s, eq, w, first, last, before.data(), phi);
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
