#pragma once
// A concentration update of upwind fluxes, diffusion and a relaxation toward a capacity makes each
// cell, while its interval is short enough for the flow, a weighted mean with positive weights of
// the values it is made of: its own and its neighbours' previous values, the water let in at the
// boundaries and the capacity it relaxes toward. A value that is not a number, or one well beyond
// these, has run away, most often because the interval is too long for the flow across a cell.

#include <algorithm>
#include <cmath>
#include <limits>

namespace flowhs {

// The range of the values an update is made of.
struct ValueRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

// The first cell that ran away, 0 when none.
struct Runaway {
  int cell = 0;
  double value = 0.0;
  double low = 0.0, high = 0.0;  // the range it is made of
};

// How far beyond its range a value may lie before it counts as run away: this share of the range,
// and at least the floor of the field. Upwinding and the deferred corrections of the face schemes
// overshoot by far less; a runaway grows by a factor every update.
inline constexpr double runaway_range_share = 0.5;

// The first cell i = 1..n with `counted(i)` whose `value(i)` is not a number or lies beyond
// `range` by more than the margin.
template <class Counted, class Value>
Runaway find_runaway(int n, const ValueRange& range, double floor, Counted counted, Value value) {
  if (!(range.low <= range.high)) return {};
  const double margin = std::max(runaway_range_share * (range.high - range.low), floor);
  for (int i = 1; i <= n; ++i) {
    if (!counted(i)) continue;
    const double v = value(i);
    if (!(v >= range.low - margin && v <= range.high + margin))
      return {i, v, range.low, range.high};
  }
  return {};
}

}  // namespace flowhs
