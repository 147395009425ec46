#include "transport/noneq.hpp"

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"

namespace flowhs {

namespace qp = quenlo::physics::lund;
using quenlo::worth_threading;

namespace {

// The step's fits were tuned in single precision; these constants keep those values.
constexpr double single(float value) { return static_cast<double>(value); }
const double c07 = single(0.7f);      // total-load correction factor of a wet cell
const double c1e20 = single(1e-20f);  // guards against division by zero
const double c1e25 = single(1e-25f);
const double c04 = single(0.4f);  // von Kármán's constant
const double c055 = single(0.55f);
const double inflow_threshold = single(1e-6f);  // m²/s
const double concentration_cap = single(0.3f);  // volume fraction, ~800 kg/m³

enum CellCode : int { dry = 1, dried = 2, wetted = 3, wet = 4 };

// max(0, x) that lets a NaN through, so the failure check sees it.
inline double clip_at_zero(double x) { return x < 0.0 ? 0.0 : x; }

int code_of(const NetWork& w, int cell) { return cell > 0 ? w.code(cell) : dry; }

// Velocity of wet cell i from the old-level discharges around it: the mean of its two faces
// over its own depth beside a dry or ghost cell, otherwise each face over the mean depth.
void cell_velocity(const Cells& cells, const NetState& st, int i, double& ux, double& vy) {
  const NetWork& w = st.work;
  const auto& net = st.net;
  const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
  const int so = cells.neighbor(i, south), we = cells.neighbor(i, west);
  const double d = net(i).D;
  ux = (code_of(w, e) < wetted || code_of(w, we) < wetted)
           ? ((net(i).qx + net(e).qx) * 0.5 + c1e20) / d
           : net(e).qx / (net(e).D + d) + net(i).qx / (net(we).D + d);
  vy = (code_of(w, so) < wetted || code_of(w, n) < wetted)
           ? (net(i).qy + net(n).qy) * 0.5 / d
           : net(n).qy / (net(n).D + d) + net(i).qy / (net(so).D + d);
}

// Wave period, orbital velocity, dissipation (its size) and wave–current angle of a cell; a
// 10 s calm without wave datasets.
struct CellWaveInputs {
  double period = 10.0, orbital = 0.0, dissipation = 0.0, angle = 0.0;
};

CellWaveInputs cell_waves(bool waves_on, const CellWaves& waves, int i, double ux, double vy) {
  CellWaveInputs c;
  if (!waves_on) return c;
  c.dissipation = std::abs(static_cast<double>(waves.wave_dissipation(i)));
  c.period = waves.wave_period(i);
  c.orbital = waves.wave_orbital_velocity(i);
  c.angle = std::abs(static_cast<double>(waves.wave_direction(i)) * (2.0 * M_PI / 360.0) -
                     std::atan2(vy, ux));
  return c;
}

void clear_flags(NetWork& w) {
  w.capped.fill(0);
  w.failed.fill(0);
}

// The new level becomes the old level of the next step.
void end_of_step(const FlowState& flow, NetState& st) {
  auto& net = st.net;
  const int nt = net.size();
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    net(i).D = st.work.Dn(i);
    net(i).Bst = c07;
    net(i).qx = flow.qxn(i);
    net(i).qy = flow.qyn(i);
  }
}

// Suspended adaptation coefficient α: Lin's (1984) fit, or that of Armanini and di Silvio (1988)
// from the Chézy coefficient, bounded at 30.
double adaptation_coefficient(int mode, double ws, double ustar, double depth, double manning_n,
                              double gravity) {
  if (mode == 1) return 3.25 + c055 * std::log(ws / (c04 * ustar));
  const double chezy = std::pow(depth, single(0.16666f)) / manning_n;
  const double a = 33.0 / std::exp(1.0 + c04 * chezy / std::sqrt(gravity));
  const double alpha =
      1.0 / (a + (1.0 - a) * std::exp(-1.5 * std::pow(a, single(-0.1667f)) * ws / ustar));
  return std::min(alpha, 30.0);
}

// Total adaptation length Lt from the suspended length Ls and the bed-load length.
double total_adaptation_length(const NetSettings& s, double ls, double rs, double depth) {
  if (s.adaptation_total_mode == 0) return s.adaptation_length_total;
  double lb =
      s.adaptation_bed_mode == 1 ? s.adaptation_length_bed : -s.adaptation_length_bed * depth;
  if (s.adaptation_total_mode == 1) return std::max(ls, lb);
  // The weighted form needs a positive bed length; the default of ten depths is meant.
  if (s.adaptation_bed_mode == 2) lb = std::abs(s.adaptation_length_bed) * depth;
  return rs * ls + (1.0 - rs) * lb;
}

// Hybrid linear/parabolic face value: the upwind value, or r·(2 − r) in normalised form when the
// ratio r of upwind gradients lies strictly between 0 and 1.
double hlp_face_value(double upwind, double downwind, double far_upwind) {
  const double r = (upwind - far_upwind) / (downwind - far_upwind);
  return (r > 0.0 && r < 1.0) ? upwind + (downwind - upwind) * r : upwind;
}

// Advective, diffusive and bed-slope flux through the west (x) or south (y) face of wet cell i.
void face_fluxes(const Cells& cells, const NetSettings& s, const NetState& st, int i, int low_side,
                 int high_side, int column, double distance, double q, double& flux,
                 double& diffusion, double& slope_flux) {
  const NetWork& w = st.work;
  const auto& net = st.net;
  const int lo = cells.neighbor(i, low_side);
  flux = diffusion = slope_flux = 0.0;
  if (st.stencil_code(i, column) == stencil_closed_low || code_of(w, lo) < wetted) return;
  const double kf = 0.5 * (w.Kc(i) + w.Kc(lo));
  const double df = 0.5 * (net(i).D + net(lo).D);
  const double uf = 0.5 * (w.Uc(i) + w.Uc(lo));
  diffusion = (net(i).rs * net(i).Ct - net(lo).rs * net(lo).Ct) * kf * df / distance;
  const int hi = cells.neighbor(i, high_side);
  if (s.advection_scheme == 1 || code_of(w, hi) < wetted) {
    flux = q > 0.0 ? q * net(lo).Ct : q * net(i).Ct;
  } else if (s.advection_scheme == 2) {
    if (q > 0.0) {
      const int far = cells.neighbor(lo, low_side);
      const double c = far > 0 ? hlp_face_value(net(lo).Ct, net(i).Ct, net(far).Ct) : net(lo).Ct;
      flux = q * c;
    } else {
      flux = q * hlp_face_value(net(i).Ct, net(lo).Ct, net(hi).Ct);
    }
  }
  if (s.slope_coefficient != 0.0) {
    slope_flux = (cells.depth(i) - cells.depth(lo)) * s.slope_coefficient * df * uf * 0.5 *
                 ((1.0 - net(i).rs) * net(i).Ct + (1.0 - net(lo).rs) * net(lo).Ct) / distance;
    // A cell on its hard bottom can receive bed load but not give it.
    if (cells.depth(i) >= st.hard_bottom_depth(i)) slope_flux = std::max(slope_flux, 0.0);
    if (lo <= cells.ncells && cells.depth(lo) >= st.hard_bottom_depth(lo))
      slope_flux = std::min(slope_flux, 0.0);
  }
}

// The explicit update of the total-load mass h·C/β of one wet cell over the interval.
struct UpdateTerms {
  NetFailure terms;
  double Ctn = 0;
  double rate_increment = 0;
  bool capped = false;
};

// Over `elapsed` s. `capacity`, when not negative, replaces the cell's own capacity (and its
// shallow-water cap). The bed-change rate counts in whole transport steps: its increment is
// weighted by the share of one that the interval lasted.
UpdateTerms update_terms(const Cells& cells, const NetSettings& s, const GrainConstants& grain,
                         const NetState& st, int i, double elapsed, double capacity = -1.0) {
  const NetWork& w = st.work;
  const auto& net = st.net;
  const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
  const double dx = cells.dx(i), dy = cells.dy(i);
  UpdateTerms u;
  NetFailure& t = u.terms;
  t.FX = (w.F(e) - w.F(i)) / dx;
  t.MX = (w.M(e) - w.M(i)) / dx;
  t.GY = (w.G(n) - w.G(i)) / dy;
  t.NY = (w.N(n) - w.N(i)) / dy;
  t.SBX = (w.SBXP(e) - w.SBXP(i)) / dx;
  t.SBY = (w.SBYP(n) - w.SBYP(i)) / dy;
  // Outflow through an open side carries the cell's own concentration and no diffusion.
  const int sx = st.stencil_code(i, 2), sy = st.stencil_code(i, 1);
  if (sx == stencil_open_high && net(i).qx > 0.0) {
    t.FX = (net(e).qx * net(i).Ct - w.F(i)) / dx;
    t.MX = 0.0;
  } else if (sx == stencil_open_low && net(i).qx < 0.0) {
    t.FX = (w.F(e) - net(i).qx * net(i).Ct) / dx;
    t.MX = 0.0;
  }
  if (sy == stencil_open_high && net(n).qy > 0.0) {
    t.GY = (net(n).qy * net(i).Ct - w.G(i)) / dy;
    t.NY = 0.0;
  } else if (sy == stencil_open_low && net(i).qy < 0.0) {
    t.GY = (w.G(n) - net(i).qy * net(i).Ct) / dy;
    t.NY = 0.0;
  }
  double cs = net(i).Ctstar;
  if (capacity >= 0.0) {
    cs = capacity;
  } else if (w.Dn(i) < 4.0 * s.drying_depth && cs > concentration_cap) {
    u.capped = true;
    cs = concentration_cap;
  }
  if (cells.depth(i) >= st.hard_bottom_depth(i)) cs = std::min(cs, net(i).Ct);
  t.S = grain.fall_velocity * w.Ast(i) * (cs - net(i).Ct);
  t.En = c07 * elapsed / w.Dn(i);
  t.E = net(i).D * net(i).Ct / (elapsed * net(i).Bst);
  const double raw = t.En * (t.E - t.FX + t.MX - t.GY + t.NY + t.S);
  u.Ctn = clip_at_zero(raw);
  // Deposit no more than the water holds: what the clip removed comes off the deposition.
  double source = t.S;
  if (raw < 0.0 && source < 0.0) source = std::min(source - raw / t.En, 0.0);
  u.rate_increment = (t.SBX + t.SBY + source) * (elapsed / s.sed_interval);
  return u;
}

// The inflow value of an open-boundary cell, or a negative number when it has none.
double inflow_concentration(const Cells& cells, const NetSettings& s, const NetState& st, int i) {
  const auto& net = st.net;
  const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
  const int so = cells.neighbor(i, south), we = cells.neighbor(i, west);
  const bool equilibrium = s.inflow_bc == 1;
  const double f = s.loading_factor;
  switch (st.stencil_code(i, 2)) {
    case stencil_open_high:
      if (net(i).qx < -inflow_threshold) return equilibrium ? f * net(i).Ctstar : net(we).Ct;
      break;
    case stencil_open_low:
      if (net(e).qx > inflow_threshold) return equilibrium ? f * net(e).Ctstar : net(e).Ct;
      break;
    default: break;
  }
  switch (st.stencil_code(i, 1)) {
    case stencil_open_high:
      if (net(i).qy < -inflow_threshold) return equilibrium ? f * net(so).Ctstar : net(so).Ct;
      break;
    case stencil_open_low:
      if (net(n).qy > inflow_threshold) return equilibrium ? f * net(n).Ctstar : net(n).Ct;
      break;
    default: break;
  }
  return -1.0;
}

void capped_capacity_warning(const Cells& cells, const NetState& st, double sediment_density,
                             int i) {
  using quenlo::field_fixed;
  using quenlo::field_integer;
  quenlo::log::console(
      "WARNING: Large concentration found at i=" + field_integer(cells.cell_col(i), 6) +
      "   j=" + field_integer(cells.cell_row(i), 6));
  quenlo::log::console("  Ctstar =" + field_fixed(st.net(i).Ctstar * sediment_density, 10, 5));
  quenlo::log::console("  Setting concentration capacity to 0.3 or ~800 kg/m^3");
  quenlo::log::console("  Uc =" + field_fixed(st.work.Uc(i), 11, 5) +
                       ", Total Depth =" + field_fixed(st.net(i).D, 11, 5));
}

}  // namespace

