#pragma once
// How far the current state is from each flow equation, per active cell: the equation rebuilt
// as the iteration builds it, and idry·(r/aP)² with its relaxed diagonal aP. The rebuild works on
// copies of the state and the boundaries, so a report of the residuals leaves the run as it was.
#include "flow/momentum.hpp"
#include "flow/momentum_sources.hpp"

namespace quenlo2d {

struct ResidualContext {
  const CellGrid& grid;
  const HydroSettings& hydro;
  const VegetationSettings& vegetation;
  const SourceContext& sources;
  float dt = 0.0f;
};

void RESID_U(const ResidualContext& c, const Boundaries& b, const FlowState& flow,
             Array<float>& values);
void RESID_V(const ResidualContext& c, const Boundaries& b, const FlowState& flow,
             Array<float>& values);
// Evaluated on p itself. A cell whose diagonal is 0 reports 0.
void RESID_PP(const ResidualContext& c, const Boundaries& b, const FlowState& flow,
              Array<float>& values);

}  // namespace quenlo2d
