#include "flow/momentum.hpp"

#include <cmath>
#include <type_traits>

#include "common/parallel.hpp"
#include "flow/friction.hpp"
#include "state/cell_rows.hpp"
#include "state/cell_span.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

double total_depth(const Cells& cells, const FlowState& flow, int i) {
  return cells.depth(i) + flow.eta(i);
}

// Which terms a run has, fixed for the whole step, so that each face loop is compiled without
// the tests of the others.
struct FaceTerms {
  bool forced;      // wind, air pressure and wave forces
  bool waves;       // waves add to the friction speed
  bool fluxes;      // momentum fluxes (mixing or advection)
  bool walls;       // wall friction
  bool vegetation;  // drag of the stems
};

// What every face reads of the cells on both sides.
struct CellInputs {
  CellSpan<const double> depth, eta;
  WideningSpan manning_n;
  CellSpan<const double> coriolis;
  WideningSpan stem_density;
  CellSpan<const float> rho_rel, pressure_head, wave_friction;
};

// The arrays of one direction: x works on west faces, y on south faces.
struct Axis {
  CellSpan<const std::uint8_t> computed;  // the face's flux is computed here
  WideningSpan width;                     // cell width along the axis
  WideningSpan width_across;              // cell width across it
  CellSpan<const float> q;                // discharge along the axis
  CellSpan<const float> q_other;          // discharge across it
  CellSpan<const float> speed, speed_other, wind, wave_force;
  // Momentum fluxes through the cell centres along the axis and through the corners across it.
  CellSpan<const float> flux_along, flux_across;
  CellSpan<const std::uint8_t> walls;  // wall count beside the face, with wall friction
  double coriolis_sign;                // + for x (f·qy), − for y (−f·qx)
};

// The neighbour behind the face of cell i (west for x, south for y), and the one across the axis
// (north for x, east for y).
template <bool x, class Neighbours>
int behind(const Neighbours& nb, int i) {
  return x ? nb.west_of(i) : nb.south_of(i);
}
template <bool x, class Neighbours>
int beside(const Neighbours& nb, int i) {
  return x ? nb.north_of(i) : nb.east_of(i);
}

CellInputs cell_inputs(const Cells& cells, const FlowState& flow, const CellForcing& forcing) {
  return {.depth = CellSpan(cells.depth),
          .eta = CellSpan(flow.eta),
          .manning_n = WideningSpan(cells.manning_n),
          .coriolis = CellSpan(cells.cell_latitude),
          .stem_density = WideningSpan(cells.stem_density),
          .rho_rel = CellSpan(flow.rho_rel),
          .pressure_head = CellSpan(forcing.pressure_head),
          .wave_friction = CellSpan(flow.wave_friction)};
}

Axis make_axis(const Cells& cells, const FlowState& flow, const CellForcing& forcing, bool x,
               bool fluxes, bool walls) {
  const auto flux = [fluxes](const Array<float>& a) {
    return fluxes ? CellSpan(a) : CellSpan<const float>();
  };
  return {.computed = CellSpan(cells.cell_face_flags, x ? x_face_computed : y_face_computed),
          .width = WideningSpan(x ? cells.dx : cells.dy),
          .width_across = WideningSpan(x ? cells.dy : cells.dx),
          .q = CellSpan(x ? flow.qx : flow.qy),
          .q_other = CellSpan(x ? flow.qy : flow.qx),
          .speed = CellSpan(x ? flow.u : flow.v),
          .speed_other = CellSpan(x ? flow.v : flow.u),
          .wind = CellSpan(x ? forcing.wind_stress_x : forcing.wind_stress_y),
          .wave_force =
              forcing.on() ? CellSpan(forcing.wave_force, x ? 1 : 2) : CellSpan<const float>(),
          .flux_along = flux(x ? flow.flux_xx : flow.flux_yy),
          .flux_across = flux(x ? flow.flux_yx : flow.flux_xy),
          .walls = walls ? CellSpan(cells.walls, x ? 1 : 2) : CellSpan<const std::uint8_t>(),
          .coriolis_sign = x ? 1.0 : -1.0};
}

// Depth-integrated pressure gradient across the face between b and i, per unit density, so
// that −(g/2)·gradient is −g·h·∂η/∂x. Density differences act through ρ·h², the bed step
// through the mean density, and the air pressure (as metres of water) through the face depth.
// `hi` and `hb` are the cells' total depths. Without forcing fields the air pressure is 0.
template <bool forced>
[[gnu::always_inline]] inline double face_pressure_gradient(const CellInputs& c, int i, int b,
                                                            float hi, float hb, float spacing) {
  const float ri = c.rho_rel(i), rb = c.rho_rel(b);
  const float a = ri * hi * hi - rb * hb * hb;
  const float bed = (hi + hb) * 0.5f * (ri + rb);
  const double level =
      (static_cast<double>(a) - static_cast<double>(bed) * (c.depth(i) - c.depth(b))) /
      static_cast<double>(spacing);
  float air_step = 0.0f;
  if constexpr (forced) air_step = c.pressure_head(i) - c.pressure_head(b);
  const double air =
      static_cast<double>(hi + hb) * static_cast<double>(air_step) / static_cast<double>(spacing);
  return static_cast<double>(static_cast<float>(level + air));
}

