#pragma once
// The working switches of the run from the card values, once all card files are read: gravity,
// the hydrodynamic switches, steering, the start time and which boundaries and forcing exist.

#include <vector>

#include "state/clock.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Also lengthens the run by the start time of a hot-started steering run, gives a
// THETA_CRITICAL of zero or less the threshold of the constant grain size, and sets the
// morphology factor that acts: for WATANABE, LUND_VARNOK and A-D the larger load scale factor
// (at least 1 for WATANABE) replaces MORPH_ACCEL_FACTOR.
ModelValues MODEL_VALUES(Settings& settings, Clock& clock);

// The Soulsby–Whitehouse critical Shields number of the constant grain size (Soulsby 1997):
// 0.30/(1 + 1.2·D*) + 0.055·(1 − exp(−0.020·D*)), D* from the densities, a kinematic viscosity of
// 1e-6 m²/s and `gravity`.
double soulsby_whitehouse_threshold(const TransportSettings& transport, double gravity);

// The non-equilibrium model's limits on its grain sizes (every grid position, active or not)
// and, under Watanabe's capacity, on its rate coefficient: a breach is reported in the
// diagnostic file and stops the run.
void CHECK_NET_GRAIN_SIZES(const std::vector<float>& d50_grid, const TransportSettings& transport);

}  // namespace flowhs
