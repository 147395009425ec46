#include "forcing/wind_drag.hpp"

#include <algorithm>
#include <cmath>

#include "state/series.hpp"
#include "common/log.hpp"

namespace flowhs {

float speed_at_10m(float speed, double height) {
  return static_cast<float>(speed * std::pow(10.0 / height, 1.0 / 7.0));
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
  const auto theta =
      static_cast<float>((static_cast<double>(direction + 90.0f) - grid_angle) * pi / 180.0);
  return {tau * std::cos(theta), -tau * std::sin(theta)};
}

WindStress wind_vector_stress(float u, float v, float drag_coefficient, double grid_angle) {
  const float speed = std::sqrt(u * u + v * v);
  const auto toward = static_cast<float>(std::atan2(static_cast<double>(u),
                                                    static_cast<double>(v)) * 180.0 /
                                         3.141592653589793);
  const float from = std::fmod(toward + 180.0f, 360.0f);
  return wind_drag_stress(speed, from, drag_coefficient, grid_angle);
}

namespace {
WindStress curve_record_stress(const WindCurveCards& cards, int k) {
  return wind_drag_stress(speed_at_10m(cards.values(1, k), cards.anemometer_height),
                          cards.values(2, k), cards.drag_coefficient, cards.grid_angle);
}

void load_interval(const WindCurveCards& cards, WindCurveState& state) {
  const int n = cards.values.size2();
  for (int k = 0; k < 2; ++k) {
    const WindStress s = curve_record_stress(cards, std::min(state.index + k, n));
    state.stress_x[k] = s.x;
    state.stress_y[k] = s.y;
  }
}
}  // namespace

void INITIALIZE_WIND_CURVE(const WindCurveCards& cards, WindCurveState& state) {
  state = WindCurveState{};
  if (!cards.wind_on || cards.values.size2() < 1) return;
  load_interval(cards, state);
  quenlo::log::diagnostic(" finished initializing wind stress");
}

WindStress wind_curve_stress(const WindCurveCards& cards, WindCurveState& state, double t_hours) {
  if (!cards.wind_on || cards.values.size2() < 1) return {};
  const int before = state.index;
  advance_interval(cards.times, state.index, t_hours);
  if (state.index != before) load_interval(cards, state);
  const float w = interval_weight(cards.times, state.index, t_hours);
  return {blend(state.stress_x[0], state.stress_x[1], w),
          blend(state.stress_y[0], state.stress_y[1], w)};
}

}  // namespace flowhs
