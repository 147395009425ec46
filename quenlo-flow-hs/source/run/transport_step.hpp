#pragma once
// The sediment part of a time step: the transport step, the bed update and the avalanching, each
// when its count of hydrodynamic steps is reached, between the new level and its adoption.

#include "run/model.hpp"

namespace flowhs {

// Builds the transport state once cards, grid and boundary strings exist.
void SET_UP_TRANSPORT(Model& model);

void SEDIMENT_UPDATE(Model& model);

// The salinity part of a time step, after the sediment part.
void SALINITY_UPDATE(Model& model);

}  // namespace flowhs
