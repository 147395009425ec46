/*
 * Turns characteristic diameters into class limits and class fractions for the cells of a grid.
 * The three fraction routines differ only in how they find a cell's spread, which they pass as a
 * small function to lognormal_layers. That helper has lognormal_fractions work out each active
 * cell once and copies the result into its layers. The tracer reader stands apart: it clears both
 * fraction arrays and writes class 1 alone.
 */
#include "sediment/grain_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "datasets/cell_datasets.hpp"
#include "sediment/physics/bed_material.hpp"

namespace quenlo2d {

namespace {

// The fractions of a log-normal bed around each active cell's median, the same in every layer.
template <typename Spread>
void lognormal_layers(const CellGrid& grid, const SizeClasses& classes,
                      const quenlo::Array<float>& d50, Spread sigma_of,
                      quenlo::Array3<float>& pbk) {
  // The class and layer counts come from pbk, so it must be sized before the call. Ghost cells are
  // not written here.
  const int nk = pbk.size2(), nl = pbk.size3();
  std::vector<float> f(static_cast<std::size_t>(nk));
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    lognormal_fractions(d50(i), sigma_of(i), classes.diameter.span(), classes.limits.span(), f);
    for (int j = 1; j <= nl; ++j)
      for (int k = 1; k <= nk; ++k) pbk(i, k, j) = f[static_cast<std::size_t>(k - 1)];
  }
}

// The stop of the tracer reader: the message, the prompt and one line of the keyboard.
[[noreturn]] void tracer_stop(const std::string& line) {
  quenlo::log::console("");
  quenlo::log::console(line);
  quenlo::log::diagnostic(line);
  quenlo::PRESS_RETURN_PROMPT("ERROR: See QUENLO_DIAG.txt");
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run(line);
}

}  // namespace

quenlo::Array<float> CLASS_LIMITS_FROM_D50_RANGE(const CellGrid& grid,
                                                 const quenlo::Array<float>& d50, float sigma_g,
                                                 int nsed) {
  // Both starting values give way to the first median between 0 and 1000 mm: medians of 0.2, 0.5
  // and 1.1 give lo = 0.2 and hi = 1.1.
  float lo = 1000.0f, hi = -1000.0f;
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    lo = std::min(lo, d50(i));
    hi = std::max(hi, d50(i));
  }
  // The logarithms of both ends are taken next, so neither may be zero or less.
  if (!(lo > 0.0f)) quenlo::fatal_error("ERROR: the D50 dataset holds a median of zero or less");
  return class_limits_from_d50_range(lo, hi, sigma_g, nsed);
}

void GRAIN_STATS_CELLS(const CellGrid& grid, const SizeClasses& classes,
                       const quenlo::Array<float>& d35, const quenlo::Array<float>& d50,
                       const quenlo::Array<float>& d90, quenlo::Array3<float>& pbk) {
  // A log-normal bed holds D90/D35 = sigma^(1.28 + 0.39) ≈ sigma^1.64.
  lognormal_layers(
      grid, classes, d50, [&](int i) { return std::pow(d90(i) / d35(i), 0.61f); }, pbk);
}

// D84/D16 covers two standard deviations and so equals sigma squared: 0.1 and 0.4 give sqrt(4) =
// 2.
void FRACTIONS_FROM_D50(const CellGrid& grid, const SizeClasses& classes,
                        const quenlo::Array<float>& d16, const quenlo::Array<float>& d50,
                        const quenlo::Array<float>& d84, quenlo::Array3<float>& pbk) {
  // D16 and D84 lie one standard deviation below and above the median in the logarithm.
  lognormal_layers(
      grid, classes, d50, [&](int i) { return std::sqrt(d84(i) / d16(i)); }, pbk);
}

// The function passed on ignores the cell number, so cells differ only through their median.
void GRAIN_STATS_CELLS_ALT(const CellGrid& grid, const SizeClasses& classes,
                           const quenlo::Array<float>& d50, float sigma_g,
                           quenlo::Array3<float>& pbk) {
  lognormal_layers(
      grid, classes, d50, [&](int) { return sigma_g; }, pbk);
}

void READ_TRACER_FRACTION_DATASET(const CellGrid& grid, const SedDataset& tracer,
                                  quenlo::Array3<float>& pbk, quenlo::Array2<float>& pbk1) {
  std::error_code error;
  // Tested apart from the read so that a missing file and a wrong dataset path give different
  // messages. The error_code form returns false on failure instead of throwing.
  if (!std::filesystem::is_regular_file(quenlo::to_path(tracer.file), error)) {
    tracer_stop("ERROR: Could not open file " + tracer.file);
  }
  quenlo::Array<float> values(grid.num_cells);
  if (READ_START_DATASET(grid, tracer.file, tracer.path, NullValues::fill, values) < 0) {
    tracer_stop("ERROR: Invalid dataset path " + tracer.path);
  }
  // Clearing waits until both possible stops are passed; cells the dataset does not reach then
  // hold 0.
  pbk.fill(0.0f);
  pbk1.fill(0.0f);
  // Only cells that the dataset reaches take its value.
  for (int n = 1; n <= grid.grid_file_cells; ++n) {
    const int c = grid.file_cell_index(n);
    if (c > 0) pbk(c, 1, 1) = values(c);
  }
  for (int i = 1; i <= grid.num_active_cells; ++i) pbk1(i, 1) = pbk(i, 1, 1);
}

}  // namespace quenlo2d
