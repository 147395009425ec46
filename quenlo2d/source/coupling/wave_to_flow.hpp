#pragma once
// The wave model's results back on the flow cells after a wave run, as the newer wave state.
#include "coupling/coupling_state.hpp"
#include "coupling/roller.hpp"
#include "grid/cell_grid.hpp"
#include "state/cell_waves.hpp"
#include "wave/run/wave_model.hpp"

namespace quenlo2d {

struct WaveToFlowInput {
  const CellGrid& grid;
  const Array<int>& idry;
  float angle_difference = 0.0f;  // flow angle minus wave angle, degrees
  const RollerSettings& roller;
  RollerPhysics physics;
  RollerOutput output;
};

// Turns each cell's vector (X, Y) by `degrees` clockwise.
void ROTATE_WAVE_VECTORS(float degrees, Array<float>& x, Array<float>& y);
// The bilinear recipe of the cells applied to one wave-grid field.
void WAVE_TO_CELL_BILINEAR(const WaveGridCoupling& c, const Array2<float>& f, Array<float>& v);
// n passes of a (2, 1, 1, 1, 1)/6 smoother, in place, edges mirrored onto themselves.
void SMOOTH_WAVE_FIELD(int ni, int nj, Array2<float>& f, int n);
// n Jacobi passes averaging each active cell with its wet active neighbours.
void SMOOTH_CELL_FIELD(const CellGrid& grid, const Array<int>& idry, Array<float>& v, int n);

// Fills the newer wave state of the cells from the wave model's last condition.
RollerOutcome INTERP_WAVE_TO_FLOW(const WaveToFlowInput& in, const quenlo::wave::WaveModel& wave,
                                  WaveGridCoupling& c, RollerGrid& roller, WaveFields& newer);

}  // namespace quenlo2d
