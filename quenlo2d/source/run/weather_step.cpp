/*
 * Runs the wind and air-pressure updates that the forcing switches turn on. WEATHER_INIT reads the
 * inputs once; each step then calls one function before the forces are summed, one after, and one
 * in every iteration. A hot start uses WEATHER_AT_RESTART to bring the fields to the restored
 * time.
 */
#include "run/weather_step.hpp"

#include "grid/allocate.hpp"
#include "state/constants.hpp"
#include "weather/atmospheric_forcing.hpp"
#include "weather/met_files.hpp"
#include "weather/pressure_gradient.hpp"
#include "weather/wind_cards.hpp"

namespace quenlo2d {

namespace {

WeatherContext context_of(const Model& m) {
  // Filled by position, so the order must follow the members of WeatherContext.
  return {m.wind,
          m.forcing_switches,
          m.grid,
          m.start_date,
          m.files.case_path,
          m.hydro.grid_angle,
          m.hydro.grid_origin_x,
          m.hydro.grid_origin_y};
}

}  // namespace

void WEATHER_INIT(Model& m) {
  const ForcingSwitches& s = m.forcing_switches;
  // Allocated before WIND_INIT, which is handed the same forcing arrays.
  ALLOC_FORCING_ARRAYS(m.grid.num_cells, s, m.forcing);
  if (s.wind_curve_on) {
    READ_WIND_CURVE_VEXA(m.files.params_file, m.wind, m.hydro.grid_angle, m.weather.wind_curve);
  }
  if (s.pressure_curve_on) {
    READ_PRESSURE_CURVE(m.wind.pressure_file, m.wind, m.hydro.water_density, m.hydro.grav,
                        m.weather.pressure_curve);
  }
  if (s.wind_field_on || s.pressure_field_on) {
    WIND_INIT(context_of(m), m.clock, m.weather, m.forcing);
  }
  WIND_PRINT(m.wind, s, m.weather);
}

void WEATHER_AT_RESTART(Model& m) {
  const ForcingSwitches& s = m.forcing_switches;
  if (s.wind_curve_on) WIND_CURVE_UPDATE(m.wind, m.clock, m.weather, m.forcing);
  if (s.wind_field_on) WIND_FIELD_UPDATE(context_of(m), m.clock, m.weather, m.forcing);
  if (s.pressure_field_on) {
    PRESSURE_FIELD_UPDATE(context_of(m), m.clock, m.weather, m.forcing);
    // The face gradients come from the pressure field, so they are renewed after each update of
    // it.
    GRADIENT_FACES(m.grid, m.boundaries, m.hydro.water_density, m.forcing);
  }
}

void WEATHER_BEFORE_FORCING_SUM(Model& m) {
  const ForcingSwitches& s = m.forcing_switches;
  if (s.wind_curve_on) WIND_CURVE_UPDATE(m.wind, m.clock, m.weather, m.forcing);
  if (s.wind_field_on) WIND_FIELD_UPDATE(context_of(m), m.clock, m.weather, m.forcing);
}

void WEATHER_AFTER_FORCING_SUM(Model& m) {
  const ForcingSwitches& s = m.forcing_switches;
  if (s.pressure_curve_on) {
    PRESSURE_CURVE_UPDATE(m.clock, m.weather, m.boundaries.wse_value);
  }
  if (!s.pressure_field_on) return;
  PRESSURE_FIELD_UPDATE(context_of(m), m.clock, m.weather, m.forcing);
  GRADIENT_FACES(m.grid, m.boundaries, m.hydro.water_density, m.forcing);
  // Keeps the summed forces as they stand before the iterations bring in the pressure gradient;
  // APPLY_PRESSURE_GRADIENT receives these copies through m.forcing. Taken any earlier, they would
  // miss part of the sum.
  m.forcing.saved_forcex = m.flow.forcex;
  m.forcing.saved_forcey = m.flow.forcey;
}

void WEATHER_ITERATION_FORCING(Model& m) {
  if (m.forcing_switches.pressure_field_on) APPLY_PRESSURE_GRADIENT(m.grid, m.forcing, m.flow);
}

}  // namespace quenlo2d
