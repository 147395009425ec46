// The rows of one segment's system: first-order upwind propagation in x, y and direction with the
// treatment of the segment ends, and the source terms (breaking, whitecapping, wind input, bottom
// friction, mud damping, nonlinear transfer) and diffraction.

#include <algorithm>
#include <cmath>

#include "wave/physics/breaking.hpp"
#include "wave/physics/column.hpp"
#include "wave/physics/dispersion.hpp"

namespace quenlo::wave {

namespace {

constexpr float g = wave_gravity;
constexpr float pi = wave_pi;

// ∂σ/∂h of linear theory, (g·k²/2)/(σ·cosh²(kh)).
inline float sigma_depth_derivative(float k, float h, float sigma) {
  const float ch = std::cosh(std::fmin(k * h, 10.0f));
  return 0.5f * g * k * k / (ch * ch) / sigma;
}

// Directional weight of a wind sea (as the driver's, for a row with its own wind direction).
float wind_weight(const SpectralGrid& sp, int view, float theta_w, int m) {
  const float shift = view == 1 ? 0.5f * sp.wave_dtheta : 0.0f;
  const float d = sp.dir_angle(m) - theta_w - shift;
  if (std::fabs(d) >= 0.5f * pi) return 0.0f;
  return 0.0016f * (g / pi) * std::pow(std::cos(d), 20.0f);
}

struct EdgeComponent {
  float k = 0.0f, c = 0.0f, cg = 0.0f, sigma = 0.0f, dsdh = 0.0f, sin = 0.0f, cos = 0.0f;
};

// What the source terms use of the two edges of a bin.
struct BinEdges {
  float n_ratio = 0.0f;  // Cg/C
  float k_mean = 0.0f;   // rad/m
  float kh_mean = 0.0f;
  float tanh_kh = 1.0f;         // tanh of kh_mean
  float friction_shape = 0.0f;  // 1/sinh²(min(kh_mean, 5))
};

BinEdges bin_edges(const EdgeComponent& lo, const EdgeComponent& hi, float hf) {
  BinEdges b;
  b.n_ratio = (lo.cg + hi.cg) / (lo.c + hi.c);
  b.k_mean = 0.5f * (lo.k + hi.k);
  b.kh_mean = 0.5f * (lo.k * hf + hi.k * hf);
  b.tanh_kh = std::tanh(b.kh_mean);
  const float sh = std::sinh(std::min(b.kh_mean, 5.0f));
  b.friction_shape = 1.0f / (sh * sh);
  return b;
}

}  // namespace

void segment_breaking(ColumnContext& ctx, int i, int j0, int j1, std::vector<float>& rate) {
  WaveCoreState& core = ctx.core;
  const MarchGrid& grid = ctx.grid;
  const int nj = grid.work_nj;
  for (int k = j0; k <= j1; ++k) {
    const int j = k;
    rate[static_cast<std::size_t>(j)] = 0.0f;
    if (core.breaking_off) continue;  // the backward march keeps the forward breaking results
    core.breaking_index(i, j) = 0;
    core.breaking_dissipation(i, j) = 0.0f;
    if (grid.cell_flag(i, j) >= 6) continue;
    BreakingCell cell;
    cell.height = core.row_height(j);
    cell.depth = core.row_depth(j);
    cell.wavelength = core.row_wavelength(j);
    cell.phase_speed = core.row_phase_speed(j);
    cell.sigma = core.row_sigma(j);
    cell.slope = core.row_slope(j);
    cell.step = core.march_dx;
    cell.deep_water_length = ctx.condition.deep_water_length;
    const int ip = std::max(i - 1, 1);
    cell.previous_broke = i > 1 && core.breaking_index(ip, j) == 1;
    for (int jj = std::max(j - 1, 1); jj <= std::min(j + 1, nj); ++jj)
      if (core.breaking_index(ip, jj) == 1) cell.neighbours_broke = true;
    const BreakingResult b = breaking_form(ctx.condition.iwvbk, cell);
    rate[static_cast<std::size_t>(j)] = b.rate;
    core.breaking_index(i, j) = b.index;
    core.breaking_dissipation(i, j) = b.dissipation;
  }
}

namespace {

// What every row of one call shares: one frequency over one segment of column i.
struct CallTerms {
  float f = 0.0f, df = 0.0f, omega = 0.0f, dtheta = 0.0f;
  float dx_step = 0.0f;                 // the march step, m
  bool forward = true;                  // not the backward-reflection march
  float c_wind = 0.0f;                  // wind growth scale
  float c_wc = 0.0f;                    // whitecapping scale
  float kappa = 0.0f;                   // diffraction coefficient of the column
  float fb = 1.0f, sqrt_fb = 1.0f;      // fast-mode factor of the wind terms
  float a_theta = 0.0f, a_freq = 0.0f;  // nonlinear transfer scales, direction and frequency
  float b_friction = 0.0f;              // bottom friction scale
  bool gravity_limited = false;         // refraction limited by the height and the wind
  bool boosted = false;  // wind growth raised for this and the following rows (nonln = 1)
};

CallTerms call_terms(const ColumnContext& ctx, int i, int j0, int j1, int ifreq) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchCondition& cond = ctx.condition;
  const MarchGrid& grid = ctx.grid;
  CallTerms t;
  t.f = sp.work_frequencies(ifreq);
  t.df = sp.freq_width(ifreq);
  t.omega = wave_two_pi * t.f;
  t.dtheta = sp.wave_dtheta;
  t.dx_step = ctx.core.march_dx;
  t.forward = !ctx.core.backward_pass;
  const float omega = t.omega, dtheta = t.dtheta, df = t.df;
  t.c_wind = 2e-5f * omega * omega / (g * dtheta * 0.03f);
  t.c_wc = 0.01f * std::pow(omega, 3.5f) / (g * dtheta * df);
  if (grid.work_dx(i) > 300.0f) {
    t.c_wind *= std::sqrt(300.0f / grid.work_dx(i));
    t.c_wc *= std::pow(300.0f / grid.work_dx(i), 0.6f);
  }
  t.kappa = cond.akap;
  if (i <= ctx.diffraction_limit) t.kappa = 0.0f;
  if (grid.column_nonuniform(i) == 0) t.kappa = std::fmin(t.kappa, 1.0f);
  t.fb =
      sp.fast_mode()
          ? std::pow(static_cast<float>(sp.wave_nd + 1) / static_cast<float>(sp.wave_nd_work + 1),
                     1.4f)
          : 1.0f;
  t.sqrt_fb = std::sqrt(t.fb);
  t.a_theta = 2.0f * std::pow(omega, 8.0f) /
              ((2.0f * pi * dtheta) * (2.0f * pi * dtheta) * df * df * df * g);
  t.a_freq = std::pow(omega, 5.0f) / (4.0f * pi * pi * df * df * df * df * g) * 0.5f;
  t.b_friction = 0.5f * omega * omega / std::sqrt(g);
  int edge_rows = 0;
  if (cond.igrav == 1)
    for (int j = j0; j <= j1; ++j)
      if (grid.cell_flag(i, j) == 4 || grid.cell_flag(i, j) == 5) ++edge_rows;
  t.gravity_limited = cond.igrav >= 2 || (cond.igrav == 1 && edge_rows >= 2);
  return t;
}

// The bin edges of a row: edge e lies between bins e and e + 1 (edge 0 below the first bin),
// with its components and its refraction speed c_θ.
struct EdgeTables {
  std::vector<EdgeComponent> edge;
  std::vector<float> angle;
  std::vector<float> turning;

