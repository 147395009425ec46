#pragma once
// The salinity field at the start of a run: a constant, a dataset of the grid file, or a
// scatter set of measurements spread over the grid and smoothed with the measurements and the
// boundary salinities held.
#include <string>

#include "boundary/boundary_cards.hpp"
#include "boundary/boundary_series.hpp"
#include "salinity/salinity_step.hpp"

namespace quenlo2d {

// Where the start values and the boundary series come from.
struct SalinityInputs {
  const std::string& grid_file;     // holds the start dataset
  const std::string& params_file;   // holds the boundary series
  const std::string& scatter_file;  // the scatter set, resolved against the case folder
  const BoundaryCards& cards;
  const BoundarySeries& series;
};

// The boundary series, then the field by its kind of start, then the previous level. `eq` is
// scratch; `start_hours` is the run's start time.
void SAL_INIT(const SalinityContext& c, const SalinityInputs& in, double start_hours, Equation& eq,
              SalinityState& state);

// The scatter-set start: measurements located in their cells, an inverse-distance first guess,
// then a Laplace smoothing that holds the measurement cells, the boundary cells and the dry
// cells.
void SAL_IC_SCATTER(const SalinityContext& c, const std::string& scatter_file, double start_hours,
                    Equation& eq, SalinityState& state);

// Holds the fixed cells of the smoothing: dry cells at 0, string cells at the boundary
// salinity, measurement cells at their measurement.
void SAL_IC_MASK(const SalinityContext& c, Equation& eq, SalinityState& state);

}  // namespace quenlo2d
