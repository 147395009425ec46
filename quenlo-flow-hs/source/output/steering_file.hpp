#pragma once
// The steering file that hands the final state of a steering run to the wave side: the bed
// depth, the water level and the face velocities over the grid, one time step each.

#include <string>

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Where the steering file puts its datasets: a top group, the simulation label's group below it,
// and the names of the three datasets (".m2s" and ".m2v" added for card files older than 3.75).
// Without its output card a dataset is named "Depth", "Water_Elevation" or "Current_Velocity"
// (no suffix), and without the morphology card the top group is the grid's datasets group.
struct SteeringNames {
  std::string top_group;
  std::string depth, water_level, velocity;
};

SteeringNames steering_names(const OutputSettings& out, double card_format_version,
                             const std::string& grid_datasets_name);

// Replaces the file named by STEERING_FILE. Fatal when a value written is not a number.
void WRITE_STEERING_DATA(const Settings& settings, const Cells& cells, const FlowState& flow,
                         double time_seconds, double reference_julian);

}  // namespace flowhs
