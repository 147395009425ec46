#pragma once
// Suspended sediment carried as a concentration: non-cohesive sand fed from the bed at the Lund
// reference concentration and settling with its fall velocity (A-D), or cohesive mud eroded above
// and deposited below critical bed stresses (Partheniades 1965; Krone 1962). Concentrations are
// volume fractions; erosion and deposition rates are concentration·m/s.

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "transport/cohesive_inflow.hpp"
#include "transport/equilibrium.hpp"
#include "transport/runaway.hpp"
#include "transport/scalar_transport.hpp"

namespace flowhs {

struct SuspendedState {
  ScalarTransport transport;         // fluxes in m³/s of sediment
  Array<float> conc;                 // (ncells_total) volume fraction
  Array<float> erosion, deposition;  // of the last sediment interval
  Array<float> tau_b;                // cohesive: bed shear stress of the last interval, N/m²
  Array<double> held;                // (ncells_total) load after the bed exchange, conc·m³
};

SuspendedState make_suspended_state(const Cells& cells, const Array<double>& eta);

// The cohesive cards in working units.
struct CohesiveConstants {
  float erosion_constant = 0;  // M, m/s per N/m² (COHESIVE_E / 3 600 000)
  float tau_erosion = 0;       // N/m²
  float tau_deposition = 0;    // N/m²
  float fall_velocity = 0;     // m/s (COHESIVE_WS_MAX / 1000)
  float conc_peak = 0;         // volume fraction (COHESIVE_CONC_PEAK / (1000·ρs))
  float conc_span = 0;         // COHESIVE_CONC_MAX / (1000·ρs) less the peak
  float rho = 1025.0f;         // water density, kg/m³
  bool waves_on = false;
};

CohesiveConstants cohesive_constants(float e, float tau_erosion, float tau_deposition, float ws_max,
                                     float conc_max, float conc_peak, double sediment_density,
                                     double water_density, bool waves_on);

// Sand: bed load along the current into the rate vector, erosion and deposition of the suspended
// load, and a current- and wave-driven diffusivity, per wet cell over an interval of `elapsed` s.
// Here and for mud, a cell whose level is prescribed trades no suspended load with its bed: its
// water is not balanced but takes a neighbour's concentration, so what its bed gave would vanish
// and its bed would erode for ever toward a concentration the water never reaches.
void ST_adeq(const Cells& cells, const FlowState& flow, const CellWaves& waves,
             const EquilibriumSettings& s, double elapsed, EquilibriumState& rates,
             SuspendedState& st);

// Mud: bed stress of current and waves, erosion above τce, deposition below τcd with Krone's
// probability, and the diffusivity.
void ST_cohesive(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const CohesiveConstants& k, double elapsed, SuspendedState& st);

// A cell that has eroded to its hard bottom erodes no more (and, for sand, sends no bed load);
// above it, the erosion of an interval of `elapsed` s takes no more than the cover and what
// settles in the interval.
void ST_hardbottom_suspended(const Cells& cells, const Array<double>& hard_bottom_depth,
                             double factor, double elapsed, EquilibriumState& rates,
                             SuspendedState& st);

// Concentrations far from the values an update is made of have run away: this far beyond them at
// least (volume fraction, some 3 g/m³ of sand).
inline constexpr double suspended_runaway_floor = 1e-6;

// The bed exchange, then advection and diffusion, over `elapsed` s. With `inflow` the cells
// beyond the flow strings first take the series concentration at `t_hours`. Returns the first
// computed cell that ran away, if any.
Runaway UPDATE_SUSPENDED_CONC(const Cells& cells, const FlowState& flow, float elapsed,
                              SuspendedState& st, CohesiveInflow* inflow = nullptr,
                              double t_hours = 0.0);

// After a bed update: the water over the new bed (its level raised where the bed came too close)
// holds the load it held before, so the concentration follows the change of volume.
void keep_load_over_new_bed(const Cells& cells, const Array<double>& etan, SuspendedState& st);

// Deposition less erosion of the interval into the bed change, m.
void add_suspended_exchange(int ncells, double elapsed, const SuspendedState& st,
                            Array<double>& bed_change);

}  // namespace flowhs
