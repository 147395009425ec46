#pragma once
// Text time series at chosen cells: one file per observed variable, a header naming the cells'
// grid-file ids, then one line per sample with the time in hours and the value at every cell.
// The files lie in the working directory and are named <case>_<variable>.txt.
#include <array>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "output/output_cards.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// One observation group ready to sample: its files, in variable order, and its cells.
struct ObservationSeries {
  bool active = false;
  double increment = 0.0;          // s
  std::vector<std::string> files;  // empty name: the variable is not written in this run
  std::vector<int> cells;          // computational cells, in block order
};

using ObservationSet = std::array<ObservationSeries, observation_group_count>;

// What the transport and bed groups read; a null pointer means that model is not in the run.
struct TransportFields {
  const quenlo::Array<float>* total_concentration = nullptr;      // kg/m^3
  const quenlo::Array<float>* mean_suspended_fraction = nullptr;  // share of the load in suspension
  const quenlo::Array<float>* total_transport_x = nullptr;        // m^2/s
  const quenlo::Array<float>* total_transport_y = nullptr;        // m^2/s
  const quenlo::Array<float>* salinity = nullptr;                 // ppt
  const quenlo::Array3<float>* bed_fractions = nullptr;           // (cell, class, layer)
  int nsed = 0;
};

// Names the files, writes their headers (a cold start replaces old files, a hot start appends a
// new header block) and turns the cell ids into cell numbers. An id that is not an active cell
// is an ERROR.
ObservationSet TIMESERIES_OUTPUT_INIT(const CellGrid& grid, const OutputSettings& settings,
                                      const std::string& case_name, bool coldstart,
                                      bool salinity_on);

// Appends a sample of every group whose increment divides `time` (s, within 0.001 s).
void WRITE_TIMESERIES(const ObservationSet& set, const FlowState& flow,
                      const TransportFields& transport, double time, double time_hours);

// The lines of one sample: the time, then the values, 255 to a line.
std::string sample_lines(double time_hours, const std::vector<float>& values);

// The header lines of a group: "% time(hrs)" and the ids, 255 to a line.
std::string header_lines(const std::vector<int>& ids);

}  // namespace quenlo2d
