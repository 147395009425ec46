#pragma once
// Mass conservation and wetting and drying of the explicit scheme.

#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

// A face between two dry cells carries nothing; between a dry and a wet cell only flow out of
// the wet one.
void DRY_FACE_LIMITER(const Cells& cells, double drying_depth, FlowState& flow);

// New levels from the divergence of the new discharges, with a floor of a tenth of the drying
// depth, and the wet flags.
void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow);

// The new time level becomes the current one.
void ADVANCE_LEVELS(const Cells& cells, FlowState& flow);

}  // namespace flowhs
