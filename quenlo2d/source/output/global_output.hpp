#pragma once
// The whole-grid results at the listed output times, and the dump of the flow state when a
// solution breaks down, into the solution file under the simulation label; a graded bed also
// writes its classes into the sediment file and its layers into the bed file.
#include <functional>
#include <span>

#include "datasets/cell_writer.hpp"
#include "grid/cell_grid.hpp"
#include "output/time_lists.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/cell_waves.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"
#include "weather/atmospheric_forcing.hpp"

namespace quenlo2d {

// What the output reads. `residual` fills the normalised residual of equation 1 (pressure
// correction), 2 (U) or 3 (V); it is empty when the run cannot give one.
struct OutputFields {
  const CellGrid& grid;
  const FlowState& flow;
  const AtmosphericForcing& forcing;
  const ForcingSwitches& switches;
  bool debug_mode = false;
  std::function<void(int equation, quenlo::Array<float>& residual)> residual;
  // The wind curve's wind (m/s, grid frame) at a time (h); empty without a wind curve.
  std::function<Wind(double time_hours)> wind_curve;
  const CellWaves* waves = nullptr;                // the waves on the cells, in runs with waves
  const quenlo::Array<float>* salinity = nullptr;  // ppt; null while salinity is off
  // The sand of the run: both null without sediment.
  const SedimentSettings* sediment = nullptr;
  const SedimentState* sed = nullptr;
};

// The three files of the global output, each with the same group path.
struct GlobalTargets {
  DatasetTarget solution, sediment, bed;
};

// The two-digit label of size class k ("01" .. "20", then "21", ...).
std::string class_label(int k);

// " (k)", the layer suffix of the bed file's dataset names.
std::string layer_suffix(int k);

// Scratch fields of one output call, sized once and reused.
struct OutputBuffers {
  quenlo::Array<float> a, b, c;
  void size_for(int num_cells);
};

// One dataset of the global output: its group, name, units, whether dry cells are left out,
// when it is written, and how its components are formed.
struct GlobalDataset {
  OutputGroupId group;
  const char* name;
  const char* units;
  bool wet_only;
  bool prints;  // a due group announces the output time before this dataset
  bool (*condition)(const OutputFields&);
  int components;
  // Points `out` at the component arrays, filling the buffers for a derived field.
  void (*field)(const OutputFields&, OutputBuffers&, double time_hours,
                const quenlo::Array<float>* (&out)[2]);
};

// The datasets in the order they are written.
std::span<const GlobalDataset> global_datasets();

// Prints " WRITING GLOBAL OUTPUT - <time> hrs." once per call.
void PRINT_OUTPUT_TIME(bool& already_printed, double time_hours);

// Writes the datasets of every group due at `time_hours` (double clock) into their files.
void WRITE_GLOBAL_OUTPUT(const OutputFields& fields, const GlobalTargets& targets,
                         double time_hours, OutputSchedule& schedule, OutputBuffers& buffers);

// The dump of the flow state, stamped with `debug_time` (an iteration count, not the model
// time). Wave datasets are written only with `wave_active` and the wind stress with a wind
// curve; the wave height vector goes to "Wave_Height_Vec_Debug", apart from the real results.
void WRITE_DEBUG_DATASETS(const OutputFields& fields, const DatasetTarget& target,
                          double debug_time, bool wave_active, OutputBuffers& buffers);

}  // namespace quenlo2d
