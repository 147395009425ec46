#pragma once
// Time series: values at increasing times, interpolated linearly with a saved interval.
// Every series holds its last value after its end; before its start a card-file series
// extrapolates its first interval and an older-format series holds its first value.

#include <vector>

namespace quenlo2d {

enum class BeforeStart { extrapolate, hold };

// Where a time falls in a series: the interval k (from 1, T(k) … T(k+1)) and the fraction f,
// so that a value is (1 − f)·X(k) + f·X(k+1). A one-point series gives k = 1, f = 0.
struct SeriesPoint {
  int k = 1;
  double f = 0.0;
};

// Finds `time` in `times` (same unit), starting from and updating the saved interval `saved`.
// The interval moves forward as time advances and back when a repeated step lies earlier.
SeriesPoint locate_in_series(const std::vector<double>& times, double time, BeforeStart before,
                             int& saved);

// The value of X (given at the series times, X(k) = values[k − 1]) at a located point.
inline double series_value(const std::vector<double>& values, const SeriesPoint& at) {
  const auto k = static_cast<std::size_t>(at.k - 1);
  if (k + 1 >= values.size()) return values[k];
  return (1.0 - at.f) * values[k] + at.f * values[k + 1];
}

// One series with its saved interval.
struct TimeSeries {
  std::vector<double> times;  // h
  std::vector<double> values;
  int interval = 1;
  BeforeStart before = BeforeStart::extrapolate;
  double at(double time) {
    return series_value(values, locate_in_series(times, time, before, interval));
  }
};

}  // namespace quenlo2d
