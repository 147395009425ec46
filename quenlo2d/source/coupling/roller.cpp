/*
 * Energy of the surface rollers on breaking waves is marched to a steady state on the wave grid,
 * and its gradients are added to the wave stresses. ROLLER_ALLOC must come first, since the other
 * two steps divide by the spans it derives. ROLLER_FORCING then turns wdiss_wg into the energy
 * source that ROLLER_RUN consumes. ROLLER_RUN sweeps until the change is small, stagnates or
 * grows, and only a run that has not diverged alters wstrx_wg and wstry_wg.
 */
#include "coupling/roller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "state/constants.hpp"
#include "wave/physics/dispersion.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

const CardEntry<RollerSettings> roller_cards[] = {
    {"CALC_ROLLER", [](Card& c, RollerSettings& s) { s.calc_roller = c.begins_on(); }},
    {"ROLLER_DISSIPATION_COEFFICIENT",
     [](Card& c, RollerSettings& s) { s.roller_diss_coef = c.real_float(); }},
    {"ROLLER_EFFICIENCY_COEFFICIENT",
     [](Card& c, RollerSettings& s) { s.roller_eff_coef = c.real_float(); }},
    {"ROLLER_NORM_TOLERANCE",
     [](Card& c, RollerSettings& s) { s.roller_norm_tol = c.real_float(); }},
    {"ROLLER_SCHEME",
     [](Card& c, RollerSettings& s) {
       const std::string& word = c.text();
       // The number must match RollerScheme and the text in ROLLER_PRINT. A word that fits neither
       // prefix selects the first-order scheme.
       s.roller_scheme = word.starts_with("LAX") ? 2 : word.starts_with("UPWIND2") ? 3 : 1;
     }},
};

// Central spans of the centres (one-sided at the two ends) and spacings to the next centre.
void spans_of(const Array<float>& centre, Array<float>& span, Array<float>& spacing) {
  // Centres 0, 10, 30 give spans 10, 30, 20 and spacings 10, 20, 20. The last spacing has no next
  // centre and repeats the one before it.
  const int n = centre.size();
  span.resize(n);
  spacing.resize(n);
  if (n < 2) return;
  for (int i = 1; i <= n; ++i) span(i) = centre(std::min(i + 1, n)) - centre(std::max(i - 1, 1));
  for (int i = 1; i <= n - 1; ++i) spacing(i) = centre(i + 1) - centre(i);
  spacing(n) = spacing(n - 1);
}

// The difference of the roller energy flux q = c R along one axis at index k of 1..n, for the
// speed c along that axis. Along x a zero speed gives no flux difference under the first-order
// scheme; along y it takes the forward difference. (The upwind differences divide by the spacing
// that starts at the later of the two centres.)
template <typename Flux, typename Speed>
float flux_difference(int scheme, bool along_x, int k, int n, const Flux& q, const Speed& c,
                      const Array<float>& spacing, const Array<float>& span, float dt) {
  const float v = c(k);
  const auto first_order = [&]() {
    // A speed of exactly 0 is excluded along x only; the later test with <= lets it through along
    // y.
    if (along_x && v == 0.0f) return 0.0f;
    if (k >= 2 && v > 0.0f) return (q(k) - q(k - 1)) / spacing(k);
    if (k <= n - 1 && v <= 0.0f) return (q(k + 1) - q(k)) / spacing(k + 1);
    return 0.0f;
  };
  switch (static_cast<RollerScheme>(scheme)) {
    case RollerScheme::lax:
      // The Lax stencil needs a neighbour on both sides, so the two ends fall back to upwinding.
      if (k < 2 || k > n - 1) return first_order();
      // A central difference less a second difference of c q. The caller subtracts the result
      // times dt, so the second term acts as smoothing of order dt squared.
      return (q(k + 1) - q(k - 1)) / span(k) -
             (dt / 2.0f) * (c(k + 1) * q(k + 1) - 2.0f * v * q(k) + c(k - 1) * q(k - 1)) /
                 (spacing(k + 1) * spacing(k));
    case RollerScheme::upwind2:
      // Three points on the side the energy comes from, two next to the border and none on it. For
      // fluxes 0, 1, 2 at unit spacing the formula gives (6 - 4 + 0) / 2 = 1, the exact slope.
      if (v > 0.0f) {
        if (k >= 3)
          return (3.0f * q(k) - 4.0f * q(k - 1) + q(k - 2)) / (spacing(k) + spacing(k - 1));
        if (k == 2) return (q(k) - q(k - 1)) / spacing(k);
        return 0.0f;
      }
      if (k <= n - 2)
        return (4.0f * q(k + 1) - 3.0f * q(k) - q(k + 2)) / (spacing(k) + spacing(k + 1));
      if (k == n - 1) return (q(k + 1) - q(k)) / spacing(k + 1);
      return 0.0f;
    default: return first_order();
  }
}

