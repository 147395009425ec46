#pragma once
// The output times of each kind of global output, copied from the card's numbered lists, with the
// index of the next time to write. A time is due in the step whose clock lies within half a step
// of it; after writing, every time below the clock plus half a step is passed, so two listed
// times in one step give one record and no later time is lost.

#include <string>
#include <vector>

#include "state/settings.hpp"

namespace flowhs {

struct OutputList {
  bool on = false;
  std::vector<double> times;  // h
  int next = 1;               // 1-based index of the next time to write

  // The time due at `time_hours`, or a negative value when none is.
  double due(double time_hours, double half_step_hours) const;
  // Passes every time below `time_hours` + half a step.
  void pass(double time_hours, double half_step_hours);
  // Positions `next` at the first time not below `time_hours` (a hot start).
  void position(double time_hours);
};

struct OutputLists {
  OutputList wse, vel, trans, eddy, morph;
  double half_step_hours = 0.0;  // half the time step, h
};

// Fatal when every time of a list that is on lies before the start, unless `past_allowed` (a
// hot start continuing a run whose outputs are done).
OutputLists INITIALIZE_OUTPUT_LISTS(const OutputSettings& cards, bool sed_on, double start_hours,
                                    double hydro_dt, bool past_allowed);

}  // namespace flowhs
