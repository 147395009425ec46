#pragma once
// The explicit time loop: equal steps from the start time to the end of the run, the last one
// shortened to end on it when the step does not divide the duration. Outputs come at the start of
// a step, and once more for the state at the end of the run.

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

// The boundary values, outputs and statistics of the state at the end of the run, which no step
// starts from.
void FINISH_AT_RUN_END(Model& model);

// All steps, with the progress lines, then the outputs at the end of the run.
void RUN_TIME_LOOP(Model& model);

}  // namespace flowhs
