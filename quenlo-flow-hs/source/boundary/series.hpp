#pragma once
// The cursor of every boundary and forcing time series: the interval in use only moves forward,
// never past the last interval, and the weight within it is held to 0..1, so a series holds its
// first value before it starts and its last value after it ends.

#include <algorithm>

#include "common/array.hpp"

namespace flowhs {

// Moves `interval` forward while `time` lies beyond its end; returns the weight of the later
// record. A series of one record is constant (weight 0).
inline float advance_series(const quenlo::Array<float>& times, double time, int& interval) {
  const int m = times.size();
  if (m < 2) {
    interval = 1;
    return 0.0f;
  }
  interval = std::clamp(interval, 1, m - 1);
  while (interval < m - 1 && time > static_cast<double>(times(interval + 1))) ++interval;
  const double t0 = times(interval), t1 = times(interval + 1);
  if (t1 == t0) return time >= t1 ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>((time - t0) / (t1 - t0)), 0.0f, 1.0f);
}

// Linear interpolation between records k and k + 1 (single precision).
inline float interpolate(const quenlo::Array<float>& values, int k, float weight) {
  if (values.size() < 2) return values(1);
  return values(k) + (values(k + 1) - values(k)) * weight;
}

}  // namespace flowhs
