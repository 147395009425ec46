#pragma once
// Wave set-up from the change of the radiation stresses, run-up onto listed land cells and the
// flooding of overtopped structure crests, column by column during the march.

#include <vector>

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

struct SetupInputs {
  const SpectralGrid& spectral;
  const MarchCondition& condition;
  const std::vector<std::vector<int>>& runup_by_column;  // run-up list entries per column
  const std::vector<std::vector<int>>& mound_by_column;  // overtopping entries per column
  const MarchLists& lists;
};

// Set-up and run-up of column c (with irs ≥ 2), and the last-column rule.
void WAVE_SETUP_COLUMN(const SetupInputs& in, int c, MarchGrid& grid, WaveCoreState& core);
// Water on the overtopping cells of column c + 1 from the heights of column c.
void OVERTOPPING_COLUMN(const SetupInputs& in, int c, MarchGrid& grid, WaveCoreState& core);

}  // namespace quenlo::wave
