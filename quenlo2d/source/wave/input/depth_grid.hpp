#pragma once
// The depth grid, the water level of the first condition and the cell widths.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

void READ_DEPTH_GRID(const WaveRunContext& run, WaveModel& model);

// How a field's values lie in its file: each row a record of its own, starting on a new line
// and with whatever follows its ni values on its last line passed over, or the whole field one
// record that runs on over the lines.
enum class FieldRecords { one_per_row, one_for_the_field };

// Reads one field of ni x nj values, top row first, into `field` (i, j). False when the file
// ended first (the values read so far stay). A value that is not a number stops the run, unless
// `bad` is given: then it ends the read with false and sets *bad.
bool read_top_row_first(ValueStream& file, int ni, int nj, std::string_view subject,
                        Array2<float>& field, FieldRecords records, bool* bad = nullptr);

// Fills missing levels (|value| >= 900) from their two neighbours along j, then zeroes the rest.
void fill_level_gaps(Array2<float>& level);

// The output cells and nest points that follow the options in the options file.
void READ_OUTPUT_CELLS(WaveModel& model);

}  // namespace quenlo::wave
