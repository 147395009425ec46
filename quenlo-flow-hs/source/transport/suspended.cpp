#include "transport/suspended.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/parallel.hpp"
#include "physics/lund_transport.hpp"

namespace flowhs {

using quenlo::worth_threading;

SuspendedState make_suspended_state(const Cells& cells, const Array<double>& eta) {
  const int nt = cells.ncells_total;
  SuspendedState s;
  s.transport = make_scalar_transport(cells, eta);
  for (auto* a : {&s.conc, &s.erosion, &s.deposition, &s.tau_b}) *a = Array<float>(1, nt, 0.0f);
  s.held = Array<double>(nt);
  return s;
}

CohesiveConstants cohesive_constants(float e, float tau_erosion, float tau_deposition, float ws_max,
                                     float conc_max, float conc_peak, double sediment_density,
                                     double water_density, bool waves_on) {
  CohesiveConstants k;
  const double f = 1000.0 * sediment_density;  // kg/m³ to a volume fraction, from g/l
  k.erosion_constant = e / 3600000.0f;
  k.tau_erosion = tau_erosion;
  k.tau_deposition = tau_deposition;
  k.fall_velocity = ws_max / 1000.0f;
  k.conc_peak = static_cast<float>(static_cast<double>(conc_peak) / f);
  k.conc_span = static_cast<float>(static_cast<double>(conc_max) / f) - k.conc_peak;
  k.rho = static_cast<float>(water_density);
  k.waves_on = waves_on;
  return k;
}

namespace {

constexpr float eddy_wave_factor = 0.5f;

// Horizontal diffusivity from the current (Elder's 5.93·h·u*) blended toward the wave part as
// the waves fill the depth.
float mixing(float h, float ustar_c, float ustar_w, float height, bool waves_on) {
  const float current = 5.93f * h * ustar_c;
  if (!waves_on) return current;
  const float r = (height / h) * (height / h) * (height / h);
  return (1.0f - r) * current + r * eddy_wave_factor * ustar_w * h;
}

// The depth of the water that holds a cell's load: the load was last balanced over `volume`, and
// the water may have risen since. An interval settles no more than that water holds.
double holding_depth(const Cells& cells, const SuspendedState& st, int i, double h) {
  return std::min(h, st.transport.volume(i) / (cells.dx(i) * cells.dy(i)));
}

void copy_ghost_diffusivity(const Cells& cells, SuspendedState& st) {
  for (int g = cells.ncells + 1; g <= cells.ncells_total; ++g)
    st.transport.diffusivity(g) =
        st.transport.diffusivity(cells.ghost_source_cell(g - cells.ncells));
}

}  // namespace

void ST_adeq(const Cells& cells, const FlowState& flow, const CellWaves& waves,
             const EquilibriumSettings& s, double elapsed, EquilibriumState& rates,
             SuspendedState& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    rates.qsx(i) = rates.qsy(i) = 0.0;
    st.erosion(i) = st.deposition(i) = st.transport.diffusivity(i) = 0.0f;
    if (flow.wet(i) == 0) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const double h = cells.depth(i) + flow.etan(i);
    const float u =
        static_cast<float>((0.5 * static_cast<double>(flow.qxn(i) + flow.qxn(e)) + 1e-10) / h);
    const float v = static_cast<float>(0.5 * static_cast<double>(flow.qyn(i) + flow.qyn(n)) / h);
    const float speed = std::sqrt(u * u + v * v);
    const auto w =
        lund_waves_at(waves, i, static_cast<double>(u), static_cast<double>(v), s.waves_on);
    const auto cap = quenlo::physics::lund::LUNDVARNOK(
        w, static_cast<double>(speed), h, cells.d50_cell(i), s.viscosity, s.water_density,
        s.sediment_density, s.with_ripples, s.bed_load_scale, s.susp_load_scale);
    rates.qsx(i) = cap.bed * static_cast<double>(u / speed);
    rates.qsy(i) = cap.bed * static_cast<double>(v / speed);
    // Deposition velocity ws·h/P, limited so one interval removes at most 99 % of the load.
    const float hf = static_cast<float>(h);
    const float profile = static_cast<float>(cap.depth_factor / h);
    const float ws = static_cast<float>(cap.fall_velocity);
    const double held = holding_depth(cells, st, i, h);
    float k = ws / profile;
    if (static_cast<float>(elapsed) * ws / (static_cast<float>(held) * profile) >= 1.0f)
      k = static_cast<float>(0.99 * held / elapsed);
    st.deposition(i) = k * st.conc(i);
    st.erosion(i) = static_cast<float>(cap.reference_concentration) * ws;
    if (!cells.flag(i, cell_active)) st.erosion(i) = st.deposition(i) = 0.0f;
    st.transport.diffusivity(i) =
        mixing(hf, static_cast<float>(cap.ustar_current), static_cast<float>(cap.ustar_wave),
               s.waves_on ? waves.wave_height(i) : 0.0f, s.waves_on);
  }
  copy_ghost_diffusivity(cells, st);
}

