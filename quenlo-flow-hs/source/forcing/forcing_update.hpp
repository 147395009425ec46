#pragma once
// The surface and wave forcing at the clock, once per step: the wind curve, gridded wind and
// pressure, the radiation-stress force and the wave fields. Stresses and forces are ramped after
// they are interpolated in time.

#include <cmath>

#include "forcing/wave_forcing.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/forcing_records.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Every cell gets the curve's stress at the clock, ramped.
void UPDATE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle, const Clock& clock,
                       WindCurveState& state, CellForcing& cell_forcing);

// Gridded wind onto the cells (ramped; zero outside the wind grid), and the pressure head.
void UPDATE_SPATIAL_WIND(const Cells& cells, const Clock& clock, GriddedWeather& weather,
                         CellForcing& cell_forcing);
void UPDATE_PRESSURE(const Cells& cells, const Clock& clock, GriddedWeather& weather,
                     CellForcing& cell_forcing);

// The radiation-stress force on the west and south faces, tapered where the face holds less
// than 0.35 m of water.
void UPDATE_RAD_STRESS(
    WaveDatasetReader& reader, const ForcingSettings& forcing, const Cells& cells,
    const FlowState& flow, const Clock& clock, WaveRecords& records, CellForcing& cell_forcing,
    const std::function<void(double, std::span<const float>)>& stress_output = {});

// Height (depth-limited, ramped), period, direction, dissipation and breaking at the clock, the
// wave length and the near-bed orbital velocity.
void UPDATE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                  double gravity, const Cells& cells, const FlowState& flow, const Clock& clock,
                  WaveRecords& records, CellWaves& waves);

// Linear wave length from the deep-water length L0 = g·T²/2π by the explicit approximation
// L = L0·tanh((2πh/L0)^¾)^⅔ (Fenton and McKee 1990).
inline double wave_length(double gravity, float period, double depth) {
  const double pi = 3.141592653589793;
  const float deep = static_cast<float>(0.5 * gravity * static_cast<double>(period * period) / pi);
  return static_cast<double>(deep) *
         std::pow(std::tanh(std::pow(2.0 * pi * depth / static_cast<double>(deep), 0.75)),
                  static_cast<double>(0.66667f));
}

}  // namespace flowhs
