#pragma once
// A child grid fed from the nest spectra of a parent run: the nested input file and its cycle
// counter, the block of the condition, the mean boundary spectrum with per-row energy ratios and
// direction offsets, and the turn from the parent's grid to the child's.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Set-up: "nest.dat" of the working folder replaces the spectrum file; "nest1.dat" counts the
// cycles of a steering sequence.
void OPEN_NESTED_INPUT(WaveModel& model);

// Passes over the blocks of `conditions` conditions of an unbroken run. False at the end.
bool skip_nested_conditions(WaveModel& model, int conditions);

// The first point of the condition's block (header and densities). False at the end.
bool READ_NEST_RECORD(WaveModel& model, bool coupled);

// The other points of the block, averaged with the first; the boundary rows; the turn to the
// child grid. False when the block ends early.
bool NEST_BOUNDARY(WaveModel& model);

}  // namespace quenlo::wave