void ST_cohesive(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const CohesiveConstants& k, double elapsed, SuspendedState& st) {
  const float rho = k.rho;
  const float limit_time = static_cast<float>(elapsed);
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const float h = static_cast<float>(cells.depth(i) + flow.etan(i));
    const float u = 0.5f * (flow.qxn(i) + flow.qxn(e)) / h;
    const float v = 0.5f * (flow.qyn(i) + flow.qyn(n)) / h;
    const float u2 = u * u + v * v;
    const float lg = std::log10(12.0f * h / 1.0e-4f);
    const float fc = 0.24f / (lg * lg);
    const float tau_c = rho / 8.0f * fc * u2;
    float tau = tau_c, fw = 0.0f, uw = 0.0f;
    const bool waves_here = k.waves_on && waves.wave_period(i) > 0.0f;
    if (waves_here) {
      const double period = waves.wave_period(i);
      uw = static_cast<float>(std::numbers::pi * static_cast<double>(waves.wave_height(i)) /
                              (period * std::sinh(2.0 * std::numbers::pi * static_cast<double>(h) /
                                                  static_cast<double>(waves.wave_length(i)))));
      const float excursion = waves.wave_period(i) * uw / (2.0f * std::numbers::pi_v<float>);
      const float reynolds = uw * excursion / 1.0e-6f;
      fw = 0.0521f / std::pow(reynolds + 100.0f, 0.187f);
      const float tau_w = rho / 2.0f * fw * uw * uw;
      tau = std::sqrt(tau_c * tau_c + tau_w * tau_w);
    }
    st.tau_b(i) = tau;
    st.erosion(i) = st.deposition(i) = 0.0f;
    const float c = st.conc(i);
    if (tau <= k.tau_deposition) {
      // Krone's probability of a floc staying down, rising to the peak concentration and falling
      // across the span above it.
      float p;
      if (c < k.conc_peak)
        p = c / k.conc_peak;
      else if (k.conc_span > 0.0f)
        p = std::max(0.0f, 1.0f - (c - k.conc_peak) / k.conc_span);
      else
        p = 0.0f;
      if (k.waves_on) p = std::max(p, 0.1f);
      // No more than 99 % of what the water holds settles in one interval.
      const float rate = c > 0.0f ? p * k.fall_velocity * c : 0.0f;
      const auto held = static_cast<float>(holding_depth(cells, st, i, static_cast<double>(h)));
      st.deposition(i) = std::min(rate, 0.99f * c * held / limit_time);
      if (!(c > 0.0f)) st.deposition(i) = 0.0f;
    } else if (tau > k.tau_erosion) {
      st.erosion(i) = (tau - k.tau_erosion) * k.erosion_constant;
    }
    if (!cells.flag(i, cell_active)) st.erosion(i) = st.deposition(i) = 0.0f;
    const float ustar_c = std::sqrt(fc / 8.0f) * std::sqrt(u2);
    const float ustar_w = std::sqrt(fw / 2.0f) * uw;
    st.transport.diffusivity(i) =
        mixing(h, ustar_c, ustar_w, waves_here ? waves.wave_height(i) : 0.0f, waves_here);
  }
  copy_ghost_diffusivity(cells, st);
}

