#pragma once
// The whole model of one run. Only the routines of this folder see all of it; every other
// routine takes the parts it reads and writes.
#include "flow/flow_work.hpp"
#include "flow/vegetation.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

struct Model {
  RunFiles files;
  SteeringSettings steering;
  HydroSettings hydro;
  ForcingSwitches forcing_switches;
  StartDate start_date;
  Clock clock;
  CellGrid grid;
  FlowState flow;
  Equation equation;
  AtmosphericForcing forcing;
  Boundaries boundaries;
  VegetationSettings vegetation;
  FlowWork flow_work;
  bool coldstart = true;
  double last_output_time = -1.0;  // h; outputs are written only after this time
};

}  // namespace quenlo2d
