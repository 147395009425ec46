#pragma once
// The flow's state on the wave grid before a wave run: water level, current turned into the wave
// grid's frame and, when the bed moves, the still-water depth.
#include "coupling/coupling_state.hpp"
#include "state/cell_waves.hpp"
#include "state/flow_state.hpp"
#include "wave/state/wave_model_state.hpp"

namespace quenlo2d {

struct FlowToWaveInput {
  const FlowState& flow;
  const CellWaves& waves;
  const Array<float>* zb_initial = nullptr;  // bed at the start (sediment runs), m
  float drying_depth = 0.02f;                // m
  float angle_difference = 0.0f;             // flow angle minus wave angle, degrees
  int water_level_method = 1;
  float tide1 = 0.0f, tide2 = 0.0f;  // m
  bool sediment_on = false;
  float grav = default_grav;  // the flow's gravity, by which p is the level's multiple, m/s^2
};

// The recipe of the wave cells applied to one cell field.
void CELLS_TO_WAVE_GRID(const WaveGridCoupling& c, const Array<float>& cell_field,
                        Array2<float>& wave_field);

// Carries the flow onto the wave grid and hands it to the wave model's inputs.
void INTERP_FLOW_TO_WAVE(const FlowToWaveInput& in, WaveGridCoupling& c,
                         quenlo::wave::WaveInputFields& wave_inputs);

}  // namespace quenlo2d
