#include "numerics/sparse.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "common/parallel.hpp"

namespace quenlo2d {

namespace {

constexpr float drop_tolerance = 0.001f;
constexpr float pivot_threshold = 0.5f;
constexpr float zero_pivot_fraction = 0.0001f;

struct Entry {
  int column;
  float value;
};

// Partial ordering by magnitude: afterwards entries before `cut` (1-based) are at least as large
// as entry `cut` and those after it at most as large (Hoare's selection, as in Saad's qsplit).
void quick_split(std::vector<Entry>& e, int m, int cut) {
  if (cut < 1 || cut > m) return;
  int first = 0, last = m - 1;
  const int c = cut - 1;
  for (;;) {
    const float key = std::fabs(e[static_cast<std::size_t>(first)].value);
    int mid = first;
    for (int j = first + 1; j <= last; ++j) {
      if (std::fabs(e[static_cast<std::size_t>(j)].value) > key) {
        ++mid;
        std::swap(e[static_cast<std::size_t>(mid)], e[static_cast<std::size_t>(j)]);
      }
    }
    std::swap(e[static_cast<std::size_t>(mid)], e[static_cast<std::size_t>(first)]);
    if (mid == c) return;
    if (mid > c) {
      last = mid - 1;
    } else {
      first = mid + 1;
    }
  }
}

}  // namespace

SparseMatrix CSR_PATTERN(const Stencil& s) {
  SparseMatrix m;
  m.n = s.num_active_cells;
  m.row_start.assign(static_cast<std::size_t>(m.n) + 1, 0);
  // Entries are at most one per face plus the diagonal: reserve that once, so that the pattern
  // never holds two copies of itself while it grows.
  std::size_t bound = 0;
  for (int i = 1; i <= m.n; ++i) bound += static_cast<std::size_t>(s.faces(i)) + 1;
  m.columns.reserve(bound);
  m.face.reserve(bound);
  std::vector<std::pair<int, int>> lower, upper;  // (neighbour, face)
  for (int i = 1; i <= m.n; ++i) {
    // Lower then upper neighbours, each ascending; insertion keeps the row short and sorted.
    lower.clear(), upper.clear();
    for (int k = 1; k <= s.faces(i); ++k) {
      const int nb = s.neighbor(i, k);
      if (nb < 1 || nb > m.n || nb == i) continue;
      auto& side = nb < i ? lower : upper;
      auto at = side.begin();
      while (at != side.end() && at->first < nb) ++at;
      if (at != side.end() && at->first == nb) continue;  // two faces to one cell: first wins
      side.insert(at, {nb, k});
    }
    auto add = [&m](int column, int face) {
      m.columns.push_back(column);
      m.face.push_back(static_cast<std::uint8_t>(face));
    };
    for (auto [nb, k] : lower) add(nb, k);
    add(i, 0);
    for (auto [nb, k] : upper) add(nb, k);
    m.row_start[static_cast<std::size_t>(i)] = static_cast<int>(m.columns.size());
  }
  m.values.assign(m.columns.size(), 0.0f);
  return m;
}

bool CSR_ASSEMBLE(const Equation& eq, const Array<float>& diagonal, SparseMatrix& m) {
  const int* row = m.row_start.data();
  const std::uint8_t* face = m.face.data();
  float* values = m.values.data();
  bool changed = false;
#pragma omp parallel for schedule(static) reduction(|| : changed) if (quenlo::worth_threading(m.n))
  for (int i = 1; i <= m.n; ++i) {
    for (int e = row[i - 1]; e < row[i]; ++e) {
      const float value = face[e] == 0 ? diagonal(i) : -eq.acoef(i, face[e]);
      changed =
          changed || std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(values[e]);
      values[e] = value;
    }
  }
  return changed;
}

void ILUT_FACTOR(SparseMatrix& m, int fill_limit, IluFactors& f) {
  const int n = m.n;
  f.n = n;
  f.fill_limit = fill_limit;
  f.inverse_diagonal.assign(static_cast<std::size_t>(n), 0.0);
  f.lower_start.assign(static_cast<std::size_t>(n) + 1, 0);
  f.upper_start.assign(static_cast<std::size_t>(n), 0);
  f.columns.clear();
  f.values.clear();
  // A row keeps at most fill_limit multipliers and fill_limit − 1 upper entries. With the tight
  // limit reserve that bound once, so that growing the factors never holds two copies of them.
  if (fill_limit <= gmres_fill_limit) {
    const auto bound = static_cast<std::size_t>(n) * static_cast<std::size_t>(2 * fill_limit - 1);
    f.columns.reserve(bound);
    f.values.reserve(bound);
  }
  f.built = false;
  f.pivoted = false;

  // perm[new position] = original column, inverse[original column] = new position (1-based);
  // both are the identity, and stay unallocated, until the first pivot.
  std::vector<int> perm, inverse;
  auto start_permutation = [&] {
    perm.resize(static_cast<std::size_t>(n) + 1);
    inverse.resize(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j)
      perm[static_cast<std::size_t>(j)] = inverse[static_cast<std::size_t>(j)] = j;
  };
  // Working row: its lower and upper entries (positions in the new numbering), the diagonal and
  // a map from column to slot (+l for lower slot l, −u for upper slot u, n+1 for the diagonal).
  std::vector<Entry> lower, upper, multipliers;
  std::vector<int> pending;  // lower columns not yet eliminated, as a min-heap
  std::vector<int> where(static_cast<std::size_t>(n) + 1, 0);
  constexpr int diagonal_mark = -0x7fffffff;
  // Until the first pivot both maps are the identity.
  auto position = [&](int c) { return f.pivoted ? inverse[static_cast<std::size_t>(c)] : c; };
  auto original = [&](int c) { return f.pivoted ? perm[static_cast<std::size_t>(c)] : c; };

  for (int ii = 1; ii <= n; ++ii) {
    const int begin = m.row_start[static_cast<std::size_t>(ii - 1)];
    const int end = m.row_start[static_cast<std::size_t>(ii)];
    float norm = 0.0f;
    for (int e = begin; e < end; ++e)
      norm += static_cast<float>(std::fabs(m.values[static_cast<std::size_t>(e)]));
    norm /= static_cast<float>(end - begin);

    lower.clear(), upper.clear(), multipliers.clear();
    float diag = 0.0f;
    where[static_cast<std::size_t>(ii)] = diagonal_mark;
    for (int e = begin; e < end; ++e) {
      const int col = position(m.columns[static_cast<std::size_t>(e)]);
      const auto value = static_cast<float>(m.values[static_cast<std::size_t>(e)]);
      if (col < ii) {
        lower.push_back({col, value});
        where[static_cast<std::size_t>(col)] = static_cast<int>(lower.size());
      } else if (col == ii) {
        diag = value;
      } else {
        upper.push_back({col, value});
        where[static_cast<std::size_t>(col)] = -static_cast<int>(upper.size());
      }
    }

    // Eliminate the lower entries in ascending column order; fill may add lower entries, always
    // to the right of the one being eliminated, so a min-heap of the pending columns yields them
    // in the same order as a search for the smallest.
    pending.clear();
    for (const Entry& e : lower) pending.push_back(e.column);
    std::make_heap(pending.begin(), pending.end(), std::greater<>());
    while (!pending.empty()) {
      std::pop_heap(pending.begin(), pending.end(), std::greater<>());
      const int jrow = pending.back();
      pending.pop_back();
      const float value =
          lower[static_cast<std::size_t>(where[static_cast<std::size_t>(jrow)] - 1)].value;
      where[static_cast<std::size_t>(jrow)] = 0;
      const auto fact = static_cast<float>(static_cast<double>(value) *
                                           f.inverse_diagonal[static_cast<std::size_t>(jrow - 1)]);
      if (std::fabs(fact) <= drop_tolerance) continue;
      for (int k = f.upper_start[static_cast<std::size_t>(jrow - 1)];
           k < f.lower_start[static_cast<std::size_t>(jrow)]; ++k) {
        const int col = position(f.columns[static_cast<std::size_t>(k)]);
        const float s = fact * static_cast<float>(f.values[static_cast<std::size_t>(k)]);
        int& slot = where[static_cast<std::size_t>(col)];
        if (col == ii) {
          diag -= s;
        } else if (col > ii) {
          if (slot == 0) {
            upper.push_back({col, -s});
            slot = -static_cast<int>(upper.size());
          } else {
            upper[static_cast<std::size_t>(-slot - 1)].value -= s;
          }
        } else if (slot == 0) {
          lower.push_back({col, -s});
          slot = static_cast<int>(lower.size());
          pending.push_back(col);
          std::push_heap(pending.begin(), pending.end(), std::greater<>());
        } else {
          lower[static_cast<std::size_t>(slot - 1)].value -= s;
        }
      }
      multipliers.push_back({jrow, fact});
    }
    for (const Entry& e : upper) where[static_cast<std::size_t>(e.column)] = 0;
    where[static_cast<std::size_t>(ii)] = 0;

    // L: the largest multipliers, at most fill_limit, stored with original column numbers.
    const int kept_lower = std::min(static_cast<int>(multipliers.size()), fill_limit);
    quick_split(multipliers, static_cast<int>(multipliers.size()), kept_lower);
    f.lower_start[static_cast<std::size_t>(ii - 1)] = static_cast<int>(f.columns.size());
    for (int k = 0; k < kept_lower; ++k) {
      f.columns.push_back(original(multipliers[static_cast<std::size_t>(k)].column));
      f.values.push_back(multipliers[static_cast<std::size_t>(k)].value);
    }
    f.upper_start[static_cast<std::size_t>(ii - 1)] = static_cast<int>(f.columns.size());

    // U: drop small entries relative to the row's mean magnitude, keep the largest.
    std::size_t m_kept = 0;
    for (const Entry& e : upper) {
      if (std::fabs(e.value) > drop_tolerance * norm) upper[m_kept++] = e;
    }
    upper.resize(m_kept);
    int kept_upper = static_cast<int>(m_kept);
    if (kept_upper + 1 > fill_limit) {
      quick_split(upper, kept_upper, fill_limit);
      kept_upper = fill_limit - 1;
    }

    // Pivot: a kept entry more than twice the diagonal in magnitude takes its place.
    int best = -1;
    float largest = std::fabs(diag);
    for (int k = 0; k < kept_upper; ++k) {
      const float a = std::fabs(upper[static_cast<std::size_t>(k)].value);
      if (a * pivot_threshold > std::fabs(diag) && a > largest) largest = a, best = k;
    }
    if (best >= 0) {
      Entry& e = upper[static_cast<std::size_t>(best)];
      // Position j now stands for the column that was the diagonal's, and the reverse.
      std::swap(diag, e.value);
      const int j = e.column;
      if (!f.pivoted) start_permutation();
      f.pivoted = true;
      std::swap(perm[static_cast<std::size_t>(ii)], perm[static_cast<std::size_t>(j)]);
      inverse[static_cast<std::size_t>(perm[static_cast<std::size_t>(ii)])] = ii;
      inverse[static_cast<std::size_t>(perm[static_cast<std::size_t>(j)])] = j;
    }
    for (int k = 0; k < kept_upper; ++k) {
      f.columns.push_back(original(upper[static_cast<std::size_t>(k)].column));
      f.values.push_back(upper[static_cast<std::size_t>(k)].value);
    }
    if (diag == 0.0f) diag = (zero_pivot_fraction + drop_tolerance) * norm;
    f.inverse_diagonal[static_cast<std::size_t>(ii - 1)] = 1.0 / static_cast<double>(diag);
    f.lower_start[static_cast<std::size_t>(ii)] = static_cast<int>(f.columns.size());
  }

  // Columns into the pivoted numbering, in the factors and in the matrix alike.
  if (f.pivoted) {
    for (int& c : f.columns) c = inverse[static_cast<std::size_t>(c)];
    for (int& c : m.columns) c = inverse[static_cast<std::size_t>(c)];
  }
  f.built = true;
}

void ILU_SOLVE(const IluFactors& f, const Array<float>& y, Array<float>& x) {
  const int n = f.n;
  const int* col = f.columns.data();
  const float* val = f.values.data();
  const int* lower = f.lower_start.data();
  const int* upper = f.upper_start.data();
  const double* inverse_diagonal = f.inverse_diagonal.data();
  const float* in = y.data();
  float* out = x.data();  // cell i at i − 1
  for (int i = 0; i < n; ++i) {
    double s = static_cast<double>(in[i]);
    for (int k = lower[i]; k < upper[i]; ++k) {
      s -= static_cast<double>(val[k]) * static_cast<double>(out[col[k] - 1]);
    }
    out[i] = static_cast<float>(s);
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = static_cast<double>(out[i]);
    for (int k = upper[i]; k < lower[i + 1]; ++k) {
      s -= static_cast<double>(val[k]) * static_cast<double>(out[col[k] - 1]);
    }
    out[i] = static_cast<float>(inverse_diagonal[i] * s);
  }
}

}  // namespace quenlo2d
