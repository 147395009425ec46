/*
 * Moves sediment at its equilibrium rate and updates the bed from it. ST_watanabe or ST_lundvarnok
 * sets the signed rates qsx and qsy, positive to the east and north; the wet/dry, avalanche,
 * hard-bottom and rubble-mound steps then change them in place. ST_bed_changes turns the rates
 * into a sum in bed_change, positive for deposition, which ST_morphology applies to the depths and
 * clears. The rates must therefore be final before ST_bed_changes runs. In the threaded loops each
 * cell writes just its own entries.
 */
#include "transport/equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/parallel.hpp"
#include "physics/lund_transport.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// The centre velocity from the two face discharges in each direction, m/s.
struct CentreFlow {
  double h = 0;
  float u = 0, v = 0;
};

// The discharge on a cell's east face is stored with its east neighbour, and that on its north
// face with its north neighbour. The total depth is a divisor and must not be zero.
CentreFlow centre_flow(const Cells& cells, const FlowState& flow, int i) {
  CentreFlow c;
  c.h = cells.depth(i) + flow.etan(i);
  const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
  const float h = static_cast<float>(c.h);
  c.u = 0.5f * (flow.qxn(i) + flow.qxn(e)) / h;
  c.v = 0.5f * (flow.qyn(i) + flow.qyn(n)) / h;
  return c;
}

}  // namespace

void ST_watanabe(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                 const EquilibriumSettings& s, EquilibriumState& st) {
  const float rho = static_cast<float>(s.water_density);
  const float a_over = static_cast<float>(s.a_watanabe / (s.water_density * s.gravity));
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    const double d50 = cells.d50_cell(i);
    const double ks = 2.5 * d50;
    // Computed per cell, since the grain size varies over the grid.
    const float tau_cr = static_cast<float>((s.sediment_density - s.water_density) * s.gravity *
                                            d50 * s.theta_critical);
    const CentreFlow c = centre_flow(cells, flow, i);
    const float h = static_cast<float>(c.h);
    const float u2 = c.u * c.u + c.v * c.v;
    const double lg = std::log10(12.0 * static_cast<double>(h) / ks);
    const float fc = static_cast<float>(0.24 / (lg * lg));
    float tau_max = rho / 8.0f * fc * u2;
    // Cells with a zero period are treated as current alone, which also avoids dividing by it.
    if (s.waves_on && waves.wave_period(i) > 0.0f) {
      const double period = waves.wave_period(i), length = waves.wave_length(i);
      // Bottom orbital velocity by linear wave theory, πH/(T·sinh(2πh/L)).
      const float uw = static_cast<float>(
          std::numbers::pi * static_cast<double>(waves.wave_height(i)) /
          (period * std::sinh(2.0 * std::numbers::pi * static_cast<double>(h) / length)));
      const float excursion =
          static_cast<float>(period * static_cast<double>(uw) / (2.0 * std::numbers::pi));
      const float fw = static_cast<float>(
          std::exp(5.5 * std::pow(std::max(static_cast<double>(excursion) / ks, 1.0), -0.2) - 6.3));
      const float tau_w = rho / 2.0f * fw * uw * uw;
      const float tau_c = tau_max;
      // Waves raise the current stress but add none of their own: with no current the result is
      // zero. Equal stresses of 1 N/m² give 1 + 1.2 · 0.5^3.2 = 1.13 N/m².
      tau_max = tau_c * (1.0f + 1.2f * std::pow(tau_w / (tau_c + tau_w + 1e-20f), 3.2f));
    }
    // The small constant keeps the split into components below from dividing 0 by 0 in still
    // water.
    const float speed = std::sqrt(u2) + 1e-20f;
    const float q = a_over * std::max(0.0f, tau_max - tau_cr) * speed;
    st.qsx(i) = static_cast<double>(q * c.u / speed);
    st.qsy(i) = static_cast<double>(q * c.v / speed);
  }
}

quenlo::physics::lund::LundWaves<double> lund_waves_at(const CellWaves& waves, int i, double u,
                                                       double v, bool waves_on) {
  quenlo::physics::lund::LundWaves<double> w;
  if (!waves_on) return w;
  w.height = waves.wave_height(i);
  w.period = waves.wave_period(i);
  // The wave model stores dissipation as a negative number; mixing grows with its size.
  w.dissipation = std::abs(static_cast<double>(waves.wave_dissipation(i)));
  // The wave direction is converted from degrees to radians before the flow direction is taken
  // off. Waves at 45° over a flow to the east give 0.785.
  w.angle = std::abs(static_cast<double>(waves.wave_direction(i)) * std::numbers::pi / 180.0 -
                     std::atan2(v, u));
  return w;
}

