#pragma once
// The set-up of a run once its cards are read and its grid arrays are at hand.

#include <functional>
#include <span>

#include "grid/cell_map.hpp"
#include "run/model.hpp"

namespace flowhs {

// Grid options from the cards and the derived switches.
GridOptions grid_options(const Settings& settings, const ModelValues& values);

// Cells, the flow state at rest and the per-cell forcing arrays.
void SET_UP_CELLS(Model& model, const GridArrays& grid);

// Wind curve, gridded wind and pressure, wave and radiation-stress records, and the records of
// the along-boundary setup, at the start time.
void INITIALIZE_STRESSES(Model& model);

// With OUTPUT_WAVEINFO, each radiation-stress record read goes to the solution file beside the
// velocities, stamped with its own time; otherwise nothing.
std::function<void(double, std::span<const float>)> rad_stress_output(const Model& model);

// What follows the boundary set-up: extrapolation lists, structures, the clock.
void SET_UP_AFTER_BOUNDARIES(Model& model);

}  // namespace flowhs
