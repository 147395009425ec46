#pragma once
// Parts of a condition's final fields and text outputs: the run-up levels (with the set-up
// exchange between the passes of a two-pass condition), the point table "wave.pts" on a world
// raster and the mean flux index of an output cell.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Run-up levels R of every working cell; with irs >= 2 also the set-up along the shore.
void RUNUP_LEVELS(WaveModel& model);

// Heights, periods and directions interpolated to the raster of "simgrid.dat" into "wave.pts".
void WRITE_POINT_TABLE(WaveModel& model);

// The mean of a unit discharge (with currents) or of a breaking-weighted wave transport over
// the cell and up to 14 cells seaward of it; 0 off the run-up and mound cells without currents.
float mean_flux_index(const WaveModel& model, const OutputPoint& cell, int iw, int jw);

// The condition index as the whole number that the text outputs print; one beyond what a long
// long holds is printed as its bound.
long long condition_number(double id);

}  // namespace quenlo::wave
