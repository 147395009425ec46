#pragma once
// The momentum forcing of a step: wave forcing and wind stress summed per cell, kinematic
// (force per unit area over the water density, m²/s²).
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The wave forcing on the cells in runs with waves; null without waves.
struct WaveForcing {
  const Array<float>* wavestrx = nullptr;
  const Array<float>* wavestry = nullptr;
};

void SUM_MOMENTUM_FORCING(const CellGrid& grid, int run_mode, const ForcingSwitches& switches,
                          const AtmosphericForcing& atmosphere, const WaveForcing& waves,
                          FlowState& flow);

}  // namespace quenlo2d
