#pragma once
// The spectral wave model as the program sees it: set up from the simulation file, then compute
// the conditions of the spectrum file one after another (all of them when waves run alone, one
// per call inside a flow run).

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

void QUENLO_WAVE(const WaveRunContext& run, WaveModel& model);

// The set-up of a coupled run without a wave run: files, options and the grid, the inputs
// standing where `run.conditions_done` conditions left them, so that the next call computes
// the condition after them. False when the inputs hold no condition after them.
bool QUENLO_WAVE_SET_UP(const WaveRunContext& run, WaveModel& model);

}  // namespace quenlo::wave
