#pragma once
// The wind and pressure forcing in the flow run: set-up at the flow initialisation, and the
// updates of each step around the sum of the momentum forcing.
#include "run/model.hpp"

namespace quenlo2d {

// Curves, gridded files and the cell fields for the start, then the forcing summary.
void WEATHER_INIT(Model& model);

// A hot start: the wind and pressure fields moved on to the restored model time.
void WEATHER_AT_RESTART(Model& model);

// Wind of the step: curve stress, then the gridded wind.
void WEATHER_BEFORE_FORCING_SUM(Model& model);

// After the forcing sum: the pressure curve's level on the water-level boundaries, the
// pressure field and its gradient, and the summed forcing kept for the outer iterations.
void WEATHER_AFTER_FORCING_SUM(Model& model);

// At the start of each outer iteration: the pressure-gradient force with the current depth.
void WEATHER_ITERATION_FORCING(Model& model);

}  // namespace quenlo2d
