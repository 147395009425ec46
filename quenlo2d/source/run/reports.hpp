#pragma once
// The banner, the run summary and the start and end reports.
#include "run/model.hpp"

namespace quenlo2d {

// Creates the diagnostic file and writes the banner and the run summary.
void PRINT_RUN_HEADER(const Model& model);

// Wall-clock and processor time at the start of the simulation.
struct RunTimers {
  double cpu_start = 0.0, cpu_end = 0.0;      // s
  double clock_start = 0.0, clock_end = 0.0;  // h
};

void PRINT_SIM_START(RunTimers& timers);
void PRINT_SIM_END(RunTimers& timers, double time_hours);

}  // namespace quenlo2d