  EdgeTables(const SpectralGrid& sp, int nb)
      : edge(static_cast<std::size_t>(nb + 1)),
        angle(static_cast<std::size_t>(nb + 1)),
        turning(static_cast<std::size_t>(nb + 1)) {
    const float dtheta = sp.wave_dtheta;
    for (int e = 0; e <= nb; ++e) {
      const float a =
          sp.dir_angle(sp.first_dir_bin) - 0.5f * dtheta + static_cast<float>(e) * dtheta;
      auto& ec = edge[static_cast<std::size_t>(e)];
      angle[static_cast<std::size_t>(e)] = a;
      ec.sin = std::sin(a);
      ec.cos = std::cos(a);
    }
  }
  const EdgeComponent& operator[](int e) const { return edge[static_cast<std::size_t>(e)]; }
  float c_theta(int e) const { return turning[static_cast<std::size_t>(e)]; }
};

// What the bins of one row share: its wind, period ratio, nonlinear and mud factors, and the
// row constants of the sinks.
struct RowTerms {
  int code = 0;
  float u_wind = 0.0f, theta_w = 0.0f;  // the row's wind, m/s and rad
  float u_eff = 0.0f;                   // wind with the fetch ramp from the seaward column
  float level = 0.0f;                   // fully developed level P (0 without wind)
  float growth = 0.0f;                  // wind growth scale of the row
  float h = 0.0f, hf = 0.0f;            // depth, and floored at the dry depth
  float s_nonlinear = 0.0f;
  bool nonlinear = false;  // the nonlinear transfer acts in this row
  float h_prev = 0.0f;     // height of the previous column, m
  float mud = 0.0f;
  float dy = 0.0f, kappa_d = 0.0f;
  float rate_b = 0.0f;  // breaking rate, 1/s
  bool still = false;   // no current: every bin edge has the same components
  BinEdges still_bin;
  bool whitecapping = true;
  float white_divisor = 1.0f, shallow_boost = 1.0f, wind_spread_z = 0.0f;
  float ub_row = 0.0f, cf = 0.0f;  // bottom-friction velocity scale and coefficient
  float c_peak = 1.0f;             // spreading about the previous column's peak direction
};

RowTerms row_terms(const ColumnContext& ctx, CallTerms& call, EdgeTables& edges,
                   const std::vector<float>& breaking_rate, int i, int j) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchCondition& cond = ctx.condition;
  const MarchGrid& grid = ctx.grid;
  const WaveCoreState& core = ctx.core;
  const int nb = sp.bins();
  const float omega = call.omega, dtheta = call.dtheta;
  RowTerms r;
  r.code = grid.cell_flag(i, j);
  const RowWind wind = row_wind(ctx, i, j);
  r.u_wind = wind.speed;
  r.theta_w = wind.direction;
  const float u_wind = r.u_wind;
  // Wind fetch ramp from the seaward column and the fully developed level, from the row's wind.
  r.u_eff =
      u_wind < 0.1f ? 0.0f : u_wind * std::tanh(50.0f * static_cast<float>(i) / grid.work_dx(1));
  float x_max = 10.0f;
  if (u_wind >= 0.1f) {
    x_max = cond.input_hs < 0.5f ? 1.5f : 10.0f;
    const float w =
        grid.wind_file_read ? std::fmin(0.9f * g / u_wind, wave_two_pi) : cond.wind_wave_freq;
    const float ratio = std::fmin(3.0f * w, 1.25f) / omega;
    const float r4 = ratio * ratio * ratio * ratio;
    r.level = std::pow(omega, 5.0f) * std::exp(0.74f * std::fmin(r4, 10.0f)) / (dtheta * 0.03f);
  }
  float period = cond.peak_period;
  if (i >= 2)
    period = core.wave_period(i - 1, j);
  else if (grid.max_depth < wave_dry_depth)
    period = 1.0f;
  if (u_wind > 0.1f) {
    period += 1.0f;
    if (cond.nonln == 1) call.boosted = true;
  }
  r.growth = call.boosted ? 1.5f * call.c_wind : call.c_wind;
  const float h = grid.work_depth(i, j);
  r.h = h;
  r.hf = std::fmax(h, wave_dry_depth);
  const float hf = r.hf;
  const float rj = (wave_two_pi / period) / omega;
  if (cond.nonln == 1) {
    const float x = std::fmin(rj, x_max);
    const float shallow =
        std::fmin(std::tanh((h / 100.0f) * (h / 100.0f)),
                  std::cosh(std::fmin(omega * omega * std::fabs(h) / g, 9.424f)) / 6200.0f);
    r.s_nonlinear = std::pow(x, 12.0f) * shallow * shallow;
    r.nonlinear = rj < x_max;
  }
  r.h_prev = i >= 2 ? core.march_height(i - 1, j) : cond.input_hs;
  r.mud = std::fmin(1.0f, r.h_prev / (std::fabs(h) + 0.01f)) * grid.mud_field(i, j);
  // Gradients across the cell from its corners, higher index minus lower.
  auto across_x = [&](const Array2<float>& a) {
    return 0.5f * (a(i + 1, j) + a(i + 1, j + 1)) - 0.5f * (a(i, j) + a(i, j + 1));
  };
  auto across_y = [&](const Array2<float>& a) {
    return 0.5f * (a(i, j + 1) + a(i + 1, j + 1)) - 0.5f * (a(i, j) + a(i + 1, j));
  };
  const float dux = across_x(grid.node_current_u), duy = across_y(grid.node_current_u);
  const float dvx = across_x(grid.node_current_v), dvy = across_y(grid.node_current_v);
  const float h11 = std::fmax(grid.node_depth(i, j), wave_dry_depth);
  const float h12 = std::fmax(grid.node_depth(i, j + 1), wave_dry_depth);
  const float h21 = std::fmax(grid.node_depth(i + 1, j), wave_dry_depth);
  const float h22 = std::fmax(grid.node_depth(i + 1, j + 1), wave_dry_depth);
  const float dhx = 0.5f * (h21 + h22) - 0.5f * (h11 + h12);
  const float dhy = 0.5f * (h12 + h22) - 0.5f * (h11 + h21);
  r.dy = grid.work_dy(j);
  const float dy = r.dy;
  r.kappa_d = call.kappa / (2.0f * omega * dy * dy);
  r.rate_b = breaking_rate[static_cast<std::size_t>(j)];
  float gain = 1.0f / dtheta;
  if (call.gravity_limited)
    gain = std::tanh(5.0f * call.f * r.h_prev * r.h_prev) *
           std::tanh(std::sqrt(g * r.h_prev) / (u_wind + 0.01f)) / dtheta;

