#pragma once
// The wave options: the options file in keyword or positional form, std.dat, the thread count,
// the limits and the option table.

#include <string_view>

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// Reads the options from the open options file (left positioned at the output cell lists).
void READ_WAVE_OPTIONS(const WaveRunContext& run, WaveModel& model);

// The OpenMP maximum number of threads.
int COUNT_WAVE_THREADS();

// Applies the positional values to the options from `first` (1-based) on, stopping at the first
// value that is not a number; a whole-number option beyond the range of int is fatal, naming
// `file`.
void apply_positional_options(const std::vector<std::string>& fields, int first, WaveOptions& o,
                              std::string_view file);

}  // namespace quenlo::wave
