#pragma once
// The working state of the atmospheric forcing: the wind grid, the two snapshots that bracket
// the model time, the open meteorological files and the curves.
#include <optional>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/records.hpp"

namespace quenlo2d {

// One gridded field at the two bracketing snapshots and at the model time, (row, point).
struct SnapshotField {
  quenlo::Array2<float> older, newer, now;
};

// A spatially constant curve: values at times (h after the start), one row per component,
// followed with a saved interval index.
struct WeatherCurve {
  std::string name;  // shown in warnings
  std::vector<double> times;
  std::vector<std::vector<double>> values;  // [component][point]
  int interval = 1;
  bool warned_beyond_end = false;
  int count() const { return static_cast<int>(times.size()); }
};

// An Oceanweather file positioned at its next snapshot header.
struct OceanweatherFeed {
  explicit OceanweatherFeed(const std::string& file) : reader(file) {}
  quenlo::TextReader reader;
  std::optional<std::string> pending_header;  // a header already read, to be read again
  bool open = true;
};

struct WeatherState {
  int ni = 0, nj = 0;                               // wind-grid rows and points per row
  quenlo::Array2<float> grid_x, grid_y;             // wind-grid points in the local frame, m
  SnapshotField wind_u, wind_v;                     // m/s, local frame
  SnapshotField pressure;                           // Pa
  double wind_time_old = 0.0, wind_time_new = 0.0;  // h after the start
  double pressure_time_old = 0.0, pressure_time_new = 0.0;  // h
  int record_sets = 0;  // record sets of the single file read so far (or tried)
  std::optional<OceanweatherFeed> wind_feed, pressure_feed;
  std::optional<quenlo::TextReader> single_feed;
  bool single_open = false;
  std::string wind_file, pressure_file;  // the gridded files as opened, with their folder
  std::string wind_directory;            // folder of the wind file, with its separator
  std::string wind_coef_file;            // cache of the wind-to-cell coefficients
  // The block of wind-grid points that the cells use; empty when no cell lies in the grid.
  int used_i1 = 1, used_i2 = 0, used_j1 = 1, used_j2 = 0;
  WeatherCurve wind_curve;      // components x and y of the wind at 10 m, local frame, m/s
  WeatherCurve pressure_curve;  // inverse-barometer level, m
};

}  // namespace quenlo2d
