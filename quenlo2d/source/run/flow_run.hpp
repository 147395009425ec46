#pragma once
// The flow run: initialisation in its fixed order, then the time loop to the end time.
#include "run/model.hpp"
#include "run/reports.hpp"

namespace quenlo2d {

void FLOW_INIT(Model& model, RunTimers& timers);
void FLOW_RUN(Model& model, RunTimers& timers);

// The line that opens each step: step number, step and time.
std::string step_header(const Clock& clock);

}  // namespace quenlo2d
