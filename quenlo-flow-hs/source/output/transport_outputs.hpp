#pragma once
// The salinity, transport and morphology datasets of the solution file: salinity with the water
// levels; concentration, capacity and transport rate at the transport list's times; bed depth and
// the cohesive fields at the morphology list's times.

#include "output/output_lists.hpp"
#include "output/solution_file.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {

// Runs before the water-level and velocity groups are written, so that the salinity joins the
// water-level group's time; passes the transport and morphology lists. A NaN is recorded in
// `call` for the report of WRITE_GLOBAL_OUTPUTS, which comes after every dataset of the step.
// A negative concentration or capacity of the NET formulation stops the run.
void WRITE_TRANSPORT_OUTPUTS(const Cells& cells, const FlowState& flow,
                             const TransportState& transport, const Array<float>& salinity,
                             const OutputSettings& cards, double sediment_density,
                             double drying_depth, const Clock& clock, SolutionFile& solution,
                             OutputLists& lists, GlobalOutputCall& call);

}  // namespace flowhs
