#pragma once
// Mass conservation and wetting and drying of the explicit scheme.

#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

// New levels from the divergence of the new discharges, with a floor of a tenth of the drying
// depth, and the wet flags.
void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow);

// The new time level becomes the current one.
void ADVANCE_LEVELS(const Cells& cells, FlowState& flow);

}  // namespace flowhs
