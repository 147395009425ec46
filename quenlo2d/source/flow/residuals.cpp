/*
 * Rebuilds a momentum or pressure-correction equation from a given state and reduces it to one
 * normalised residual per active cell. Each entry point copies boundaries and flow into a scratch
 * set, runs the assembly routines on it in order, and passes the coefficients to one shared
 * routine that fills the caller's array. Entries beyond the active cells are not written.
 */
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
    // Relaxation cancels in r and stays only in the divisor: with a = 3, sp = -1, alpha = 0.5 and
    // phi = 2, ap is 8, su gains 8 and ap·phi is 16, so r is the old su - 8 + s, as the unrelaxed
    // diagonal 4 would give. su changes in place, so an assembled equation may pass through here
    // once.
    eq.su(p) += (1.0f - alpha) * ap * phi(p);
    const float r = eq.su(p) - ap * phi(p) + s;
    values(p) = ap != 0.0f ? static_cast<float>(flow.idry(p)) * r * r / (ap * ap) : 0.0f;
  }
}

// The assembly writes face values, boundary ghosts and diagonals as it goes; it runs here on
// copies, which the iteration's next assembly would have formed again anyway.
struct Scratch {
  Boundaries boundaries;
  FlowState flow;
  Equation eq;
};

Scratch scratch_of(const CellGrid& grid, const Boundaries& b, const FlowState& flow) {
  Scratch s{b, flow, Equation{}};
  s.eq.acoef = face_array_like<float>(grid.face_neighbor);
  s.eq.su = Array<float>(grid.num_cells);
  s.eq.sp = Array<float>(grid.num_cells);
  return s;
}

void momentum_residual(Component component, const ResidualContext& c, const Boundaries& b,
                       const FlowState& state, Array<float>& values) {
  Scratch s = scratch_of(c.grid, b, state);
  MOMENTUM_ASSEMBLY(component, static_cast<AdvectionScheme>(c.hydro.advection_scheme), c.grid,
                    c.hydro, c.vegetation, c.dt, s.flow, s.eq);
  MOMENTUM_SOURCES(component, c.grid, c.sources, s.boundaries, s.flow, s.eq);
  const bool u = component == Component::u;
  normalised_residuals(c.grid, s.flow, c.hydro.relax_factors[u ? 2 : 3], u ? s.flow.u : s.flow.v,
                       s.eq, values);
}

}  // namespace

void RESID_U(const ResidualContext& c, const Boundaries& b, const FlowState& flow,
             Array<float>& values) {
  momentum_residual(Component::u, c, b, flow, values);
}

void RESID_V(const ResidualContext& c, const Boundaries& b, const FlowState& flow,
             Array<float>& values) {
  momentum_residual(Component::v, c, b, flow, values);
}

void RESID_PP(const ResidualContext& c, const Boundaries& b, const FlowState& state,
              Array<float>& values) {
  Scratch s = scratch_of(c.grid, b, state);
  // The order matters: COEFCON forms the fluxes whose imbalance SOURCE_PP then takes as the
  // source.
  COEFCON(c.grid, s.boundaries, c.hydro.grav, face_storage(c.hydro, c.dt), s.flow, s.eq);
  SOURCE_PP(c.grid, s.flow, c.hydro.grav, c.dt, s.eq);
  PP_DRY_CELLS(c.grid, c.hydro.grav, s.boundaries, s.flow, s.eq);
  normalised_residuals(c.grid, s.flow, c.hydro.relax_factors[1], s.flow.p, s.eq, values);
}

}  // namespace quenlo2d
