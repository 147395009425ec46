/*
 * Walks from the last interval found to the one around a time and returns the fraction across it,
 * capped at 1 so the last value holds.
 */
#include "numerics/time_series.hpp"

#include <algorithm>

namespace quenlo2d {

SeriesPoint locate_in_series(const std::vector<double>& times, double time, BeforeStart before,
                             int& saved) {
  const int nt = static_cast<int>(times.size());
  if (nt < 2) return {1, 0.0};
  auto T = [&](int i) { return times[static_cast<std::size_t>(i - 1)]; };
  int k = std::clamp(saved, 1, nt - 1);
  constexpr double nudge = 1e-20;  // a time on a series point takes the later interval
  while (k < nt - 1 && time + nudge >= T(k + 1)) ++k;
  while (k > 1 && time < T(k)) --k;
  saved = k;
  const double span = T(k + 1) - T(k);
  // Times 0, 2, 4 and time 3 give k = 2, f = 0.5.
  double f = span > 0.0 ? (time - T(k)) / span : 1.0;
  f = std::min(f, 1.0);
  if (before == BeforeStart::hold) f = std::max(f, 0.0);
  return {k, f};
}

}  // namespace quenlo2d
