#include "flow/friction.hpp"

#include <cmath>

#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// Eddy viscosity scaled on the friction velocity of a Manning bed (Elder-type, for the case of
// a negative constant): 0.388·|U|·g·n²·H^(2/3).
float manning_viscosity(double gravity, double n, float speed, double h) {
  return static_cast<float>(static_cast<double>(0.388f) * static_cast<double>(speed) * gravity * n *
                            n * std::pow(h, static_cast<double>(0.6666f)));
}

// Squared strain rate 2·(2·Sxy² + ux² + vy²) at the centre of cell i, 1/s².
float strain_rate_squared(const Cells& cells, const FlowState& flow, int i) {
  const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
  const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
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
  if (nw > 0 && ne > 0 && se > 0) {
    uy = 0.25 * static_cast<double>(u(n) + u(ne) - u(i) - u(e)) / cells.dys(n) +
         0.25 * static_cast<double>(u(i) + u(e) - u(s) - u(se)) / cells.dys(i);
    vx = 0.25 * static_cast<double>(v(ne) + v(e) - v(i) - v(n)) / cells.dxw(e) +
         0.25 * static_cast<double>(v(i) + v(n) - v(nw) - v(w)) / cells.dxw(i);
  }
  const float sxy = static_cast<float>(0.5 * (uy + vx));
  return static_cast<float>(2.0 * (2.0 * static_cast<double>(sxy * sxy) + ux * ux + vy * vy));
}

// Friction coefficient of the face between cell i and its neighbour b (west or south), whose
// width across the flow is `width` and which has `wall_count` walls beside it.
[[gnu::always_inline]] inline float face_friction(const Cells& cells, const FlowState& flow,
                                                  const HydroSettings& hydro,
                                                  const FrictionOptions& options, int i, int b,
                                                  double width, int wall_count) {
  float h = std::max(
      static_cast<float>(0.5 * (cells.depth(i) + cells.depth(b) + flow.eta(i) + flow.eta(b))),
      1e-20f);
  // Side walls make the hydraulic radius of the face section smaller than its depth.
  if (options.use_wall_friction)
    h = static_cast<float>(static_cast<double>(h) * width /
                           (static_cast<double>(h) * 0.5 * wall_count + width));
  const float n = static_cast<float>(0.5 * (cells.manning_n(i) + cells.manning_n(b)));
  float cf = manning_coefficient(options.gravity, n, h);
  // Rigid stems: drag 0.5·Cd·a·m·D over the submerged height (Cd 1, the 0.75 for the shading
  // among stems).
  if (hydro.include_vegetation) {
    const double submerged = std::min(hydro.vegetation_height, static_cast<double>(h));
    cf +=
        static_cast<float>(submerged * submerged *
                           (0.75 * 0.5 * 1.0 * cells.stem_density(i) * hydro.vegetation_diameter) /
                           static_cast<double>(h));
  }
  return cf;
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
      if (constant < 0.0) {
        nu = manning_viscosity(g, cells.manning_n(i), speed, h);
      } else {
        if (h > hydro.drying_depth) {
          if (bottom > 0.0) {
            // Bottom-generated turbulence: ν = c·u*·H with the Manning friction velocity.
            const double ustar = std::sqrt(g) * cells.manning_n(i) * static_cast<double>(speed) *
                                 std::pow(h, static_cast<double>(-0.166667f));
            nu = static_cast<float>(static_cast<double>(nu) + bottom * ustar * h);
          }
          if (horizontal > 0.0) {
            // Smagorinsky (1963): ν² grows with (c·Δ)⁴·S².
            nu = static_cast<float>(std::sqrt(
                static_cast<double>(nu * nu) +
                cells.smag_coef * static_cast<double>(strain_rate_squared(cells, flow, i))));
          }
        }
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
        nu = std::min(nu, 20.0f);
      }
      flow.eddy_viscosity(i) = nu;
    }
    for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
      flow.eddy_viscosity(j) = flow.eddy_viscosity(cells.ghost_source_cell(j - cells.ncells));
  }

  const bool walls = options.use_wall_friction && !cells.walls.empty();
  FrictionOptions face_options = options;
  face_options.use_wall_friction = walls;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    flow.eddy_viscosity(i) = hydro.eddy_visc_factor * flow.eddy_viscosity(i);
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    flow.cf_x(i) = face_friction(cells, flow, hydro, face_options, i, w, cells.dy(i),
                                 walls ? cells.walls(i, 1) : 0);
    flow.cf_y(i) = face_friction(cells, flow, hydro, face_options, i, s, cells.dx(i),
                                 walls ? cells.walls(i, 2) : 0);
  }

  if (options.waves_on) {
    const float half_fw = 0.5f * forcing_cards.wave_bottom_friction_coef;
    for (int i = 1; i <= n_active; ++i) {
      const float ub = waves.wave_orbital_velocity(i);
      flow.wave_friction(i) = half_fw * ub * ub;
    }
  }
}

}  // namespace flowhs