NetCellCapacity net_capacity(const NetSettings& s, const GrainConstants& grain, double depth,
                             double speed, double orbital, double period, double angle,
                             double dissipation, double tau_critical, double manning_n) {
  const LundCell cell{.depth = depth,
                      .current = speed,
                      .orbital = orbital,
                      .period = period,
                      .angle = angle,
                      .rho_s = grain.sediment_density,
                      .rho_w = grain.water_density,
                      .d50 = grain.d50,
                      .with_ripples = s.with_ripples};
  const LundSuspensionInput susp{.fall_velocity = grain.fall_velocity,
                                 .dstar = grain.dstar,
                                 .dissipation = dissipation,
                                 .tau_critical = tau_critical};
  const double rho_s = grain.sediment_density, rho_w = grain.water_density;
  NetCellCapacity c;
  if (s.capacity_formula == 0) {
    const LundShear sh = SHEARLUNDR(cell);
    c.suspended = SUSPLUNDR(cell, sh, susp).rate * s.susp_load_scale;
    c.bed =
        BEDLUNDR(rho_s, rho_w, sh.tau_c, sh.tau_cwm, sh.tau_cwx, tau_critical) * s.bed_load_scale;
    c.tau_mean = sh.tau_cwm;
  } else {
    const LundShear sh = qp::SHEARLUND(cell);
    c.tau_mean = sh.tau_cwm;
    switch (s.capacity_formula) {
      case 2: {
        // Watanabe's total load, split as the Lund formulas split theirs.
        const double qs = qp::SUSPLUND(cell, sh, susp).rate;
        const double qb = qp::BEDLUND(rho_s, rho_w, sh.tau_c_skin, sh.tau_cwm_skin, sh.tau_cwx_skin,
                                      tau_critical);
        const double r = qs / (qb + c1e20 + qs);
        const WatanabeResult wt =
            WATANABECAPAC(grain, depth, speed, orbital, period, angle, tau_critical);
        c.tau_mean = wt.stress;
        c.bed = (1.0 - r) * wt.total;
        c.suspended = r * wt.total;
        c.total = wt.total;
        return c;
      }
      case 3: {
        const LoadRates r = VANRIJN(grain, depth, speed, orbital, period);
        c.bed = r.bed * s.bed_load_scale;
        c.suspended = r.suspended * s.susp_load_scale;
        break;
      }
      case 4: {
        const LoadRates r = WUCAPAC(grain, depth, speed, manning_n);
        c.bed = r.bed * s.bed_load_scale;
        c.suspended = r.suspended * s.susp_load_scale;
        break;
      }
      default:
        c.suspended = qp::SUSPLUND(cell, sh, susp).rate * s.susp_load_scale;
        c.bed = qp::BEDLUND(rho_s, rho_w, sh.tau_c_skin, sh.tau_cwm_skin, sh.tau_cwx_skin,
                            tau_critical) *
                s.bed_load_scale;
        break;
    }
  }
  c.total = c.suspended + c.bed;
  return c;
}