  // Bin-edge components.
  const float uc = grid.current_u(i, j), vc = grid.current_v(i, j);
  r.still = uc == 0.0f && vc == 0.0f;
  DispersionResult still_edge;
  if (r.still) still_edge = still_water_dispersion(hf, omega);
  for (int e = 0; e <= nb; ++e) {
    const float angle = edges.angle[static_cast<std::size_t>(e)];
    const DispersionResult d = r.still ? still_edge : wave_dispersion(angle, hf, uc, vc, omega);
    EdgeComponent& ec = edges.edge[static_cast<std::size_t>(e)];
    ec.k = d.k;
    ec.c = d.c;
    ec.cg = d.cg;
    ec.sigma = d.sigma;
    ec.dsdh = r.still && e > 0 ? edges.edge[0].dsdh : sigma_depth_derivative(d.k, hf, d.sigma);
  }
  if (r.still) r.still_bin = bin_edges(edges[0], edges[1], hf);
  // Row constants of whitecapping and wind input.
  const bool forward = call.forward;
  r.whitecapping = !((forward && u_wind < 0.01f) || (r.code == 2 && cond.iprp_copy == 3));
  r.white_divisor = forward && r.whitecapping ? 5.0f * std::tanh(core.row_hs(j)) + 1.0f : 1.0f;
  r.shallow_boost = h < 5.0f && u_wind >= 0.1f ? 2.0f - std::tanh(h / 2.0f) : 1.0f;
  r.wind_spread_z =
      u_wind < 0.1f ? 0.0f
                    : 0.5f * (1.0f - std::tanh(h / 5.0f)) + 0.8f + 3.0f * std::tanh(core.row_hs(j));
  const float cf_row = grid.friction_field(i, j);
  r.ub_row = i >= 2 ? core.march_height(i - 1, j) / std::sqrt(hf) : 0.01f;
  r.cf = cf_row;
  if (r.cf > 0.08f && r.ub_row > 0.5f)
    r.cf = 0.08f + (r.cf - 0.08f) * (cond.peak_period < 8.0f ? 0.5f : 0.25f);
  // Refraction by depth and current on each bin edge.
  const float dx_step = call.dx_step;
  auto refraction = [&](const EdgeComponent& ec) {
    const float s = ec.sin, c = ec.cos, sc = s * c;
    return gain * ((dux * sc + dvx * s * s) / dx_step - (duy * c * c + dvy * sc) / dy +
                   ((dhx * ec.dsdh) / dx_step * s - (ec.dsdh * dhy) / dy * c) / ec.k);
  };
  for (int e = 0; e <= nb; ++e) edges.turning[static_cast<std::size_t>(e)] = refraction(edges[e]);
  r.c_peak = i >= 2 ? std::cos((core.row_peak_direction(j) - r.theta_w) / 2.0f) : 1.0f;
  return r;
}

