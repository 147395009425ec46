#pragma once
// Time-varying forcing held between steps: the wind curve cursor, two snapshots of gridded wind
// and pressure with the location of every cell in that grid, and two records of the wave and
// radiation-stress datasets. The set-up loads the first pair; the per-step updates move on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/oceanweather.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;
using quenlo::Array3;

struct WindCurveState {
  int index = 1;                             // the record the curve has reached
  float stress_1x = 0.0f, stress_1y = 0.0f;  // kinematic stress of the earlier record, m²/s²
  float stress_2x = 0.0f, stress_2y = 0.0f;  // of the later record
  double t1 = 0.0, t2 = 0.0;                 // their times, h
};

// Where a cell centre lies in the wind grid: in the quadrilateral of points (i, j), (i+1, j),
// (i+1, j+1), (i, j+1), at fraction weight_j from column j to j+1 and weight_i from row i to i+1.
// grid_i = grid_j = 0 when the centre lies in no wind-grid cell.
struct WindLocation {
  float weight_j = 0.0f;
  float weight_i = 0.0f;
  int grid_i = 0;
  int grid_j = 0;
  bool located() const { return grid_i * grid_j > 0; }
};

// A grid field (rows, columns) carried to a located cell, first along j, then along i.
inline float at_location(const Array2<float>& field, const WindLocation& w) {
  const int i = w.grid_i, j = w.grid_j;
  const float a = field(i, j) + w.weight_j * (field(i, j + 1) - field(i, j));
  const float b = field(i + 1, j) + w.weight_j * (field(i + 1, j + 1) - field(i + 1, j));
  return a + w.weight_i * (b - a);
}

// The two snapshots of a wind or pressure file that bracket the clock. The first snapshot of the
// file is model time 0; times are hours after it. Each snapshot read is passed to `convert` (wind
// speeds to unramped stresses) before it is kept.
struct SnapshotPair {
  std::shared_ptr<quenlo::SnapshotFile> file;  // open, positioned at the next snapshot
  int blocks = 1;                              // 2 for wind (x, y), 1 for pressure
  int rows = 0, columns = 0;
  double time0_days = 0.0;  // day number of the file's first snapshot
  double time_old_hours = 0.0, time_new_hours = 0.0;
  std::vector<Array2<float>> older, newer;  // `blocks` fields (rows, columns) each
  long long last_date = 0;                  // yyyymmddhh·100 + minutes of the last one read
  std::function<void(std::vector<Array2<float>>&)> convert;
  std::string label;  // "wind" or "pressure", for messages

  // The time weight of the newer snapshot, 0…1.
  float weight(double t_hours) const;
};

struct GriddedWeather {
  Array2<float> grid_x, grid_y;     // world coordinates of the wind-grid points, m
  Array<WindLocation> wind_interp;  // per cell
  SnapshotPair wind;                // stresses along the grid axes, m²/s², unramped
  SnapshotPair pressure;            // millibars
  float pressure_min = 1.0e8f;      // lowest pressure of the pair held, mb
};

// Which record of a list sits in each column: column 1 the older, column 2 the newer. Past the
// last record (or with only one) both hold the last, and the weight stays within 0…1.
struct RecordPair {
  Array<float> times;  // hours, as listed
  int older = 0;
  int newer = 0;

  float weight(double t_hours) const;
};

// Two records of the wave datasets and of the radiation stresses, per active cell.
struct WaveRecords {
  RecordPair waves;
  Array2<float> height, period, direction, diss;  // (ncells, column); direction grid degrees
  Array2<int> breaking;                           // 1 where the dissipation is not zero
  RecordPair rad_stress;
  Array2<float> rad_stress_x, rad_stress_y;  // (ncells, column), as the dataset gives them
};

}  // namespace flowhs
