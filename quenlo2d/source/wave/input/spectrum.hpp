#pragma once
// Input spectra: the spectrum file's head and condition records, and the preparation of each
// condition's spectrum (bin widths, weak spectra, FAST MODE, direction tables, empty seed).

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

void READ_SPECTRUM_HEAD(WaveModel& model);

// Sizes (and clears) a condition's spectrum and its frequency and bin tables.
void size_condition_spectrum(WaveModel& model);

// Reads the next condition's header and densities. False at the end of the conditions.
bool READ_CONDITION_RECORD(const WaveRunContext& run, WaveModel& model);

void PREPARE_SPECTRUM(const WaveRunContext& run, WaveModel& model);

// Sums the bins of each frequency in `merged` equal groups into bins 1 ... merged, clears the rest
// and scales by (merged + 1)/(nd + 1), the ratio of the bin widths.
void merge_bins(int nf, int nd, int merged, Array2<float>& spectrum);

// Frequency widths: half the distance of the two neighbours, the end bins copying theirs.
void frequency_widths(const Array<float>& f, int n, Array<float>& width);

}  // namespace quenlo::wave
