#pragma once
// Time-varying forcing held between steps: the wind curve cursor, two snapshots of gridded wind
// and pressure with the location of every cell in that grid, and two records of the wave and
// radiation-stress datasets. The set-up loads the first pair; the per-step updates move on.

#include <array>
#include <fstream>
#include <memory>

#include "common/array.hpp"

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

// Where a cell centre lies in the wind grid: cell (i, j), 0 when outside, and the fractional
// position in it, a along the second index and b along the first.
struct WindLocation {
  int grid_i = 0, grid_j = 0;
  float weight_j = 0.0f, weight_i = 0.0f;  // a and b
};

// Two snapshots of a gridded field: level 1 the earlier, level 2 the later.
struct SnapshotPair {
  int ni = 0, nj = 0;                   // grid points along the first and second index
  Array3<float> x, y;                   // (ni, nj, 2) stress components, or the pressure in x, mb
  std::array<double, 2> times{};        // model hours of the two snapshots
  std::shared_ptr<std::ifstream> file;  // the open snapshot file, positioned at the next one
  int file_line = 0;                    // lines read so far, for messages
};

struct GriddedWeather {
  double wind_start_day = 0.0;  // day number of the model start
  double pressure_start_day = 0.0;
  SnapshotPair wind;                // stresses, m²/s²
  SnapshotPair pressure;            // millibars in `x`
  float pressure_min = 1.0e8f;      // smallest pressure of the later snapshot, mb
  Array<WindLocation> wind_interp;  // per active cell
};

// Two records of the wave datasets and of the radiation stresses, per cell.
struct WaveRecords {
  Array<float> rad_stress_times;   // record times (as stored), h
  int rad_stress_next_record = 0;  // the record held in level 2
  Array3<float> rad_stress;        // (ncells_total, 2 components, 2 levels)
  Array<float> wave_times;
  int wave_next_record = 0;
  Array3<float> waves;  // (ncells_total, 5 fields, 2 levels): H, T, dir, diss, breaking
};

}  // namespace flowhs
