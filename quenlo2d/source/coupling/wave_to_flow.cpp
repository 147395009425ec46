/*
 * Carries the fields of a finished wave run to the flow cells: they are brought from the wave
 * model's working grid to the wave grid, smoothed there, passed through the roller when it is on,
 * interpolated to the cells and turned into the flow axes. The coupling object c holds the
 * wave-grid fields between these stages, and each stage works on what the one before left in it,
 * so their order matters.
 */
#include "coupling/wave_to_flow.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "state/constants.hpp"
#include "wave/run/orientation.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

// The old pair is held in a and b because x(k) is overwritten before y(k) is worked out. At 90
// degrees (1, 0) becomes (0, -1).
void ROTATE_WAVE_VECTORS(float degrees, Array<float>& x, Array<float>& y) {
  const float c = std::cos(degrees * deg_to_rad), s = std::sin(degrees * deg_to_rad);
  for (int k = 1; k <= x.size(); ++k) {
    const float a = x(k), b = y(k);
    x(k) = c * a + s * b;
    y(k) = c * b - s * a;
  }
}

void WAVE_TO_CELL_BILINEAR(const WaveGridCoupling& c, const Array2<float>& f, Array<float>& v) {
  for (int k = 1; k <= v.size(); ++k) {
    const int i = c.wavfl_index(k, 1), j = c.wavfl_index(k, 2);
    // A cell without a wave-grid position has an index below 1 and gets 0.
    if (i < 1 || j < 1) {
      v(k) = 0.0f;
      continue;
    }
    // At the upper edge the neighbour index is held at ni or nj, so the edge cell is read again
    // instead of one past it. The weights go round the square: (i, j), (i1, j), (i1, j1), (i, j1).
    const int i1 = std::min(i + 1, c.ni), j1 = std::min(j + 1, c.nj);
    v(k) = ((c.wavfl_weight(k, 1) * f(i, j) + c.wavfl_weight(k, 2) * f(i1, j)) +
            c.wavfl_weight(k, 3) * f(i1, j1)) +
           c.wavfl_weight(k, 4) * f(i, j1);
  }
}

// Works in place, so the values at i - 1 and j - 1 are already this pass's new ones; running a
// loop the other way would change the result.
void SMOOTH_WAVE_FIELD(int ni, int nj, Array2<float>& f, int n) {
  for (int pass = 0; pass < n; ++pass)
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j)
        f(i, j) = (2.0f * f(i, j) + f(std::min(i + 1, ni), j) + f(std::max(i - 1, 1), j) +
                   f(i, std::min(j + 1, nj)) + f(i, std::max(j - 1, 1))) /
                  6.0f;
}

void SMOOTH_CELL_FIELD(const CellGrid& grid, const Array<int>& idry, Array<float>& v, int n) {
  const int na = grid.num_active_cells;
  // Results wait here until the pass ends, so each average uses the previous pass's values
  // whatever the cell order.
  Array<float> next(na);
  for (int pass = 0; pass < n; ++pass) {
    for (int c = 1; c <= na; ++c) {
      float sum = v(c);
      int count = 1;
      for (int k = 1; k <= grid.ncface(c); ++k) {
        const int m = grid.face_neighbor(c, k);
        // Only active neighbours with idry equal to 1 count: a cell of 4 with wet neighbours 7 and
        // 10 and one dry neighbour becomes 21 / 3 = 7.
        if (m < 1 || m > na || idry(m) != 1) continue;
        sum += v(m);
        ++count;
      }
      next(c) = sum / static_cast<float>(count);
    }
    for (int c = 1; c <= na; ++c) v(c) = next(c);
  }
}