// The upwind propagation entries of unknown (j, m), bin b of the row's nb, with the face speeds
// that the sources use.
struct Stencil {
  float diag = 0.0f, below = 0.0f, above = 0.0f;
  float cx_in = 0.0f;               // speed through the incoming x-face, 1/s
  float cg_lo = 0.0f, c_lo = 0.0f;  // group and phase speed on the row's lower edge, m/s
  float cg_hi = 0.0f, c_hi = 0.0f;  // and on its upper edge
};

Stencil propagation_stencil(const ColumnContext& ctx, const FrequencyWork& work,
                            const CallTerms& call, const RowTerms& row, const EdgeTables& edges,
                            int i, int j, int m, int b, int r, ColumnSystem& sys) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchGrid& grid = ctx.grid;
  const int nb = sp.bins();
  for (int slot = 1; slot <= 5; ++slot) {
    sys.coef(r, slot) = 0.0f;
    sys.index(r, slot) = 0;
  }
  sys.rhs(r) = 0.0f;
  sys.index(r, 1) = r;
  sys.index(r, 2) = r - nb;
  sys.index(r, 3) = r + nb;
  if (b > 1) sys.index(r, 4) = r - 1;
  if (b < nb) sys.index(r, 5) = r + 1;
  const float cs = sp.dir_cos(m), sn = sp.dir_sin(m);
  // Face speeds from the corner values.
  const float cg_in = 0.5f * (work.face_group_speed(m, 1, j) + work.face_group_speed(m, 1, j + 1));
  const float cg_out = 0.5f * (work.face_group_speed(m, 2, j) + work.face_group_speed(m, 2, j + 1));
  const float u_in = 0.5f * (grid.node_current_u(i, j) + grid.node_current_u(i, j + 1));
  const float u_out = 0.5f * (grid.node_current_u(i + 1, j) + grid.node_current_u(i + 1, j + 1));
  Stencil st;
  st.cg_lo = 0.5f * (work.face_group_speed(m, 1, j) + work.face_group_speed(m, 2, j));
  st.cg_hi = 0.5f * (work.face_group_speed(m, 1, j + 1) + work.face_group_speed(m, 2, j + 1));
  st.c_lo = 0.5f * (work.face_phase_speed(m, 1, j) + work.face_phase_speed(m, 2, j));
  st.c_hi = 0.5f * (work.face_phase_speed(m, 1, j + 1) + work.face_phase_speed(m, 2, j + 1));
  const float v_lo = 0.5f * (grid.node_current_v(i, j) + grid.node_current_v(i + 1, j));
  const float v_hi = 0.5f * (grid.node_current_v(i, j + 1) + grid.node_current_v(i + 1, j + 1));
  st.cx_in = (cg_in * cs + u_in) / call.dx_step;
  const float cx_out = (cg_out * cs + u_out) / call.dx_step;
  const float cy_lo = (st.cg_lo * sn + v_lo) / row.dy;
  const float cy_hi = (st.cg_hi * sn + v_hi) / row.dy;
  const float ct_lo = edges.c_theta(b - 1);
  const float ct_hi = edges.c_theta(b);
  st.diag = std::max(cx_out, 0.0f) + std::max(cy_hi, 0.0f) - std::min(cy_lo, 0.0f) +
            std::max(ct_hi, 0.0f) - std::min(ct_lo, 0.0f);
  st.below = -std::max(cy_lo, 0.0f);
  st.above = std::min(cy_hi, 0.0f);
  sys.coef(r, 4) = b > 1 ? -std::max(ct_lo, 0.0f) : 0.0f;
  sys.coef(r, 5) = b < nb ? std::min(ct_hi, 0.0f) : 0.0f;
  return st;
}

