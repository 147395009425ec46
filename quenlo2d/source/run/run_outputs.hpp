#pragma once
#include <optional>

// The text outputs, statistics and restart files of a flow run, in their places in the start-up
// and the time loop.
#include "run/model.hpp"

namespace quenlo2d {

// Observation files, when the card file lists observation cells.
void OBSERVATION_SETUP(Model& model);

// Statistics windows and accumulators, and the start-up reports of statistics and hot start.
void STATS_AND_HOTSTART_SETUP(Model& model);

// A hot start: the state, clock, ramp and last output time from the start-up file, the
// statistics of an earlier run, and the completed start-up state. With the wave model inside,
// returns the coupling's state as the file kept it, for the coupling's set-up.
std::optional<SteeringRestart> RESTART_FROM_FILE(Model& model);

// A hot start with sediment, once the restored flow has its bed stress: the capacities of the
// restored state, the concentrations at equilibrium where the file gave none, the class totals.
void SEDIMENT_AFTER_RESTART(Model& model);

// The restart-file times and the super-file sets, once the start time is known.
void OUTPUT_FILES_SETUP(Model& model);

// The outputs around the global output of one instant (`first` at the start-up): Tecplot
// files before it; super-file appends of the card route beside it; time series and the
// super-files of the older route after it.
void OUTPUTS_BEFORE_GLOBAL(Model& model, bool first);
struct DueSuperSets {
  bool elev = false, vel = false, eddy = false, sed = false, morph = false, sal = false,
       wave = false;
};
DueSuperSets due_super_sets(const Model& model);
void OUTPUTS_AFTER_GLOBAL(Model& model, const DueSuperSets& due);

// The statistics samples of one instant, flow before sediment. Unlike the outputs above they
// are taken from the start of the run or the hot start on, also at times that the solution file
// of an earlier run already holds records for.
void SAMPLE_STATISTICS(Model& model);

// The restart file when one is due at the end of a step.
void HOTSTART_WRITE_IF_DUE(Model& model);

// The end of the run: windows never closed are reported, the history file is closed.
void FINISH_OUTPUTS(Model& model);

}  // namespace quenlo2d
