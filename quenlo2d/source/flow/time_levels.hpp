#pragma once
// The two time levels of the flow: the current one, which the iterations change, and the last
// accepted one, which the unsteady terms read.
#include "state/flow_state.hpp"

namespace quenlo2d {

// The current level becomes the previous level (the last action of an accepted step).
void STORE_PREVIOUS_LEVEL(FlowState& flow);

// The current level is set back to the previous level (a failed attempt is discarded). The wet
// flags are not restored: the wetting and drying recomputes them from the restored levels.
void RESTORE_PREVIOUS_LEVEL(FlowState& flow);

}  // namespace quenlo2d