RollerOutcome INTERP_WAVE_TO_FLOW(const WaveToFlowInput& in, const quenlo::wave::WaveModel& wave,
                                  WaveGridCoupling& c, RollerGrid& roller, WaveFields& newer) {
  const int ni = c.ni, nj = c.nj;
  const int imod = wave.grid.wave_imod;
  log::console(" Starting wave-to-flow interpolation");
  log::console("  imod=" + quenlo::field_integer(imod, 3));
  const quenlo::wave::CellMap map{imod, ni, nj};
  const auto& core = wave.core;
  const float density = in.physics.water_density;
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      int p = 0, q = 0;
      map.to_work(i, j, p, q);
      // The results lie on the working grid, whose axes are the grid's turned by a quarter
      // turn per orientation state: vectors are turned back with the cells.
      float fx = core.wave_force_x(p, q), fy = core.wave_force_y(p, q);
      map.turn_to_grid(fx, fy);
      c.wstrx_wg(i, j) = fx;
      c.wstry_wg(i, j) = fy;
      c.whgt_wg(i, j) = wave.results.wave_height(p, q);
      c.wper_wg(i, j) = core.wave_period(p, q);
      // Directions travel as unit vectors because angles cannot be averaged across the wrap: 350
      // and 10 degrees would give 180, while their vectors give 0.
      const float direction = map.direction_to_grid(core.wave_direction(p, q)) * deg_to_rad;
      c.wunitx_wg(i, j) = std::cos(direction);
      c.wunity_wg(i, j) = std::sin(direction);
      const int index = core.breaking_index(p, q);
      c.wbrk_wg(i, j) = static_cast<float>(std::max(index, 0));
      c.wdiss_wg(i, j) = -density * core.breaking_dissipation(p, q) * static_cast<float>(index);
    }
  // Called while c still holds the unsmoothed fields; the smoothing below overwrites them.
  ROLLER_FORCING(roller, in.physics, c);

  Array2<float> breaking = c.wbrk_wg;
  SMOOTH_WAVE_FIELD(ni, nj, breaking, 10);
  c.wbrk_wg = breaking;
  Array2<float> work = c.wdiss_wg;
  SMOOTH_WAVE_FIELD(ni, nj, work, 10);
  // The smoothed breaking field serves as a mask: at 0.9 and above the dissipation keeps its
  // unsmoothed value, below that it takes the smoothed one.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (breaking(i, j) < 0.9f) c.wdiss_wg(i, j) = work(i, j);
  // The forces use the same mask with a lower limit: at 0.1 the force becomes 0, at 0.5 the
  // smoothed value, at 0.95 it stays as computed.
  for (Array2<float>* force : {&c.wstrx_wg, &c.wstry_wg}) {
    work = *force;
    SMOOTH_WAVE_FIELD(ni, nj, work, 5);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const float b = breaking(i, j);
        if (b <= 0.2f)
          (*force)(i, j) = 0.0f;
        else if (b < 0.9f)
          (*force)(i, j) = work(i, j);
      }
  }
  RollerOutcome outcome;
  if (in.roller.calc_roller) outcome = ROLLER_RUN(in.roller, in.physics, in.output, roller, c);

  WAVE_TO_CELL_BILINEAR(c, c.wstrx_wg, newer.wavestrx);
  WAVE_TO_CELL_BILINEAR(c, c.wstry_wg, newer.wavestry);
  WAVE_TO_CELL_BILINEAR(c, c.whgt_wg, newer.Whgt);
  WAVE_TO_CELL_BILINEAR(c, c.wper_wg, newer.Wper);
  WAVE_TO_CELL_BILINEAR(c, c.wunitx_wg, newer.Wunitx);
  WAVE_TO_CELL_BILINEAR(c, c.wunity_wg, newer.Wunity);
  WAVE_TO_CELL_BILINEAR(c, c.wbrk_wg, newer.Wbrk);
  WAVE_TO_CELL_BILINEAR(c, c.wdiss_wg, newer.wavediss);
  // Both vector pairs are still in wave-grid axes here. With the flow axes 30 degrees ahead of the
  // wave axes, a vector along the wave x axis ends up at -30 degrees in the flow frame.
  ROTATE_WAVE_VECTORS(in.angle_difference, newer.wavestrx, newer.wavestry);
  ROTATE_WAVE_VECTORS(in.angle_difference, newer.Wunitx, newer.Wunity);
  SMOOTH_CELL_FIELD(in.grid, in.idry, newer.Wper, 5);
  log::console(" Wave-to-flow interpolation complete");
  return outcome;
}

}  // namespace quenlo2d
