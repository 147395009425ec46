/*
 * Turns wind speeds and directions into surface stress along the grid's axes. Gridded vectors and
 * wind-curve records are both reduced to a speed and a direction the wind comes from, and share
 * one drag law; curve speeds are first brought to 10 m, vector speeds are used as given.
 */
#include "forcing/wind_drag.hpp"

#include <algorithm>
#include <cmath>

#include "common/log.hpp"

namespace flowhs {

float speed_at_10m(float speed, double height) {
  return static_cast<float>(static_cast<double>(speed) * std::pow(10.0 / height, 1.0 / 7.0));
}

WindStress wind_drag_stress(float u10, float direction, float drag_coefficient, double grid_angle) {
  // Drag coefficient after Hsu (1988); ln 0 = −∞ makes a calm's coefficient 0.
  const float log_u = std::log(u10);
  const double denominator = (14.56 - static_cast<double>(log_u)) - static_cast<double>(log_u);
  const double ratio = static_cast<double>(drag_coefficient) / denominator;
  const auto cd = static_cast<float>(ratio * ratio);
  constexpr double air_over_water_density = 0.0012;
  const auto tau = static_cast<float>(static_cast<double>(cd) * air_over_water_density *
                                      static_cast<double>(u10) * static_cast<double>(u10));
  constexpr double pi = 3.14159;
  // With a grid angle of 0, wind from 270° gives theta = 360° and a stress along +x, and wind from
  // 0° gives 90° and a stress along −y.
  const auto theta =
      static_cast<float>((static_cast<double>(direction + 90.0f) - grid_angle) * pi / 180.0);
  return {tau * std::cos(theta), -tau * std::sin(theta)};
}

WindStress wind_vector_stress(float u, float v, float drag_coefficient, double grid_angle) {
  const float speed = std::sqrt(u * u + v * v);
  const auto toward = static_cast<float>(
      std::atan2(static_cast<double>(u), static_cast<double>(v)) * 180.0 / 3.141592653589793);
  // atan2(u, v) is the bearing the wind blows toward, within ±180°. Adding 180° reverses it and
  // fmod folds 360° to 0°: u = 5, v = 0 is toward 90°, from 270°.
  const float from = std::fmod(toward + 180.0f, 360.0f);
  return wind_drag_stress(speed, from, drag_coefficient, grid_angle);
}

WindStress wind_curve_record_stress(const ForcingSettings& forcing, double grid_angle, int k) {
  const int n = static_cast<int>(forcing.wind_curve_speeds.size());
  // Clamping makes record 2 of a one-record curve equal record 1. The curve must hold at least one
  // record.
  const auto r = static_cast<std::size_t>(std::clamp(k, 1, n) - 1);
  return wind_drag_stress(speed_at_10m(forcing.wind_curve_speeds[r], forcing.anemometer_height),
                          forcing.wind_curve_directions[r], forcing.wind_drag_coefficient,
                          grid_angle);
}

void INITIALIZE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle,
                           WindCurveState& state) {
  state = WindCurveState{};
  const int n = static_cast<int>(
      std::min(forcing.wind_curve_speeds.size(), forcing.wind_curve_directions.size()));
  if (!forcing.wind_curve_given || n < 1) return;
  const WindStress first = wind_curve_record_stress(forcing, grid_angle, 1);
  const WindStress second = wind_curve_record_stress(forcing, grid_angle, 2);
  state.stress_1x = first.x;
  state.stress_1y = first.y;
  state.stress_2x = second.x;
  state.stress_2y = second.y;
  const auto& times = forcing.wind_curve_times;
  if (!times.empty()) {
    state.t1 = times.front();
    // A single time serves as both ends of the interval.
    state.t2 = times[std::min<std::size_t>(1, times.size() - 1)];
  }
  quenlo::log::diagnostic(" finished initializing wind stress");
}

}  // namespace flowhs
