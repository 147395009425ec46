#pragma once
// Optional cell fields: forward and backward reflection coefficients (read once), bottom friction
// and mud damping (checked once, read into the working grid at every condition), and the ASCII
// field outputs that receive only their header.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Reflection fields, the mud and friction switches, the output cells and nest points.
void READ_FIELD_FILES(const WaveRunContext& run, WaveModel& model);

// The breaking and swell/sea field files; afterwards the results go to the model-data file.
void OPEN_ASCII_OUTPUTS(const WaveRunContext& run, WaveModel& model);

// Friction and mud on the working grid of the condition, and the reflection fields mapped to it.
void FRICTION_MUD_FIELDS(WaveModel& model);

}  // namespace quenlo::wave
