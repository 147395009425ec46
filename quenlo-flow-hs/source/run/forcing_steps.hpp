#pragma once
// The surface forcing of a run: its set-up once the boundaries are loaded, and its update at the
// start of every step.

#include "run/model.hpp"

namespace flowhs {

// In order: the wind curve; the gridded wind (its grid, the cells located in it, the first two
// snapshots); the pressure check and the first two pressure snapshots; the wave fields; the
// radiation-stress records; the along-string records of the water-level strings. Radiation-stress
// records go to the solution file too when OUTPUT_WAVEINFO is on.
void INITIALIZE_STRESSES(Model& model);

// Wind curve, gridded wind and pressure, wave fields and radiation-stress force brought to the
// clock, ramped.
void UPDATE_FORCING(Model& model);

}  // namespace flowhs
