#pragma once
// The flow run: initialisation in its fixed order, then the time loop to the end time.
#include <functional>

#include "run/model.hpp"
#include "run/reports.hpp"

namespace quenlo2d {

void FLOW_INIT(Model& model, RunTimers& timers);

// Depth, wet flags, bed shear, eddy viscosity and face fluxes from the current levels and
// velocities, which then become the previous level too.
void FLOW_STATE_REFRESH(Model& model);

// The time loop from the initialised state to the end time; `after_step`, when given, sees the
// model at the end of every accepted step.
void FLOW_TIME_LOOP(Model& model, const std::function<void(const Model&)>& after_step = {});

void FLOW_RUN(Model& model, RunTimers& timers);

// The line that opens each step: step number, step and time.
std::string step_header(const Clock& clock);

// What became of one attempt at a step.
enum class AttemptOutcome { accepted, failed };

// The nonlinear iterations of one attempt: momentum, pressure correction and correction until
// the residuals converge, the limit is reached or the attempt fails. Returns the iteration at
// which the loop ended through `last_iteration`.
AttemptOutcome NONLINEAR_ITERATIONS(Model& model, int& last_iteration);

// Discards a failed attempt: halves the step, restores the previous level and the quantities
// derived from it. Returns false when the step has fallen to 1/128 of the base step.
bool TIME_STEP_REDUCE(Model& model);

}  // namespace quenlo2d
