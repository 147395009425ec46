#pragma once
// The coupling's set-up: the per-cell wave state, and in runs with inline wave runs the wave-grid
// fields and each grid's cell centres in the other grid's frame.
#include <string>

#include "coupling/coupling_state.hpp"
#include "grid/cell_grid.hpp"
#include "state/cell_waves.hpp"
#include "wave/state/wave_model_state.hpp"

namespace quenlo2d {

// A grid frame: origin (m) and angle (degrees, counter-clockwise) of its local axes in the world.
struct GridFrame {
  double x0 = 0.0, y0 = 0.0;
  double angle = 0.0;
};

// The per-cell wave state. Periods start at 1 s and wave lengths at 1 m, so that nothing divides
// by a zero period before the first wave fields arrive; a cell counts as wet since the last wave
// run when its bed lies deeper than the drying depth below the datum.
void ALLOC_STEERING_ARRAYS(const CellGrid& grid, const quenlo::Array<float>& zb, float drying_depth,
                           CellWaves& waves);

struct SteeringInitInput {
  const CellGrid& grid;
  const quenlo::Array<float>& zb;
  float drying_depth = 0.0f;
  bool sediment_on = false;
  GridFrame flow, wave;
  std::string wave_sim_path, case_path;
};

// Sets up the coupling after the first wave run, from the wave grid as the wave model read it.
void STEERING_INIT(const SteeringInitInput& in, const quenlo::wave::WaveGrid& wave_grid,
                   const quenlo::Array2<float>& still_depth, CellWaves& waves, WaveGridCoupling& c);

}  // namespace quenlo2d
