#pragma once
// Wind and wave setup along open water-level boundaries: along every string, a one-dimensional
// momentum balance moves water between consecutive boundary cells, and the level change it makes
// is kept per cell and added to the prescribed levels (with radiation stresses).

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

struct SetupOptions {
  bool on = false;  // wind curve, gridded wind or radiation stresses
  double gravity = 9.8f;
  double hydro_dt = 1.0;
  double drying_depth = 0.05;
};

void ALONG_BOUNDARY_SETUP(const Cells& cells, const FlowState& flow, const CellForcing& forcing,
                          const SetupOptions& options, Boundaries& boundaries);

}  // namespace flowhs