void allocate_net_state(const Cells& cells, const Array<double>& eta, NetState& state) {
  const int nt = cells.ncells_total, na = cells.ncells;
  state.net = Array<NetRecord>(nt);
  for (int i = 1; i <= nt; ++i) state.net(i).D = cells.depth(i) + eta(i);
  state.stencil_code = Array2<int>(na, 2);
  state.hard_bottom_depth = Array<double>(na, 1.0e6);
  state.qsx = Array<double>(na);
  state.qsy = Array<double>(na);
  NetWork& w = state.work;
  w.code = Array<int>(1, nt, static_cast<int>(dry));
  for (auto* a : {&w.Dn, &w.Uc, &w.Kc, &w.Ast, &w.F, &w.G, &w.M, &w.N, &w.SBXP, &w.SBYP, &w.ux,
                  &w.vy, &w.snapshot})
    *a = Array<double>(nt);
  for (auto* a : {&w.capped, &w.failed, &w.limited}) *a = Array<std::uint8_t>(na);
}

NetFailure NONEQFAST(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                     const NetSettings& s, const GrainConstants& grain, double elapsed,
                     NetState& st) {
  const int na = cells.ncells, nt = cells.ncells_total;
  auto& net = st.net;
  NetWork& w = st.work;
  const double dry_depth = s.drying_depth;

  // Entry and wet/dry classification.
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    w.Dn(i) = cells.depth(i) + flow.etan(i);
    net(i).Ct = net(i).Ctn;
    w.code(i) = dry;
    if (i > na) continue;
    const bool was_wet = net(i).D > dry_depth, is_wet = w.Dn(i) > dry_depth;
    w.code(i) = was_wet ? (is_wet ? wet : dried) : (is_wet ? wetted : dry);
    if (w.code(i) == dried || w.code(i) == wetted) net(i).Ct = 0.0;
    if (w.code(i) == wetted) net(i).Bst = c07;
    if (w.code(i) < wet) net(i).qx = net(i).qy = 0.0;
  }
  // No discharge around a cell that is not wet at both levels. A gather: each face looks at the
  // active cell behind it too (the face's own cell was seen above).
  const auto not_wet = [&](int c) { return c >= 1 && c <= na && w.code(c) < wet; };
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    if (not_wet(cells.neighbor(i, west))) net(i).qx = 0.0;
    if (not_wet(cells.neighbor(i, south))) net(i).qy = 0.0;
  }

  // Cell phase: speed, capacity, adaptation and diffusivity of every wet cell.
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) {
      w.Uc(i) = w.ux(i) = w.vy(i) = w.Ast(i) = w.Kc(i) = 0.0;
      st.qsx(i) = st.qsy(i) = 0.0;
      net(i).rs = 1.0;
      net(i).Ctstar = 0.0;
      continue;
    }
    const double d = net(i).D;
    double ux = 0.0, vy = 0.0;
    cell_velocity(cells, st, i, ux, vy);
    const double speed = std::sqrt(ux * ux + vy * vy);
    w.Uc(i) = speed;
    w.ux(i) = ux;
    w.vy(i) = vy;
    const CellWaveInputs wv = cell_waves(s.waves_on, waves, i, ux, vy);
    const double period = wv.period, orbital = wv.orbital, dissipation = wv.dissipation,
                 angle = wv.angle;
    double tau_critical = grain.tau_critical;
    if (s.variable_d50) {
      // Hiding and exposure of the cell's grain among the run's.
      double h = std::pow(grain.d50 / cells.d50_cell(i), s.hiding_exposure_coef);
      h = std::max(std::min(h, 3.0), 0.33333);
      tau_critical = (grain.sediment_density - grain.water_density) * grain.shields_critical *
                     grain.gravity * h * grain.d50;
    }
    const NetCellCapacity cap = net_capacity(s, grain, d, speed, orbital, period, angle,
                                             dissipation, tau_critical, cells.manning_n(i));
    const double ustar = std::sqrt(cap.tau_mean / grain.water_density);
    net(i).rs = cap.total < c1e20 ? 1.0 : cap.suspended / cap.total;
    net(i).Ctstar = speed * d < c1e20 ? 0.0 : cap.total / (speed * d + c1e25);
    const double ws = grain.fall_velocity;
    const double alpha = adaptation_coefficient(s.adaptation_coeff_mode, ws, ustar, d,
                                                cells.manning_n(i), grain.gravity);
    const double ls = speed * d / (alpha * ws + c1e20);
    const double lt = total_adaptation_length(s, ls, net(i).rs, d);
    w.Ast(i) = speed * d / (ws * lt + c1e20);
    if (!std::isfinite(w.Ast(i))) w.Ast(i) = 0.0;  // still water: no exchange
    w.Kc(i) = static_cast<double>(flow.eddy_viscosity(i)) / c07;
  }

  // Ghost cells carry nothing but lend their source's concentration to the far-upwind value.
