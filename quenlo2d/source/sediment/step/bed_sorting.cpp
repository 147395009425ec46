/*
 * Tracks the grain-size make-up of a layered bed as it erodes and fills, cell by cell and class by
 * class, all through the shared SedimentState. A target mixing-layer thickness feeds a joint
 * solution for bed change and fractions; the change is then recomputed from the final
 * concentrations, the fractions are refitted to it, and the net exchange is passed to the layers
 * below. Later stages read the dz, dzk, db and pbk_exch left by earlier ones, so the order
 * matters. The start-of-step values db1, pbk1 and zb1 are only read here, so repeated passes start
 * from the same bed.
 */
#include "sediment/step/bed_sorting.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/log.hpp"
#include "common/parallel.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// A class never reaches zero, because BEDCHANGESORT divides the capacity by the mixing-layer
// fraction.
constexpr float min_fraction = 1.0e-20f;
constexpr float max_layer_thickness = 0.5f;  // m: a thicker layer 2 splits
constexpr float relaxation = 0.5f;           // of the mixing-layer fractions per pass

// A cell that sits on its hard bottom and would erode keeps its bed.
bool held_by_hard_bottom(const SedimentState& sed, int i) {
  // A hardzb of -998 or lower never holds a cell. Once hold() has set dz to zero this test still
  // passes, so the later stages skip the same cell.
  return sed.hardzb(i) > -998.0f && sed.zb1(i) <= sed.hardzb(i) + 1.0e-6f && sed.dz(i) <= 0.0f;
}

// Ripple height under waves (Nielsen 1981): from the mobility number psi and the orbital
// amplitude A; flat bed above psi = 250.
float wave_ripple_height(float psi, float amplitude) {
  // The two formulas nearly meet at psi = 10, where 2.8e-13 · 240^5 is about 0.223, and the second
  // falls to zero at 250.
  if (psi <= 10.0f) return 0.22f * amplitude;
  if (psi <= 250.0f) return 2.8e-13f * std::pow(250.0f - psi, 5.0f) * amplitude;
  return 0.0f;
}

// The mixing-layer fractions from the start-of-step layer, the class changes and the exchange
// through its bottom, relaxed toward the current ones and floored; returns their sum.
float sorted_fractions(SedimentState& sed, int i, float exchange) {
  const float Lm = sed.db(i, 1), Lm0 = sed.db1(i, 1);
  float sum = 0.0f;
  for (int k = 1; k <= sed.nsed; ++k) {
    const float old = sed.pbk(i, k, 1);
    // With Lm0 = Lm = 0.10, an old share of 0.5, dzk = -0.01 and 0.02 drawn in at a share of 0.4,
    // fresh is (0.05 - 0.01 + 0.008) / 0.10 = 0.48.
    const float fresh = (sed.pbk1(i, k) * Lm0 + sed.dzk(i, k) + sed.pbk_exch(i, k) * exchange) / Lm;
    sed.pbk(i, k, 1) = std::max(relaxation * fresh + (1.0f - relaxation) * old, min_fraction);
    sum += sed.pbk(i, k, 1);
  }
  return sum;
}

// Normalises the fractions of cell i; returns the largest change from `before`.
float normalise(SedimentState& sed, int i, float sum, const std::vector<float>& before) {
  float change = 0.0f;
  for (int k = 1; k <= sed.nsed; ++k) {
    sed.pbk(i, k, 1) /= sum;
    change =
        std::max(change, std::fabs(sed.pbk(i, k, 1) - before[static_cast<std::size_t>(k - 1)]));
  }
  return change;
}

// A cell that has just dried lays the load of its film on its mixing layer, class by class.
void settle_film(const SedimentContext& in, const FlowState& flow, SedimentState& sed, int i) {
  float total = 0.0f;
  for (int k = 1; k <= sed.nsed; ++k) {
    sed.dzk(i, k) = in.settings.morph_accel * settled_film(in, flow, sed, i, k);
    total += sed.dzk(i, k);
  }
  if (total <= 0.0f) return;
  sed.dz(i) = total;
  // The layer thickens by exactly the film's load, so BEDGRAD has nothing to move across its
  // bottom. Everything starts from db1 and pbk1 and is assigned, not accumulated, so a repeated
  // pass does not lay the same load twice.
  const float Lm0 = sed.db1(i, 1), Lm = Lm0 + total;
  sed.db(i, 1) = Lm;
  float sum = 0.0f;
  for (int k = 1; k <= sed.nsed; ++k) {
    sed.pbk(i, k, 1) = std::max((sed.pbk1(i, k) * Lm0 + sed.dzk(i, k)) / Lm, min_fraction);
    sum += sed.pbk(i, k, 1);
  }
  for (int k = 1; k <= sed.nsed; ++k) sed.pbk(i, k, 1) /= sum;
}

}  // namespace

