#include "forcing/forcing_update.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/log.hpp"
#include "forcing/gridded_weather.hpp"
#include "forcing/wind_drag.hpp"

namespace flowhs {

namespace {

template <class T>
void copy_ghosts(const Cells& cells, Array<T>& field) {
  for (int g = cells.ncells + 1; g <= cells.ncells_total; ++g)
    field(g) = field(cells.ghost_source_cell(g - cells.ncells));
}

}  // namespace

void UPDATE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle, double t_hours,
                       float ramp, WindCurveState& state, CellForcing& cell_forcing) {
  const auto& times = forcing.wind_curve_times;
  const int n = static_cast<int>(times.size());
  if (n < 1) return;
  const auto time = [&](int k) {
    return static_cast<double>(times[static_cast<std::size_t>(k - 1)]);
  };
  bool moved = false;
  while (state.index + 1 < n && t_hours >= time(state.index + 1)) {
    ++state.index;
    moved = true;
  }
  if (moved) {
    const WindStress a = wind_curve_record_stress(forcing, grid_angle, state.index);
    const WindStress b = wind_curve_record_stress(forcing, grid_angle, state.index + 1);
    state.stress_1x = a.x;
    state.stress_1y = a.y;
    state.stress_2x = b.x;
    state.stress_2y = b.y;
    state.t1 = time(state.index);
    state.t2 = time(std::min(state.index + 1, n));
  }
  float w = 0.0f;
  if (state.t2 > state.t1)
    w = static_cast<float>(std::clamp((t_hours - state.t1) / (state.t2 - state.t1), 0.0, 1.0));
  const float sx = (state.stress_1x + (state.stress_2x - state.stress_1x) * w) * ramp;
  const float sy = (state.stress_1y + (state.stress_2y - state.stress_1y) * w) * ramp;
  cell_forcing.wind_stress_x.fill(sx);
  cell_forcing.wind_stress_y.fill(sy);
}

void UPDATE_SPATIAL_WIND(const Cells& cells, double t_hours, float ramp, GriddedWeather& weather,
                         CellForcing& cell_forcing) {
  if (advance_snapshot_pair(weather.wind, t_hours))
    quenlo::log::console(fmt::format(" read in new wind field at time = {}", t_hours));
  for (int block = 1; block <= 2; ++block) {
    Array<float>& stress = block == 1 ? cell_forcing.wind_stress_x : cell_forcing.wind_stress_y;
    snapshot_on_cells(weather.wind, block, t_hours, weather.wind_interp, cells.ncells, 0.0f,
                      stress);
    for (int c = 1; c <= cells.ncells; ++c) stress(c) *= ramp;
    copy_ghosts(cells, stress);
  }
}

void UPDATE_PRESSURE(const Cells& cells, double t_hours, GriddedWeather& weather,
                     CellForcing& cell_forcing) {
  if (advance_snapshot_pair(weather.pressure, t_hours)) {
    quenlo::log::console(fmt::format(" read in new pressure field at time = {}", t_hours));
    weather.pressure_min = 1.0e8f;
    update_pressure_minimum(weather);
  }
  pressure_head_on_cells(weather, cells, t_hours, cell_forcing.pressure_head);
}

WaveAtCell wave_at_cell(float height, float period, double total_depth, float ramp,
                        double gravity) {
  constexpr float breaking_index = 0.78f;  // largest height over depth
  WaveAtCell w;
  w.height = height;
  if (static_cast<double>(w.height) > static_cast<double>(breaking_index) * total_depth)
    w.height = static_cast<float>(static_cast<double>(breaking_index) * total_depth);
  w.height *= ramp;
  if (!(w.height > 0.0f)) return w;
  constexpr double pi = std::numbers::pi;
  const double t = period;
  const auto l0 = static_cast<float>(gravity / 2.0 * t * t / pi);
  const double kh0 = 2.0 * pi * total_depth / static_cast<double>(l0);
  w.length = static_cast<float>(static_cast<double>(l0) *
                                std::pow(std::tanh(std::pow(kh0, 0.75)), double{0.66667f}));
  const auto kh = static_cast<float>(2.0 * pi * total_depth / static_cast<double>(w.length));
  w.orbital = static_cast<float>(pi * static_cast<double>(w.height) /
                                 (t * static_cast<double>(std::sinh(std::min(kh, 100.0f)))));
  return w;
}