// One face discharge after a step: explicit forcing, implicit quadratic friction.
[[gnu::always_inline]] inline float advance_discharge(float q, double dt, double gravity,
                                                      float coriolis, float wind, float wave,
                                                      float divergence, double pressure_gradient,
                                                      float face_depth, float cf,
                                                      float friction_speed) {
  const double numerator =
      static_cast<double>(q) +
      dt * (static_cast<double>(coriolis) + static_cast<double>(wind) +
            static_cast<double>(wave - divergence) - 0.5 * gravity * pressure_gradient);
  const double denominator = 1.0 + dt * static_cast<double>(cf) *
                                       static_cast<double>(friction_speed) /
                                       static_cast<double>(face_depth);
  return static_cast<float>(numerator / denominator);
}

// Divergence of the momentum fluxes on the face between cell i and its neighbour b behind it,
// whose centres lie `spacing` apart, m²/s²; `side` is the neighbour across the axis.
template <bool fluxes>
[[gnu::always_inline]] inline float flux_divergence(const Axis& a, int i, int b, int side,
                                                    float spacing) {
  if constexpr (!fluxes) return 0.0f;
  return static_cast<float>(static_cast<double>((a.flux_along(i) - a.flux_along(b)) / spacing) +
                            static_cast<double>(a.flux_across(side) - a.flux_across(i)) /
                                a.width_across(i));
}

// The new discharge on the face between cell i and its neighbour b behind it along the axis,
// whose total depths are hi and hb. Without a `given` friction coefficient the bed's own is
// used. The friction speed takes the cross velocity as the mean of the four faces around.
// Without forcing fields the wind and wave forces are 0.
template <FaceTerms terms, bool x, class Neighbours>
[[gnu::always_inline]] inline float face_discharge(const CellInputs& c, const Axis& a,
                                                   const MomentumOptions& options,
                                                   const FaceFrictionSettings& friction,
                                                   const Neighbours& nb, int i, int b, float hi,
                                                   float hb, const float* given) {
  const int side = beside<x>(nb, i), diagonal = beside<x>(nb, b);
  const float spacing = static_cast<float>(0.5 * (a.width(i) + a.width(b)));
  const double gradient = face_pressure_gradient<terms.forced>(c, i, b, hi, hb, spacing);
  int walls = 0;
  double stems = 0.0;
  if constexpr (terms.walls) walls = a.walls(i);
  if constexpr (terms.vegetation) stems = c.stem_density(i);
  const float cf = given != nullptr
                       ? *given
                       : face_friction_coefficient<terms.walls, terms.vegetation>(
                             friction, c.depth(i), c.depth(b), c.eta(i), c.eta(b), c.manning_n(i),
                             c.manning_n(b), a.width_across(i), walls, stems);
  float wind = 0.0f, wave = 0.0f;
  if constexpr (terms.forced) {
    wind = 0.5f * (a.wind(i) + a.wind(b));
    wave = a.wave_force(i);
  }
  const float coriolis =
      static_cast<float>(a.coriolis_sign * static_cast<double>(a.q_other(i)) * c.coriolis(i));
  const float cross =
      0.25f * (a.speed_other(i) + a.speed_other(b) + a.speed_other(side) + a.speed_other(diagonal));
  const float own = a.speed(i);
  // Without waves their part is 0, and adding it would change nothing.
  float speed = 0.0f;
  if constexpr (terms.waves)
    speed = std::sqrt(c.wave_friction(i) + c.wave_friction(b) + cross * cross + own * own);
  else
    speed = std::sqrt(cross * cross + own * own);
  return advance_discharge(a.q(i), options.hydro_dt, options.gravity, coriolis, wind, wave,
                           flux_divergence<terms.fluxes>(a, i, b, side, spacing), gradient,
                           0.5f * (hi + hb), cf, speed);
}

// The flux limited so that a dry cell gives no water: `upstream` lies on the negative side of
// the face (west or south), `downstream` on the positive side. Written as choices among values
// already at hand, so that a row loop has no branch.
inline float limit_dry_face(float q, bool upstream_dry, bool downstream_dry) {
  const float outward_only = choose(q < 0.0f, q, 0.0f);  // min(0, q): toward the upstream cell
  const float inward_only = choose(0.0f < q, q, 0.0f);   // max(0, q): toward the downstream one
  const float one_dry = choose(upstream_dry, outward_only, inward_only);
  const float limited = choose(upstream_dry && downstream_dry, 0.0f, one_dry);
  return choose(upstream_dry || downstream_dry, limited, q);
}

