#pragma once
// The sediment step of one flow time step: capacities, inflow, adaptation, the concentration
// equation of every class iterated with the bed change, then the new bed under the flow.
#include "grid/cell_grid.hpp"
#include "numerics/transport_equation.hpp"
#include "sediment/profile_tables.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/boundaries.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the sediment step reads and does not change.
struct SedimentContext {
  const CellGrid& grid;
  const HydroSettings& hydro;
  const Boundaries& boundaries;
  const SedimentSettings& settings;
  const ProfileTable& profiles;
  const Clock& clock;
};

// One sediment step after the flow of the step has converged, before the flow's previous level
// is stored. Updates the concentrations, the bed (flow.zb) and the depth (flow.h). Uses `eq` as
// its work equation. A concentration solve that fails (a value that is not a number, or a
// residual that ran away) ends the step at once and is returned for the caller to report; a bed
// change that is not a number stops the run. `waves` are the cells' waves; with the
// constant-wave cards the step sets them itself.
TransportOutcome SEDIMENT(const SedimentContext& in, FlowState& flow, SedimentState& sed,
                          CellWaves& waves, Equation& eq, KrylovWorkspace* work);

// The potential capacity and suspended share of every active cell and class by the chosen
// formula, under the cells' waves when waves act, zero in dry cells.
void SED_CAPACITY(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                  SedimentState& sed);
// The five formulas over all active cells and classes. With wave-induced transport the first
// also gives each class its potential wave-driven rate, and stops the run where that rate is
// not a number.
void LUND_VARNOK_CAPACITY(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                          SedimentState& sed);
void VAN_RIJN_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                           SedimentState& sed);
void WATANABE_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                           SedimentState& sed);
void SOULSBY_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                          SedimentState& sed);
void WU_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                     SedimentState& sed);

// The capacity that water brings in through each inflow face of the flow's strings, into the
// ghost cells' Ctkstar.
void SED_INFLOW_BOUNDARY(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The total-load adaptation coefficient of every cell; the methods that combine a bed-load and
// a suspended-load length first renew both.
void SED_ADAPTATION(const SedimentContext& in, const FlowState& flow, SedimentState& sed);
// The bed-load and the suspended-load adaptation length of every cell by their own methods,
// each at least five drying depths.
void ADAPT_LENGTH_BED(const SedimentContext& in, const FlowState& flow, SedimentState& sed);
void ADAPT_LENGTH_SUSP(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The total-load correction of every active cell and class from the profile tables of the
// chosen type (exponential or Rouse); a constant factor is left as it is.
void TOTAL_LOAD_CORRECTION(const SedimentContext& in, const FlowState& flow, SedimentState& sed);
void TOTAL_LOAD_CORR_EXPONENTIAL(const SedimentContext& in, const FlowState& flow,
                                 SedimentState& sed);
void TOTAL_LOAD_CORR_ROUSE(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The concentration equation of class k: its capacity in the actual bed, face diffusivities,
// faces by the flow's scheme, storage and exchange with the bed, and the dry-cell rules.
// `column` holds the class's concentrations. Chooses one of the three routines below.
void SEDIMENT_COEFFICIENTS(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                           int k, Array<float>& column, Equation& eq);
void COEFFHYBRID_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                          int k, Array<float>& column, Equation& eq);
void COEFFEXPON_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                         int k, Array<float>& column, Equation& eq);
void COEFFHLPA_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed, int k,
                        Array<float>& column, Equation& eq);

// The sources of class k's equation, added to the faces' own: storage over the step with the
// total-load correction, and the exchange with the bed toward the class's capacity; then the
// rules of dry cells.
void SOURCE_C(const SedimentContext& in, const FlowState& flow, const SedimentState& sed, int k,
              Array<float>& column, Equation& eq);

// The boundary faces of class k's equation: walls with zero gradient, water flowing in through
// a string face at its inflow concentration (the string's own series, or the capacity of the
// boundary cell times the loading factor), flowing out with zero gradient and the cell's
// mixing-layer fractions, and the open tidal gates.
void SED_BOUNDARY_VALUES(const SedimentContext& in, const FlowState& flow, int k,
                         SedimentState& sed, Array<float>& column, Equation& eq);

// The bed change of the step on a single-size bed, from the start-of-step bed.
void BEDCHANGE(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The bed (m) that the load of class k leaves in cell i when the cell has dried at this step:
// the sand its film carried settles where it stands. Zero in every other cell.
float settled_film(const SedimentContext& in, const FlowState& flow, const SedimentState& sed,
                   int i, int k);

// On a graded bed, the medians of each cell's mixing layer and, from its median, its
// dimensionless grain size and fall velocity.
void GRAIN_OF_BED(const SedimentContext& in, SedimentState& sed);

// Ghost cells take the bed elevation and change of their boundary cell.
void BOUND_CONC(const CellGrid& grid, const Boundaries& b, FlowState& flow, SedimentState& sed);

}  // namespace quenlo2d
