#pragma once
// The global solution file: fields over every grid position at the listed output times. Values
// are −999 where there is no cell (and, for most fields, where a cell is dry) and −888 where a
// value is not a number; a run that finds one reports it and stops once the step's datasets are
// written.

#include <cmath>
#include <string>
#include <vector>

#include "output/dataset_output.hpp"
#include "output/output_lists.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Where the solution file lives and what its datasets are called.
struct SolutionFile {
  std::string file;
  OutputConventions conventions;  // reference time, vector location, the grid's group
  std::string wse_path, vel_path, eddy_path, salt_path;
  bool pressure_on = false, spatial_wind_on = false;
};

SolutionFile solution_file_from_cards(const OutputSettings& cards, const ForcingSettings& forcing,
                                      const Cells& cells, double reference_julian);

// Appends one time step at `output_time` (h) to the dataset at `path` of the open solution file,
// unless a step for that output time is stored already (as after a hot start).
void write_dataset(const SolutionFile& s, int file, const std::string& path, bool vector,
                   const std::vector<float>& values, double output_time, const Clock& clock,
                   double half_step_hours, int npos);

// The dataset's NaN line, once per dataset and call.
void report_nan(bool& reported, bool nan, const char* label);

// A vector field at every position, pairs (x, y); −888 for both components of a NaN.
template <class X, class Y, class Keep>
inline std::vector<float> position_pairs(const Cells& cells, X x, Y y, Keep keep, bool& nan_found) {
  std::vector<float> out(static_cast<std::size_t>(2 * cells.npos), -999.0f);
  for (int p = 1; p <= cells.npos; ++p) {
    const int c = cells.grid_to_cell(p);
    if (c == 0) continue;
    const float vx = x(c), vy = y(c);
    const auto k = static_cast<std::size_t>(2 * p - 2);
    if (std::isnan(vx) || std::isnan(vy)) {
      out[k] = out[k + 1] = -888.0f;
      nan_found = true;
    } else if (keep(c)) {
      out[k] = vx;
      out[k + 1] = vy;
    }
  }
  return out;
}

// What one step's writers of the solution file share: whether "WRITING GLOBAL OUTPUT" has been
// printed, and whether any dataset held a NaN.
struct GlobalOutputCall {
  bool header = false;
  bool nan_found = false;
  void announce();
};

// The first two of a step's output groups, each when it is due, advancing its list: the
// water-level group (water level; salinity when `salinity` is given and has a path; eddy
// viscosity; air pressure) and the velocity group (velocity; gridded wind stress). A NaN is
// recorded in `call`.
void WRITE_FLOW_OUTPUTS(const Cells& cells, const FlowState& flow, const CellForcing& forcing,
                        const Array<float>* salinity, double drying_depth, const Clock& clock,
                        SolutionFile& solution, OutputLists& lists, GlobalOutputCall& call);

// After every group of the step is written: when a dataset held a NaN, the closing report, and
// the run stops.
void REPORT_OUTPUT_NANS(const GlobalOutputCall& call);

// A scalar field at every grid position: −999 without a cell, −888 where `value` is NaN, −999
// where `keep` is false.
template <class Value, class Keep>
std::vector<float> position_values(const Cells& cells, Value value, Keep keep, bool& nan_found) {
  std::vector<float> out(static_cast<std::size_t>(cells.npos), -999.0f);
  for (int p = 1; p <= cells.npos; ++p) {
    const int c = cells.grid_to_cell(p);
    if (c == 0) continue;
    const float v = value(c);
    float& slot = out[static_cast<std::size_t>(p - 1)];
    if (std::isnan(v)) {
      slot = -888.0f;
      nan_found = true;
    } else if (keep(c)) {
      slot = v;
    }
  }
  return out;
}

}  // namespace flowhs