#pragma omp parallel for schedule(static) if (worth_threading(nt - na))
  for (int g = na + 1; g <= nt; ++g) {
    w.F(g) = w.G(g) = w.M(g) = w.N(g) = w.SBXP(g) = w.SBYP(g) = 0.0;
    w.Uc(g) = w.Kc(g) = 0.0;
    net(g).Ct = net(cells.ghost_source_cell(g - na)).Ct;
  }

  // Face phase.
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) {
      w.F(i) = w.G(i) = w.M(i) = w.N(i) = w.SBXP(i) = w.SBYP(i) = 0.0;
      continue;
    }
    face_fluxes(cells, s, st, i, west, east, 2, cells.dxw(i), net(i).qx, w.F(i), w.M(i), w.SBXP(i));
    face_fluxes(cells, s, st, i, south, north, 1, cells.dys(i), net(i).qy, w.G(i), w.N(i),
                w.SBYP(i));
  }

  // Update phase: new concentration, bed exchange, inflow values and transport rates.
  // A cell's flags are set only here and cleared where they are read, below.
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) {
      net(i).Ctn = 0.0;
      continue;
    }
    const UpdateTerms u = update_terms(cells, s, grain, st, i, elapsed);
    if (u.capped) w.capped(i) = 1;
    net(i).Ctn = u.Ctn;
    net(i).rate += u.rate_increment;
    if (std::isnan(u.Ctn)) {
      w.failed(i) = 1;
      continue;
    }
    const double inflow = inflow_concentration(cells, s, st, i);
    if (inflow >= 0.0) net(i).Ctn = inflow;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    // M and N are the diffusive fluxes with their sign reversed, so the rate takes them off.
    st.qsx(i) = w.ux(i) * net(i).Ctn * w.Dn(i) - 0.5 * (w.M(i) + w.M(e));
    st.qsy(i) = w.vy(i) * net(i).Ctn * w.Dn(i) - 0.5 * (w.N(i) + w.N(n));
  }
  for (int i = 1; i <= na; ++i) {
    if (w.capped(i) != 0) {
      w.capped(i) = 0;
      capped_capacity_warning(cells, st, grain.sediment_density, i);
    }
    if (w.failed(i) != 0) {
      clear_flags(w);
      NetFailure f = update_terms(cells, s, grain, st, i, elapsed).terms;
      f.cell = i;
      return f;
    }
  }

  end_of_step(flow, st);
  return {};
}

