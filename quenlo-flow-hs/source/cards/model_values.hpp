#pragma once
// The working switches of the run from the card values, once all card files are read: gravity,
// the hydrodynamic switches, steering, the start time and which boundaries and forcing exist.

#include "state/clock.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Also lengthens the run by the start time of a hot-started steering run.
ModelValues MODEL_VALUES(Settings& settings, Clock& clock);

}  // namespace flowhs