void UPDATE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                  const Cells& cells, const FlowState& flow, double gravity, double t_hours,
                  float ramp, WaveRecords& records, CellWaves& waves) {
  advance_record_pair(
      records.waves, t_hours,
      [&] {
        for (auto* a : {&records.height, &records.period, &records.direction, &records.diss})
          for (int c = 1; c <= cells.ncells; ++c) (*a)(c, 1) = (*a)(c, 2);
        for (int c = 1; c <= cells.ncells; ++c) records.breaking(c, 1) = records.breaking(c, 2);
      },
      [&](int column, int record) {
        load_wave_record(reader, forcing, grid_angle, cells, record, column, records);
      });
  const float w = records.waves.weight(t_hours);
  const auto blend = [w](float a, float b) { return a + (b - a) * w; };
  for (int c = 1; c <= cells.ncells; ++c) {
    const float height = blend(records.height(c, 1), records.height(c, 2));
    waves.wave_period(c) = blend(records.period(c, 1), records.period(c, 2));
    waves.wave_direction(c) = blend_direction(records.direction(c, 1), records.direction(c, 2), w);
    waves.wave_dissipation(c) = blend(records.diss(c, 1), records.diss(c, 2)) * ramp;
    waves.wave_breaking(c) = w <= 0.5f ? records.breaking(c, 1) : records.breaking(c, 2);
    const WaveAtCell at =
        wave_at_cell(height, waves.wave_period(c), cells.depth(c) + flow.eta(c), ramp, gravity);
    waves.wave_height(c) = at.height;
    waves.wave_length(c) = at.length;
    waves.wave_orbital_velocity(c) = at.orbital;
  }
  for (auto* a : {&waves.wave_length, &waves.wave_period, &waves.wave_direction,
                  &waves.wave_dissipation, &waves.wave_orbital_velocity})
    copy_ghosts(cells, *a);
  copy_ghosts(cells, waves.wave_breaking);
}

void UPDATE_RAD_STRESS(WaveDatasetReader& reader, const ForcingSettings& forcing,
                       const Cells& cells, const FlowState& flow, double t_hours, float ramp,
                       WaveRecords& records, CellForcing& cell_forcing,
                       const std::function<void(double, std::span<const float>)>& stress_output) {
  std::vector<float> grid_values;
  advance_record_pair(
      records.rad_stress, t_hours,
      [&] {
        for (auto* a : {&records.rad_stress_x, &records.rad_stress_y})
          for (int c = 1; c <= cells.ncells; ++c) (*a)(c, 1) = (*a)(c, 2);
      },
      [&](int column, int record) {
        grid_values.resize(static_cast<std::size_t>(2 * cells.grid_to_cell.size()));
        load_rad_stress_record(reader, forcing, cells, record, column, records, grid_values);
        if (stress_output) stress_output(records.rad_stress.times(record), grid_values);
      });
  const float w = records.rad_stress.weight(t_hours);
  constexpr float taper_depth = 0.35f;  // m: below this face depth the force fades linearly
  for (int c = 1; c <= cells.ncells; ++c) {
    for (int axis = 1; axis <= 2; ++axis) {
      const Array2<float>& f = axis == 1 ? records.rad_stress_x : records.rad_stress_y;
      float force = (f(c, 1) + (f(c, 2) - f(c, 1)) * w) * ramp;
      const int b = cells.neighbor(c, axis == 1 ? west : south);
      const auto face_depth =
          static_cast<float>(0.5 * (cells.depth(c) + flow.eta(c) + cells.depth(b) + flow.eta(b)));
      if (face_depth < taper_depth) force = face_depth * force / taper_depth;
      cell_forcing.wave_force(c, axis) = force;
    }
  }
}

}  // namespace flowhs
