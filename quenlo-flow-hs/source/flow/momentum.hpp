#pragma once
// The explicit momentum step on the staggered grid: unit discharges qx on west faces and qy on
// south faces advance under pressure gradient, Coriolis, wind, waves, momentum-flux divergence
// and bottom friction (semi-implicit in the friction).

#include "flow/friction.hpp"
#include "flow/structures.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct MomentumOptions {
  bool use_advection = true;
  bool use_mixing = true;
  bool salinity_density = false;  // density from salinity feeds back on the pressure
  bool waves_on = false;          // waves add to the friction speed
  double gravity = 9.8f;          // m/s²
  double hydro_dt = 1.0;          // s
  double drying_depth = 0.05;     // m
  FaceFrictionSettings friction;  // bed friction of the faces
};

// Face velocities from the face discharges and the mean depth of the two cells.
void FACE_VELOCITIES(const Cells& cells, FlowState& flow);

// New discharges qxn, qyn on every computed face, with the bed friction of each face, then
// limited on every face of an active cell so that a dry cell gives no water: a face between two
// dry cells carries nothing, between a dry and a wet cell only flow out of the wet one.
// `salinity` (ppt per cell) is read only when the density feedback is on.
void MOMENTUM_STEP(const Cells& cells, const MomentumOptions& options,
                   const StructureFaces& structures, const CellForcing& forcing,
                   const Array<float>& salinity, FlowState& flow);

}  // namespace flowhs
