/*
 * Evaluates a series of 1-based records at the clock: the cursor first moves to the interval that
 * holds the time, then the weight blends its two values. The search runs forward only, so times
 * passed with one cursor should not decrease.
 */
#include "state/series.hpp"

#include <algorithm>

namespace flowhs {

void advance_interval(const Array<float>& times, int& interval, double t_hours) {
  const int last_interval = std::max(1, times.size() - 1);
  interval = std::clamp(interval, 1, last_interval);
  while (interval < last_interval && t_hours > static_cast<double>(times(interval + 1))) {
    ++interval;
  }
}

float interval_weight(const Array<float>& times, int interval, double t_hours) {
  if (times.size() < 2) return 0.0f;
  const double t0 = times(interval);
  const double t1 = times(interval + 1);
  // Two records at one time make a step instead of a division by zero.
  if (!(t1 > t0)) return t_hours >= t1 ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp((t_hours - t0) / (t1 - t0), 0.0, 1.0));
}

float series_value(const Array<float>& times, const Array<float>& values, int& interval,
                   double t_hours) {
  if (values.empty()) return 0.0f;
  advance_interval(times, interval, t_hours);
  if (values.size() < 2) return values(1);
  return blend(values(interval), values(interval + 1), interval_weight(times, interval, t_hours));
}

}  // namespace flowhs
