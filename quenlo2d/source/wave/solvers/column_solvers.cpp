#include "wave/solvers/column_solvers.hpp"

#include <cmath>
#include <vector>

namespace quenlo::wave {

namespace {

constexpr float absent_coefficient = 1e-4f;  // coefficients smaller than this count as absent
constexpr float feeding_threshold = 1e-18f;  // unknowns at or below it do not feed neighbours
constexpr float partial_sum_reset = 100.0f;
constexpr float solution_cap = 5000.0f;

void write_back(int j0, int j1, int first_bin, int bins, ColumnSystem& system,
                Array2<float>& column_action) {
  int r = 1;
  for (int j = j0; j <= j1; ++j)
    for (int b = 1; b <= bins; ++b, ++r) {
      float& x = system.x(r);
      if (x > solution_cap) x = 0.0f;
      column_action(first_bin + b - 1, j) = x;
    }
}

// Diagonal estimate; returns the largest magnitude.
float start_vector(ColumnSystem& system) {
  float largest = 0.0f;
  for (int r = 1; r <= system.n; ++r) {
    const float a = system.coef(r, 1);
    system.x(r) = std::fabs(a) >= absent_coefficient ? system.rhs(r) / a : 0.0f;
    largest = std::max(largest, std::fabs(system.x(r)));
  }
  return largest;
}

bool anything_to_solve(ColumnSystem& system) {
  for (int r = 1; r <= system.n; ++r)
    if (system.x(r) > 1e-20f) return true;
  return false;
}

// Keeps, per row, the off-diagonal terms of slots 2 … 5 that count: a coefficient of at least
// 1e-4 naming another unknown of the system. Returns whether every diagonal is in slot 1.
bool pack_rows(ColumnSystem& system) {
  const int n = system.n;
  bool placed = true;
  for (int r = 1; r <= n; ++r) {
    const auto base = 4 * static_cast<std::size_t>(r - 1);
    int count = 0;
    if (std::fabs(system.coef(r, 1)) >= absent_coefficient) {
      if (system.index(r, 1) != r) placed = false;
      for (int slot = 2; slot <= 5; ++slot) {
        const float a = system.coef(r, slot);
        const int idx = system.index(r, slot);
        if (std::fabs(a) < absent_coefficient || idx == r || idx < 1 || idx > n) continue;
        system.packed_coef[base + static_cast<std::size_t>(count)] = a;
        system.packed_index[base + static_cast<std::size_t>(count)] = idx;
        ++count;
      }
    } else {
      count = -1;  // an absent diagonal: the row keeps its start value
    }
    system.packed_count[static_cast<std::size_t>(r - 1)] = count;
  }
  return placed;
}

// One Gauss–Seidel sweep over all rows in order, each new value used at once. Unknowns that are
// zero or negative do not feed their neighbours, and a partial sum past 100 restarts. Returns the
// largest relative change of the unknowns not tiny against the start vector's largest.
float relaxation_sweep(ColumnSystem& system, float start_largest) {
  const int n = system.n;
  const float counted = start_largest / 1000.0f;
  float measure = 0.0f;
  float* x = system.col_solution.data() - 1;
  const float* rhs = system.col_rhs.data() - 1;
  for (int r = 1; r <= n; ++r) {
    const int count = system.packed_count[static_cast<std::size_t>(r - 1)];
    if (count < 0) continue;
    const auto base = 4 * static_cast<std::size_t>(r - 1);
    float s = 0.0f;
    for (int t = 0; t < count; ++t) {
      const float neighbour = x[system.packed_index[base + static_cast<std::size_t>(t)]];
      if (neighbour <= feeding_threshold) continue;
      if (std::fabs(s) > partial_sum_reset) s = 0.0f;
      s += system.packed_coef[base + static_cast<std::size_t>(t)] * neighbour;
    }
    const float old = x[r];
    const float updated = (rhs[r] - s) / system.col_coef[5 * static_cast<std::size_t>(r - 1)];
    x[r] = updated;
    if (std::fabs(old) >= counted && old != 0.0f)
      measure = std::max(measure, std::fabs((updated - old) / old));
  }
  return measure;
}

// Solves a tridiagonal line: lower(l)·x(l−1) + diag(l)·x(l) + upper(l)·x(l+1) = rhs(l).
void solve_line(int count, const float* lower, const float* diag, const float* upper,
                const float* rhs, float* c_prime, float* d_prime, float* x) {
  float pivot = 1.0f / (diag[0] + 1e-10f);
  c_prime[0] = upper[0] * pivot;
  d_prime[0] = rhs[0] * pivot;
  for (int l = 1; l < count; ++l) {
    pivot = 1.0f / ((diag[l] + 1e-10f) - lower[l] * c_prime[l - 1]);
    c_prime[l] = upper[l] * pivot;
    d_prime[l] = (rhs[l] - lower[l] * d_prime[l - 1]) * pivot;
  }
  x[count - 1] = d_prime[count - 1];
  for (int l = count - 2; l >= 0; --l) x[l] = d_prime[l] - c_prime[l] * x[l + 1];
}

}  // namespace

SolverLimits solver_limits(float wave_cell_size) {
  if (wave_cell_size <= 0.5f) return {1e-6f, 10000, 5000};
  return {1e-3f, 1000, 500};
}

SolveReport GSM(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action) {
  SolveReport report;
  const float largest = start_vector(system);
  if (anything_to_solve(system)) {
    if (!pack_rows(system)) {
      report.status = SolveStatus::misplaced_diagonal;
      return report;
    }
    for (;;) {
      report.measure = relaxation_sweep(system, largest);
      ++report.sweeps;
      if (report.sweeps > limits.sweeps) {
        report.status = SolveStatus::not_converged;
        return report;
      }
      if (report.measure <= limits.tolerance) break;
    }
  }
  write_back(j0, j1, first_bin, bins, system, column_action);
  return report;
}

// The relaxation runs one sweep at a time on the calling thread: the wave model spends its threads
// on the frequencies of a column, which keeps the result the same on any thread count.
SolveReport GSR(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action) {
  SolveReport report;
  const float largest = start_vector(system);
  if (anything_to_solve(system)) {
    // A misplaced diagonal ends the solve after the first sweep.
    const bool placed = pack_rows(system);
    report.measure = 100.0f;
    while (report.measure > limits.tolerance) {
      if (report.sweeps >= limits.sweeps) {
        report.status = SolveStatus::not_converged;
        return report;
      }
      ++report.sweeps;
      report.measure = relaxation_sweep(system, largest);
      if (!placed) {
        report.status = SolveStatus::misplaced_diagonal;
        return report;
      }
    }
  }
  write_back(j0, j1, first_bin, bins, system, column_action);
  return report;
}

SolveReport ADI(int j0, int j1, int first_bin, int bins, const SolverLimits& limits,
                ColumnSystem& system, Array2<float>& column_action) {
  SolveReport report;
  const int rows = j1 - j0 + 1;
  const int n = system.n;
  const auto size = static_cast<std::size_t>(n);
  // Rows × bins layout with the off-diagonals negated into plain coefficients of the unknowns.
  std::vector<float> diag(size), below(size), above(size), left(size), right(size), rhs(size);
  std::vector<int> index_below(size), index_above(size);
  std::vector<float> x(size, 0.0f);
  bool any = false;
  for (int r = 1; r <= n; ++r) {
    const auto p = static_cast<std::size_t>(r - 1);
    diag[p] = system.coef(r, 1);
    below[p] = system.coef(r, 2);
    above[p] = system.coef(r, 3);
    left[p] = system.coef(r, 4);
    right[p] = system.coef(r, 5);
    rhs[p] = system.rhs(r);
    index_below[p] = system.index(r, 2);
    index_above[p] = system.index(r, 3);
    x[p] = diag[p] > 1e-4f ? rhs[p] / diag[p] : 0.0f;
    if (x[p] > 1e-20f) any = true;
  }
  auto coupled = [&](int idx, float a) {
    if (idx < 1 || idx > n || a == 0.0f) return 0.0f;
    return a * x[static_cast<std::size_t>(idx - 1)];
  };
  if (any) {
    const auto longest = static_cast<std::size_t>(std::max(rows, bins));
    std::vector<float> lo(longest), di(longest), up(longest), rh(longest), cp(longest), dp(longest),
        line(longest);
    // Row `row` and bin `b` (both from 0) of the system.
    auto at = [bins](int row, int b) {
      return static_cast<std::size_t>(row) * static_cast<std::size_t>(bins) +
             static_cast<std::size_t>(b);
    };
    bool converged = false;
    while (report.sweeps < limits.iterations) {
      ++report.sweeps;
      // Bin lines, row by row; rows below and above (or a reflected bin) at their current values.
      for (int row = 0; row < rows; ++row) {
        for (int b = 0; b < bins; ++b) {
          const auto p = at(row, b);
          const auto l = static_cast<std::size_t>(b);
          lo[l] = b > 0 ? left[p] : 0.0f;
          up[l] = b < bins - 1 ? right[p] : 0.0f;
          di[l] = diag[p];
          rh[l] = rhs[p] - coupled(index_below[p], below[p]) - coupled(index_above[p], above[p]);
        }
        solve_line(bins, lo.data(), di.data(), up.data(), rh.data(), cp.data(), dp.data(),
                   line.data());
        for (int b = 0; b < bins; ++b) x[at(row, b)] = line[static_cast<std::size_t>(b)];
      }
      // Row lines, bin by bin; neighbouring bins at the values just computed.
      float measure = 0.0f;
      for (int b = 0; b < bins; ++b) {
        for (int row = 0; row < rows; ++row) {
          const auto p = at(row, b);
          const auto l = static_cast<std::size_t>(row);
          const int r = static_cast<int>(p) + 1;
          const bool regular_below = index_below[p] == r - bins;
          const bool regular_above = index_above[p] == r + bins;
          lo[l] = row > 0 && regular_below ? below[p] : 0.0f;
          up[l] = row < rows - 1 && regular_above ? above[p] : 0.0f;
          di[l] = diag[p];
          float s = rhs[p];
          if (b > 0) s -= left[p] * x[p - 1];
          if (b < bins - 1) s -= right[p] * x[p + 1];
          // A reflection entry at an end row names another bin of the same row.
          if (!regular_below) s -= coupled(index_below[p], below[p]);
          if (!regular_above) s -= coupled(index_above[p], above[p]);
          rh[l] = s;
        }
        solve_line(rows, lo.data(), di.data(), up.data(), rh.data(), cp.data(), dp.data(),
                   line.data());
        for (int row = 0; row < rows; ++row) {
          const auto p = at(row, b);
          float value = line[static_cast<std::size_t>(row)];
          if (std::fabs(value) > solution_cap) value = 0.0f;
          measure = std::max(measure, std::fabs((value - x[p]) / (x[p] + 1e-20f)));
          x[p] = value;
        }
      }
      report.measure = measure;
      if (measure < limits.tolerance) {
        converged = true;
        break;
      }
    }
    if (!converged) {
      report.status = SolveStatus::not_converged;
      return report;
    }
  }
  for (int r = 1; r <= n; ++r) system.x(r) = x[static_cast<std::size_t>(r - 1)];
  write_back(j0, j1, first_bin, bins, system, column_action);
  return report;
}

}  // namespace quenlo::wave
