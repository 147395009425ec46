#pragma once
// Two ways to find a cell's neighbours for the per-step loops: from the neighbour table, for any
// cell, or at fixed distances, inside the rows of the structured part of the grid. A row's loop
// then reads every array at unit stride, and the compiler can vectorise it. A kernel written for
// both gives the same numbers either way.

#include "common/parallel.hpp"
#include "state/cell_span.hpp"
#include "state/cells.hpp"

namespace flowhs {

// Neighbours as the table gives them.
class TableNeighbours {
 public:
  explicit TableNeighbours(const Cells& cells)
      : north_(cells.cell_neighbors, north),
        east_(cells.cell_neighbors, east),
        south_(cells.cell_neighbors, south),
        west_(cells.cell_neighbors, west) {}
  int north_of(int i) const { return north_(i); }
  int east_of(int i) const { return east_(i); }
  int south_of(int i) const { return south_(i); }
  int west_of(int i) const { return west_(i); }

 private:
  CellSpan<const int> north_, east_, south_, west_;
};

// Neighbours of a cell inside a structured row: along the row the next numbers, across it a
// fixed distance to the row above and to the row below.
class RowNeighbours {
 public:
  RowNeighbours(int north_step, int south_step)
      : north_step_(north_step), south_step_(south_step) {}
  int north_of(int i) const { return i + north_step_; }
  int east_of(int i) const { return i + 1; }
  int south_of(int i) const { return i - south_step_; }
  int west_of(int i) const { return i - 1; }

 private:
  int north_step_, south_step_;
};

// Calls `table(i)` for every active cell outside the structured rows, and
// `row(first, last, neighbours)` for every structured row, shared among the threads in a fixed
// partition. Each call must write only what belongs to its own cells.
template <class TableKernel, class RowKernel>
void over_active_cells(const Cells& cells, TableKernel table, RowKernel row) {
  const Array2<int>& rows = cells.structured_rows;
  const int count = rows.empty() ? 0 : rows.size1();
  const TableNeighbours neighbours(cells);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(cells.ncells))
  for (int r = 1; r <= count + 1; ++r) {
    const int gap_first = r == 1 ? 1 : rows(r - 1, 2) + 1;
    const int gap_last = r <= count ? rows(r, 1) - 1 : cells.ncells;
    for (int i = gap_first; i <= gap_last; ++i) table(i, neighbours);
    if (r <= count) row(rows(r, 1), rows(r, 2), RowNeighbours(rows(r, 3), rows(r, 4)));
  }
}

// The loop of one structured row. GCC compiles it twice, for the x86-64 base and for AVX2, and
// the program takes the one the processor can run; both give the same bits (Clang cannot yet
// clone a template so, and builds the base alone). The loop works on its own copy of the
// kernel, which no store of the loop can alter, so that the compiler keeps the kernel's views
// in registers.
template <class Kernel>
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::target_clones("avx2", "default")]]
#endif
void run_row(const Kernel& kernel, int first, int last, RowNeighbours nb) {
  const Kernel own = kernel;
#pragma omp simd
  for (int i = first; i <= last; ++i) own(i, nb);
}

// Calls `kernel(i, neighbours)` for every active cell, with `TableNeighbours` or
// `RowNeighbours`. The kernel must not branch on values of the cell (it chooses among values
// instead), so that a row's loop vectorises, and should hold its views by value.
template <class Kernel>
void for_each_active_cell(const Cells& cells, const Kernel& kernel) {
  over_active_cells(
      cells, [&kernel](int i, const TableNeighbours& nb) { kernel(i, nb); },
      [&kernel](int first, int last, const RowNeighbours& nb) {
        run_row(kernel, first, last, nb);
      });
}

// The same, with the neighbour table for every cell.
template <class Kernel>
void for_each_active_cell_by_table(const Cells& cells, const Kernel& kernel) {
  const TableNeighbours neighbours(cells);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) kernel(i, neighbours);
}

}  // namespace flowhs