// The new discharge of the face between i and the neighbour behind it along the axis: computed
// when the face is computed here, else as the boundary left it; then limited at dry cells. In a
// structured row (`every_face`) every face is worked out and the flag only chooses, as all the
// neighbours there exist; elsewhere a face that is not computed may lack them.
template <FaceTerms terms, bool x, bool every_face, class Neighbours>
[[gnu::always_inline]] inline float new_face_discharge(const CellInputs& c, const Axis& a,
                                                       const MomentumOptions& options,
                                                       const FaceFrictionSettings& friction,
                                                       const Neighbours& nb, float dry_depth, int i,
                                                       float current,
                                                       const float* given_cf = nullptr) {
  const int b = behind<x>(nb, i);
  const float hi = static_cast<float>(c.depth(i) + c.eta(i));
  const float hb = static_cast<float>(c.depth(b) + c.eta(b));
  float q = current;
  if constexpr (every_face) {
    const float computed =
        face_discharge<terms, x>(c, a, options, friction, nb, i, b, hi, hb, given_cf);
    q = choose(a.computed(i) != 0, computed, current);
  } else if (a.computed(i) != 0) {
    q = face_discharge<terms, x>(c, a, options, friction, nb, i, b, hi, hb, given_cf);
  }
  return limit_dry_face(q, hb <= dry_depth, hi <= dry_depth);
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

// First-order upwind transport of momentum, added to the viscous fluxes (to nothing when there
// are none; the 0 keeps the sign of a zero as the sum gives it).
inline float upwind(float q, float upstream, float downstream) {
  return choose(q > 0.0f, q * upstream, q * downstream);
}

void advective_fluxes(const Cells& cells, bool add_to_viscous, FlowState& flow) {
  const CellSpan qx(flow.qx), qy(flow.qy), u(flow.u), v(flow.v);
  const CellSpan xx(flow.flux_xx), yy(flow.flux_yy), yx(flow.flux_yx), xy(flow.flux_xy);
  for_each_active_cell(
      cells, [=](int i, const auto& nb) __attribute__((always_inline)) {
        const int n = nb.north_of(i), e = nb.east_of(i), s = nb.south_of(i), w = nb.west_of(i);
        const float fxx = upwind(0.5f * (qx(i) + qx(e)), u(i), u(e));
        const float fyy = upwind(0.5f * (qy(i) + qy(n)), v(i), v(n));
        const float fyx = upwind(0.5f * (qy(i) + qy(w)), u(s), u(i));
        const float fxy = upwind(0.5f * (qx(i) + qx(s)), v(w), v(i));
        xx(i) = choose(add_to_viscous, xx(i), 0.0f) + fxx;
        yy(i) = choose(add_to_viscous, yy(i), 0.0f) + fyy;
        yx(i) = choose(add_to_viscous, yx(i), 0.0f) + fyx;
        xy(i) = choose(add_to_viscous, xy(i), 0.0f) + fxy;
      });
  // At a concave corner the corner fluxes stored in the two ghosts are advective only.
  for (int r = 1; r <= cells.concave_corners.size1(); ++r) {
    const int ghost_n = cells.concave_corners(r, 1), ghost_e = cells.concave_corners(r, 2);
    const int c = cells.concave_corners(r, 3), nw = cells.concave_corners(r, 4);
    yx(ghost_n) = upwind(0.5f * (qy(ghost_n) + qy(nw)), u(c), u(ghost_n));
    xy(ghost_e) = upwind(0.5f * (qx(ghost_e) + qx(c)), v(nw), v(ghost_e));
  }
}

// The new discharges of every face of an active cell, then of the faces of rubble-mound
// structures: flow through the stones, friction g / HC.
template <FaceTerms terms>
void advance_faces(const Cells& cells, const MomentumOptions& options,
                   const StructureFaces& structures, const FaceFrictionSettings& friction,
                   const CellInputs& c, const Axis& ax, const Axis& ay, float dry,
                   FlowState& flow) {
  const CellSpan qxn(flow.qxn), qyn(flow.qyn);
  const auto both_faces = [ =, &c, &ax, &ay, &options, &friction ](int i, const auto& nb)
      __attribute__((always_inline)) {
    // In a structured row every face is worked out, and its flag only chooses.
    constexpr bool row = std::is_same_v<std::decay_t<decltype(nb)>, RowNeighbours>;
    qxn(i) = new_face_discharge<terms, true, row>(c, ax, options, friction, nb, dry, i, qxn(i));
    qyn(i) = new_face_discharge<terms, false, row>(c, ay, options, friction, nb, dry, i, qyn(i));
  };
  // Vegetation is rare enough not to be worth a vectorised copy of the loop.
  if constexpr (terms.vegetation)
    for_each_active_cell_by_table(cells, both_faces);
  else
    for_each_active_cell(cells, both_faces);
  if (!structures.on) return;
  // Only computed faces are worked out again. The list also names the east or north face of a
  // mound cell beside the outside, which belongs to a ghost: the boundary owns its discharge,
  // and the dry-face limit, which acts on the west and south faces of active cells, leaves it.
  const TableNeighbours nb(cells);
  for (int k = 1; k <= structures.u_faces.size(); ++k) {
    const int i = structures.u_faces(k);
    if (ax.computed(i) == 0) continue;
    const float cf = static_cast<float>(options.gravity / static_cast<double>(structures.u_hc(k)));
    qxn(i) =
        new_face_discharge<terms, true, false>(c, ax, options, friction, nb, dry, i, qxn(i), &cf);
  }
  for (int k = 1; k <= structures.v_faces.size(); ++k) {
    const int i = structures.v_faces(k);
    if (ay.computed(i) == 0) continue;
    const float cf = static_cast<float>(options.gravity / static_cast<double>(structures.v_hc(k)));
    qyn(i) =
        new_face_discharge<terms, false, false>(c, ay, options, friction, nb, dry, i, qyn(i), &cf);
  }
}

// Calls `f` with `on` as a compile-time constant.
template <class F>
void with_constant(bool on, F f) {
  if (on)
    f(std::true_type{});
  else
    f(std::false_type{});
}

// Density of brackish water relative to fresh water (linear in salinity, ppt).
inline float relative_density(float salinity) { return 1.0f + 0.000808f * salinity; }

}  // namespace