// The sinks and the wind input of the bin as one diagonal rate: mud, bottom friction, the larger
// of breaking and whitecapping, less the wind input. The wind's fully developed floor raises the
// incoming action n0.
float sink_rate(const ColumnContext& ctx, const CallTerms& call, const RowTerms& row,
                const Stencil& st, const BinEdges& bin, int i, int j, int m, float& n0) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchCondition& cond = ctx.condition;
  const MarchGrid& grid = ctx.grid;
  const float omega = call.omega, u_wind = row.u_wind, theta_w = row.theta_w;
  const float cg_lo = st.cg_lo;
  const float incoming = n0;
  float white = 0.0f;
  if (row.whitecapping && incoming > 0.0f) {
    const float steep = 2.0f * std::sqrt(omega * incoming) / st.c_lo;
    const float rel = std::cos(sp.dir_angle(m) - theta_w);
    const float fw = std::min(
        2.0f, (1.0f + 0.3f * u_wind) /
                  std::sqrt(cg_lo * cg_lo + 2.0f * cg_lo * u_wind * rel + u_wind * u_wind + 0.1f));
    white = call.c_wc * cg_lo * fw * (steep * std::sqrt(steep)) / bin.tanh_kh / row.white_divisor;
  }
  float wind_in = 0.0f;
  if (call.forward && u_wind >= 0.1f) {
    const float delta = theta_w - sp.dir_angle(m);
    float uw = row.u_eff * std::cos(sp.dir_angle(m) - theta_w) - cg_lo;
    uw *= row.shallow_boost;
    float up = std::fmax(uw, 0.0f);
    if (cond.nonln == 1) up = std::fmax(up, 1.0f);
    const float rho = u_wind > cg_lo ? u_wind / cg_lo : 1.0f;
    const float gw = row.growth * up * std::log10(rho) / rho;
    const float spread = std::cos(delta / 2.0f) * row.c_peak;
    const float z = row.wind_spread_z;
    wind_in = cond.iview == 1 ? (gw / z) * std::pow(spread, 50.0f)
                              : (gw / z) * std::pow(std::cos(delta / 2.0f), 10.0f);
    if (row.level > 0.0f) {
      const float weight =
          grid.wind_file_read ? wind_weight(sp, cond.iview, theta_w, m) : cond.wind_dir_factor(m);
      float efd = up * weight / rho / row.level * call.fb;
      if (i >= 2 && grid.work_depth(i - 1, j) < 0.1f) efd = 0.0f;
      if (cond.wave_spc_on) efd *= std::pow(spread, 50.0f);
      n0 = std::fmax(n0, efd);
    }
    if (row.code == 2 && cond.iprp_copy == 3) wind_in = 0.0f;
  }
  const float friction =
      row.cf != 0.0f ? row.ub_row * call.b_friction * row.cf * bin.friction_shape : 0.0f;
  const float mud_rate =
      row.mud != 0.0f ? 4.0f * omega * omega / (st.c_lo * st.c_lo) * row.mud : 0.0f;
  return mud_rate + friction + std::max(row.rate_b, white) - wind_in * call.sqrt_fb;
}

