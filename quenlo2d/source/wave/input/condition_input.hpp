#pragma once
// What each condition reads beside its spectrum: the current and wind fields on the working grid,
// the water level of later conditions, the second wave system of a two-pass condition, and the
// spectra a hot-started coupled run has already used.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Set-up: the wind file ("wind.dat" or the named one) and the run counter "wind1.dat".
void OPEN_WIND_FILES(const WaveRunContext& run, WaveModel& model);

// Set-up of two-pass conditions: "wave.spc" positioned for the steering cycle, and "wave1.dat".
void OPEN_SECOND_WAVE_SYSTEM(const WaveRunContext& run, WaveModel& model);

// After the spectrum file's head: wave.spc's frequency record, when its counts could not be read
// to pass it over at once.
void PASS_OVER_SECOND_WAVE_FREQUENCIES(WaveModel& model);

// Set-up of a hot-started coupled run: skips the conditions that the earlier run used.
// False when the spectrum file ends first.
bool SKIP_USED_SPECTRA(const WaveRunContext& run, WaveModel& model);

// Water level and depth of a condition (first or only pass).
void SET_CONDITION_DEPTH(const WaveRunContext& run, WaveModel& model);

// The input of the second pass of a two-pass condition.
enum class SecondPass { ended, march, calm };
SecondPass READ_SECOND_PASS_RECORD(WaveModel& model);

// The working grid of a calm second pass: turned half round, no waves.
void CALM_SECOND_PASS(WaveModel& model);

// The current on the working grid, turned into the working frame.
void CURRENT_FIELD(const WaveRunContext& run, WaveModel& model);

// The wind field on the working grid, its mean and largest speeds.
void WIND_FIELD(WaveModel& model);

}  // namespace quenlo::wave
