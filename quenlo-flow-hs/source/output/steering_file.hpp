#pragma once
// The steering file that hands the final state of a steering run to the wave side: the bed
// depth, the water level and the face velocities over the grid, one time step each.

#include <string>

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Replaces the file named by STEERING_FILE. Fatal when a value written is not a number.
void WRITE_STEERING_DATA(const Settings& settings, const Cells& cells, const FlowState& flow,
                         double time_seconds, double reference_julian);

}  // namespace flowhs
