/*
 * Sums a column's wave spectrum into the three radiation stresses and later turns the stress field
 * of the whole grid into wave forces. RADSTRESS_COLUMN reads a spectrum and wavenumbers that carry
 * no column index, so it has to run while column c is the one loaded in WaveCoreState.
 * RADSTRESS_GRADIENTS differentiates across columns and rows, so it can only follow once the
 * stresses of the full grid are stored. The stress arrays in WaveCoreState link the two.
 */
#include "wave/propagation/radiation_stress.hpp"

#include <algorithm>
#include <cmath>

#include "wave/propagation/march.hpp"

namespace quenlo::wave {

void RADSTRESS_COLUMN(const SpectralGrid& spectral, const MarchGrid& grid, int c,
                      WaveCoreState& core) {
  const int nj = grid.work_nj;
  // An iteration writes only its own (c, j), so splitting the rows over threads leaves the result
  // unchanged.
  const int threads = static_cast<int>(core.work.size());
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1 && nj >= 64)
  for (int j = 2; j <= nj - 1; ++j) {
    const float h = grid.work_depth(c, j);
    float sxx = 0.0f, sxy = 0.0f, syy = 0.0f;
    // A row under 1 mm deep skips the sums but still reaches the writes below, so a forward march
    // stores zero there instead of leaving an old stress.
    if (h >= 0.001f) {
      ShoalingFactors shoaling(h);
      for (int m = spectral.first_dir_bin; m <= spectral.wave_nd_work; ++m) {
        const float cs = spectral.dir_cos(m), sn = spectral.dir_sin(m);
        for (int f = 1; f <= spectral.wave_nf_work; ++f) {
          const float k = core.wavenumber_col(m, f, j);
          // Written as a negated test so that a NaN wavenumber is skipped too.
          if (!(k > 1e-10f)) continue;
          const float n = 0.5f * (1.0f + shoaling(f, k));
          const float e = core.column_spectrum(m, f, j);
          // For a wave along x (cs = 1, sn = 0), shallow water with n = 1 gives 1.5 e in sxx and
          // 0.5 e in syy; deep water with n = 0.5 gives 0.5 e and 0.
          sxx += ((cs * cs + 1.0f) * n - 0.5f) * e;
          sxy += sn * cs * n * e;
          syy += ((sn * sn + 1.0f) * n - 0.5f) * e;
        }
      }
    }
    sxx *= wave_gravity;
    sxy *= wave_gravity;
    syy *= wave_gravity;
    // The adding branch relies on the forward march having stored this column first.
    if (core.backward_pass) {
      core.sxx(c, j) += sxx;
      core.sxy(c, j) -= sxy;
      core.syy(c, j) += syy;
    } else {
      core.sxx(c, j) = sxx;
      core.sxy(c, j) = sxy;
      core.syy(c, j) = syy;
    }
  }
  for (Array2<float>* s : {&core.sxx, &core.sxy, &core.syy}) {
    (*s)(c, 1) = (*s)(c, 2);
    (*s)(c, nj) = (*s)(c, nj - 1);
  }
}

