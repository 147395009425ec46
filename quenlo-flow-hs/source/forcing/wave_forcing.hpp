#pragma once
// Wave conditions computed outside the model, read as time series of datasets over the grid
// positions: height, period, direction and dissipation, and the radiation-stress force. Only the
// two records that bracket the clock are held, per active cell.

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

// Which record of a list sits in each column: column 1 the older, column 2 the newer. Past the
// last record (or with only one) both hold the last, and the weight stays within 0…1.
struct RecordPair {
  Array<float> times;  // hours, as listed
  int older = 0;
  int newer = 0;

  float weight(double t_hours) const;
};

// The first record within one time step of the start (both bounds count), or 0 when none is.
int start_record(const Array<float>& times_hours, double t_hours, double dt_seconds);

// Fills both columns from the start record: `load(column, record)` reads a record into a column.
// An empty list is an ERROR naming `what`.
void open_record_pair(RecordPair& pair, double t_hours, double dt_seconds, const std::string& what,
                      const std::function<void(int, int)>& load);

// Moves on while the clock lies beyond the newer record: column 2 is copied to column 1 by
// `shift()`, then the next record is loaded into column 2. At the last record it holds.
bool advance_record_pair(RecordPair& pair, double t_hours, const std::function<void()>& shift,
                         const std::function<void(int, int)>& load);

// A direction (degrees) interpolated along the shorter arc: from 350 to 10 by way of 0.
float blend_direction(float earlier, float later, float weight);

// The datasets of the grid file as the wave set-up reads them.
struct WaveDatasetReader {
  virtual ~WaveDatasetReader() = default;
  // The record times of a dataset, seconds.
  virtual Array<float> times(const std::string& path) = 0;
  // Record `record` (from 1) of a scalar dataset: one value per grid position.
  virtual void scalar(const std::string& path, int record, std::span<float> values) = 0;
  // Record `record` of a two-component dataset: x, y per grid position.
  virtual void vector(const std::string& path, int record, std::span<float> values) = 0;
};

struct WaveCards {
  bool waves_on = false;           // wave height, period, direction and dissipation given
  std::string height_path, period_path, direction_path, diss_path;
  bool rad_stress_on = false;      // radiation-stress forcing given
  std::string rad_stress_path;
  double grid_angle = 0.0;         // degrees, clockwise
};

struct WaveFields {
  RecordPair records;
  Array2<float> height, period, direction, diss;  // (cell, column); direction in grid degrees
  Array2<int> breaking;                           // 1 where the dissipation is not zero
  // The current step's state, filled by the per-step update.
  Array<float> cell_height, cell_period, cell_direction, cell_diss, cell_length, cell_orbital;
  Array<int> cell_breaking;
};

struct RadiationStress {
  RecordPair records;
  Array2<float> x, y;  // (cell, column), forcing per unit area as the dataset gives it
};

// The grid as the wave set-up sees it.
struct WaveGrid {
  int ncells = 0;
  int ncells_total = 0;
  const Array<int>& grid_to_cell;  // per grid position, 0 where not computed
};

// Record `record` of the four wave datasets into column `column`: heights at least 1e-10 m,
// periods at least 1e-5 s, directions turned into the grid (v − 360 + GRID_ANGLE).
void load_wave_record(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                      int record, int column, WaveFields& waves);

// Record `record` of the radiation stress into column `column`; `grid_values` receives x, y of
// every grid position for the solution file.
void load_rad_stress_record(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                            int record, int column, RadiationStress& stress,
                            std::span<float> grid_values);

// Both set-ups: the time lists (seconds to hours), the start records, the first two records.
// `stress_output(time, grid_values)` is called for each radiation-stress record loaded, stamped
// with its own time, when wave information goes to the solution file.
void INITIALIZE_WAVES(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                      double t_hours, double dt_seconds, WaveFields& waves);
void INITIALIZE_RAD_STRESS(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                           double t_hours, double dt_seconds, RadiationStress& stress,
                           const std::function<void(double, std::span<const float>)>& stress_output);

}  // namespace flowhs
