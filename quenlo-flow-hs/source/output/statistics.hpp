#pragma once
// Statistics over a window of the run (GLOBAL_STATISTICS start, end, interval in hours): at the
// step nearest each whole multiple of the interval inside the window every active cell adds a
// sample of its cell-centre current and water level; at the step nearest the window's end the
// maxima and the residual (mean) current go to the solution file under <label>/Stats.

#include <string>

#include "output/solution_file.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct SimStats {
  bool on = false;      // a window was requested
  bool closed = false;  // the window's end has been reached (written or not)
  double start_hours = 0.0, end_hours = 0.0, interval_hours = 0.0;
  std::string group;                           // "<label up to its first blank>/Stats"
  long next_multiple = 0;                      // the multiple of the interval that comes next
  long last_multiple = -1;                     // the last multiple inside the window
  int stats_count = 0;                         // samples taken
  Array<double> current_max_x, current_max_y;  // signed component of largest magnitude, m/s
  Array<double> current_max_speed;             // largest speed, m/s
  Array<double> wse_max;                       // highest water level, m
  Array<double> residual_x, residual_y;        // sums of the components; means once written
  Array<double> residual_magnitude;            // speed of the mean current, m/s
};

// "<label up to its first blank>/Stats" ("/Stats" when the label starts with a blank).
std::string stats_group(const std::string& simulation_label);

// Prepares the window and clears the accumulators, when the card asks for statistics.
void INIT_SIM_STATS(const Cells& cells, const OutputSettings& cards,
                    const std::string& simulation_label, SimStats& stats);

// One sample of every active cell, wet or dry. The first sample starts the level maximum.
void CALC_SIM_STATS(const Cells& cells, const FlowState& flow, SimStats& stats);

// At the end of a step, while the clock still holds the step's time: samples when a multiple of
// the interval lies nearest this step, and writes the statistics once, at the step nearest the
// window's end.
void SIM_STATS(const Cells& cells, const FlowState& flow, const Clock& clock,
               const SolutionFile& solution, double drying_depth, SimStats& stats);

// The sums turned into means, and the five flow datasets written at `t_hours`. With no sample
// there is nothing to write: a WARNING says so.
void OUTPUT_SIM_STATS(const Cells& cells, const FlowState& flow, const SolutionFile& solution,
                      double drying_depth, double t_hours, SimStats& stats);

// After the last step: a WARNING when the run ended before the window did.
void END_SIM_STATS(const SimStats& stats);

}  // namespace flowhs
