#pragma once
// Equilibrium transport: per cell a sediment transport vector at the centre from Watanabe's
// formula or the Lund formulas, limited toward dry cells, steepened by slopes beyond the angle of
// repose and stopped above a hard bottom; then a donor-cell exchange of the loads into the
// accumulated bed change, and the periodic update of the depth from it.

#include <vector>

#include "physics/lund_transport.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

struct EquilibriumSettings {
  double water_density = 1025.0, sediment_density = 2650.0;  // kg/m³
  double gravity = 9.8f;                                     // m/s²
  double theta_critical = 0.05;  // critical Shields parameter of Watanabe's formula
  double a_watanabe = 0.1;       // Watanabe's coefficient A
  double viscosity = 1.0e-6;     // m²/s
  bool with_ripples = true;
  double bed_load_scale = 1.0, susp_load_scale = 1.0;
  double repose_tan = 0.5773502691896257;
  double slope_coefficient = 0.0;
  bool waves_on = false;
};

// Rate vectors, m²/s, and the bed change since the last depth update, m (+ deposition).
struct EquilibriumState {
  Array<double> qsx, qsy, bed_change;  // (ncells_total)
};

// Watanabe's (1987) total load from the current, or the mean wave–current stress.
void ST_watanabe(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const EquilibriumSettings& s, EquilibriumState& st);
// The Lund total load of every wet cell, along the current.
// The waves the Lund capacity sees in cell i, for the current velocity (u, v) in m/s: none when
// the run has no waves, else height, period, the size of the dissipation and the angle between
// waves and current (rad).
quenlo::physics::lund::LundWaves<double> lund_waves_at(const CellWaves& waves, int i, double u,
                                                       double v, bool waves_on);

void ST_lundvarnok(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                   const EquilibriumSettings& s, EquilibriumState& st);
// No transport toward a dry neighbour.
void ST_wet_dry_check(const Cells& cells, const FlowState& flow, EquilibriumState& st);
// A thousandth of the excess beyond the repose slope per interval `elapsed` (s), added on the
// high side of each face.
void ST_avalanche(const Cells& cells, double repose_tan, double elapsed, EquilibriumState& st);
// A cell that would erode below its hard bottom in this interval sends nothing. `factor` is the
// morphology factor times the porosity factor.
void ST_hardbottom(const Cells& cells, const Array<double>& hard_bottom_depth, double factor,
                   double elapsed, EquilibriumState& st);
// The donor-cell exchange of one interval's loads into `bed_change`, slope-weighted.
void ST_bed_changes(const Cells& cells, double slope_coefficient, double elapsed,
                    EquilibriumState& st);
// Rubble-mound cells (cell numbers): their west and south neighbours pass no bed load into them.
// The A-D formulation applies it to its bed load alone, before the limits and the slope
// transport; the other formulations keep their loads.
void ST_rubble_mound_loads(const Cells& cells, const Array<int>& rm_cells, EquilibriumState& st);
// Rubble-mound cells: the bed change fills only the pores, so it grows by 1/(1 − porosity).
void ST_rubble_mound_bed(const Array<int>& rm_cells, const std::vector<float>& rm_porosity,
                         EquilibriumState& st);
// depth −= bed_change·factor; the change is cleared, a film of a tenth of the drying depth kept
// and the ghosts refreshed.
void ST_morphology(double factor, double drying_depth, Cells& cells, Array<double>& etan,
                   EquilibriumState& st);

}  // namespace flowhs