void ST_lundvarnok(const Cells& cells, const FlowState& flow, const CellWaves& waves,
                   const EquilibriumSettings& s, EquilibriumState& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    // Cleared before the wet test, so a dry cell does not keep the rates of an earlier call.
    st.qsx(i) = st.qsy(i) = 0.0;
    if (flow.wet(i) == 0) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const double h = cells.depth(i) + flow.etan(i);
    // The small discharge added here keeps the speed above zero in still water, where the division
    // by it below would otherwise give NaN.
    const double u = (0.5 * static_cast<double>(flow.qxn(i) + flow.qxn(e)) + 1e-10) / h;
    const double v = 0.5 * static_cast<double>(flow.qyn(i) + flow.qyn(n)) / h;
    const double speed = std::sqrt(u * u + v * v);
    const auto w = lund_waves_at(waves, i, u, v, s.waves_on);
    const auto cap = quenlo::physics::lund::LUNDVARNOK(
        w, speed, h, cells.d50_cell(i), s.viscosity, s.water_density, s.sediment_density,
        s.with_ripples, s.bed_load_scale, s.susp_load_scale);
    st.qsx(i) = cap.total * u / speed;
    st.qsy(i) = cap.total * v / speed;
  }
}

// Stops a load whose receiving cell is dry. The sign of the rate picks the side: a negative qsx
// with a dry west neighbour becomes zero, whatever the state of the east one.
void ST_wet_dry_check(const Cells& cells, const FlowState& flow, EquilibriumState& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i) {
    const auto dry = [&](int side) { return flow.wet(cells.neighbor(i, side)) == 0; };
    if (st.qsx(i) > 0.0 ? dry(east) : dry(west)) st.qsx(i) = 0.0;
    if (st.qsy(i) > 0.0 ? dry(north) : dry(south)) st.qsy(i) = 0.0;
  }
}

// Adds a load down each face steeper than the repose slope, a small fraction of the excess per
// call. It belongs to the shallower cell of the pair, so a cell looks at its east and north faces
// for slopes falling away from it and at its west and south faces for slopes falling the other
// way.
void ST_avalanche(const Cells& cells, double repose_tan, double elapsed, EquilibriumState& st) {
  const int na = cells.ncells;
  const float tan_repose = static_cast<float>(repose_tan);
  // The slope and excess of the face between cell i and its neighbour beyond `side`.
  const auto excess = [&](int i, int side, float& slope) {
    const int k = cells.neighbor(i, side);
    const bool x = side == east;
    const double wi = x ? cells.dx(i) : cells.dy(i), wk = x ? cells.dx(k) : cells.dy(k);
    // Depths are positive down, so a positive slope means that the neighbour lies deeper.
    slope = static_cast<float>(2.0 * (cells.depth(k) - cells.depth(i)) / (wi + wk));
    // Two cells 10 m wide with a slope of 0.7 against a limit of 0.6 give 0.1 · 0.5 · 20 / 0.2 =
    // 5, which becomes a rate of 0.005 divided by the elapsed time.
    return (std::abs(static_cast<double>(slope)) - static_cast<double>(tan_repose)) * 0.5 *
           (wi + wk) / (1.0 / wi + 1.0 / wk);
  };
  // A gather: each cell adds the moves of its own east/north face and of its west/south face.
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    double add_x = 0.0, add_y = 0.0;
    float slope = 0.0f;
    double ex = excess(i, east, slope);
    if (slope > tan_repose) add_x += 0.001 * ex / elapsed;
    double ey = excess(i, north, slope);
    if (slope > tan_repose) add_y += 0.001 * ey / elapsed;
    const int w = cells.neighbor(i, west), s = cells.neighbor(i, south);
    // The neighbour must be active and point back to this cell, so that both see the same face.
    if (w >= 1 && w <= na && cells.neighbor(w, east) == i) {
      ex = excess(w, east, slope);
      if (slope < -tan_repose) add_x -= 0.001 * ex / elapsed;
    }
    if (s >= 1 && s <= na && cells.neighbor(s, north) == i) {
      ey = excess(s, north, slope);
      if (slope < -tan_repose) add_y -= 0.001 * ey / elapsed;
    }
    st.qsx(i) += add_x;
    st.qsy(i) += add_y;
  }
}

void ST_hardbottom(const Cells& cells, const Array<double>& hard, double factor, double elapsed,
                   EquilibriumState& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int c = 1; c <= cells.ncells; ++c) {
    if (hard(c) >= 1.0e6) continue;
    // The depth the cell would reach if both its loads left and nothing came in. With a depth of
    // 2.00 m and 0.03 m lost each way it is 2.06 m; over a hard bottom at 2.05 m both rates are
    // dropped, not reduced.
    const float d = static_cast<float>(cells.depth(c) - st.bed_change(c) * factor +
                                       elapsed * std::abs(st.qsx(c)) * factor / cells.dx(c) +
                                       elapsed * std::abs(st.qsy(c)) * factor / cells.dy(c));
    if (static_cast<double>(d) > hard(c)) st.qsx(c) = st.qsy(c) = 0.0;
  }
}

