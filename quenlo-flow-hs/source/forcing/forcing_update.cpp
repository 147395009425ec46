/*
 * Brings wind stress, air pressure, wave forces and wave properties on the cells to the current
 * model time. The time-dependent inputs are held as two records around the clock: an update first
 * moves that pair forward if needed, then interpolates between the two and, except for pressure,
 * scales the driving quantities by the clock's ramp. The results land in the cell forcing, which
 * the momentum step reads, and in the wave fields. The radiation stress and wave updates also use
 * the present water level, so the flow state must be current when they run.
 */
#include "forcing/forcing_update.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/log.hpp"
#include "forcing/gridded_weather.hpp"
#include "forcing/weather_grid.hpp"
#include "forcing/wind_drag.hpp"

namespace flowhs {

// Spreads one stress over the whole domain, ghosts included, so no ghost copy follows. The
// interpolation is between stresses, not wind speeds. Without records the cell forcing keeps what
// it held.
void UPDATE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle, const Clock& clock,
                       WindCurveState& state, CellForcing& cell_forcing) {
  const auto& times = forcing.wind_curve_times;
  const int n = static_cast<int>(times.size());
  if (n == 0) return;
  const double t = clock.model_time_hours;
  // Move on while the clock has reached the next record, never past the last interval.
  while (state.index < n - 1 &&
         t >= static_cast<double>(times[static_cast<std::size_t>(state.index)])) {
    // Records are numbered from 1 but `times` from 0, so times[index] is the end of interval
    // `index`. With times 0, 6, 12 and t = 7, a start from index 0 stops at 2, with t1 = 6 and t2
    // = 12.
    ++state.index;
    const WindStress a = wind_curve_record_stress(forcing, grid_angle, state.index);
    const WindStress b = wind_curve_record_stress(forcing, grid_angle, state.index + 1);
    state.stress_1x = a.x;
    state.stress_1y = a.y;
    state.stress_2x = b.x;
    state.stress_2y = b.y;
    state.t1 = times[static_cast<std::size_t>(state.index - 1)];
    state.t2 = times[static_cast<std::size_t>(state.index)];
  }
  // The clamp holds the last stress after the final record, and two records at the same time give
  // weight 0 instead of a division by zero.
  const float w =
      state.t2 > state.t1
          ? std::clamp(static_cast<float>((t - state.t1) / (state.t2 - state.t1)), 0.0f, 1.0f)
          : 0.0f;
  const float sx = (state.stress_1x + (state.stress_2x - state.stress_1x) * w) * clock.ramp;
  const float sy = (state.stress_1y + (state.stress_2y - state.stress_1y) * w) * clock.ramp;
  cell_forcing.wind_stress_x.fill(sx);
  cell_forcing.wind_stress_y.fill(sy);
}

namespace {

// Ghosts need values because the momentum step averages the wind of the two cells beside a face,
// and one of them may be a ghost. Call it only once the active cells are final.
void copy_to_ghosts(const Cells& cells, Array<float>& values) {
  for (int g = cells.ncells + 1; g <= cells.ncells_total; ++g)
    values(g) = values(cells.ghost_source_cell(g - cells.ncells));
}

}  // namespace

void UPDATE_SPATIAL_WIND(const Cells& cells, const Clock& clock, GriddedWeather& weather,
                         CellForcing& cell_forcing) {
  const double t = clock.model_time_hours;
  if (advance_snapshot_pair(weather.wind, t))
    quenlo::log::console("read in new wind field at time = " + std::to_string(t));
  snapshot_on_cells(weather.wind, 1, t, weather.wind_interp, cells.ncells, 0.0f,
                    cell_forcing.wind_stress_x);
  snapshot_on_cells(weather.wind, 2, t, weather.wind_interp, cells.ncells, 0.0f,
                    cell_forcing.wind_stress_y);
  // The ramp multiplies in place, so it relies on the fresh stresses written just above; the
  // ghosts are copied afterwards and thus receive ramped values.
  for (int c = 1; c <= cells.ncells; ++c) {
    cell_forcing.wind_stress_x(c) *= clock.ramp;
    cell_forcing.wind_stress_y(c) *= clock.ramp;
  }
  copy_to_ghosts(cells, cell_forcing.wind_stress_x);
  copy_to_ghosts(cells, cell_forcing.wind_stress_y);
}

void UPDATE_PRESSURE(const Cells& cells, const Clock& clock, GriddedWeather& weather,
                     CellForcing& cell_forcing) {
  const double t = clock.model_time_hours;
  if (advance_snapshot_pair(weather.pressure, t)) {
    quenlo::log::console("read in new pressure field at time = " + std::to_string(t));
    // The minimum belongs to the snapshots held, so it is renewed only when they change, and
    // before the heads are worked out from them.
    update_pressure_minimum(weather);
  }
  pressure_head_on_cells(weather, cells, t, cell_forcing.pressure_head);
}

