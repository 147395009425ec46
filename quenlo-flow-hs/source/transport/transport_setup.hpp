#pragma once
// Set-up of the sediment transport: the schedule of transport steps, bed updates and avalanching
// in whole hydrodynamic steps, the options and grain constants of the total-load model, its
// boundary codes and the hard bottom.

#include <string>

#include "state/cells.hpp"
#include "state/settings.hpp"
#include "transport/bed_change.hpp"
#include "transport/cohesive_inflow.hpp"
#include "transport/equilibrium.hpp"
#include "transport/noneq.hpp"
#include "transport/salinity.hpp"
#include "transport/suspended.hpp"

namespace flowhs {

// When the transport step, the bed update and the avalanching run. The intervals are whole
// numbers of hydrodynamic steps and fire by counting them, so no step is lost to rounding.
struct SedimentSchedule {
  int sed_steps = 1;    // hydrodynamic steps per transport step
  int morph_steps = 1;  // hydrodynamic steps per bed update, a multiple of `sed_steps`
  double sed_interval = 0, morph_interval = 0;  // s
  int sed_count = 0, morph_count = 0;           // steps since the last transport step, update
  // s by which the steps since the last transport step fall short of `sed_count` whole steps:
  // the last step of a run is shortened to end on its duration.
  double sed_shortfall = 0;
  int transport_steps_per_update() const { return morph_steps / sed_steps; }
  // The time since the last transport step, s, for steps of `hydro_dt`: `sed_interval` when the
  // interval closes on whole steps.
  double sed_elapsed(double hydro_dt) const { return sed_count * hydro_dt - sed_shortfall; }
};

// Intervals from SED_TRAN_CALC_INTERVAL and MORPH_UPDATE_INTERVAL: at least one hydrodynamic
// step, and a bed update at least every transport step.
SedimentSchedule sediment_schedule(double sed_interval_card, double morph_interval_card,
                                   double hydro_dt);

struct TransportState {
  bool sediment_on = false;
  bool net_on = false;  // the non-equilibrium total-load formulation
  int formulation = 0;  // 1 WATANABE, 2 LUND_VARNOK, 3 A-D, 4 NET, 5 COHES
  SedimentSchedule schedule;
  NetSettings net_settings;
  GrainConstants grain;
  BedChangeSettings bed;
  bool avalanching = true;
  int avalanching_method = 2;
  double repose_tan = 0.5773502691896257;
  NetState net;
  Array<double> hard_bottom_depth;  // (ncells) m, 1e6 where the bed has no hard bottom
  bool hard_bottom_on = false;
  EquilibriumSettings equilibrium_settings;
  EquilibriumState equilibrium;  // rates and bed change of WATANABE and LUND_VARNOK
  double morph_factor = 1.0;     // morphology factor times porosity factor of those two
  SuspendedState suspended;      // A-D sand or cohesive mud in suspension
  CohesiveConstants cohesive;
  bool cohesive_inflow_on = false;  // COHES_FLOW_BC_INPUT with flow strings
  CohesiveInflow cohesive_inflow;
  bool salinity_on = false;
  SalinityState salinity;  // the salinity itself is the model's, for the density
};

// Per active cell and direction, which neighbour is a ghost and whether it closes the cell or
// opens it onto a water-level boundary (`cell_active` cleared for those cells).
void NET_STENCIL_CODES(const Cells& cells, Array2<int>& stencil_code);

// Hard-bottom depths per active cell from the dataset `path` in `file` (1e6 where there is none).
// No path, or "NONE", means no hard bottom; a named dataset that cannot be read is an ERROR. At a
// cold start a hard bottom above the bed moves down to it.
Array<double> READ_HARD_BOTTOM(const std::string& file, const std::string& path, const Cells& cells,
                               bool cold_start);

// The transport state of a run once cards, grid and boundary strings exist. `eta` is the level
// the first step starts from.
TransportState INITIALIZE_TRANSPORT(const Settings& settings, bool sediment_on, double gravity,
                                    bool waves_on, const Cells& cells, const Array<double>& eta);

}  // namespace flowhs
