#pragma once
// "last_timestep.h5": the whole grid's state when the total-load step fails, for a modeller to
// look at where the concentration broke down.

#include <string>

#include "output/dataset_output.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "transport/net_state.hpp"

namespace flowhs {

// Appends one time step (`t_hours`) to each of the eleven datasets under "Datasets/Simulation/"
// of `file`, creating it when needed: −999 without a cell and in dry cells, −1 for a value that
// is not a number; the water depth at every cell.
void OUTPUT_LAST(const std::string& file, double t_hours, const OutputConventions& conventions,
                 const Cells& cells, const FlowState& flow, double drying_depth,
                 const NetState& state);

}  // namespace flowhs
