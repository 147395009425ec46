#pragma once
// The transport and morphology datasets of the solution file: concentration, capacity and
// transport rate at the transport list's times; bed depth and the cohesive fields at the
// morphology list's times.

#include "output/output_lists.hpp"
#include "output/solution_file.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {

// The last two of a step's output groups, after the water-level and velocity groups: the
// transport group (concentration, capacity, transport rate) and the morphology group (bed depth,
// the cohesive fields), each when it is due, advancing its list. A NaN is recorded in `call` for
// the closing report. A negative concentration or capacity of the NET formulation stops the run.
void WRITE_TRANSPORT_OUTPUTS(const Cells& cells, const FlowState& flow,
                             const TransportState& transport, const OutputSettings& cards,
                             double sediment_density, double drying_depth, const Clock& clock,
                             SolutionFile& solution, OutputLists& lists, GlobalOutputCall& call);

}  // namespace flowhs
