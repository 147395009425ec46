#include "numerics/point_iteration.hpp"

#include <omp.h>

#include <algorithm>
#include <cstdint>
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

// Whether every cell 1 … n has four faces, as on a structured grid: its sweeps then read the
// four face rows side by side, summed in the same face order as the general loop.
bool four_faces_everywhere(const EquationRows& e, int n) {
  return std::all_of(e.faces, e.faces + n, [](std::int8_t f) { return f == 4; });
}

// Cells first … last in order; neighbours outside that range come from `before` (their values
// at the start of the sweep), neighbours inside it from φ itself. A single block reads every
// neighbour from φ.
template <bool Relaxed, bool Whole, bool Four>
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
  const std::size_t ns = e.neighbor_stride, as = e.acoef_stride;
  const int *n1 = e.neighbor, *n2 = n1 + ns, *n3 = n2 + ns, *n4 = n3 + ns;
  const float *a1 = e.acoef, *a2 = a1 + as, *a3 = a2 + as, *a4 = a3 + as;
  for (int p = first; p <= last; ++p) {
    const auto at = static_cast<std::size_t>(p - 1);
    float g;
    if constexpr (Four) {
      g = e.su[at];
      g += a1[at] * value(n1[at]);
      g += a2[at] * value(n2[at]);
      g += a3[at] * value(n3[at]);
      g += a4[at] * value(n4[at]);
    } else {
      g = e.face_sum(p, e.su[at], value);
    }
    if constexpr (Relaxed) {
      x[at] = x[at] * w.keep + g * scaled[at];
    } else {
      x[at] = g * scaled[at];
    }
  }
}

template <bool Relaxed, bool Four>
void sweeps_with(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int count,
                 float omega, Array<float>& phi) {
  const int n = s.num_active_cells;
  const SweepWeights w = sweep_weights(n, diagonal, omega);
  const EquationRows view = rows_of(s, eq);
  const int threads = quenlo::worth_threading(n) ? omp_get_max_threads() : 1;
  if (threads <= 1) {
    // One block: every neighbour is read as it stands, a lexicographic sweep.
    for (int c = 0; c < count; ++c) {
      sweep_block<Relaxed, true, Four>(view, w, 1, n, phi.data(), phi);
    }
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
      sweep_block<Relaxed, false, Four>(view, w, first, last, before.data(), phi);
#pragma omp barrier
    }
  }
}

template <bool Relaxed>
void sweeps(const Stencil& s, const Equation& eq, const Array<float>& diagonal, int count,
            float omega, Array<float>& phi) {
  const int n = s.num_active_cells;
  if (count < 1 || n < 1) return;
  if (four_faces_everywhere(rows_of(s, eq), n)) {
    sweeps_with<Relaxed, true>(s, eq, diagonal, count, omega, phi);
  } else {
    sweeps_with<Relaxed, false>(s, eq, diagonal, count, omega, phi);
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
