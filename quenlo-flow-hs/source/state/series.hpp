#pragma once
// The one cursor over a boundary time series: the index of the interval that holds the clock, and
// the linear weight inside it. Series are held whole; only the interval index moves.

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;

// Moves `interval` on while the clock (hours) lies beyond the end of its interval, stopping at
// the last interval so that a search never runs off the series.
void advance_interval(const Array<float>& times, int& interval, double t_hours);

// The weight of the later record of `interval` at time t, limited to 0…1: before the first time
// the first value holds, after the last the last value holds, and a series of one record is
// constant.
float interval_weight(const Array<float>& times, int interval, double t_hours);

// Linear interpolation between two values with a weight from interval_weight.
inline float blend(float earlier, float later, float weight) {
  return earlier + weight * (later - earlier);
}

// The value of a series at time t, advancing its cursor first.
float series_value(const Array<float>& times, const Array<float>& values, int& interval,
                   double t_hours);

}  // namespace flowhs
