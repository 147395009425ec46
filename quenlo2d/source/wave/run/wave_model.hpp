#pragma once
// The whole spectral wave model: its state, the march's state and the input and output files
// that stay open from the set-up across conditions (and across steering calls).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files.hpp"
#include "wave/input/value_stream.hpp"
#include "wave/propagation/march_state.hpp"
#include "wave/state/wave_model_state.hpp"

namespace quenlo::wave {

// What the caller tells the wave model about the run.
struct WaveRunContext {
  int run_mode = 1;                 // 1 waves alone, 3 waves inside a flow run
  int steering_cycle = 0;           // coupled runs: 1 at the first call
  float steering_interval = 10800;  // coupled runs: s between calls
  bool coldstart = true;            // coupled runs: false when hot-started
  double time = 0.0;                // coupled runs: s since the start
  double start_hours = 0.0;         // coupled runs: h, the time of the first wave run
  // Coupled hot starts: the conditions the run has already computed, which the set-up passes
  // over; -1 counts them from `time` and the steering interval.
  int conditions_done = -1;
  bool sediment_on = false;            // coupled runs: write "Depth" too
  double reference_julian_time = 0;    // coupled runs: dataset reference time
  std::string wave_sim_path;           // coupled runs: directory of the simulation file
  std::string wave_sim_file;           // coupled runs: its name
  std::vector<std::string> arguments;  // stand-alone runs: the command line after the program
};

// Output cells and nest points named after the options, depth-grid indices.
struct OutputPoint {
  int i = 0, j = 0;
};

// Files connected from the set-up on.
struct WaveOpenFiles {
  std::optional<ValueStream> options;       // positioned after the option records
  std::optional<ValueStream> spectra;       // spectrum file (or nest.dat)
  std::optional<ValueStream> second_wave;   // wave.spc
  std::optional<ValueStream> structures;    // the structures file
  std::optional<ValueStream> water_level;   // later fields of the water-level file
  std::optional<ValueStream> current;       // the current file, at the next record
  std::optional<ValueStream> wind;          // the wind file, at the next record
  std::unique_ptr<OutputFile> obs_spectra;  // spec.out
  std::unique_ptr<OutputFile> selected;     // selhts.out
  std::unique_ptr<OutputFile> nest_out;     // nest.out
  std::unique_ptr<OutputFile> nest_steer;   // nst.dat
  std::unique_ptr<OutputFile> wave_field;   // the ASCII wave field (header only)
  std::unique_ptr<OutputFile> points;       // wave.pts
};

struct WaveModel {
  WaveOptions options;
  WaveGrid grid;
  WaveInputFields input;
  WaveCondition condition;
  WaveStructures structures;
  WaveFileNames files;
  WaveLoopState loop;
  std::string sim_name;    // the simulation file as given ("none" without one)
  bool sim_given = false;  // a simulation file was read
  std::vector<OutputPoint> output_cells;
  std::vector<OutputPoint> nest_output_points;
  int nest_steer_flag = 0;
  std::vector<NestPoint> nest_table;  // the parent's points of this condition, then two corners

  // The working grid and the march.
  SpectralGrid spectral;
  MarchCondition march;
  MarchGrid work;
  WorkExtras extras;
  MarchLists lists;
  WaveCoreState core;
  WaveResults results;
  bool calm = false;           // this pass skipped the march
  bool field_ready = false;    // the last call left the fields of a condition
  std::string exhausted_file;  // a second wave system that had no condition left, when not ready

  WaveOpenFiles open;
};

}  // namespace quenlo::wave