void MIXING_LAYER(const SedimentContext& in, const CellWaves& waves, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const int n = in.grid.num_active_cells;
  const float s1 = s.sed_density / in.hydro.water_density - 1.0f;
  const float Lmin = s.mixing_min_thickness;
  for (int i = 1; i <= n; ++i) {
    const float d50 = sed.d50_cell(i);
    const float current_ripple = 1000.0f * d50 / 7.0f;
    float thickness = 0.0f;
    if (s.mixing_constant_on) {
      thickness = std::max(s.mixing_thickness, 2.0f * d50);
    } else if (sed.wave_active) {
      const float Uw = waves.Worb(i), T = waves.now.Wper(i);
      // The small term keeps the division finite when d50 is zero.
      const float psi = Uw * Uw / (s1 * in.hydro.grav * d50 + 1.0e-15f);
      const float eta = Uw > 0.0f ? wave_ripple_height(psi, Uw * T / two_pi) : 0.0f;
      // Where strong waves flatten their own ripples, the current ripple still counts: d50 =
      // 0.0002 m gives 0.0286 m, hence half of that, 0.0143 m.
      thickness = std::max(0.5f * std::max(eta, current_ripple), std::max(2.0f * d50, Lmin));
    } else {
      thickness = std::max(0.5f * current_ripple, std::max(2.0f * d50, Lmin));
    }
    sed.mixing_layer_thickness(i) = thickness;
  }
}

void BEDCHANGESORT(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const int n = in.grid.num_active_cells, nk = sed.nsed;
  const float dt = in.clock.dt, maf = s.morph_accel;
  const float solid = 1.0f - s.sed_porosity;
  const float Lmin = s.mixing_min_thickness;
  float largest = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : largest) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    auto hold = [&] {
      sed.dz(i) = 0.0f;
      for (int k = 1; k <= nk; ++k) sed.dzk(i, k) = 0.0f;
    };
    if (flow.idry(i) == 0 || in.grid.gate_mask(i) == 0) {
      hold();
      settle_film(in, flow, sed, i);
      continue;
    }
    // Keeps the layer thicker than the bed change of the previous pass: a target of 0.05 with dz =
    // -0.08 and Lmin = 0.02 gives 0.09.
    const float Lm = std::max(sed.mixing_layer_thickness(i), std::fabs(sed.dz(i)) + 0.5f * Lmin);
    const float Lm0 = sed.db1(i, 1);
    // S is the thickness drawn up from layer 2; a negative S is left behind to it.
    const float S = Lm - Lm0 - sed.dz(i);
    std::vector<float> a(static_cast<std::size_t>(nk)), d(a.size()), e(a.size());
    double sum_ad = 0.0, sum_ed = 0.0;
    for (int k = 1; k <= nk; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      // Material left behind has the mixing layer's own start-of-step mix, while material drawn in
      // has that of layer 2.
      const float pe = S <= 0.0f ? sed.pbk1(i, k) : sed.pbk(i, k, 2);
      sed.pbk_exch(i, k) = pe;
      const float r = sed.Ctkstar(i, k) / sed.pbk(i, k, 1);
      const float w = sed.fall_velocity(k) * sed.alphat(i);
      const float kept = sed.pbk1(i, k) * Lm0 + pe * (Lm - Lm0);
      // Putting the mixing-layer balance into each class's bed change gives d·dzk = a + e·delta,
      // where r is the capacity per unit of fraction. The new fraction is thus solved implicitly,
      // not taken from the last pass.
      d[q] = w * dt * r + s.sed_density * solid * Lm;
      e[q] = dt * w * r * pe;
      a[q] = dt * (w * (sed.Ctk(i, k) * Lm - r * kept) + sed.Sb(i, k) * Lm);
      sum_ad += static_cast<double>(a[q] / d[q]);
      sum_ed += static_cast<double>(e[q] / d[q]);
    }
    // Summing the class equations leaves one unknown, the total change. For a single class with a
    // = -1.8, d = 100 and e = 10, delta is -0.018 / (1 - 0.1) = -0.02, and the class equation
    // returns the same -0.02. Each e/d is below its exchange fraction while the bed term in d is
    // positive, which keeps the denominator positive when those fractions sum to one.
    const float delta = static_cast<float>(sum_ad / (1.0 - sum_ed));
    sed.dz(i) = maf * delta;
    for (int k = 1; k <= nk; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      sed.dzk(i, k) = maf * (e[q] * delta + a[q]) / d[q];
    }
    if (held_by_hard_bottom(sed, i)) {
      hold();
      // Restoring the old thickness along with a zero dz makes the exchange with layer 2 zero as
      // well.
      sed.db(i, 1) = Lm0;
      for (int k = 1; k <= nk; ++k) sed.pbk(i, k, 1) = sed.pbk1(i, k);
      continue;
    }
    sed.db(i, 1) = Lm;
    std::vector<float> before(static_cast<std::size_t>(nk));
    for (int k = 1; k <= nk; ++k) before[static_cast<std::size_t>(k - 1)] = sed.pbk(i, k, 1);
    // S still rests on the previous pass's dz, so the fractions need not sum to one until dz has
    // settled; normalise removes the difference.
    const float sum = sorted_fractions(sed, i, S);
    largest = std::max(largest, normalise(sed, i, sum, before));
  }
  // An earlier, larger value survives, so errpbk covers all calls since it was last set.
  sed.errpbk = std::max(sed.errpbk, largest);
}

