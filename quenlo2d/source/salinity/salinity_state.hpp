#pragma once
// The salinity field and what drives it at the open boundaries.
#include <string>
#include <vector>

#include "common/array.hpp"
#include "numerics/time_series.hpp"
#include "state/boundaries.hpp"

namespace quenlo2d {

// The salinity of the water that enters through one boundary string of the flow.
struct SalinityBoundary {
  std::string name;                  // the string's group in the parameter file
  std::vector<int> cells;            // computational cells in string order, 0 when not active
  std::vector<BoundaryEntry> faces;  // the flow's open faces of those cells
  TimeSeries series;                 // h, ppt; empty for a string that carries none
  bool has_series() const { return !series.times.empty(); }
};

// One measurement of a scatter set, in local grid coordinates.
struct ScatterPoint {
  float x = 0.0f, y = 0.0f;  // m
  float salinity = 0.0f;     // ppt
  int cell = 0;              // the active cell that holds it
};

struct SalinityState {
  quenlo::Array<float> sal;                // ppt, active and ghost cells
  quenlo::Array<float> salinity_previous;  // ppt at the last accepted step
  std::vector<SalinityBoundary> boundaries;
  std::vector<float> boundary_values;  // ppt by string at the current time
  std::vector<ScatterPoint> scatter_points;
  float residual_norm = 0.0f;   // of the latest salinity solve
  quenlo::Array<float> inflow;  // ppt by ghost cell: what water entering through it brings
};

}  // namespace quenlo2d
