#pragma once
// The final wave fields of each condition as one time step of the wave model-data file.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// The values of one condition's datasets, in the cell order of the grid as read (first index
// fastest; vectors with their two components together). A dataset that this condition does not
// write is empty.
struct WaveDatasetValues {
  std::vector<float> wave;       // (H cos d, H sin d), d the world direction
  std::vector<float> radstress;  // wave forcing turned into the world frame
  std::vector<float> height, period, direction;
  std::vector<float> breaking;  // index (ibk 1) or dissipation (ibk 2 and more)
  std::vector<float> depth;     // still depth (coupled runs with sediment)
  std::vector<float> surge;     // water level (coupled runs)
  std::vector<float> currents;  // current turned into the world frame (coupled runs)
};

// Fills the values of the condition just computed.
WaveDatasetValues wave_dataset_values(const WaveRunContext& run, const WaveModel& model);

// Appends the condition to the model-data file; the first condition of a run replaces the file.
void WRITE_WAVE_VEXA(const WaveRunContext& run, WaveModel& model);

}  // namespace quenlo::wave
