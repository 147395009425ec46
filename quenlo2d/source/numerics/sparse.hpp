#pragma once
// The equation matrix in compressed rows and its threshold incomplete-LU factors with column
// pivoting (Saad 1994, "ILUT: a dual threshold incomplete LU factorization", and Saad 2003,
// Iterative Methods for Sparse Linear Systems, §10.4), the preconditioner of the Krylov solvers.
// The pattern is built once from the connectivity; values and factors are rebuilt per solve, so
// a caller that solves several right-hand sides with one matrix factorises once.

#include <cstdint>
#include <vector>

#include "numerics/equation.hpp"

namespace quenlo2d {

// Row i of the matrix: lower neighbours ascending, the diagonal, upper neighbours ascending.
// Faces towards ghost cells have no entry. Off-diagonals are −acoef, the diagonal is D.
struct SparseMatrix {
  int n = 0;
  std::vector<int> row_start;      // 0-based position of row i's first entry at row_start[i-1]
  std::vector<int> columns;        // cell number of each entry
  std::vector<std::uint8_t> face;  // face of the row's cell giving the entry, 0 on the diagonal
  std::vector<float> values;
};

// Incomplete factors: L (unit diagonal implied) and U with its diagonal stored inverted.
struct IluFactors {
  int n = 0;
  std::vector<double> inverse_diagonal;  // 1/U(i,i), index i − 1
  std::vector<int> lower_start;          // n + 1 entries: row i's L part from lower_start[i-1]
  std::vector<int> upper_start;          // row i's U part from upper_start[i-1] to lower_start[i]
  std::vector<int> columns;              // column of each stored entry
  std::vector<float> values;             // the factorisation works in single precision
  int fill_limit = 35;                   // entries kept per row in each of L and U
  bool built = false;                    // the factors of the matrix's present values
  bool pivoted = false;                  // a pivot renumbered the columns
};

// Fill limits of the two Krylov methods: GMRES keeps fewer entries than BiCGSTAB.
inline constexpr int gmres_fill_limit = 8;
inline constexpr int bicgstab_fill_limit = 35;

// The compressed-row pattern of the active cells' connectivity (once per run).
SparseMatrix CSR_PATTERN(const Stencil& stencil);

// Values of the current equation: −acoef off the diagonal, D on it. Returns false when every
// value is bit for bit the one already there.
bool CSR_ASSEMBLE(const Equation& eq, const Array<float>& diagonal, SparseMatrix& matrix);

// Whether `factors` already factorise `matrix` as it stands with this fill limit: built from its
// values, and without a pivot that renumbered its columns since.
inline bool factors_fit(const IluFactors& factors, const SparseMatrix& matrix, int fill_limit) {
  return factors.built && !factors.pivoted && factors.n == matrix.n &&
         factors.fill_limit == fill_limit;
}

// Threshold ILU with pivoting: drop tolerance 0.001, pivot threshold 0.5, at most `fill_limit`
// entries per row in L and in U. A zero pivot becomes 0.0011 times the row's mean magnitude.
// Pivoting renumbers the columns of `matrix` and of the factors together.
void ILUT_FACTOR(SparseMatrix& matrix, int fill_limit, IluFactors& factors);

// x = (LU)⁻¹·y over cells 1 … n; x may be y. Rows are summed in double and rounded once.
void ILU_SOLVE(const IluFactors& factors, const Array<float>& y, Array<float>& x);

}  // namespace quenlo2d