void EXCHANGED_BED_CHANGE(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const int n = in.grid.num_active_cells;
  // Turns a mass rate per area into bed thickness: dividing by solid fraction times grain density
  // includes the pores.
  const float fac = s.morph_accel * in.clock.dt / ((1.0f - s.sed_porosity) * s.sed_density);
  const float Lmin = s.mixing_min_thickness;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    // The hard-bottom test needs the dz left by BEDCHANGESORT, so it must come before dz is
    // overwritten below.
    if (flow.idry(i) == 0 || in.grid.gate_mask(i) == 0 || held_by_hard_bottom(sed, i)) continue;
    float total = 0.0f;
    for (int k = 1; k <= sed.nsed; ++k) {
      const float w = sed.fall_velocity(k) * sed.alphat(i);
      sed.dzk(i, k) = fac * (w * (sed.Ctk(i, k) - sed.Ctkstar(i, k)) + sed.Sb(i, k));
      total += sed.dzk(i, k);
    }
    sed.dz(i) = total;
    sed.db(i, 1) = std::max(sed.mixing_layer_thickness(i), std::fabs(total) + 0.5f * Lmin);
  }
}

void BEDSORT(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const int n = in.grid.num_active_cells, nk = sed.nsed;
  const CellGrid& grid = in.grid;
  float largest = 0.0f;
  std::vector<int> short_cells;
  for (int i = 1; i <= n; ++i) {
    if (flow.idry(i) == 0 || grid.gate_mask(i) == 0 || held_by_hard_bottom(sed, i)) continue;
    std::vector<float> before(static_cast<std::size_t>(nk));
    for (int k = 1; k <= nk; ++k) before[static_cast<std::size_t>(k - 1)] = sed.pbk(i, k, 1);
    // Recomputed because dz and db have changed since the last sorting pass. If dz equals the sum
    // of dzk and the start and exchange fractions each sum to one, the fresh fractions do too, so
    // a low sum means that these inputs disagree.
    const float exchange = sed.db(i, 1) - sed.db1(i, 1) - sed.dz(i);
    const float sum = sorted_fractions(sed, i, exchange);
    if (sum < 0.9f) {
      std::string p1 = "pbk1(i,ks)=", p = "pbk(i,ks,1)=";
      for (int k = 1; k <= nk; ++k) {
        p1 += " " + std::to_string(sed.pbk1(i, k));
        p += " " + std::to_string(sed.pbk(i, k, 1));
      }
      // Falls back to the internal cell number when mapid has no entry for the cell.
      const int id = grid.mapid.size() >= i ? grid.mapid(i) : i;
      for (const std::string& line :
           {"WARNING: Sediment Mass Conservation Error at i= " + std::to_string(id), p1, p,
            "db(i,1)= " + std::to_string(sed.db(i, 1)),
            "db1(i,1)= " + std::to_string(sed.db1(i, 1)), "dz(i)= " + std::to_string(sed.dz(i)),
            "zb(i)= " + std::to_string(sed.zb1(i)),
            "hardzb(i)= " + std::to_string(sed.hardzb(i))}) {
        log::message(line);
      }
    }
    largest = std::max(largest, normalise(sed, i, sum, before));
  }
  sed.errpbk = std::max(sed.errpbk, largest);
}

