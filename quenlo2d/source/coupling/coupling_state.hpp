#pragma once
// What the coupling keeps between the flow cells and the wave grid: the clock of the steering
// cycle, the interpolation recipes both ways, each grid's cell centres in the other's frame, the
// flow state carried onto the wave grid and the wave fields brought back from the wave model.
//
// Wave-grid fields are (i, j) on the wave grid as the wave model reads it: column i = 1..ni along
// its first axis, row j = 1..nj along its second.
#include <array>
#include <string>

#include "common/array.hpp"

namespace quenlo2d {

using quenlo::Array;
using quenlo::Array2;
using quenlo::Array3;

// The wave datasets of run mode 4, in the order they are read.
enum class WaveRecordField { height, period, direction, dissipation, forcing, count };

// Which of the wave datasets a card names and the grid file holds: only these are read.
struct WaveRecordFields {
  std::array<bool, static_cast<std::size_t>(WaveRecordField::count)> read{};
  bool operator[](WaveRecordField f) const { return read[static_cast<std::size_t>(f)]; }
};

// The clock of the steering cycle.
struct SteeringClock {
  double steer_time_prev = 0.0;  // s, time of the older wave state
  double steer_time_next = 0.0;  // s, time of the newer one (run mode 4: as the record stores it)
  float tide1 = 0.0f;            // m, mean boundary level at the last cycle
  float tide2 = 0.0f;            // m, mean boundary level at steer_time_next
  // s, the time of the run's first wave run, from which the steering times count; a hot start
  // keeps that of the run it continues.
  double origin = 0.0;
  bool records_exhausted = false;  // run mode 4: the datasets hold no further record
  WaveRecordFields record_fields;  // run mode 4
};

struct WaveGridCoupling {
  int ni = 0, nj = 0;
  std::string wavfl_file, flwav_file;  // the two coefficient caches

  // Flow cells on the wave grid (num_cells): position and recipe of a 2 x 2 stencil of wave
  // cells (i, j), (i+1, j), (i+1, j+1), (i, j+1); index 0 means no wave value.
  Array<float> cell_xw, cell_yw;  // m, wave frame
  Array2<int> wavfl_index;        // (cell, 1..2)
  Array2<float> wavfl_weight;     // (cell, 1..4)

  // Wave cells on the flow grid: count n, up to four flow cells and their weights. With n = 0
  // entry 2 may name the nearest boundary cell, weight 1 its taper.
  Array2<float> wave_centre_x_flow, wave_centre_y_flow;  // m, flow frame
  Array3<int> flwav_index;                               // (i, j, 1..5)
  Array3<float> flwav_weight;                            // (i, j, 1..4)

  Array<float> wave_xc, wave_dx;  // column centres and widths, m, wave frame
  Array<float> wave_yc, wave_dy;  // row centres and heights

  // The flow on the wave grid, in the wave grid's frame.
  Array2<float> depth_wg;    // still-water depth, m
  Array2<float> depth0_wg;   // the wave model's still depth at set-up (sediment runs only), m
  Array2<float> eta_wg;      // water level, m
  Array2<float> u_wg, v_wg;  // current, m/s

  // The wave model's results on the wave grid as read.
  Array2<float> wstrx_wg, wstry_wg;    // wave forcing, wave frame, m^2/s^2
  Array2<float> whgt_wg, wper_wg;      // height m, period s
  Array2<float> wbrk_wg, wdiss_wg;     // breaking index; dissipation -rho*D*index
  Array2<float> wunitx_wg, wunity_wg;  // direction cosines, wave frame
};

}  // namespace quenlo2d
