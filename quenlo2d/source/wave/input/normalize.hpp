#pragma once
// The discrete boundary spectrum of a condition: peak, wind sea, tail folding, grouping by three,
// wind tails, bin energies and the energy inflation of a calm peaked swell; then the boundary
// column of the working grid.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Moves a spectrum row over bins d1 ... d2 by `offset` bins: whole bins first (energy pushed past
// an end piles up in the end bin), then the fraction shared with the neighbour it comes from.
// `work` holds at least d2 entries.
void shift_bins(int d1, int d2, float offset, Array<float>& row, Array<float>& work);

void NORMALIZE_SPECTRUM(const WaveRunContext& run, WaveModel& model);
void SET_BOUNDARY_SPECTRUM(WaveModel& model);

}  // namespace quenlo::wave
