#pragma once
// The final wave fields of each condition as one time step of the wave model-data file.

#include <optional>
#include <vector>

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

// How a dataset of the wave output file is marked when it is created, and whether it carries the
// run's reference time (set at every step, or only when the dataset is created).
struct WaveDatasetAttributes {
  int location_i = 0, location_j = 4;  // data locations of a vector dataset
  std::optional<double> reference_time;
  bool reference_time_on_creation = false;
  // A hot-started coupled run keeps the file of the run it continues and adds a time step only
  // when it is later than the dataset's last one.
  bool only_later = false;
};

// Appends one time step of n values (vectors: n pairs) to the dataset `name` of the open group,
// creating the dataset first when it is not there (with `only_later`, an existing dataset whose
// last time step is not earlier is left as it is). Any failure is a fatal error.
void append_wave_dataset(int group, const char* name, bool vector, double time,
                         const std::vector<float>& values, int n,
                         const WaveDatasetAttributes& attributes);

// Fills the values of the condition just computed.
WaveDatasetValues wave_dataset_values(const WaveRunContext& run, const WaveModel& model);

// Appends the condition to the model-data file; the first condition of a run replaces the file,
// except in a hot-started coupled run, which continues it with times from the restored start.
void WRITE_WAVE_VEXA(const WaveRunContext& run, WaveModel& model);

}  // namespace quenlo::wave
