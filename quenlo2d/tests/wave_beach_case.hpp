#pragma once
// A small wave case built straight in the march frame: a bed that varies across the grid only,
// one or more frequencies, and the boundary spectrum on the column before column 1.

#include <cmath>
#include <functional>

#include "wave/propagation/march.hpp"

namespace quenlo::wave::testing {

struct BeachCase {
  SpectralGrid spectral;
  MarchCondition condition;
  MarchLists lists;
  MarchGrid grid;
  WaveCoreState core;

  // Columns of width dx with the depth of column i from depth(i); flat along the rows.
  BeachCase(int columns, int rows, float dx, const std::function<float(int)>& depth) {
    grid.work_ni = columns;
    grid.work_nj = rows;
    grid.work_dx.resize(columns, dx);
    grid.work_dy.resize(rows, dx);
    grid.work_depth.resize(columns, rows);
    grid.node_depth.resize(columns + 1, rows + 1);
    for (Array2<float>* a :
         {&grid.current_u, &grid.current_v, &grid.friction_field, &grid.mud_field})
      a->resize(columns, rows);
    grid.node_current_u.resize(columns + 1, rows + 1);
    grid.node_current_v.resize(columns + 1, rows + 1);
    grid.cell_flag.resize(columns, rows);
    grid.column_min_depth.resize(columns);
    grid.column_nonuniform.resize(columns);
    for (int i = 1; i <= columns; ++i) {
      for (int j = 1; j <= rows; ++j) {
        grid.work_depth(i, j) = depth(i);
        grid.cell_flag(i, j) = depth(i) >= 0.01f ? 1 : 0;
      }
      grid.column_min_depth(i) = depth(i);
      grid.max_depth = std::fmax(grid.max_depth, depth(i));
    }
    for (int i = 1; i <= columns + 1; ++i) {
      const float d =
          i == 1 ? depth(1) : (i > columns ? depth(columns) : 0.5f * (depth(i - 1) + depth(i)));
      for (int j = 1; j <= rows + 1; ++j) grid.node_depth(i, j) = d;
    }
    spectrum(35, 5.0f);
  }

  // Bins of width dtheta degrees centred on 0°.
  void spectrum(int bins, float dtheta_degrees) {
    spectral.first_dir_bin = 1;
    spectral.wave_nd_work = spectral.wave_nd = bins;
    spectral.wave_dtheta = dtheta_degrees * 3.1415927f / 180.0f;
    spectral.dir_angle.resize(bins);
    spectral.dir_cos.resize(bins);
    spectral.dir_sin.resize(bins);
    const int middle = (bins + 1) / 2;
    for (int m = 1; m <= bins; ++m) {
      spectral.dir_angle(m) = static_cast<float>(m - middle) * spectral.wave_dtheta;
      spectral.dir_cos(m) = std::cos(spectral.dir_angle(m));
      spectral.dir_sin(m) = std::sin(spectral.dir_angle(m));
    }
    condition.wind_dir_factor.resize(bins);
  }

  int bin_of(float degrees) const {
    return (spectral.wave_nd_work + 1) / 2 +
           static_cast<int>(std::lround(degrees / (spectral.wave_dtheta * 180.0f / 3.1415927f)));
  }

  // All energy of a height H in one frequency of the given period and one direction.
  void monochromatic(float height, float period, float degrees) {
    spectral.wave_nf_work = 1;
    spectral.work_frequencies.resize(1, 1.0f / period);
    spectral.freq_width.resize(1, 0.01f);
    spectral.peak_freq_index = 1;
    condition.input_hs = height;
    condition.peak_period = period;
    condition.deep_water_length = 1.56f * period * period;
    size_core_state(grid, spectral, lists, condition.threads, core);
    const int rows = grid.work_nj;
    const float e = (height / 4.0f) * (height / 4.0f);
    for (int j = 1; j <= rows; ++j) {
      core.column_spectrum(bin_of(degrees), 1, j) = e;
      core.column_spectrum_prev(bin_of(degrees), 1, j) = e;
      core.row_mean_direction(j) = degrees * 3.1415927f / 180.0f;
      core.row_height(j) = height;
      core.row_hs(j) = height;
      core.row_energy_prev(j) = e;
    }
    core.march_dx = grid.work_dx(1);
  }

  void run() {
    PROPAGATE_WAVES(spectral, condition, lists, 1, grid, core);
    if (condition.irs >= 1) RADSTRESS_GRADIENTS(grid, condition.view_pass, core);
  }
};

}  // namespace quenlo::wave::testing
