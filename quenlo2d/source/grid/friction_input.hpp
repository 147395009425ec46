#pragma once
// Where a bed-friction input value goes: the drag coefficient, Manning's n or a roughness height
// kept as a roughness length (height / 30). The hydrodynamic initialisation derives the other two
// forms from the one given.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Roughness height over roughness length of a rough bed (Nikuradse).
inline constexpr float kRoughnessHeightPerLength = 30.0f;

// Stores `value` in the input array of friction type `type` at `cell`; other types store nothing.
inline void place_friction_input(int type, int cell, float value, FlowState& flow) {
  switch (type) {
    case 1: flow.cfrict(cell) = value; break;
    case 2: flow.friction_value(cell) = value; break;
    case 3: flow.roughness_length(cell) = value / kRoughnessHeightPerLength; break;
    default: break;
  }
}

// Gives every ghost the friction input of its parent, in the array of type `type`.
inline void friction_input_to_ghosts(const CellGrid& grid, int type, FlowState& flow) {
  for (int g = grid.num_active_cells + 1; g <= grid.num_cells; ++g) {
    const int p = grid.parent(g);
    if (p < 1) continue;
    switch (type) {
      case 1: flow.cfrict(g) = flow.cfrict(p); break;
      case 2: flow.friction_value(g) = flow.friction_value(p); break;
      case 3: flow.roughness_length(g) = flow.roughness_length(p); break;
      default: break;
    }
  }
}

}  // namespace quenlo2d
