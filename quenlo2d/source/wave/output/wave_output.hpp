#pragma once
// The final fields of a pass and the condition's ASCII outputs.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Pass combination, blocked boundary cells, lateral copy of a uniform beach and run-up levels.
void FINAL_WAVE_FIELDS(WaveModel& model);

// Final fields, then the observation spectra, selected heights and nest spectra.
void WRITE_WAVE_OUTPUT(WaveModel& model);

// Headers of the observation-spectra and nest outputs.
void WRITE_OUTPUT_HEADERS(WaveModel& model);

}  // namespace quenlo::wave
