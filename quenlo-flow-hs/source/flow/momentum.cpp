#include "flow/momentum.hpp"

#include <cmath>

#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

double total_depth(const Cells& cells, const FlowState& flow, int i) {
  return cells.depth(i) + flow.eta(i);
}

// The two cells of a face: `i` and its west (x) or south (y) neighbour `b`.
struct FaceTerms {
  double pressure_gradient;  // (hi + hb)·(ηi − ηb)/Δ with density and air pressure, m
  float face_depth;          // m
};

// Depth-integrated pressure gradient across the face between b and i, per unit density, so
// that −(g/2)·gradient is −g·h·∂η/∂x. Density differences act through ρ·h², the bed step
// through the mean density, and the air pressure (as metres of water) through the face depth.
[[gnu::always_inline]] inline FaceTerms face_pressure(const Cells& cells, const FlowState& flow,
                                                      const CellForcing& forcing, int i, int b,
                                                      float spacing) {
  const float hi = static_cast<float>(total_depth(cells, flow, i));
  const float hb = static_cast<float>(total_depth(cells, flow, b));
  const float ri = flow.rho_rel(i), rb = flow.rho_rel(b);
  const float a = ri * hi * hi - rb * hb * hb;
  const float bed = (hi + hb) * 0.5f * (ri + rb);
  const double level =
      (static_cast<double>(a) - static_cast<double>(bed) * (cells.depth(i) - cells.depth(b))) /
      static_cast<double>(spacing);
  const double air = static_cast<double>(hi + hb) *
                     static_cast<double>(forcing.pressure_head(i) - forcing.pressure_head(b)) /
                     static_cast<double>(spacing);
  return {static_cast<double>(static_cast<float>(level + air)), 0.5f * (hi + hb)};
}

// One face discharge after a step: explicit forcing, implicit quadratic friction.
[[gnu::always_inline]] inline float advance_discharge(float q, double dt, double gravity,
                                                      float coriolis, float wind, float wave,
                                                      float divergence, const FaceTerms& face,
                                                      float cf, float friction_speed) {
  const double numerator =
      static_cast<double>(q) +
      dt * (static_cast<double>(coriolis) + static_cast<double>(wind) +
            static_cast<double>(wave - divergence) - 0.5 * gravity * face.pressure_gradient);
  const double denominator = 1.0 + dt * static_cast<double>(cf) *
                                       static_cast<double>(friction_speed) /
                                       static_cast<double>(face.face_depth);
  return static_cast<float>(numerator / denominator);
}

// The arrays and neighbours of one direction: x works on west faces, y on south faces.
struct Axis {
  int back, side;              // the neighbour across the face, and the one across the other axis
  int component;               // 1 x, 2 y
  const Array<double>& width;  // cell width along the axis
  const Array<double>& width_across;  // cell width across it
  const Array<float>& q;              // discharge along the axis
  const Array<float>& q_other;        // discharge across it
  const Array<float>&speed, &speed_other;
  const Array<float>& wind;
  // Momentum fluxes through the cell centres along the axis and through the corners across it.
  const Array<float>&flux_along, &flux_across;
  bool has_fluxes;       // mixing or advection is on
  double coriolis_sign;  // + for x (f·qy), − for y (−f·qx)
};

Axis x_axis(const Cells& cells, const FlowState& flow, const CellForcing& forcing, bool fluxes) {
  return {west,         north,        1,      cells.dx, cells.dy,
          flow.qx,      flow.qy,      flow.u, flow.v,   forcing.wind_stress_x,
          flow.flux_xx, flow.flux_yx, fluxes, 1.0};
}

Axis y_axis(const Cells& cells, const FlowState& flow, const CellForcing& forcing, bool fluxes) {
  return {south,        east,         2,      cells.dy, cells.dx,
          flow.qy,      flow.qx,      flow.v, flow.u,   forcing.wind_stress_y,
          flow.flux_yy, flow.flux_xy, fluxes, -1.0};
}

// Divergence of the momentum fluxes on the face between cell i and its neighbour b behind it,
// whose centres lie `spacing` apart, m²/s²; `side` is the neighbour across the axis.
inline float flux_divergence(const Axis& a, int i, int b, int side, float spacing) {
  if (!a.has_fluxes) return 0.0f;
  return static_cast<float>(static_cast<double>((a.flux_along(i) - a.flux_along(b)) / spacing) +
                            static_cast<double>(a.flux_across(side) - a.flux_across(i)) /
                                a.width_across(i));
}