// The nonlinear transfer between neighbouring bins and frequencies, taken off the diagonal.
void nonlinear_transfer(const ColumnContext& ctx, const FrequencyWork& work, const CallTerms& call,
                        const RowTerms& row, const BinEdges& bin, int j, int m, int ifreq, float n0,
                        float& diag) {
  const SpectralGrid& sp = ctx.spectral;
  const WaveCoreState& core = ctx.core;
  const int first = sp.first_dir_bin, nd = sp.wave_nd_work, nf = sp.wave_nf_work;
  const float n1 = bin.n_ratio, kh_mean = bin.kh_mean, omega = call.omega;
  const float kcube = bin.k_mean * bin.k_mean * bin.k_mean;
  if (kh_mean < pi) {
    const float ch = std::cosh(std::fmin(2.0f * kh_mean, 10.0f));
    const float phi =
        (((2.0f * n1 - 1.0f) * (2.0f * n1 - 1.0f) * ch + 1.0f) * 0.5f / (n1 * n1) - 1.0f) /
        (n1 * omega);
    // The bin's own action as raised by the wind floor; its neighbours' as they came in.
    const float nm = m > first ? work.action_copy(m - 1, j) : n0;
    const float np = m < nd ? work.action_copy(m + 1, j) : n0;
    diag -= phi * call.a_theta * row.s_nonlinear *
            (nm * nm * nm + np * np * np - 2.0f * n0 * n0 * n0) * kcube * n1 * n1 * n1 * n1 /
            (n0 + 1e-10f);
  }
  const float e0 = core.column_spectrum(m, ifreq, j);
  const float eu = ifreq < nf ? core.column_spectrum(m, ifreq + 1, j) : 0.0f;
  const float el = ifreq > 1 ? core.column_spectrum(m, ifreq - 1, j) : 0.0f;
  diag -= call.a_freq * row.s_nonlinear *
          (3.0f * eu * eu * eu - 2.0f * e0 * e0 * e0 - el * el * el) * kcube * n1 * n1 * n1 * n1 *
          n1 / (n0 + 1e-10f);
}

