#pragma once
// The explicit momentum step on the staggered grid: unit discharges qx on west faces and qy on
// south faces advance under pressure gradient, Coriolis, wind, waves, momentum-flux divergence
// and bottom friction (semi-implicit in the friction).

#include "flow/structures.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct MomentumOptions {
  bool use_advection = true;
  bool use_mixing = true;
  bool salinity_density = false;  // density from salinity feeds back on the pressure
  double gravity = 9.8f;          // m/s²
  double hydro_dt = 1.0;          // s
};

// Face velocities from the face discharges and the mean depth of the two cells.
void FACE_VELOCITIES(const Cells& cells, FlowState& flow);

// New discharges qxn, qyn on every computed face. `salinity` (ppt per cell) is read only when
// the density feedback is on.
void MOMENTUM_STEP(const Cells& cells, const MomentumOptions& options,
                   const StructureFaces& structures, const CellForcing& forcing,
                   const Array<float>& salinity, FlowState& flow);

}  // namespace flowhs