// The new discharge on the face between cell i and its neighbour b behind it along the axis.
// The friction speed takes the cross velocity as the mean of the four faces around.
[[gnu::always_inline]] inline float face_discharge(const Cells& cells,
                                                   const MomentumOptions& options,
                                                   const CellForcing& forcing,
                                                   const FlowState& flow, const Axis& a, int i,
                                                   float cf) {
  const int b = cells.neighbor(i, a.back), side = cells.neighbor(i, a.side);
  const int diagonal = cells.neighbor(b, a.side);
  const float spacing = static_cast<float>(0.5 * (a.width(i) + a.width(b)));
  const FaceTerms face = face_pressure(cells, flow, forcing, i, b, spacing);
  const float wind = 0.5f * (a.wind(i) + a.wind(b));
  const float coriolis = static_cast<float>(a.coriolis_sign * static_cast<double>(a.q_other(i)) *
                                            cells.cell_latitude(i));
  const float cross =
      0.25f * (a.speed_other(i) + a.speed_other(b) + a.speed_other(side) + a.speed_other(diagonal));
  const float speed = std::sqrt(flow.wave_friction(i) + flow.wave_friction(b) + cross * cross +
                                a.speed(i) * a.speed(i));
  return advance_discharge(a.q(i), options.hydro_dt, options.gravity, coriolis, wind,
                           forcing.wave_force(i, a.component),
                           flux_divergence(a, i, b, side, spacing), face, cf, speed);
}

// Eddy-viscous momentum fluxes through the centre (xx, yy) and the south-west corner (yx, xy).
void viscous_fluxes(const Cells& cells, FlowState& flow) {
  const int n_active = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    const int sw = cells.neighbor(s, west);
    const Array<float>& nu = flow.eddy_viscosity;
    const double h = total_depth(cells, flow, i);
    flow.flux_xx(i) = static_cast<float>(-static_cast<double>(nu(i)) * h *
                                         static_cast<double>(flow.u(e) - flow.u(i)) / cells.dx(i));
    flow.flux_yy(i) = static_cast<float>(-static_cast<double>(nu(i)) * h *
                                         static_cast<double>(flow.v(n) - flow.v(i)) / cells.dy(i));
    float nu_corner, h_corner;
    if (sw > 0) {
      nu_corner = 0.25f * (nu(i) + nu(s) + nu(w) + nu(sw));
      h_corner =
          static_cast<float>(0.25 * (total_depth(cells, flow, i) + total_depth(cells, flow, s) +
                                     total_depth(cells, flow, w) + total_depth(cells, flow, sw)));
    } else {
      nu_corner = (nu(i) + nu(s) + nu(w)) / 3.0f;
      h_corner = static_cast<float>((total_depth(cells, flow, i) + total_depth(cells, flow, s) +
                                     total_depth(cells, flow, w)) /
                                    3.0);
    }
    const float dy_s = static_cast<float>(0.5 * (cells.dy(i) + cells.dy(s)));
    const float dx_w = static_cast<float>(0.5 * (cells.dx(i) + cells.dx(w)));
    flow.flux_yx(i) = h_corner * ((flow.u(i) - flow.u(s)) * nu_corner) / (-dy_s);
    flow.flux_xy(i) = h_corner * ((flow.v(i) - flow.v(w)) * nu_corner) / (-dx_w);
  }
  // No shear stress at a corner that touches the outside.
  for (int c : cells.wall_corner_cells) {
    flow.flux_yx(c) = 0.0f;
    flow.flux_xy(c) = 0.0f;
  }
}

// First-order upwind transport of momentum, added to the viscous fluxes.
inline float upwind(float q, float upstream, float downstream) {
  return q > 0.0f ? q * upstream : q * downstream;
}