void UPDATE_RAD_STRESS(WaveDatasetReader& reader, const ForcingSettings& forcing,
                       const Cells& cells, const FlowState& flow, const Clock& clock,
                       WaveRecords& records, CellForcing& cell_forcing,
                       const std::function<void(double, std::span<const float>)>& stress_output) {
  const double t = clock.model_time_hours;
  std::vector<float> grid_values(static_cast<std::size_t>(2 * cells.npos));
  advance_record_pair(
      records.rad_stress, t,
      [&] {
        // The later record becomes the earlier one, which frees column 2 for the next load.
        for (int c = 1; c <= cells.ncells; ++c) {
          records.rad_stress_x(c, 1) = records.rad_stress_x(c, 2);
          records.rad_stress_y(c, 1) = records.rad_stress_y(c, 2);
        }
      },
      [&](int column, int record) {
        load_rad_stress_record(reader, forcing, cells, record, column, records, grid_values);
        if (stress_output) stress_output(records.rad_stress.times(record), grid_values);
      });
  const float w = records.rad_stress.weight(t);
  constexpr float taper_depth = 0.35f;  // m; shallower faces feel the force in proportion
  auto h = [&](int c) { return cells.depth(c) + flow.eta(c); };
  for (int i = 1; i <= cells.ncells; ++i) {
    const float x1 = records.rad_stress_x(i, 1), x2 = records.rad_stress_x(i, 2);
    const float y1 = records.rad_stress_y(i, 1), y2 = records.rad_stress_y(i, 2);
    float fx = (x1 + (x2 - x1) * w) * clock.ramp;
    float fy = (y1 + (y2 - y1) * w) * clock.ramp;
    const float hx = static_cast<float>(0.5 * (h(i) + h(cells.neighbor(i, west))));
    const float hy = static_cast<float>(0.5 * (h(i) + h(cells.neighbor(i, south))));
    // The force changes the discharge, so its effect on velocity goes as force over depth. Scaling
    // by hx / 0.35 keeps that ratio from growing as the water thins: at 0.07 m a fifth of the
    // force remains, and at 0.35 m the factor reaches 1 without a jump.
    if (hx < taper_depth) fx = hx * fx / taper_depth;
    if (hy < taper_depth) fy = hy * fy / taper_depth;
    // The momentum step reads this force only at the face's own cell, not at the neighbour behind
    // it, so ghosts get none here.
    cell_forcing.wave_force(i, 1) = fx;
    cell_forcing.wave_force(i, 2) = fy;
  }
}

void UPDATE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                  double gravity, const Cells& cells, const FlowState& flow, const Clock& clock,
                  WaveRecords& records, CellWaves& waves) {
  const double t = clock.model_time_hours;
  advance_record_pair(
      records.waves, t,
      [&] {
        for (int c = 1; c <= cells.ncells; ++c) {
          records.height(c, 1) = records.height(c, 2);
          records.period(c, 1) = records.period(c, 2);
          records.direction(c, 1) = records.direction(c, 2);
          records.diss(c, 1) = records.diss(c, 2);
          records.breaking(c, 1) = records.breaking(c, 2);
        }
      },
      [&](int column, int record) {
        load_wave_record(reader, forcing, grid_angle, cells, record, column, records);
      });
  const float w = records.waves.weight(t);
  constexpr double pi = 3.141592653589793;
  for (int i = 1; i <= cells.ncells; ++i) {
    auto blend = [&](const Array2<float>& a) { return a(i, 1) + (a(i, 2) - a(i, 1)) * w; };
    float height = blend(records.height);
    waves.wave_period(i) = blend(records.period);
    // Angles wrap, so the linear blend does not suit them: halfway between 350 and 10 degrees it
    // would give 180.
    waves.wave_direction(i) = blend_direction(records.direction(i, 1), records.direction(i, 2), w);
    waves.wave_dissipation(i) = blend(records.diss) * clock.ramp;
    // Breaking is taken from the nearer record, not blended; at exactly halfway the earlier one
    // wins.
    waves.wave_breaking(i) = w <= 0.5f ? records.breaking(i, 1) : records.breaking(i, 2);
    const double h = cells.depth(i) + flow.eta(i);
    // Waves break where they exceed 0.78 of the depth.
    if (static_cast<double>(height) > static_cast<double>(0.78f) * h)
      height = static_cast<float>(static_cast<double>(0.78f) * h);
    // The ramp comes after the depth limit: in 2 m of water a 2 m wave is first cut to 1.56 m, and
    // a ramp of 0.5 then leaves 0.78 m.
    height *= clock.ramp;
    waves.wave_height(i) = height;
    // The limit above makes the height zero or negative where there is no water, so with a ramp of
    // zero or more this branch sees only positive depths.
    if (height > 0.0f) {
      const float period = waves.wave_period(i);
      const float length = static_cast<float>(wave_length(gravity, period, h));
      waves.wave_length(i) = length;
      // In linear wave theory the velocity at the bed is pi·H / (T·sinh(kh)). A depth of 2 m and a
      // length of 20 m give kh = 0.63, so a 1 m wave of 5 s moves the water at about 0.94 m/s.
      const float kh = static_cast<float>(2.0 * pi * h / static_cast<double>(length));
      waves.wave_orbital_velocity(i) =
          static_cast<float>(pi * static_cast<double>(height) /
                             static_cast<double>(period * std::sinh(std::min(kh, 100.0f))));
    } else {
      // A cell without waves gets length 1, not 0, so that dividing by it stays finite.
      waves.wave_length(i) = 1.0f;
      waves.wave_orbital_velocity(i) = 0.0f;
    }
  }
  for (int g = cells.ncells + 1; g <= cells.ncells_total; ++g) {
    const int s = cells.ghost_source_cell(g - cells.ncells);
    waves.wave_length(g) = waves.wave_length(s);
    waves.wave_period(g) = waves.wave_period(s);
    waves.wave_direction(g) = waves.wave_direction(s);
    waves.wave_dissipation(g) = waves.wave_dissipation(s);
    waves.wave_breaking(g) = waves.wave_breaking(s);
    waves.wave_orbital_velocity(g) = waves.wave_orbital_velocity(s);
  }
}

}  // namespace flowhs