NetFailure NONEQ(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const NetSettings& s, const GrainConstants& run_grain, double elapsed,
                 NetState& st) {
  const int na = cells.ncells, nt = cells.ncells_total;
  auto& net = st.net;
  NetWork& w = st.work;
  const double dry_depth = s.drying_depth;
  for (int i = 1; i <= nt; ++i) {
    w.Dn(i) = cells.depth(i) + flow.etan(i);
    net(i).Ct = net(i).Ctn;
    net(i).Ctn = 0.0;
    net(i).rs = 1.0;
    w.F(i) = w.G(i) = w.M(i) = w.N(i) = w.SBXP(i) = w.SBYP(i) = 0.0;
    w.code(i) = dry;
    if (i > na) continue;
    const bool was_wet = net(i).D > dry_depth, is_wet = w.Dn(i) > dry_depth;
    w.code(i) = was_wet ? (is_wet ? wet : dried) : (is_wet ? wetted : dry);
    if (w.code(i) == dried || w.code(i) == wetted) net(i).Ct = 0.0;
    if (w.code(i) == wetted) net(i).Bst = c07;
  }
  // Cells that dried or wetted pass nothing; cells dry throughout keep their discharges.
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) != dried && w.code(i) != wetted) continue;
    net(i).qx = net(i).qy = 0.0;
    net(cells.neighbor(i, north)).qy = 0.0;
    net(cells.neighbor(i, east)).qx = 0.0;
  }
  // Wet cells in the grid's corners take their boundary discharges from inside.
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) continue;
    const int col = cells.cell_col(i), row = cells.cell_row(i);
    const int n = cells.neighbor(i, north), e = cells.neighbor(i, east);
    const bool east_edge = col == cells.ncols, west_edge = col == 1;
    if (east_edge && row == cells.nrows) {
      net(e).qx = net(i).qx;
      net(n).qy = net(i).qy;
    } else if (east_edge && row == 1) {
      net(e).qx = net(i).qx;
      net(i).qy = net(n).qy;
    } else if (west_edge && row == 1) {
      net(i).qx = net(e).qx;
      net(i).qy = net(n).qy;
    } else if (west_edge && row == cells.nrows) {
      net(i).qx = net(e).qx;
      net(n).qy = net(i).qy;
    }
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) continue;
    const double d = net(i).D;
    double ux = 0.0, vy = 0.0;
    cell_velocity(cells, st, i, ux, vy);
    const double speed = std::sqrt(ux * ux + vy * vy);
    w.Uc(i) = speed;
    const CellWaveInputs wv = cell_waves(s.waves_on, waves, i, ux, vy);
    const double period = wv.period, orbital = wv.orbital, dissipation = wv.dissipation,
                 angle = wv.angle;
    // The cell's own grain: its size, threshold and (when none is given) fall velocity.
    GrainConstants grain = run_grain;
    grain.d50 = cells.d50_cell(i);
    grain.dstar = std::cbrt(grain.submerged_relative_density * grain.gravity /
                            (grain.kinematic_viscosity * grain.kinematic_viscosity)) *
                  grain.d50;
    if (!(grain.fall_velocity > 0.0))
      grain.fall_velocity =
          qp::soulsby_fall_velocity(grain.d50, grain.dstar, grain.kinematic_viscosity);
    grain.shields_critical = qp::soulsby_critical_shields(grain.dstar);
    grain.tau_critical = grain.d50 * grain.gravity * grain.shields_critical *
                         (grain.sediment_density - grain.water_density);
    const NetCellCapacity cap = net_capacity(s, grain, d, speed, orbital, period, angle,
                                             dissipation, grain.tau_critical, cells.manning_n(i));
    const double ustar = std::sqrt(cap.tau_mean / grain.water_density);
    net(i).rs = cap.total < c1e20 ? 1.0 : cap.suspended / cap.total;
    net(i).Ctstar = speed * d < c1e20 ? 0.0 : cap.total / (speed * d);
    const double ws = grain.fall_velocity;
    double alpha;
    if (s.adaptation_coeff_mode == 1) {
      alpha = 3.25 + c055 * std::log(ws / (c04 * ustar));
    } else {
      const double chezy = 18.0 * std::log(4.0 * d / grain.d50);
      const double a = 33.0 / std::exp(1.0 + c04 * chezy / std::sqrt(grain.gravity));
      alpha = std::min(
          1.0 / (a + (1.0 - a) * std::exp(-1.5 * std::pow(a, single(-0.1667f)) * ws / ustar)),
          30.0);
    }
    const double ls = speed * d / (alpha * ws);
    double lt = total_adaptation_length(s, ls, net(i).rs, d);
    if (s.adaptation_total_mode == 2) lt += c1e20;
    w.Ast(i) = speed * d / (ws * lt);
    w.Kc(i) = s.diffusion_scheme == 1 ? static_cast<double>(flow.eddy_viscosity(i)) / c07 : 0.0;
  }
  for (int g = na + 1; g <= nt; ++g) {
    const int src = cells.ghost_source_cell(g - na);
    w.Kc(g) = w.Kc(src);
    w.Uc(g) = w.Uc(src);
    w.Dn(g) = w.Dn(src);
    net(g).Ct = net(src).Ct;
  }
  // Faces: advection as in the fast step; diffusion and bed slope by their schemes.
  NetSettings face_settings = s;
  face_settings.slope_coefficient = 0.0;
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) continue;
    double unused = 0.0;
    face_fluxes(cells, face_settings, st, i, west, east, 2, cells.dxw(i), net(i).qx, w.F(i), w.M(i),
                unused);
    face_fluxes(cells, face_settings, st, i, south, north, 1, cells.dys(i), net(i).qy, w.G(i),
                w.N(i), unused);
    if (s.diffusion_scheme != 1) w.M(i) = w.N(i) = 0.0;
    const auto slope_flux = [&](int side, int column, double distance) {
      const int lo = cells.neighbor(i, side);
      if (st.stencil_code(i, column) == stencil_closed_low || code_of(w, lo) < wetted) return 0.0;
      if (s.bedslope_scheme != 1 && s.bedslope_scheme != 3) return 0.0;
      const double df = 0.5 * (net(i).D + net(lo).D), uf = 0.5 * (w.Uc(i) + w.Uc(lo));
      const double cb_i = (1.0 - net(i).rs) * net(i).Ct, cb_lo = (1.0 - net(lo).rs) * net(lo).Ct;
      const double cb = s.bedslope_scheme == 1 ? (cells.depth(i) < cells.depth(lo) ? cb_i : cb_lo)
                                               : 0.5 * (cb_i + cb_lo);
      return (cells.depth(i) - cells.depth(lo)) * s.slope_coefficient * df * uf * cb / distance;
    };
    w.SBXP(i) = slope_flux(west, 2, cells.dxw(i));
    w.SBYP(i) = slope_flux(south, 1, cells.dys(i));
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (w.code(i) < wetted) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    NetRecord& r = net(i);
    double cs = r.Ctstar;
    if (w.Dn(i) < 4.0 * dry_depth) cs = std::min(concentration_cap, cs);
    // The shared terms with the capacity in use; the bed slope by this step's own rules.
    UpdateTerms u = update_terms(cells, s, run_grain, st, i, elapsed, cs);
    NetFailure& t = u.terms;
    t.SBX = st.stencil_code(i, 2) == 0 ? (w.SBXP(e) - w.SBXP(i)) / cells.dx(i) : 0.0;
    t.SBY = st.stencil_code(i, 1) == 0 ? (w.SBYP(n) - w.SBYP(i)) / cells.dy(i) : 0.0;
    const bool bed_only = s.bedslope_scheme == 3;
    const double raw = bed_only ? t.En * (t.E - t.FX + t.MX - t.GY + t.NY + t.S)
                                : t.En * (t.E - t.FX + t.MX - t.SBX - t.GY + t.NY - t.SBY + t.S);
    r.Ctn = clip_at_zero(raw);
    double source = t.S;
    if (raw < 0.0 && source < 0.0) source = std::min(source - raw / t.En, 0.0);
    if (bed_only) {
      if (cells.depth(i) >= st.hard_bottom_depth(i)) {
        t.SBX = std::min(t.SBX, 0.0);
        t.SBY = std::min(t.SBY, 0.0);
      }
      r.rate += (source + t.SBX + t.SBY) * (elapsed / s.sed_interval);
    } else {
      r.rate += source * (elapsed / s.sed_interval);
    }
    if (std::isnan(r.Ctn)) {
      w.failed(i) = 1;
      continue;
    }
    NetSettings zero_gradient = s;
    zero_gradient.inflow_bc = 0;
    const double inflow = inflow_concentration(cells, zero_gradient, st, i);
    if (inflow >= 0.0) r.Ctn = inflow;
    const double uq = static_cast<double>(0.5f * (flow.qxn(i) + flow.qxn(e)));
    const double vq = static_cast<double>(0.5f * (flow.qyn(i) + flow.qyn(n)));
    const double mag = std::sqrt(uq * uq + vq * vq) + c1e25;
    st.qsx(i) = uq * (r.Ctn * mag) / mag;
    st.qsy(i) = vq * (r.Ctn * mag) / mag;
  }
  for (int i = 1; i <= na; ++i) {
    if (w.failed(i) == 0) continue;
    clear_flags(w);
    NetFailure f = update_terms(cells, s, run_grain, st, i, elapsed, net(i).Ctstar).terms;
    f.cell = i;
    return f;
  }
  end_of_step(flow, st);
  return {};
}

}  // namespace flowhs