// Diffraction: a y-diffusion of C·Cg whose three entries sum to zero.
void diffraction_entries(const RowTerms& row, float cos2, Stencil& st) {
  if (row.kappa_d == 0.0f) return;
  const float q_low = st.c_lo * st.cg_lo, q_up = st.c_hi * st.cg_hi;
  const float q_mean = 0.5f * (q_low + q_up);
  st.diag += row.kappa_d * q_mean * cos2;
  st.below += row.kappa_d * (0.5f * q_mean - q_low) * cos2;
  st.above += row.kappa_d * (0.5f * q_mean - q_up) * cos2;
}

// A row at an end of the segment, towards the row outside it: a closed edge keeps its gradient
// zero, an open one lets nothing in, and a reflecting one sends the bin's share to the bin it
// is reflected into.
void segment_end(const ColumnContext& ctx, int i, int j, int j0, int m, int r, int code,
                 bool lower_end, ColumnSystem& sys) {
  const SpectralGrid& sp = ctx.spectral;
  const int first = sp.first_dir_bin, nd = sp.wave_nd_work, nb = sp.bins();
  const int slot = lower_end ? 2 : 3;
  const float a = sys.coef(r, slot);
  switch (code) {
    case 2:
      sys.coef(r, 1) += a;
      sys.coef(r, slot) = 0.0f;
      sys.index(r, slot) = 0;
      break;
    case 3:
    case 9:
      sys.coef(r, slot) = 0.0f;
      sys.index(r, slot) = 0;
      if (code == 9) sys.rhs(r) = 0.0f;
      break;
    case 4:
    case 5:
    case 6:
    case 7: {
      if ((lower_end && (code == 5 || code == 7)) || (!lower_end && (code == 4 || code == 6)))
        break;
      sys.coef(r, slot) = 0.0f;
      sys.index(r, slot) = 0;
      if (code >= 6) sys.rhs(r) = 0.0f;
      float value = 0.0f;
      float wall = 0.0f;
      if (ctx.condition.fwd_refl_on) {
        const float coef = REFL_CELL_COEF(ctx.reflection, i, j);
        wall = REFL_CELL_ANGLE(ctx.reflection, i, j) * (pi / 180.0f);
        const bool away = lower_end ? sp.dir_angle(m) >= wall : sp.dir_angle(m) <= wall;
        value = away ? a * coef * coef : 0.0f;
      }
      const int nd_full = sp.fast_mode() ? sp.wave_nd_work : sp.wave_nd;
      const int mirrored = nd_full + 1 - m + static_cast<int>(2.0f * wall / sp.wave_dtheta);
      if (mirrored < first || mirrored > nd) break;  // reflected out of the working bins
      const int target = (j - j0) * nb + (mirrored - first + 1);
      int found = 0;
      for (int s = 1; s <= 5; ++s)
        if (sys.index(r, s) == target) found = s;
      if (found != 0) {
        sys.coef(r, found) += value;
      } else {
        sys.coef(r, slot) = value;
        sys.index(r, slot) = target;
      }
      break;
    }
    default: break;
  }
}

}  // namespace

