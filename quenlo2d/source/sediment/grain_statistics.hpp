#pragma once
// The bed's composition from characteristic diameters: class limits over the spread of the
// medians, and log-normal class fractions of every cell from its D35, D50 and D90, its D16, D50
// and D84, or its D50 and one spread for the whole bed; and the fraction of a tracer class read
// from a dataset. Diameters and limits are in millimetres while these run.
#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"

namespace quenlo2d {

// The nsed + 1 class limits from the finest and coarsest median of the active cells, for a bed
// of geometric spread `sigma_g`. A median of zero or less is an ERROR.
quenlo::Array<float> CLASS_LIMITS_FROM_D50_RANGE(const CellGrid& grid,
                                                 const quenlo::Array<float>& d50, float sigma_g,
                                                 int nsed);

// The classes of the bed: diameters (nsed) and limits (nsed + 1), mm.
struct SizeClasses {
  const quenlo::Array<float>& diameter;
  const quenlo::Array<float>& limits;
};

// Log-normal fractions of every active cell in every layer of `pbk` (cell, class, layer), each
// floored at 1e-20 and normalised, with the spread sigma = (D90/D35)^0.61 of the cell.
void GRAIN_STATS_CELLS(const CellGrid& grid, const SizeClasses& classes,
                       const quenlo::Array<float>& d35, const quenlo::Array<float>& d50,
                       const quenlo::Array<float>& d90, quenlo::Array3<float>& pbk);

// The same with the spread sigma = sqrt(D84/D16) of the cell.
void FRACTIONS_FROM_D50(const CellGrid& grid, const SizeClasses& classes,
                        const quenlo::Array<float>& d16, const quenlo::Array<float>& d50,
                        const quenlo::Array<float>& d84, quenlo::Array3<float>& pbk);

// The same with one spread `sigma_g` for every cell.
void GRAIN_STATS_CELLS_ALT(const CellGrid& grid, const SizeClasses& classes,
                           const quenlo::Array<float>& d50, float sigma_g,
                           quenlo::Array3<float>& pbk);

// The tracer's share of the bed from the first time step of the dataset: class 1 of the mixing
// layer of `pbk` and of `pbk1`, every other entry 0. A file or dataset that cannot be opened
// stops the run after the prompt, with the bed unchanged.
void READ_TRACER_FRACTION_DATASET(const CellGrid& grid, const SedDataset& tracer,
                                  quenlo::Array3<float>& pbk, quenlo::Array2<float>& pbk1);

}  // namespace quenlo2d
