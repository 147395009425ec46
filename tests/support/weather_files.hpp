#pragma once
// Meteorological input files for tests: Oceanweather snapshots, wind-grid coordinates around a
// basin, and reading back records of a solution file.
#include <filesystem>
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

// The records of one dataset of a solution file: times (h) and values per file cell
// (components fastest). Empty when the dataset is missing.
struct Records {
  std::vector<double> times;
  std::vector<std::vector<float>> values;
};
Records read_records(const std::filesystem::path& file, const std::string& path,
                     int components = 1);

}  // namespace quenlo::testing