void RADSTRESS_GRADIENTS(const MarchGrid& grid, int view_pass, WaveCoreState& core) {
  const int ni = grid.work_ni, nj = grid.work_nj;
  const Array<float>& dx = grid.work_dx;
  const Array<float>& dy = grid.work_dy;
  Array2<float> saved_x, saved_y;
  if (view_pass == 2) {
    saved_x = core.wave_force_x;
    saved_y = core.wave_force_y;
  }
  auto x_gradient = [&](const Array2<float>& s, Array2<float>& out) {
    for (int j = 1; j <= nj; ++j) {
      // One-sided differences reach three cells inward, so the grid needs at least three columns
      // and three rows.
      out(1, j) = (-3.0f * s(1, j) + 4.0f * s(2, j) - s(3, j)) / (dx(1) + dx(2));
      out(ni, j) = (3.0f * s(ni, j) - 4.0f * s(ni - 1, j) + s(ni - 2, j)) / (dx(ni) + dx(ni - 1));
      for (int c = 2; c <= ni - 1; ++c)
        out(c, j) = (s(c + 1, j) - s(c - 1, j)) / (0.5f * (dx(c - 1) + dx(c + 1)) + dx(c));
    }
  };
  auto y_gradient = [&](const Array2<float>& s, Array2<float>& out) {
    for (int c = 1; c <= ni; ++c) {
      out(c, 1) = (-3.0f * s(c, 1) + 4.0f * s(c, 2) - s(c, 3)) / (dy(1) + dy(2));
      out(c, nj) = (3.0f * s(c, nj) - 4.0f * s(c, nj - 1) + s(c, nj - 2)) / (dy(nj) + dy(nj - 1));
      for (int j = 2; j <= nj - 1; ++j)
        out(c, j) = (s(c, j + 1) - s(c, j - 1)) / (0.5f * (dy(j - 1) + dy(j + 1)) + dy(j));
    }
  };
  x_gradient(core.sxx, core.sxx_dx);
  x_gradient(core.sxy, core.sxy_dx);
  y_gradient(core.sxy, core.sxy_dy);
  y_gradient(core.syy, core.syy_dy);
  // Clamping makes a neighbour outside the grid read as the nearest cell inside, so the grid edge
  // itself does not count as dry land.
  auto dry = [&](int c, int j) {
    return grid.work_depth(std::clamp(c, 1, ni), std::clamp(j, 1, nj)) <= 0.0f;
  };
  // The forcing is the negative divergence of the stresses; beside dry land its magnitude is
  // limited to 0.0005 × the cell diagonal shared among the dry neighbours.
  for (int j = 1; j <= nj; ++j)
    for (int c = 1; c <= ni; ++c) {
      float fx = 0.0f, fy = 0.0f;
      if (grid.work_depth(c, j) >= wave_dry_depth) {
        fx = -(core.sxx_dx(c, j) + core.sxy_dy(c, j));
        fy = -(core.sxy_dx(c, j) + core.syy_dy(c, j));
        int n = dry(c - 1, j) + dry(c + 1, j) + dry(c, j - 1) + dry(c, j + 1);
        if (n == 0)
          n = dry(c - 1, j - 1) + dry(c + 1, j - 1) + dry(c - 1, j + 1) + dry(c + 1, j + 1);
        const float magnitude = std::sqrt(fx * fx + fy * fy);
        if (n >= 1 && magnitude > 0.0f) {
          // A 10 by 10 cell has a diagonal of 14.14, so the limit is 0.00707 with one dry
          // neighbour and 0.00354 with two. Scaling both components by r keeps the direction.
          const float r = 0.0005f * std::sqrt(dx(c) * dx(c) + dy(j) * dy(j)) /
                          static_cast<float>(n) / magnitude;
          if (r < 1.0f) {
            fx *= r;
            fy *= r;
          }
        }
      }
      core.wave_force_x(c, j) = fx;
      core.wave_force_y(c, j) = fy;
    }
  if (view_pass == 2) {
    for (int j = 1; j <= nj; ++j)
      for (int c = 1; c <= ni; ++c) {
        core.wave_force_x(c, j) += saved_x(c, j);
        core.wave_force_y(c, j) += saved_y(c, j);
      }
  } else if (view_pass == 1) {
    // Copies are needed because the loop overwrites cells it still has to read from the opposite
    // corner. The half turn reverses both axes, hence the minus signs.
    const Array2<float> fx = core.wave_force_x, fy = core.wave_force_y;
    for (int j = 1; j <= nj; ++j)
      for (int c = 1; c <= ni; ++c) {
        core.wave_force_x(c, j) = -fx(ni + 1 - c, nj + 1 - j);
        core.wave_force_y(c, j) = -fy(ni + 1 - c, nj + 1 - j);
      }
  }
}

}  // namespace quenlo::wave