void advective_fluxes(const Cells& cells, FlowState& flow) {
  const int n_active = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
    flow.flux_xx(i) += upwind(0.5f * (flow.qx(i) + flow.qx(e)), flow.u(i), flow.u(e));
    flow.flux_yy(i) += upwind(0.5f * (flow.qy(i) + flow.qy(n)), flow.v(i), flow.v(n));
  }
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    flow.flux_yx(i) += upwind(0.5f * (flow.qy(i) + flow.qy(w)), flow.u(s), flow.u(i));
    flow.flux_xy(i) += upwind(0.5f * (flow.qx(i) + flow.qx(s)), flow.v(w), flow.v(i));
  }
  // At a concave corner the corner fluxes stored in the two ghosts are advective only.
  for (int r = 1; r <= cells.concave_corners.size1(); ++r) {
    const int ghost_n = cells.concave_corners(r, 1), ghost_e = cells.concave_corners(r, 2);
    const int c = cells.concave_corners(r, 3), nw = cells.concave_corners(r, 4);
    flow.flux_yx(ghost_n) =
        upwind(0.5f * (flow.qy(ghost_n) + flow.qy(nw)), flow.u(c), flow.u(ghost_n));
    flow.flux_xy(ghost_e) =
        upwind(0.5f * (flow.qx(ghost_e) + flow.qx(c)), flow.v(nw), flow.v(ghost_e));
  }
}

// Density of brackish water relative to fresh water (linear in salinity, ppt).
inline float relative_density(float salinity) { return 1.0f + 0.000808f * salinity; }

}  // namespace

void FACE_VELOCITIES(const Cells& cells, FlowState& flow) {
  const int n_active = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    const int s = cells.neighbor(i, south), w = cells.neighbor(i, west);
    const double hi = total_depth(cells, flow, i);
    flow.u(i) = flow.qx(i) / static_cast<float>(0.5 * (hi + total_depth(cells, flow, w)));
    flow.v(i) = flow.qy(i) / static_cast<float>(0.5 * (hi + total_depth(cells, flow, s)));
  }
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j) {
    const int s = cells.neighbor(j, south), w = cells.neighbor(j, west);
    const double hj = total_depth(cells, flow, j);
    if (w > 0)
      flow.u(j) = flow.qx(j) / static_cast<float>(0.5 * (hj + total_depth(cells, flow, w)));
    if (s > 0)
      flow.v(j) = flow.qy(j) / static_cast<float>(0.5 * (hj + total_depth(cells, flow, s)));
  }
}

void MOMENTUM_STEP(const Cells& cells, const MomentumOptions& options,
                   const StructureFaces& structures, const CellForcing& forcing,
                   const Array<float>& salinity, FlowState& flow) {
  if (options.use_mixing) {
    viscous_fluxes(cells, flow);
  } else if (options.use_advection) {
    flow.flux_xx.fill(0.0f);
    flow.flux_yy.fill(0.0f);
    flow.flux_yx.fill(0.0f);
    flow.flux_xy.fill(0.0f);
  }
  if (options.use_advection) advective_fluxes(cells, flow);

  const int n_active = cells.ncells;
  if (options.salinity_density) {
    for (int i = 1; i <= n_active; ++i) flow.rho_rel(i) = relative_density(salinity(i));
  }

  const bool fluxes = options.use_mixing || options.use_advection;
  const Axis ax = x_axis(cells, flow, forcing, fluxes), ay = y_axis(cells, flow, forcing, fluxes);
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    if (cells.flag(i, x_face_computed))
      flow.qxn(i) = face_discharge(cells, options, forcing, flow, ax, i, flow.cf_x(i));
    if (cells.flag(i, y_face_computed))
      flow.qyn(i) = face_discharge(cells, options, forcing, flow, ay, i, flow.cf_y(i));
  }

  // Faces of rubble-mound structures: flow through the stones, friction g / HC.
  if (!structures.on) return;
  for (int k = 1; k <= structures.u_faces.size(); ++k) {
    const int i = structures.u_faces(k);
    if (!cells.flag(i, x_face_computed)) continue;
    flow.cf_x(i) = static_cast<float>(options.gravity / static_cast<double>(structures.u_hc(k)));
    flow.qxn(i) = face_discharge(cells, options, forcing, flow, ax, i, flow.cf_x(i));
  }
  for (int k = 1; k <= structures.v_faces.size(); ++k) {
    const int i = structures.v_faces(k);
    if (!cells.flag(i, y_face_computed)) continue;
    flow.cf_y(i) = static_cast<float>(options.gravity / static_cast<double>(structures.v_hc(k)));
    flow.qyn(i) = face_discharge(cells, options, forcing, flow, ay, i, flow.cf_y(i));
  }
}

}  // namespace flowhs