void FACE_VELOCITIES(const Cells& cells, FlowState& flow) {
  const CellSpan south_of(cells.cell_neighbors, south), west_of(cells.cell_neighbors, west);
  const CellSpan depth(cells.depth);
  const CellSpan eta(flow.eta);
  const CellSpan qx(flow.qx), qy(flow.qy), u(flow.u), v(flow.v);
  for_each_active_cell(
      cells, [=](int i, const auto& nb) __attribute__((always_inline)) {
        const int s = nb.south_of(i), w = nb.west_of(i);
        const double hi = depth(i) + eta(i);
        u(i) = qx(i) / static_cast<float>(0.5 * (hi + (depth(w) + eta(w))));
        v(i) = qy(i) / static_cast<float>(0.5 * (hi + (depth(s) + eta(s))));
      });
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j) {
    const int s = south_of(j), w = west_of(j);
    const double hj = depth(j) + eta(j);
    if (w > 0) u(j) = qx(j) / static_cast<float>(0.5 * (hj + (depth(w) + eta(w))));
    if (s > 0) v(j) = qy(j) / static_cast<float>(0.5 * (hj + (depth(s) + eta(s))));
  }
}

void MOMENTUM_STEP(const Cells& cells, const MomentumOptions& options,
                   const StructureFaces& structures, const CellForcing& forcing,
                   const Array<float>& salinity, FlowState& flow) {
  if (options.use_mixing) viscous_fluxes(cells, flow);
  if (options.use_advection) advective_fluxes(cells, options.use_mixing, flow);

  const int n_active = cells.ncells;
  if (options.salinity_density) {
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
    for (int i = 1; i <= n_active; ++i) flow.rho_rel(i) = relative_density(salinity(i));
  }

  const bool fluxes = options.use_mixing || options.use_advection;
  const bool walls = options.friction.use_wall_friction && !cells.walls.empty();
  FaceFrictionSettings friction = options.friction;
  friction.use_wall_friction = walls;
  const CellInputs c = cell_inputs(cells, flow, forcing);
  const Axis ax = make_axis(cells, flow, forcing, true, fluxes, walls);
  const Axis ay = make_axis(cells, flow, forcing, false, fluxes, walls);
  const float dry = static_cast<float>(options.drying_depth);
  const FaceTerms terms{.forced = forcing.on(),
                        .waves = options.waves_on,
                        .fluxes = fluxes,
                        .walls = walls,
                        .vegetation = friction.vegetation};
  // The face loop compiled for the terms of this run.
  with_constant(terms.forced, [&](auto forced) {
    with_constant(terms.waves, [&](auto waves) {
      with_constant(terms.fluxes, [&](auto with_fluxes) {
        with_constant(terms.walls, [&](auto with_walls) {
          with_constant(terms.vegetation, [&](auto stems) {
            advance_faces<FaceTerms{decltype(forced)::value, decltype(waves)::value,
                                    decltype(with_fluxes)::value, decltype(with_walls)::value,
                                    decltype(stems)::value}>(cells, options, structures, friction,
                                                             c, ax, ay, dry, flow);
          });
        });
      });
    });
  });
}

}  // namespace flowhs
