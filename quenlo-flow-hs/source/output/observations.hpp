#pragma once
// Time series at observation cells in plain text: one header line naming the cells, then one
// line per output time with the time in hours and one value per cell.
//   _qx.txt, _qy.txt    unit discharge at the cell centre (m²/s), every FLOW_RATE_INCREMENT s
//   _u.txt, _v.txt      velocity at the cell centre (m/s), every TIME_SERIES_INCREMENT s
//   _eta.txt            water level (m), every TIME_SERIES_INCREMENT s

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/files.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct ObservationFile {
  std::unique_ptr<quenlo::OutputFile> file;
  int quantity = 0;                 // see the table above: 1 qx, 2 qy, 3 u, 4 v, 5 eta
  std::function<float(int)> value;  // when set, the value at a cell, in place of `quantity`
};

struct ObservationGroup {
  bool on = false;
  std::vector<int> positions;  // grid positions as given on the cards
  std::vector<int> cells;      // their cells
  double interval_hours = 0.0;
  float next_hours = 0.0f;  // the next output time
  std::vector<ObservationFile> files;
};

struct Observations {
  ObservationGroup flow, elevation;
  ObservationGroup cohesive, salinity;  // at the elevation cells and times, with those models
};

// Adds a file of `value` at the group's cells, with the header unless a hot start appends to it.
void add_observation_file(ObservationGroup& group, const std::string& name, bool cold_start,
                          std::function<float(int)> value);

// The base name of an observation file: cut before its first "." (used whole without one).
std::string observation_base(const std::string& name);

// Opens the files (a hot start appends to files that exist). Fatal for a position that is not
// an active cell.
Observations INITIALIZE_CELL_OUTPUTS(const OutputSettings& cards, const Cells& cells,
                                     bool cold_start);

// One line in each file of every group that is due at `time_hours`: whose next time lies before
// `time_hours` + `half_step_hours` (half of the step that follows), so that a time is written in
// the step nearest to it, and a time at the end of the run from the state at that end, however
// the single-precision next time rounds.
void WRITE_CELL_OUTPUTS(const Cells& cells, const FlowState& flow, double time_hours,
                        double half_step_hours, Observations& observations);

}  // namespace flowhs