std::string sweep_line(int sweep, float norm) {
  return "   " + quenlo::field_integer(sweep, 4) + "  " + fmt::format("{:>12.3E}", norm);
}

// Roller taper: 0 up to the depth d_t, rising to 1 at twice d_t.
float depth_taper(float depth, float dt_depth) {
  return 0.5f -
         0.5f * std::cos(pi * std::min(std::max(depth - dt_depth, 0.0f), dt_depth) / dt_depth);
}

}  // namespace

void ROLLER_DEFAULT(RollerSettings& s) { s = RollerSettings{}; }

bool ROLLER_CARDS(Card& card, RollerSettings& s) {
  return apply_card<RollerSettings>(roller_cards, card, s);
}

void ROLLER_PRINT(const RollerSettings& s) {
  log::message("");
  if (!s.calc_roller) {
    log::message("Roller Model:           OFF");
    return;
  }
  log::message("Roller Model:           ON");
  log::message("  Dissipation Coefficient:  " + quenlo::field_fixed(s.roller_diss_coef, 6, 2));
  log::message("  Wave Breaking Efficiency: " + quenlo::field_fixed(s.roller_eff_coef, 6, 2));
  log::message(s.roller_scheme == 1   ? "  Scheme: First Order Upwind"
               : s.roller_scheme == 2 ? "  Scheme: Lax"
                                      : "  Scheme: Second Order Upwind");
}

// Derives the spans from the wave centres as they are now, so it has to be repeated if the centres
// or the grid size change.
void ROLLER_ALLOC(const WaveGridCoupling& c, RollerGrid& r) {
  r.roller_energy.resize(c.ni, c.nj, 0.0f);
  spans_of(c.wave_xc, r.roller_span_x, r.roller_dx);
  spans_of(c.wave_yc, r.roller_span_y, r.roller_dy);
}

// Works in two passes because the decrease at a cell needs the finished fluxes of its neighbours.
void ROLLER_FORCING(const RollerGrid& r, const RollerPhysics& physics, WaveGridCoupling& c) {
  const int ni = c.ni, nj = c.nj;
  Array2<float> flux(ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float depth = c.depth_wg(i, j) + c.eta_wg(i, j);
      const float period = c.wper_wg(i, j);
      // The negated test also drops NaN periods. Both conditions protect the divisions by the
      // period and by sinh(2 kh) below.
      if (depth < 0.01f || !(period > 0.0f)) continue;
      const float theta = std::atan2(c.wunity_wg(i, j), c.wunitx_wg(i, j));
      const float k =
          quenlo::wave::wave_dispersion(theta, depth, c.u_wg(i, j), c.v_wg(i, j), two_pi / period)
              .k;
      const float length = two_pi / k, kh = depth * k, celerity = length / period;
      const float h = c.whgt_wg(i, j);
      // Energy flux rho g H^2/16 times cg/c times c.
      flux(i, j) = physics.water_density * 0.0625f * physics.grav * h * h *
                   (kh / std::sinh(2.0f * kh) + 0.5f) * celerity;
    }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
      const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      const float decrease = -(flux(ip, j) - flux(im, j)) / r.roller_span_x(i) -
                             (flux(i, jp) - flux(i, jm)) / r.roller_span_y(j);
      // The larger of the dissipation already stored and the loss of wave energy flux becomes the
      // source, scaled by wbrk_wg. It is replaced in place, so a second call on the same fields
      // would scale it again.
      c.wdiss_wg(i, j) = std::max(c.wdiss_wg(i, j), decrease) * c.wbrk_wg(i, j);
    }
}

