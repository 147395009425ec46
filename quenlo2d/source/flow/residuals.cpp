#include "flow/residuals.hpp"

#include "flow/pressure_correction.hpp"

namespace quenlo2d {

namespace {

void normalised_residuals(const CellGrid& grid, const FlowState& flow, float alpha,
                          const Array<float>& phi, Equation& eq, Array<float>& values) {
  for (int p = 1; p <= grid.num_active_cells; ++p) {
    float a = 0.0f, s = 0.0f;
    for (int k = 1; k <= grid.ncface(p); ++k) {
      a += eq.acoef(p, k);
      s += eq.acoef(p, k) * phi(grid.face_neighbor(p, k));
    }
    const float ap = (a - eq.sp(p)) / alpha;
    eq.su(p) += (1.0f - alpha) * ap * phi(p);
    const float r = eq.su(p) - ap * phi(p) + s;
    values(p) = ap != 0.0f ? static_cast<float>(flow.idry(p)) * r * r / (ap * ap) : 0.0f;
  }
}

void momentum_residual(Component component, const ResidualContext& c, Boundaries& b,
                       FlowState& flow, Equation& eq, Array<float>& values) {
  MOMENTUM_ASSEMBLY(component, static_cast<AdvectionScheme>(c.hydro.advection_scheme), c.grid,
                    c.hydro, c.vegetation, c.dt, flow, eq);
  MOMENTUM_SOURCES(component, c.grid, c.sources, b, flow, eq);
  const bool u = component == Component::u;
  normalised_residuals(c.grid, flow, c.hydro.relax_factors[u ? 2 : 3], u ? flow.u : flow.v, eq,
                       values);
}

}  // namespace

void RESID_U(const ResidualContext& c, Boundaries& b, FlowState& flow, Equation& eq,
             Array<float>& values) {
  momentum_residual(Component::u, c, b, flow, eq, values);
}

void RESID_V(const ResidualContext& c, Boundaries& b, FlowState& flow, Equation& eq,
             Array<float>& values) {
  momentum_residual(Component::v, c, b, flow, eq, values);
}

void RESID_PP(const ResidualContext& c, Boundaries& b, FlowState& flow, Equation& eq,
              Array<float>& values) {
  COEFCON(c.grid, b, c.hydro.grav, face_storage(c.hydro, c.dt), flow, eq);
  SOURCE_PP(c.grid, flow, c.hydro.grav, c.dt, eq);
  PP_DRY_CELLS(c.grid, c.hydro.grav, b, flow, eq);
  normalised_residuals(c.grid, flow, c.hydro.relax_factors[1], flow.p, eq, values);
}

}  // namespace quenlo2d
