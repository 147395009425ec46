#pragma once
// The per-step updates of the surface forcing: the wind curve, the gridded wind and pressure, the
// wave fields and the radiation-stress force, each brought to the clock from the records its
// set-up loaded. Stresses and forces are kinematic (per unit water density), m²/s².

#include <functional>
#include <span>

#include "forcing/wave_forcing.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/forcing_records.hpp"
#include "state/settings.hpp"

namespace flowhs {

// The wind curve's stress at t, interpolated between the records that bracket it and ramped, in
// every cell (ghosts too). Before the first record the first holds, after the last the last; a
// curve of one record is constant.
void UPDATE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle, double t_hours,
                       float ramp, WindCurveState& state, CellForcing& cell_forcing);

// The gridded wind at t: the snapshot pair moved on, interpolated in time and onto the cells, then
// ramped; cells outside the wind grid get no stress, ghosts copy their source cells.
void UPDATE_SPATIAL_WIND(const Cells& cells, double t_hours, float ramp, GriddedWeather& weather,
                         CellForcing& cell_forcing);

// The gridded pressure head at t (m of water), the pressure pair moved on first.
void UPDATE_PRESSURE(const Cells& cells, double t_hours, GriddedWeather& weather,
                     CellForcing& cell_forcing);

// Depth-limited wave height, its length and near-bed orbital velocity (linear theory, with the
// explicit length approximation of Hunt (1979) in the form L = L0·tanh((kh0)^¾)^⅔).
struct WaveAtCell {
  float height = 0.0f;   // m, after the depth limit and the ramp
  float length = 1.0f;   // m; 1 where there is no wave
  float orbital = 0.0f;  // m/s
};
WaveAtCell wave_at_cell(float height, float period, double total_depth, float ramp, double gravity);

// The wave fields at t: records moved on (read through `reader`), interpolated in time (the
// direction along the shorter arc, the breaking flag of the nearer record), the height limited to
// 0.78 of the total depth, height and dissipation ramped; length and orbital velocity follow.
void UPDATE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                  const Cells& cells, const FlowState& flow, double gravity, double t_hours,
                  float ramp, WaveRecords& records, CellWaves& waves);

// The radiation-stress force at t on the west and south faces, ramped, and tapered linearly in
// face depths below 0.35 m. `stress_output(time, grid_values)` receives each new record.
void UPDATE_RAD_STRESS(WaveDatasetReader& reader, const ForcingSettings& forcing,
                       const Cells& cells, const FlowState& flow, double t_hours, float ramp,
                       WaveRecords& records, CellForcing& cell_forcing,
                       const std::function<void(double, std::span<const float>)>& stress_output);

}  // namespace flowhs
