#pragma once
// The forcing of the boundary strings: per flux string its discharge and how it is spread over
// the string's cells, per water-level slot its value and kind, and the series of both kinds as
// flat lists, string after string.
#include <vector>

#include "common/array.hpp"

namespace quenlo2d {

// Entries of string s are end(s-1)+1 .. end(s) of `times` and `values` (from 1); end(0) = 0.
struct FlatSeries {
  quenlo::Array<int> end{0, 0, 0};
  quenlo::Array<double> times;  // s
  quenlo::Array<float> values;
  int total = 0;  // entries of all strings together, as declared; at least end(count)
  int string_count() const { return end.upper(); }
  int entries_of(int s) const { return end(s) - end(s - 1); }
};

// What a water-level slot holds.
enum class WseSlotKind : int {
  series = 1,         // a water-level time series
  tides = 2,          // the tidal constituents
  snapshots = 3,      // per-cell levels and velocities (from a nested run, or a .wse file)
  nested_levels = 4,  // per-cell levels from a nested run
};

// Per-cell snapshots of water level and velocity, one value per water-level entry, read from
// the .wse file during the run.
struct WseSnapshots {
  quenlo::Array<float> old_level, old_u, old_v;  // the earlier snapshot, m and m/s
  quenlo::Array<float> new_level, new_u, new_v;  // the later snapshot
  quenlo::Array<float> level, u, v;              // the values in force
  float bound = 0.0f;       // the value given with the string, kept as read (s)
  double first_time = 0.0;  // s
  double old_time = 0.0;    // s
  double new_time = 0.0;    // s
  bool present() const { return old_level.size() > 0; }
};

// The per-step water levels are not kept here: both input routes write them into the slots of
// the boundary strings, where the solver reads them.
struct BoundaryForcing {
  quenlo::Array<float> flux_value;     // discharge of each flux string, m^3/s
  quenlo::Array<float> flux_angle;     // inflow direction, degrees
  quenlo::Array<float> flux_exponent;  // conveyance exponent of the spreading over the cells
  FlatSeries flux_series;              // discharge, m^3/s
  quenlo::Array<int> wse_string_type;  // WseSlotKind of each slot
  FlatSeries wse_series;               // water level, m
  WseSnapshots snapshots;
};

}  // namespace quenlo2d
