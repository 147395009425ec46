#pragma once
// The working switches of the run from the card values, once all card files are read: gravity,
// the hydrodynamic switches, steering, the start time and which boundaries and forcing exist.

#include <vector>

#include "state/clock.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Also lengthens the run by the start time of a hot-started steering run.
ModelValues MODEL_VALUES(Settings& settings, Clock& clock);

// The non-equilibrium model's limits on its grain sizes (every grid position, active or not)
// and, under Watanabe's capacity, on its rate coefficient: a breach is reported in the
// diagnostic file and stops the run.
void CHECK_NET_GRAIN_SIZES(const std::vector<float>& d50_grid, const TransportSettings& transport);

}  // namespace flowhs
