#pragma once
// Mud brought in by the flow strings: a text series of one concentration (mg/l) per flow string,
// read forward as the run advances and interpolated in time onto the cells beyond each string's
// faces.

#include <memory>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "state/boundaries.hpp"
#include "state/cells.hpp"

namespace flowhs {

struct CohesiveInflow {
  std::shared_ptr<quenlo::TextReader> reader;  // positioned after the second slot's record
  float t1 = 0.0f, t2 = 0.0f;                  // h, the two bracketing records
  std::vector<float> c1, c2;                   // per string, volume fraction
  std::vector<std::vector<int>> inflow_cells;  // per string: the cells that take its value
  double divisor = 2650000.0;                  // 1000·ρs: mg/l to a volume fraction
  double run_end_hours = 0.0;
  bool ended = false;  // the file's last record has been read
};

// Opens the series, skips its first line and reads the first two records. The file is the one
// of COHES_FLOW_BC_INPUT; fatal when it cannot be opened or holds fewer than two records.
CohesiveInflow OPEN_COHESIVE_INFLOW(const std::string& file, const std::vector<QString>& strings,
                                    const Cells& cells, double sediment_density,
                                    double run_end_hours);

// Advances the series to `t_hours` and gives every inflow cell its string's concentration. A file
// that ends before the run does is an ERROR; one whose last record lies at the end holds it.
void UPDATE_COHES_FLOW_BC(double t_hours, CohesiveInflow& inflow, Array<float>& conc);

}  // namespace flowhs