void ST_hardbottom_suspended(const Cells& cells, const Array<double>& hard, double factor,
                             double elapsed, EquilibriumState& rates, SuspendedState& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int c = 1; c <= cells.ncells; ++c) {
    if (hard(c) >= 1.0e6) continue;
    const float d = static_cast<float>(cells.depth(c) - rates.bed_change(c) * factor);
    if (static_cast<double>(d) > hard(c)) {
      rates.qsx(c) = rates.qsy(c) = 0.0;
      st.erosion(c) = 0.0f;
    } else if (factor > 0.0) {
      // Above the hard bottom lies (hard − d)/factor of sediment; the interval may raise that
      // and what settles in it, and no more, so the rock itself never goes into suspension.
      const double cover = (hard(c) - static_cast<double>(d)) / factor;
      const double most = static_cast<double>(st.deposition(c)) + cover / elapsed;
      st.erosion(c) = static_cast<float>(std::min(static_cast<double>(st.erosion(c)), most));
    }
  }
}

Runaway UPDATE_SUSPENDED_CONC(const Cells& cells, const FlowState& flow, float elapsed,
                              SuspendedState& st, CohesiveInflow* inflow, double t_hours) {
  // The bed exchange: what the water held at the last update, less what settled and plus what
  // was raised, is what the balance starts from, so the water gains what the bed loses. The
  // concentration the faces carry spreads the exchange over the new depth.
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    const float s = (st.deposition(i) - st.erosion(i)) * elapsed;
    st.held(i) = static_cast<double>(st.conc(i)) * st.transport.volume(i) -
                 static_cast<double>(s) * (cells.dx(i) * cells.dy(i));
    st.conc(i) = static_cast<float>(static_cast<double>(st.conc(i)) -
                                    static_cast<double>(s) / (cells.depth(i) + flow.etan(i)));
  }
  mean_discharges(elapsed, st.transport);
  if (inflow) UPDATE_COHES_FLOW_BC(t_hours, *inflow, st.conc);
  // The values after the bed exchange, with those of the ghosts let in at the boundaries.
  ValueRange before;
  for (int i = 1; i <= cells.ncells_total; ++i) before.take(static_cast<double>(st.conc(i)));
  ADVECT_AND_DIFFUSE(cells, flow, elapsed, st.transport, st.conc, &st.held);
  const Runaway runaway = find_runaway(
      cells.ncells, before, suspended_runaway_floor,
      [&](int i) { return cells.flag(i, cell_active); },
      [&](int i) { return static_cast<double>(st.conc(i)); });
  // Open boundaries without a given concentration: what enters from a ghost carries the
  // concentration of the computed cell beside it.
  const int na = cells.ncells;
  for (int g = na + 1; g <= cells.ncells_total; ++g) {
    const int c = cells.ghost_source_cell(g - na);
    if (cells.flag(c, cell_active)) st.conc(g) = st.conc(c);
  }
  fill_uncomputed_cells(cells, st.conc);
  return runaway;
}

void keep_load_over_new_bed(const Cells& cells, const Array<double>& etan, SuspendedState& st) {
  ScalarTransport& tr = st.transport;
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    const double v = ((cells.depth(i) + etan(i)) * cells.dx(i)) * cells.dy(i);
    st.conc(i) = static_cast<float>(static_cast<double>(st.conc(i)) * tr.volume(i) / v);
    tr.volume(i) = v;
  }
}

void add_suspended_exchange(int ncells, double elapsed, const SuspendedState& st,
                            Array<double>& bed_change) {
  const float t = static_cast<float>(elapsed);
#pragma omp parallel for schedule(static) if (worth_threading(ncells))
  for (int i = 1; i <= ncells; ++i)
    bed_change(i) += static_cast<double>((st.deposition(i) - st.erosion(i)) * t);
}

}  // namespace flowhs
