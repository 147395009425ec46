#pragma once
// Loading the boundary strings from the parameter files once before the time loop, and removing
// the outputs of an earlier run at a cold start.

#include <string>
#include <vector>

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Removes the named outputs that exist. Blank names and "NONE" are passed over; a name that is
// also an input of the run stops it with an ERROR before anything is removed.
void REMOVE_OLD_OUTPUTS(const std::vector<std::string>& outputs,
                        const std::vector<std::string>& inputs);

// Every string's cells and series into `boundaries`, the cells converted and prepared. A water-
// level, multiple water-level, velocity or flow series, wind curve or level-offset series that
// ends before `run_end_hours` stops the run (a curve or offset of one record is a constant). At a
// cold start the solution, hot-start, automatic hot-start and steering files go first.
void INITIALIZE_BC(const Settings& settings, const ModelValues& values, double run_end_hours,
                   Cells& cells, Boundaries& boundaries);

}  // namespace flowhs
