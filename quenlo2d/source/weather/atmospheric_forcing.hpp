#pragma once
// The atmospheric forcing of the flow cells over time: wind stress, cell wind and atmospheric
// pressure from curves or from gridded snapshots, and the inverse-barometer level of a pressure
// curve on the water-level boundaries.
#include <string>
#include <vector>

#include "grid/cell_grid.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"
#include "weather/weather_state.hpp"
#include "weather/wind_settings.hpp"

namespace quenlo2d {

// The value of component `component` of a curve at time t (h): linear within the curve and
// beyond both ends along the first or last interval; a one-point curve is constant and an
// interval of zero length gives its later value. `interval` is the saved index to start from.
double curve_value(const WeatherCurve& curve, int component, double t, int& interval);

// The wind of a wind curve at time t without touching its saved index (for outputs).
struct Wind {
  float u = 0.0f, v = 0.0f;
};
Wind wind_curve_at(const WeatherCurve& curve, double t);

// What the gridded set-up needs of the run.
struct WeatherContext {
  const WindSettings& settings;
  const ForcingSwitches& switches;
  const CellGrid& grid;
  const StartDate& start;
  std::string case_path;                             // folder of the card file, with its separator
  float grid_angle = 0.0f;                           // degrees
  float grid_origin_x = 0.0f, grid_origin_y = 0.0f;  // m
};

// Opens the gridded files, builds the wind grid and the cell coefficients, reads the first
// snapshots and sets the cell fields for the start.
void WIND_INIT(const WeatherContext& context, const Clock& clock, WeatherState& w,
               AtmosphericForcing& forcing);

// Uniform stress of the wind curve, ramped, in every cell.
void WIND_CURVE_UPDATE(const WindSettings& settings, const Clock& clock, WeatherState& w,
                       AtmosphericForcing& forcing);
// Snapshots advanced to the model time, cell wind and stress from the gridded wind.
void WIND_FIELD_UPDATE(const WeatherContext& context, const Clock& clock, WeatherState& w,
                       AtmosphericForcing& forcing);
// Snapshots advanced (Oceanweather) and cell pressure from the gridded pressure.
void PRESSURE_FIELD_UPDATE(const WeatherContext& context, const Clock& clock, WeatherState& w,
                           AtmosphericForcing& forcing);
// Adds the pressure curve's level (m) to every water-level boundary value of the step.
void PRESSURE_CURVE_UPDATE(const Clock& clock, WeatherState& w, std::vector<float>& wse_value);

}  // namespace quenlo2d
