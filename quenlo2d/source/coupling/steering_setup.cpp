/*
 * Sizes the wave arrays of the flow cells and the wave grid, and works out where each grid's cell
 * centres lie in the other grid's frame. STEERING_INIT needs the wave grid and still depth already
 * read, since they give its sizes and starting depths. It resets the cell waves through
 * ALLOC_STEERING_ARRAYS, so restored or computed waves must be put in afterwards. The
 * interpolation index and weight arrays are only sized and zeroed here.
 */
#include "coupling/steering_setup.hpp"

#include <cmath>
#include <numbers>

namespace quenlo2d {

void ALLOC_STEERING_ARRAYS(const CellGrid& grid, const quenlo::Array<float>& zb, float drying_depth,
                           CellWaves& waves) {
  const int n = grid.num_cells;
  waves.older.resize(n);
  waves.newer.resize(n);
  waves.now.resize(n);
  waves.wavangle.resize(n, 0.0f);
  waves.Wlen.resize(n, 1.0f);
  waves.Worb.resize(n, 0.0f);
  waves.wet_since_steer.resize(n, 0);
  for (int c = 1; c <= grid.num_active_cells; ++c) {
    // Since zb is an elevation, -zb is the bed's depth below the datum: with a drying depth of
    // 0.02, a bed at -0.5 sets the flag and one at -0.01 does not. Ghost cells keep 0.
    if (-zb(c) > drying_depth) waves.wet_since_steer(c) = 1;
  }
}

namespace {

// Centres of cells of the given widths, the first cell starting at 0.
Array<float> centres_of(const Array<float>& widths) {
  Array<float> centre(widths.size());
  if (widths.size() == 0) return centre;
  centre(1) = widths(1) / 2.0f;
  // Neighbouring centres lie half of each width apart: widths 2 and 4 give centres 1 and 1 + (2 +
  // 4) / 2 = 4.
  for (int i = 2; i <= widths.size(); ++i)
    centre(i) = centre(i - 1) + (widths(i - 1) + widths(i)) / 2.0f;
  return centre;
}

}  // namespace

void STEERING_INIT(const SteeringInitInput& in, const quenlo::wave::WaveGrid& wave_grid,
                   const quenlo::Array2<float>& still_depth, CellWaves& waves,
                   WaveGridCoupling& c) {
  c.wavfl_file = in.wave_sim_path + "Intpcoef_wavfl.bin";
  c.flwav_file = in.case_path + "Intpcoef_flwav.bin";
  ALLOC_STEERING_ARRAYS(in.grid, in.zb, in.drying_depth, waves);
  const int ni = wave_grid.wave_ni, nj = wave_grid.wave_nj;
  c.ni = ni;
  c.nj = nj;
  for (Array2<float>* f : {&c.depth_wg, &c.eta_wg, &c.u_wg, &c.v_wg, &c.wstrx_wg, &c.wstry_wg,
                           &c.whgt_wg, &c.wper_wg, &c.wbrk_wg, &c.wdiss_wg, &c.wunitx_wg,
                           &c.wunity_wg, &c.wave_centre_x_flow, &c.wave_centre_y_flow})
    f->resize(ni, nj, 0.0f);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) c.depth_wg(i, j) = still_depth(i, j);
  if (in.sediment_on) c.depth0_wg = c.depth_wg;
  c.flwav_index.resize(ni, nj, 5, 0);
  c.flwav_weight.resize(ni, nj, 4, 0.0f);
  c.wave_dx.resize(ni);
  c.wave_dy.resize(nj);
  for (int i = 1; i <= ni; ++i) c.wave_dx(i) = wave_grid.wave_cell_dx(i);
  for (int j = 1; j <= nj; ++j) c.wave_dy(j) = wave_grid.wave_cell_dy(j);
  c.wave_xc = centres_of(c.wave_dx);
  c.wave_yc = centres_of(c.wave_dy);

  // Positions in double: with small cells far from the origin single precision cancels.
  constexpr double deg = std::numbers::pi / 180.0;
  const double cf = std::cos(in.flow.angle * deg), sf = std::sin(in.flow.angle * deg);
  const double cw = std::cos(in.wave.angle * deg), sw = std::sin(in.wave.angle * deg);
  const int n = in.grid.num_cells;
  c.cell_xw.resize(n);
  c.cell_yw.resize(n);
  c.wavfl_index.resize(n, 2, 0);
  c.wavfl_weight.resize(n, 4, 0.0f);
  for (int k = 1; k <= n; ++k) {
    const double x = in.grid.cell_x(k), y = in.grid.cell_y(k);
    // Rotates the flow-frame point into the world and shifts it to the wave origin; the next two
    // assignments turn it back by the wave angle.
    const double X = in.flow.x0 + cf * x - sf * y - in.wave.x0;
    const double Y = in.flow.y0 + sf * x + cf * y - in.wave.y0;
    c.cell_xw(k) = static_cast<float>(cw * X + sw * Y);
    c.cell_yw(k) = static_cast<float>(-sw * X + cw * Y);
  }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const double x = c.wave_xc(i), y = c.wave_yc(j);
      // The same transform the other way round, with the roles of the two frames exchanged.
      const double X = in.wave.x0 + cw * x - sw * y - in.flow.x0;
      const double Y = in.wave.y0 + sw * x + cw * y - in.flow.y0;
      c.wave_centre_x_flow(i, j) = static_cast<float>(cf * X + sf * Y);
      c.wave_centre_y_flow(i, j) = static_cast<float>(-sf * X + cf * Y);
    }
}

}  // namespace quenlo2d