// Adds to bed_change and does not clear it. Loads are found for the whole grid first, so the
// second pass can read a neighbour's load while writing to its own cell alone.
void ST_bed_changes(const Cells& cells, double slope_coefficient, double elapsed,
                    EquilibriumState& st) {
  const int na = cells.ncells;
  const float t = static_cast<float>(elapsed);
  // First pass: the load each cell sends across its x and y face, and to whom (0 for none).
  Array<int> to_x(na), to_y(na);
  Array<float> load_x(na), load_y(na);
  const auto load = [&](int i, int r, bool x, double rate) {
    const double wi = x ? cells.dx(i) : cells.dy(i), wr = x ? cells.dx(r) : cells.dy(r);
    const float slope = static_cast<float>((cells.depth(r) - cells.depth(i)) * 2.0 / (wr + wi));
    // Loads going downhill grow and those going uphill shrink: a slope of 0.02 to a deeper
    // receiver with a coefficient of 5 gives 1.1.
    const float factor = static_cast<float>(static_cast<double>(slope) * slope_coefficient + 1.0);
    return static_cast<float>(static_cast<double>(factor) * (static_cast<double>(t) * rate));
  };
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const int rx = cells.neighbor(i, st.qsx(i) > 0.0 ? east : west);
    const int ry = cells.neighbor(i, st.qsy(i) > 0.0 ? north : south);
    // A ghost cell as receiver is turned into 0, so nothing leaves the active grid.
    to_x(i) = rx <= na ? rx : 0;
    to_y(i) = ry <= na ? ry : 0;
    load_x(i) = to_x(i) ? load(i, rx, true, st.qsx(i)) : 0.0f;
    load_y(i) = to_y(i) ? load(i, ry, false, st.qsy(i)) : 0.0f;
  }
  // Second pass: what each cell sends, then what its four neighbours send to it.
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    double b = st.bed_change(i);
    const double dx = cells.dx(i), dy = cells.dy(i);
    // Loads keep the sign of their rate, so the sign chosen by direction makes any outgoing load a
    // loss here and any incoming one a gain below. Each cell divides by its own width: 0.5 m²
    // lowers a sender 10 m wide by 0.05 m and raises a receiver 20 m wide by 0.025 m.
    if (to_x(i))
      b += (to_x(i) == cells.neighbor(i, east) ? -1.0 : 1.0) * static_cast<double>(load_x(i)) / dx;
    if (to_y(i))
      b += (to_y(i) == cells.neighbor(i, north) ? -1.0 : 1.0) * static_cast<double>(load_y(i)) / dy;
    for (int side : {east, west}) {
      const int k = cells.neighbor(i, side);
      if (k >= 1 && k <= na && to_x(k) == i)
        b += (side == west ? 1.0 : -1.0) * static_cast<double>(load_x(k)) / dx;
    }
    for (int side : {north, south}) {
      const int k = cells.neighbor(i, side);
      if (k >= 1 && k <= na && to_y(k) == i)
        b += (side == south ? 1.0 : -1.0) * static_cast<double>(load_y(k)) / dy;
    }
    st.bed_change(i) = b;
  }
}

// Blocks loads that would enter a listed cell from its west or south neighbour, while those
// neighbours may still send the other way. It has to run before ST_bed_changes to have an effect.
void ST_rubble_mound_loads(const Cells& cells, const Array<int>& rm_cells, EquilibriumState& st) {
  for (int k = 1; k <= rm_cells.size(); ++k) {
    const int c = rm_cells(k);
    const int w = cells.neighbor(c, west), s = cells.neighbor(c, south);
    st.qsx(w) = std::min(st.qsx(w), 0.0);
    st.qsy(s) = std::min(st.qsy(s), 0.0);
  }
}

// Runs after ST_bed_changes and before ST_morphology, which clears the sum. At a porosity of 0.4 a
// change of 0.03 m becomes 0.05 m. The porosities follow the order of rm_cells, but count from 0.
void ST_rubble_mound_bed(const Array<int>& rm_cells, const std::vector<float>& rm_porosity,
                         EquilibriumState& st) {
  for (int k = 1; k <= rm_cells.size(); ++k)
    st.bed_change(rm_cells(k)) /=
        1.0 - static_cast<double>(rm_porosity[static_cast<std::size_t>(k - 1)]);
}

void ST_morphology(double factor, double drying_depth, Cells& cells, Array<double>& etan,
                   EquilibriumState& st) {
  const int na = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    // Deposition makes the cell shallower. The factor is applied here and not in the stored sum,
    // which is why ST_hardbottom multiplies by it as well.
    cells.depth(i) -= st.bed_change(i) * factor;
    st.bed_change(i) = 0.0;
    // Raises the water level when the bed comes too near it. With a drying depth of 0.05 m, a
    // depth of −0.2 m and a level of 0.1 m, the level becomes 0.005 + 0.2 = 0.205 m.
    if (cells.depth(i) + etan(i) <= 0.1 * drying_depth)
      etan(i) = 0.1 * drying_depth - cells.depth(i);
  }
  // Ghost cells copy their source after the loop above, once the active depths are final.
  for (int g = na + 1; g <= cells.ncells_total; ++g)
    cells.depth(g) = cells.depth(cells.ghost_source_cell(g - na));
}

}  // namespace flowhs
