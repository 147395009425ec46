/*
 * Works out the eddy viscosity of the cells and the wave friction term from the current levels,
 * velocities and wave fields. Each active cell sums its turbulence sources, using either the
 * Manning formula or the bottom, strain and constant parts, and then adds the wave parts. Ghost
 * cells are filled after that loop, when their source cells are finished. The global factor and
 * the wave friction follow in loops of their own. The parallel loops write only to their own cell,
 * so they need no locking.
 */
#include "flow/friction.hpp"

#include <cmath>

#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// Eddy viscosity scaled on the friction velocity of a Manning bed (Elder-type, for the case of
// a negative constant): 0.388·|U|·g·n²·H^(2/3).
float manning_viscosity(double gravity, double n, float speed, double h) {
  // With gravity 9.8, n 0.025, speed 1 and h 1 this gives about 0.0024 m²/s, and about four times
  // that at h 8. A negative h would make the power NaN.
  return static_cast<float>(static_cast<double>(0.388f) * static_cast<double>(speed) * gravity * n *
                            n * std::pow(h, static_cast<double>(0.6666f)));
}

// Squared strain rate 2·(2·Sxy² + ux² + vy²) at the centre of cell i, 1/s².
float strain_rate_squared(const Cells& cells, const FlowState& flow, int i) {
  const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
  const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
  // A diagonal neighbour is reached through the north or south cell first, then round the other
  // way through the west or east cell; 0 means that neither path leads there.
  int nw = cells.neighbor(n, west);
  if (nw == 0) nw = w > 0 ? cells.neighbor(w, north) : 0;
  int ne = cells.neighbor(n, east);
  if (ne == 0) ne = e > 0 ? cells.neighbor(e, north) : 0;
  int se = cells.neighbor(s, east);
  if (se == 0) se = e > 0 ? cells.neighbor(e, south) : 0;
  const Array<float>& u = flow.u;
  const Array<float>& v = flow.v;
  const double ux = static_cast<double>(u(e) - u(i)) / cells.dx(i);
  const double vy = static_cast<double>(v(n) - v(i)) / cells.dy(i);
  double uy = 0.0, vx = 0.0;
  // If one of these corners is missing, both cross gradients stay 0 and only the normal strains
  // count. The 0.25 is a half for the mean of two faces times a half for the mean of the gradients
  // on either side.
  if (nw > 0 && ne > 0 && se > 0) {
    uy = 0.25 * static_cast<double>(u(n) + u(ne) - u(i) - u(e)) / cells.dys(n) +
         0.25 * static_cast<double>(u(i) + u(e) - u(s) - u(se)) / cells.dys(i);
    vx = 0.25 * static_cast<double>(v(ne) + v(e) - v(i) - v(n)) / cells.dxw(e) +
         0.25 * static_cast<double>(v(i) + v(n) - v(nw) - v(w)) / cells.dxw(i);
  }
  const float sxy = static_cast<float>(0.5 * (uy + vx));
  // In pure shear this reduces to the squared gradient: uy = 0.1 and vx = 0 give sxy = 0.05 and a
  // result of 0.01.
  return static_cast<float>(2.0 * (2.0 * static_cast<double>(sxy * sxy) + ux * ux + vy * vy));
}

}  // namespace

void FRICTION_AND_VISCOSITY(const Cells& cells, const HydroSettings& hydro,
                            const ForcingSettings& forcing_cards, const FrictionOptions& options,
                            const CellWaves& waves, const CellForcing& forcing, FlowState& flow) {
  const int n_active = cells.ncells;
  const double g = options.gravity;
  const double constant = hydro.eddy_viscosity_constant;
  const double bottom = hydro.eddy_viscosity_bottom;
  const double horizontal = hydro.eddy_viscosity_horiz;

  if (options.use_mixing) {
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
    for (int i = 1; i <= n_active; ++i) {
      const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
      const double h = cells.depth(i) + flow.eta(i);
      const float uc = 0.5f * (flow.u(i) + flow.u(e));
      const float vc = 0.5f * (flow.v(i) + flow.v(n));
      const float speed = std::sqrt(uc * uc + vc * vc);
      float nu = 0.0f;
      // Only the sign of a negative constant matters, not its size; the bottom, strain and
      // constant parts are then all left out.
      if (constant < 0.0) {
        nu = manning_viscosity(g, cells.manning_n(i), speed, h);
      } else {
        // At or below the drying depth a cell skips the turbulence terms and gets just the
        // constant.
        if (h > hydro.drying_depth) {
          if (bottom > 0.0) {
            // Bottom-generated turbulence: ν = c·u*·H with the Manning friction velocity.
            const double ustar = std::sqrt(g) * cells.manning_n(i) * static_cast<double>(speed) *
                                 std::pow(h, static_cast<double>(-0.166667f));
            nu = static_cast<float>(static_cast<double>(nu) + bottom * ustar * h);
          }
          // The setting only switches the term on here, its strength coming from smag_coef. The
          // parts combine as squares: 0.3 from the bottom and 0.4 from the strain give 0.5, not
          // 0.7.
          if (horizontal > 0.0) {
            // Smagorinsky (1963): ν² grows with (c·Δ)⁴·S².
            nu = static_cast<float>(std::sqrt(
                static_cast<double>(nu * nu) +
                cells.smag_coef * static_cast<double>(strain_rate_squared(cells, flow, i))));
          }
        }
        // Added after the root, so the constant counts in full.
        nu = static_cast<float>(static_cast<double>(nu) + constant);
      }
      if (options.waves_on) {
        // Wave orbital motion and breaking add to the mixing (capped at 20 m²/s).
        nu = static_cast<float>(
            static_cast<double>(nu) +
            hydro.eddy_viscosity_wave *
                static_cast<double>(waves.wave_height(i) * waves.wave_orbital_velocity(i)));
        const float fx = forcing.wave_force(i, 1), fy = forcing.wave_force(i, 2);
        const float force = std::sqrt(fx * fx + fy * fy);
        nu = static_cast<float>(static_cast<double>(nu) +
                                hydro.eddy_viscosity_breaking *
                                    static_cast<double>(static_cast<float>(h) * std::sqrt(force)));
        // The cap holds only with waves on and comes before the global factor, so a factor of 2
        // can still give 40.
        nu = std::min(nu, 20.0f);
      }
      flow.eddy_viscosity(i) = nu;
    }
    for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
      flow.eddy_viscosity(j) = flow.eddy_viscosity(cells.ghost_source_cell(j - cells.ncells));
  }

  // With the mixing terms off the viscosity stays 0, which a factor of 1 leaves as it is.
  const float factor = hydro.eddy_visc_factor;
  if (options.use_mixing || factor != 1.0f) {
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
    for (int i = 1; i <= n_active; ++i) flow.eddy_viscosity(i) = factor * flow.eddy_viscosity(i);
  }

  if (options.waves_on) {
    // The stored term is half the coefficient times the squared orbital velocity: 0.02 and 1.5 m/s
    // give 0.0225 m²/s². With waves off, wave_friction keeps what it held.
    const float half_fw = 0.5f * forcing_cards.wave_bottom_friction_coef;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
    for (int i = 1; i <= n_active; ++i) {
      const float ub = waves.wave_orbital_velocity(i);
      flow.wave_friction(i) = half_fw * ub * ub;
    }
  }
}

}  // namespace flowhs