void BALANCE_COEFFICIENTS(ColumnContext& ctx, FrequencyWork& work, int i, int j0, int j1, int ifreq,
                          const std::vector<float>& breaking_rate) {
  const SpectralGrid& sp = ctx.spectral;
  ColumnSystem& sys = work.system;
  const int first = sp.first_dir_bin, nd = sp.wave_nd_work, nb = sp.bins();
  sys.n = nb * (j1 - j0 + 1);
  CallTerms call = call_terms(ctx, i, j0, j1, ifreq);
  EdgeTables edges(sp, nb);
  for (int j = j0; j <= j1; ++j) {
    const RowTerms row = row_terms(ctx, call, edges, breaking_rate, i, j);
    for (int m = first; m <= nd; ++m) {
      const int b = m - first + 1;
      const int r = (j - j0) * nb + b;
      Stencil st = propagation_stencil(ctx, work, call, row, edges, i, j, m, b, r, sys);
      const BinEdges bin = row.still ? row.still_bin : bin_edges(edges[b - 1], edges[b], row.hf);
      float& n0 = work.column_action(m, j);
      st.diag += sink_rate(ctx, call, row, st, bin, i, j, m, n0);
      if (row.nonlinear) nonlinear_transfer(ctx, work, call, row, bin, j, m, ifreq, n0, st.diag);
      diffraction_entries(row, sp.dir_cos(m) * sp.dir_cos(m), st);
      sys.coef(r, 1) = st.diag;
      sys.coef(r, 2) = st.below;
      sys.coef(r, 3) = st.above;
      const bool no_inflow = row.code >= 6 && row.code <= 9;
      sys.rhs(r) = no_inflow ? 0.0f : std::max(st.cx_in, 0.0f) * n0;
      if (j == j0) segment_end(ctx, i, j, j0, m, r, row.code, true, sys);
      if (j == j1) segment_end(ctx, i, j, j0, m, r, row.code, false, sys);
    }
  }
}

}  // namespace quenlo::wave
