#pragma once
// Wave conditions computed outside the model, read as time series of datasets over the grid
// positions: height, period, direction and dissipation, and the radiation-stress force. Only the
// two records that bracket the clock are held, per active cell.

#include <functional>
#include <span>
#include <string>

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/forcing_records.hpp"
#include "state/settings.hpp"

namespace flowhs {

// The first record within one time step of the start (both bounds count), or 0 when none is.
int start_record(const Array<float>& times_hours, double t_hours, double dt_seconds);

// Fills both columns from the start record (records 1 and 2 when none is near the start):
// `load(column, record)` reads a record into a column. An empty list is an ERROR naming `what`.
void open_record_pair(RecordPair& pair, double t_hours, double dt_seconds, const std::string& what,
                      const std::function<void(int, int)>& load);

// Moves on while the clock lies beyond the newer record: `shift()` copies column 2 to column 1,
// then the next record is loaded into column 2. After the last record both columns hold it.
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

// Record `record` of the four wave datasets into column `column`: heights at least 1e-10 m,
// periods at least 1e-5 s (values that are not numbers get these floors), directions turned
// into the grid (v − 360 + GRID_ANGLE, in no range), breaking where the dissipation is not zero.
// The region maps each field on the team of threads; `grid_values` holds the height record on
// entry, and the period, direction and dissipation records are read into it in turn.
void UPDATE_WAVES_OMP_REGION(WaveDatasetReader& reader, const ForcingSettings& forcing,
                             double grid_angle, const Cells& cells, int record, int column,
                             std::span<float> grid_values, WaveRecords& records);

// Reads the height record and runs the region above.
void load_wave_record(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                      const Cells& cells, int record, int column, WaveRecords& records);

// Record `record` of the radiation stress into column `column`; `grid_values` receives x, y of
// every grid position for the solution file.
void load_rad_stress_record(WaveDatasetReader& reader, const ForcingSettings& forcing,
                            const Cells& cells, int record, int column, WaveRecords& records,
                            std::span<float> grid_values);

// The wave set-up: the height dataset's time list (seconds to hours), its start record, and the
// first two records of the four datasets. The current-step fields are allocated.
void INITIALIZE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                      const Cells& cells, double t_hours, double dt_seconds, WaveRecords& records,
                      CellWaves& waves);

// The radiation-stress set-up, the same way. `stress_output(time, grid_values)` receives each
// record loaded, stamped with its own time, for the solution file.
void INITIALIZE_RAD_STRESS(
    WaveDatasetReader& reader, const ForcingSettings& forcing, const Cells& cells, double t_hours,
    double dt_seconds, WaveRecords& records,
    const std::function<void(double, std::span<const float>)>& stress_output);

}  // namespace flowhs
