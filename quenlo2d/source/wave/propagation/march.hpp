#pragma once
// The propagation march of one wave condition and the wave forcing that follows from it.

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

// Carries the boundary spectrum in core.column_spectrum (the column before column 1, with the
// per-row fields and march_dx set) across the grid, filling the grid-level fields of the core
// state. Columns up to diffraction_limit are solved without diffraction.
void PROPAGATE_WAVES(const SpectralGrid& spectral, const MarchCondition& condition,
                     const MarchLists& lists, int diffraction_limit, MarchGrid& grid,
                     WaveCoreState& core);

// Turns the radiation stresses into the wave forcing (per unit density), limited next to dry
// land; in a two-pass run the first pass's forcing is turned and added to the second's.
void RADSTRESS_GRADIENTS(const MarchGrid& grid, int view_pass, WaveCoreState& core);

}  // namespace quenlo::wave