void BEDGRAD(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const int n = in.grid.num_active_cells, nk = sed.nsed, nl = sed.nlayers;
  const float Lmin = in.settings.mixing_min_thickness;
  const float Tnew = in.settings.bed_layer_threshold;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    if (flow.idry(i) == 0) {
      // A dry cell keeps its layers; its mixing layer holds what its film laid on it.
      for (int j = 2; j <= nl; ++j) sed.db(i, j) = sed.db1(i, j);
      continue;
    }
    const float S = sed.db(i, 1) - sed.db1(i, 1) - sed.dz(i);
    // With db1 = 0.05, db = 0.06 and dz = -0.01, S is 0.02, and a layer 2 of 0.10 shrinks to 0.08.
    const float T2 = sed.db1(i, 2) - S;
    if (T2 >= Lmin && T2 <= max_layer_thickness) {
      sed.db(i, 2) = T2;
      for (int k = 1; k <= nk; ++k) {
        // Drawing from layer 2 leaves its mix unchanged. A gain blends in: 0.10 at 0.4 plus 0.02
        // at 0.6 gives 0.052 / 0.12 = 0.433.
        sed.pbk(i, k, 2) = (sed.pbk(i, k, 2) * sed.db1(i, 2) - sed.pbk_exch(i, k) * S) / T2;
      }
      for (int j = 3; j <= nl; ++j) sed.db(i, j) = sed.db1(i, j);
    } else if (T2 < Lmin) {
      // Layer 2 merges with layer 3; the layers below move up and the bottom one stays.
      sed.db(i, 2) = T2 + sed.db1(i, 3);
      for (int k = 1; k <= nk; ++k) {
        sed.pbk(i, k, 2) =
            (sed.pbk(i, k, 2) * T2 + sed.pbk(i, k, 3) * sed.db1(i, 3)) / sed.db(i, 2);
      }
      // Runs downward through the stack so that each layer's fractions are read before they are
      // overwritten.
      for (int j = 3; j <= nl - 1; ++j) {
        sed.db(i, j) = sed.db1(i, j + 1);
        for (int k = 1; k <= nk; ++k) sed.pbk(i, k, j) = sed.pbk(i, k, j + 1);
      }
      sed.db(i, nl) = sed.db1(i, nl);
    } else {
      // Layer 2 splits: the two bottom layers merge to make room.
      const float bottom = sed.db1(i, nl) + sed.db1(i, nl - 1);
      // Must precede the shift below, which overwrites the fractions of layer nl - 1.
      for (int k = 1; k <= nk; ++k) {
        sed.pbk(i, k, nl) =
            (sed.pbk(i, k, nl) * sed.db1(i, nl) + sed.pbk(i, k, nl - 1) * sed.db1(i, nl - 1)) /
            bottom;
      }
      sed.db(i, nl) = bottom;
      // Runs from the bottom up, so no fractions are lost: with five layers, only layer 3 moves,
      // into 4.
      for (int j = nl - 2; j >= 3; --j) {
        sed.db(i, j + 1) = sed.db1(i, j);
        for (int k = 1; k <= nk; ++k) sed.pbk(i, k, j + 1) = sed.pbk(i, k, j);
      }
      if (S >= -Tnew) {
        const float half = 0.5f * T2;
        sed.db(i, 2) = half;
        sed.db(i, 3) = half;
        for (int k = 1; k <= nk; ++k) {
          const float old = sed.pbk(i, k, 2);
          sed.pbk(i, k, 3) = old;
          // For a gain, the upper half holds all the new material. With S = -0.04, T2 = 0.52, old
          // = 0.4 and pbk1 = 0.6, it is (0.4 · 0.22 + 0.6 · 0.04) / 0.26 = 0.431.
          sed.pbk(i, k, 2) = (old * (S + half) - sed.pbk1(i, k) * S) / half;
        }
      } else {
        // A gain above the threshold becomes a layer of its own and the old layer 2 moves down
        // unmixed: S = -0.2 over 0.4 gives layers of 0.2 and 0.4.
        sed.db(i, 2) = -S;
        sed.db(i, 3) = sed.db1(i, 2);
        for (int k = 1; k <= nk; ++k) {
          sed.pbk(i, k, 3) = sed.pbk(i, k, 2);
          sed.pbk(i, k, 2) = sed.pbk1(i, k);
        }
      }
    }
  }
}

}  // namespace quenlo2d
