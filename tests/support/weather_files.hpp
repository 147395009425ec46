#pragma once
// Meteorological input files for tests: Oceanweather snapshots and wind-grid coordinates
// around a basin.
#include <string>
#include <vector>

namespace quenlo::testing {

// An Oceanweather header line for a grid of ni × nj points at hour `hour` of 1 January 2005.
std::string ow_header(int ni, int nj, int hour);

// Values in Oceanweather columns, eight of ten characters to a line.
std::string ow_field(const std::vector<float>& values);

// Local point (x, y) of a grid turned by `angle` (degrees, as on the grid-angle card) in world
// coordinates.
void to_world(float angle, float x, float y, float& wx, float& wy);

// World coordinates of the 2 × 2 points of one wind cell around a 2000 × 300 m basin, the
// southern row first; `shift` (m) moves the cell along the basin.
std::string wind_cell_xy(float angle, float shift = 0.0f);

}  // namespace quenlo::testing
