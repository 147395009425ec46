#pragma once
// The discrete boundary spectrum of a condition: peak, wind sea, tail folding, grouping by three,
// wind tails, bin energies and the energy inflation of a calm peaked swell; then the boundary
// column of the working grid.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

void NORMALIZE_SPECTRUM(const WaveRunContext& run, WaveModel& model);
void SET_BOUNDARY_SPECTRUM(WaveModel& model);

}  // namespace quenlo::wave
