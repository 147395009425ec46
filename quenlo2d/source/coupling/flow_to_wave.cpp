/*
 * Weighted sums of flow cells, by the recipes in flwav_index and flwav_weight, give the current,
 * water level and bed depth on the wave grid. The fields are filled first, then corrected for dry
 * cells and cells with only a boundary recipe, and copied to the wave inputs last. The recipes
 * must exist before either function runs. still_depth is read for the drying test and, with
 * sediment on, overwritten at the end.
 */
#include "coupling/flow_to_wave.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/log.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

void CELLS_TO_WAVE_GRID(const WaveGridCoupling& c, const Array<float>& cell_field,
                        Array2<float>& wave_field) {
  for (int j = 1; j <= c.nj; ++j)
    for (int i = 1; i <= c.ni; ++i) {
      // Slot 1 is the count n, slots 2 to n + 1 hold the cells, weights 1 to n belong to them. A
      // count of 0 gives 0.
      const int n = c.flwav_index(i, j, 1);
      float sum = 0.0f;
      for (int k = 1; k <= n; ++k)
        sum += c.flwav_weight(i, j, k) * cell_field(c.flwav_index(i, j, k + 1));
      wave_field(i, j) = sum;
    }
}

void INTERP_FLOW_TO_WAVE(const FlowToWaveInput& in, WaveGridCoupling& c,
                         quenlo::wave::WaveInputFields& wave_inputs) {
  const FlowState& flow = in.flow;
  const int ni = c.ni, nj = c.nj;
  log::console("");
  log::console(" Starting flow-to-wave interpolation");
  CELLS_TO_WAVE_GRID(c, flow.u, c.u_wg);
  CELLS_TO_WAVE_GRID(c, flow.v, c.v_wg);
  const float theta = in.angle_difference * deg_to_rad;
  const float cs = std::cos(theta), sn = std::sin(theta);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      // Both components are read before either is overwritten. At 90 degrees (1, 0) becomes (0,
      // 1).
      const float u = c.u_wg(i, j), v = c.v_wg(i, j);
      c.u_wg(i, j) = cs * u - sn * v;
      c.v_wg(i, j) = sn * u + cs * v;
    }
  Array<float> wet(in.waves.wet_since_steer.size());
  for (int k = 1; k <= wet.size(); ++k) wet(k) = static_cast<float>(in.waves.wet_since_steer(k));
  Array2<float> f(ni, nj);
  CELLS_TO_WAVE_GRID(c, wet, f);
  if (in.sediment_on) {
    Array<float> depth(flow.zb.size());
    for (int k = 1; k <= depth.size(); ++k) depth(k) = -flow.zb(k);
    CELLS_TO_WAVE_GRID(c, depth, c.depth_wg);
  }

  const int method = in.water_level_method;
  const float rise = in.tide2 - in.tide1;
  if (method == 1) {
    log::message("   wse2=tide2+wse1-tide1");
    log::message(fmt::format("   tide1= {} tide2= {}", in.tide1, in.tide2));
  } else if (method == 2) {
    log::message(fmt::format("   wse2=tide2= {}", in.tide2));
  } else {
    log::message("   wse2=wse1");
  }
  Array2<float>& eta = c.eta_wg;
  if (method == 2) {
    eta.fill(in.tide2);
  } else {
    CELLS_TO_WAVE_GRID(c, flow.p, eta);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) eta(i, j) /= in.grav;
  }
  const Array2<float>& still = wave_inputs.still_depth;
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      float level = eta(i, j);
      // With tide1 = 0.5, tide2 = 0.7 and a level of 0.3, method 1 gives 0.5. The drying test
      // below uses the level before this rise.
      const float wet_level = method == 1 ? level + rise : level;
      if (in.drying_depth > still(i, j) + level) {
        f(i, j) = 0.0f;
        c.u_wg(i, j) = 0.0f;
        c.v_wg(i, j) = 0.0f;
        // A flat below the datum that the flow has laid dry stays dry for the waves.
        level = still(i, j) > in.drying_depth ? std::min(wet_level, 0.0f) : 0.0f;
        c.depth_wg(i, j) = still(i, j);
      } else {
        level = wet_level;
      }
      const int c0 = c.flwav_index(i, j, 2);
      // A count of 0 with a cell in slot 2 marks a wave cell beyond the flow domain. It takes the
      // boundary cell's level in full, while the current fades with the weight.
      if (c.flwav_index(i, j, 1) == 0 && still(i, j) > in.drying_depth && c0 >= 1) {
        const float boundary_level = flow.p(c0) / in.grav;
        level = method == 1 ? boundary_level + rise : method == 2 ? in.tide2 : boundary_level;
        const float w0 = c.flwav_weight(i, j, 1);
        const float u = w0 * flow.u(c0), v = w0 * flow.v(c0);
        c.u_wg(i, j) = cs * u - sn * v;
        c.v_wg(i, j) = sn * u + cs * v;
      }
      eta(i, j) = level;
    }
  if (in.sediment_on && in.zb_initial != nullptr) {
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) {
        const int c0 = c.flwav_index(i, j, 2);
        // Only the bed change since the start is carried outward: a rise of 0.4 m at weight 0.5
        // takes 0.2 m off the initial depth.
        if (c.flwav_index(i, j, 1) == 0 && still(i, j) > in.drying_depth && c0 >= 1)
          c.depth_wg(i, j) =
              c.depth0_wg(i, j) - (flow.zb(c0) - (*in.zb_initial)(c0)) * c.flwav_weight(i, j, 1);
      }
  }
  log::console(" Flow-to-wave interpolation complete");
  log::console("");
  wave_inputs.wave_grid_u = c.u_wg;
  wave_inputs.wave_grid_v = c.v_wg;
  wave_inputs.wave_grid_eta = eta;
  // Comes last because the loops above read the old still_depth. Cells found dry have f = 0 and
  // keep theirs.
  if (in.sediment_on) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        if (f(i, j) > 0.95f) wave_inputs.still_depth(i, j) = c.depth_wg(i, j);
  }
}

}  // namespace quenlo2d