RollerOutcome ROLLER_RUN(const RollerSettings& s, const RollerPhysics& physics,
                         const RollerOutput& output, RollerGrid& r, WaveGridCoupling& c) {
  const int ni = c.ni, nj = c.nj;
  const float dry = physics.drying_depth;
  log::diagnostic(" *** Starting Roller ****");
  log::console("");
  log::console(" *** Starting Roller ****");
  Array2<float> depth(ni, nj), speed(ni, nj), cx(ni, nj), cy(ni, nj);
  Array2<int> wet(ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float d = c.depth_wg(i, j) + c.eta_wg(i, j);
      depth(i, j) = d;
      // The floor at the drying depth keeps the speed above 0 for a positive drying depth, as the
      // sweep divides by it.
      speed(i, j) = std::sqrt(physics.grav * std::max(d, dry));
      cx(i, j) = speed(i, j) * c.wunitx_wg(i, j);
      cy(i, j) = speed(i, j) * c.wunity_wg(i, j);
      // Breaking waves have forcing: the roller lives where either component is non-zero.
      const bool forced =
          std::abs(c.wstrx_wg(i, j)) > 1.0e-15f || std::abs(c.wstry_wg(i, j)) > 1.0e-15f;
      // Cells left out here are never updated and hold zero energy, so they act as empty
      // neighbours for the flux differences.
      wet(i, j) = d > dry && forced && c.whgt_wg(i, j) > 1.0e-6f ? 1 : 0;
    }
  // A drying depth of 0.02 gives 0.1: no roller stress up to 0.1 m of water, the full stress from
  // 0.2 m.
  const float taper_depth = std::max(5.0f * dry, 0.05f);
  float dt = 1.0e20f;
  for (int i = 1; i <= ni - 1; ++i)
    for (int j = 1; j <= nj; ++j)
      dt = std::min(dt, std::min(r.roller_dx(i), r.roller_dy(j)) / std::max(speed(i, j), 0.1f));
  // Half the shortest time a wave needs to cross a spacing, so energy moves at most about half a
  // cell per sweep. With 10 m cells and 5 m/s the step is 1 s.
  dt *= 0.5f;
  log::diagnostic(" Iteration  Error");
  log::console(" Iteration  Error");
  Array2<float>& R = r.roller_energy;
  R.fill(0.0f);
  const float alpha = s.roller_eff_coef, beta = s.roller_diss_coef, grav = physics.grav;
  const float cells = static_cast<float>(ni) * static_cast<float>(nj);
  RollerOutcome outcome;
  float reference = 0.0f, norm = 0.0f;
  int sweep = 1;
  bool finished = false;
  for (; sweep <= 1000 && !finished; ++sweep) {
    double sum = 0.0;
    if (ni >= 3) {
      // The first and last columns are not swept and keep zero energy, while all rows are, with
      // one-sided differences at their ends.
      for (int i = 2; i <= ni - 1; ++i)
        for (int j = 1; j <= nj; ++j) {
          if (wet(i, j) == 0) continue;
          // The fluxes are read from R while it is being updated, so a cell sees the new values of
          // neighbours already visited. The loop order is part of the result, and the loop cannot
          // simply be threaded.
          const auto qx = [&](int k) { return cx(k, j) * R(k, j); };
          const auto vx = [&](int k) { return cx(k, j); };
          const auto qy = [&](int k) { return cy(i, k) * R(i, k); };
          const auto vy = [&](int k) { return cy(i, k); };
          const float fx = flux_difference(s.roller_scheme, true, i, ni, qx, vx, r.roller_dx,
                                           r.roller_span_x, dt);
          const float gy = flux_difference(s.roller_scheme, false, j, nj, qy, vy, r.roller_dy,
                                           r.roller_span_y, dt);
          // Source less flux differences less the roller's own dissipation, which grows with the
          // energy and so lets the sweeps settle.
          const float change =
              dt * (alpha * c.wdiss_wg(i, j) - fx - grav * beta * R(i, j) / speed(i, j) - gy);
          R(i, j) = std::max(0.0f, R(i, j) + change);
          sum += static_cast<double>(change) * static_cast<double>(change);
        }
    }
    // Averaged over all cells of the grid, dry ones included.
    norm = std::sqrt(static_cast<float>(sum) / cells);
    if (sweep == 1) {
      log::console(sweep_line(sweep, norm));
      log::diagnostic(sweep_line(sweep, norm));
      reference = norm;
      continue;
    }
    if (norm < s.roller_norm_tol) {
      finished = true;
      break;
    }
    // The stagnation and divergence tests compare sweeps 50 apart.
    if (sweep % 50 != 0) continue;
    // Sweep 50 is measured against sweep 1, sweep 100 against sweep 50. A norm of 0.500 after
    // 0.504 changes by 0.8 percent, below the 1 percent limit, and counts as finished even above
    // the tolerance.
    const float change = std::abs(norm - reference);
    if (change < 1.0e-6f || change / std::max(norm, s.roller_norm_tol) < 0.01f) {
      finished = true;
      break;
    }
    log::console(sweep_line(sweep, norm));
    log::diagnostic(sweep_line(sweep, norm));
    if (norm > reference) {
      outcome.diverged = true;
      break;
    }
    reference = norm;
  }
  outcome.sweeps = sweep;
  outcome.norm = norm;
  // Returns before the stresses are touched, so the wave stresses stay as they came in and no
  // roller output is written. Running out of sweeps is not divergence: the energy reached by then
  // is still used.
  if (outcome.diverged) {
    log::message(" WARNING: Roller Model Divergent");
    log::message("   Roller Stresses Ignored");
    log::console(" *** Roller Finished ****");
    log::console("");
    log::diagnostic(" *** Roller Finished ****");
    return outcome;
  }
  log::console(sweep_line(sweep, norm));
  log::diagnostic(sweep_line(sweep, norm));
  // The products are completed for the whole grid first because the gradients below read
  // neighbours on both sides.
  Array2<float> sxx(ni, nj), sxy(ni, nj), syy(ni, nj), tx(ni, nj), ty(ni, nj);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float ux = c.wunitx_wg(i, j), uy = c.wunity_wg(i, j);
      sxx(i, j) = R(i, j) * ux * ux;
      sxy(i, j) = R(i, j) * ux * uy;
      syy(i, j) = R(i, j) * uy * uy;
    }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
      const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      const float sx = r.roller_span_x(i), sy = r.roller_span_y(j);
      const float w = depth_taper(depth(i, j), taper_depth);
      // At the borders ip or im falls back to the cell itself, which matches the one-sided spans
      // from spans_of.
      const float taux = -(sxx(ip, j) - sxx(im, j)) / sx - (sxy(i, jp) - sxy(i, jm)) / sy;
      const float tauy = -(syy(i, jp) - syy(i, jm)) / sy - (sxy(ip, j) - sxy(im, j)) / sx;
      tx(i, j) = taux * w / physics.water_density;
      ty(i, j) = tauy * w / physics.water_density;
      // Adds to the wave stresses, so they must be fresh for each run or the roller part builds
      // up. tx and ty keep the roller's share apart for the output.
      c.wstrx_wg(i, j) += tx(i, j);
      c.wstry_wg(i, j) += ty(i, j);
    }
  WRITE_ROLLER_OUTPUT(output, c, R, tx, ty);
  log::console(" *** Roller Finished ****");
  log::console("");
  log::diagnostic(" *** Roller Finished ****");
  return outcome;
}

}  // namespace quenlo2d
