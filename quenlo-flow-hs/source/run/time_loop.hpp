#pragma once
// The explicit time loop: a fixed number of equal steps from the start time to the end of the
// run. Outputs come at the start of a step, so the run makes one step more than its duration.

#include "run/model.hpp"

namespace flowhs {

// The number of steps and the clock at the start, and the ramp before the first step. Fatal
// when the time step is not positive.
void PREPARE_TIME_LOOP(Model& model);

// The step's global output, group by group in the order water level, velocity, transport,
// morphology, so that a stop inside a later group keeps the earlier groups of the step; then the
// report of any NaN written, which stops the run.
void WRITE_GLOBAL_OUTPUTS(Model& model);

// One step: boundaries, forcing, outputs, friction, momentum, continuity and the advance.
void TIME_STEP(Model& model, int step_index);

// All steps, with the progress lines.
void RUN_TIME_LOOP(Model& model);

}  // namespace flowhs
