/*
 * Raises the water level column by column as the waves approach the shore and lets it flood land
 * and structure crests in the column ahead. WAVE_SETUP_COLUMN derives the set-up of column c from
 * the stresses and set-up of columns c − 1 and c, then tries run-up on the listed cells of column
 * c + 1, and smooths only if one of them flooded. OVERTOPPING_COLUMN does the same kind of work
 * for listed mound cells from the wave heights alone. Both rewrite depths in the grid ahead of the
 * march, so columns must be taken in ascending order.
 */
#include "wave/propagation/setup.hpp"

#include <algorithm>
#include <cmath>

namespace quenlo::wave {

namespace {

constexpr float wet_depth = 0.001f;    // m, a row wetter than this takes part in the set-up
constexpr float setup_step = 0.001f;   // m, largest change of the set-up from one column
constexpr float unflooded = -2.0002f;  // depth marking cells that never flood

// The set-up of column c from the cross-shore change of Sxx and the alongshore change of Sxy,
// η(c) = η(c − 1) − Δ with Δ = ΔS/(g·h) (the stresses hold g).
void setup_column(const SetupInputs& in, int c, const MarchGrid& grid, WaveCoreState& core) {
  const int nj = grid.work_nj;
  const Array2<float>& h = grid.work_depth;
  Array2<float>& eta = core.wave_setup;
  const float dmin = grid.max_depth > 1.0f ? 0.5f : 0.05f;
  const float dx = grid.work_dx(c);
  for (int j = 2; j <= nj - 1; ++j) {
    if (h(c, j) <= wet_depth) continue;
    // The divisor is the largest of the local depth, the floor dmin and the previous depth less 5
    // % of dx, which keeps thin water from blowing up the step. With depths 2.0 then 0.2, dmin 0.5
    // and dx 10 it is 1.5.
    float delta = ((core.sxx(c, j) - core.sxx(c - 1, j)) +
                   0.5f * (core.sxy(c, j) - core.sxy(c, j - 1)) * dx / grid.work_dy(j)) /
                  std::fmax(std::fmax(h(c, j), dmin), h(c - 1, j) - 0.05f * dx);
    delta = std::clamp(delta / wave_gravity, -setup_step, setup_step);
    float candidate = eta(c - 1, j) - delta;
    // A breaking cell drops the stress result and adds a fifth of the depth lost since the
    // previous column, so the setup_step limit does not apply: 2.0 to 1.5 m deep with 0.02 before
    // gives 0.12.
    if (core.breaking_index(c, j) == 1)
      candidate = std::fmax(0.0f, eta(c - 1, j) + (h(c - 1, j) - h(c, j)) / 5.0f);
    eta(c, j) = h(c, j) <= 2.0f ? candidate : std::fmin(candidate, 0.01f);
  }
  // The tests run in order and a later one overwrites an earlier one, so a dry cell ahead decides
  // over dry cells at the sides. Heights of 1.0 and 0.8 with a previous set-up of 0.05 then give
  // 0.5 · (0.153 + 0.05) = 0.1015.
  for (int j = 2; j <= nj - 1; ++j) {
    if (h(c, j) <= wet_depth) continue;
    if (h(c, j - 1) <= wet_depth) eta(c, j) = eta(c, j + 1);
    if (h(c, j + 1) <= wet_depth) eta(c, j) = eta(c, j - 1);
    if (h(c + 1, j) <= wet_depth)
      eta(c, j) =
          0.5f * (0.085f * (core.march_height(c - 1, j) + core.march_height(c, j)) + eta(c - 1, j));
  }
  // The three-row means go to a separate array so that they are formed from unsmoothed values; the
  // second loop then blends them half and half with the previous column.
  std::vector<float> w(static_cast<std::size_t>(nj + 1), 0.0f);
  for (int j = 2; j <= nj - 1; ++j)
    if (h(c, j) > wet_depth)
      w[static_cast<std::size_t>(j)] = (eta(c, j - 1) + eta(c, j) + eta(c, j + 1)) / 3.0f;
  for (int j = 2; j <= nj - 1; ++j)
    if (h(c, j) > wet_depth) eta(c, j) = 0.5f * (w[static_cast<std::size_t>(j)] + eta(c - 1, j));
  if (h(c, 1) > wet_depth) eta(c, 1) = eta(c, 2);
  if (h(c, nj) > wet_depth) eta(c, nj) = eta(c, nj - 1);
  (void)in;
}

// Run-up onto the listed cells of column c + 1; returns whether a cell flooded inland.
bool runup_column(const SetupInputs& in, int c, MarchGrid& grid, WaveCoreState& core) {
  // The caller guarantees 1 < c < ni, which the reads of columns c − 1 and c + 1 depend on.
  const int ni = grid.work_ni, nj = grid.work_nj;
  const SpectralGrid& sp = in.spectral;
  Array2<float>& h = grid.work_depth;
  Array2<float>& eta = core.wave_setup;
  const float surge = in.condition.condition_surge;
  const float tp = in.condition.peak_period;
  bool flooded = false;
  const auto& cells = in.runup_by_column[static_cast<std::size_t>(c) + 1];
  for (int j = 1; j <= nj; ++j) {
    // Halves the distance to 0.01 where the next column is under water: 0.05 becomes 0.03.
    if (h(c + 1, j) > 0.05f && eta(c, j) > 0.01f) eta(c, j) = 0.5f * eta(c, j) + 0.005f;
    if (!(h(c, j) > wet_depth && 0.5f * core.march_height(c, j) >= h(c + 1, j)) ||
        in.lists.runup_cells.empty())
      continue;
    for (int q : cells) {
      const RunupCell& cell = in.lists.runup_cells[static_cast<std::size_t>(q)];
      if (cell.row != j) continue;
      const float zq = cell.elevation;
      // A fifth of the rise from the bed of the previous column, with surge and set-up taken out
      // of its depth, to the cell's elevation. Depth 1.5, surge 0.3, set-up 0.1 and elevation 0.9
      // give 2.0 / 5 = 0.4.
      const float a = (h(c - 1, j) - surge - eta(c - 1, j) + zq) / 5.0f;
      const float s = (h(c - 1, j) - h(c, j)) / grid.work_dx(c);
      // A factor of exactly 1 means not yet set for this row. The fallback is 0.99999 rather than
      // 1 so that the row is not evaluated again. A slope of 0.1 gives about 0.353.
      if (h(c + 1, j) <= wet_depth && core.runup_slope_factor(j) == 1.0f)
        core.runup_slope_factor(j) =
            s > 0.0f && s < 0.25f ? 34.0f * std::pow(s, 2.8f) + 0.299f : 0.99999f;
      const float eta_r = eta(c - 1, j) + a;
      const float hp = core.march_height(c - 1, j);
      const float ratio = hp > 0.0f ? core.march_height(c, j) / hp : 0.0f;
      if (h(c - 1, j) >= 0.01f && hp > 0.0f && ratio >= 1.05f) {
        // Dividing by ratio leaves 1.1 times the previous column's height: 1.5 behind 1.0 becomes
        // 1.1.
        core.march_height(c, j) = 1.1f * core.march_height(c, j) / ratio;
        eta(c, j) = 1.1f * eta_r / ratio;
        // Energy goes with the square of height, so the row sum and its bins share the factor 1 /
        // ratio² and stay consistent with each other.
        const float scale = 1.0f / (ratio * ratio);
        core.row_energy_sum(j) *= scale;
        for (int f = 1; f <= sp.wave_nf_work; ++f)
          for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
            core.column_spectrum(m, f, j) *= scale;
      } else {
        eta(c, j) = eta_r;
      }
      if (h(c, j) >= 2.0f * h(c - 1, j)) eta(c, j) = eta(c - 1, j) - a;
      float level = 2.3f * core.runup_mean_height(j);
      // The factor grows from 1 at 3 s towards 2.5 for long periods; at 4 s it is about 2.14.
      if (tp > 3.0f) level *= 1.0f + 1.5f * std::tanh(tp - 3.0f);
      const float limit = std::fmax(core.runup_b(j), std::fmin(level, 1.5f * core.runup_c(j))) *
                          core.runup_slope_factor(j);
      // Above the limit the set-up is pulled halfway back to the previous column and the cell
      // stays unflooded.
      if (eta(c, j) > limit) {
        eta(c, j) = 0.5f * (eta(c, j) + eta(c - 1, j));
        continue;
      }
      const float reach = 2.0f * eta(c, j) + surge - zq;
      if (!(reach > 0.001f)) continue;
      grid.cell_flag(c + 1, j) = 1;
      // The old depth is kept because h(c + 1, j) is overwritten before the inland loop compares
      // against it.
      const float h0 = h(c + 1, j);
      float d = 0.0f;
      // If the set-up itself tops the cell, the cell floods: surge 0.3, set-up 0.5 and elevation
      // 0.6 give d = 0.2. If only twice the set-up reaches it, the cell gets a shallow depth
      // without counting as flooded.
      if (eta(c, j) > zq - surge) {
        d = std::fmax(0.01f, surge + eta(c, j) - zq);
        h(c + 1, j) = d;
        flooded = true;
        for (int k = 1; k <= 30 && c + 1 + k <= ni; ++k) {
          const int cc = c + 1 + k;
          // The water spreads only over cells with exactly the old depth of the first one, and
          // ends at the first that differs or if that depth is the unflooded mark.
          if (h0 == unflooded || h(cc, j) != h0) break;
          grid.cell_flag(cc, j) = 1;
          h(cc, j) = d;
          grid.node_depth(cc, j) = d;
          grid.node_depth(cc, j + 1) = d;
          if (k == 1) eta(c, j) *= 0.5f;
        }
      } else {
        d = std::fmax(0.01f, 0.5f * (h(c, j) + reach));
        h(c + 1, j) = d;
      }
      const float below = j > 1 ? h(c, j - 1) : h(c, j);
      const float above = j < nj ? h(c, j + 1) : h(c, j);
      grid.node_depth(c + 1, j) = (below + h(c, j) + d) / 3.0f;
      grid.node_depth(c + 1, j + 1) = (h(c, j) + above + d) / 3.0f;
    }
  }
  return flooded;
}

// After a flooding the set-up of column c is smoothed and the next column's depths are evened.
void runup_smoothing(int c, MarchGrid& grid, WaveCoreState& core) {
  const int nj = grid.work_nj;
  Array2<float>& h = grid.work_depth;
  Array2<float>& eta = core.wave_setup;
  auto wet = [&](int cc, int j) { return h(cc, j) > wet_depth; };
  std::vector<float> w(static_cast<std::size_t>(nj + 2), 0.0f), v(w);
  auto W = [&](int j) -> float& { return w[static_cast<std::size_t>(j)]; };
  auto V = [&](int j) -> float& { return v[static_cast<std::size_t>(j)]; };
  for (int j = 2; j <= nj - 1; ++j) {
    W(j) = (eta(c, j - 1) + eta(c, j) + eta(c, j + 1)) / 3.0f;
    // A wet row beside a dry one is averaged with one side only, so the dry row does not enter its
    // mean.
    if (wet(c, j) && !(wet(c, j - 1) && wet(c, j + 1))) {
      if (wet(c, j + 1) && !wet(c, j - 1))
        W(j) = 0.5f * (eta(c, j) + eta(c, j + 1));
      else
        W(j) = 0.5f * (eta(c, j) + eta(c, j - 1));
    }
    if (grid.cell_flag(c + 1, j) > 3 && grid.cell_flag(c + 1, j + 1) > 0 &&
        grid.cell_flag(c + 1, j - 1) >= 1)
      grid.cell_flag(c + 1, j) = 1;
  }
  W(1) = W(2);
  W(nj) = W(nj - 1);
  for (int j = 1; j <= nj; ++j) {
    if (wet(c, j))
      eta(c, j) = W(j);
    else if (j == 1)
      eta(c, 1) = 0.5f * (W(1) + W(2));
    else if (j == nj)
      eta(c, nj) = 0.5f * (W(nj - 1) + W(nj));
    else
      eta(c, j) = (W(j - 1) + W(j) + W(j + 1)) / 3.0f;
  }
  const int n = c + 1;
  for (int j = 2; j <= nj - 1; ++j) {
    // A neighbour under 1 mm counts as zero, so the negative depth of land does not pull the mean
    // down.
    V(j) = 0.5f * (h(n, j - 1) + h(n, j + 1));
    if (h(n, j + 1) < 0.001f) V(j) = 0.5f * h(n, j - 1);
    if (h(n, j - 1) < 0.001f) V(j) = 0.5f * h(n, j + 1);
  }
  V(1) = V(2);
  V(nj) = V(nj - 1);
  for (int j = 1; j <= nj; ++j) {
    bool neighbour_wet = false;
    if (j == 1)
      neighbour_wet = wet(n, 2);
    else if (j == nj)
      neighbour_wet = wet(n, nj - 1);
    else
      neighbour_wet = wet(n, j - 1) || wet(n, j + 1);
    // Depths are only ever raised here. A row at −0.5 between 0.4 and 0.2 becomes 0.3.
    if (neighbour_wet && V(j) > h(n, j)) {
      h(n, j) = V(j);
      grid.node_depth(n, j) = 0.5f * (V(j) + h(c, j));
      grid.node_depth(n, j + 1) = 0.5f * (V(j) + h(c, j));
    }
  }
}

}  // namespace

void WAVE_SETUP_COLUMN(const SetupInputs& in, int c, MarchGrid& grid, WaveCoreState& core) {
  const int ni = grid.work_ni, nj = grid.work_nj;
  if (c > 1 && c < ni) {
    setup_column(in, c, grid, core);
    if (runup_column(in, c, grid, core)) runup_smoothing(c, grid, core);
  }
  // Column 1 has no predecessor to compute from, so it is filled from column 2 at the end of the
  // march.
  if (c == ni) {
    for (int j = 1; j <= nj; ++j) {
      if (grid.work_depth(ni, j) > 1.0f) core.wave_setup(ni, j) = core.wave_setup(ni - 1, j);
      if (grid.work_depth(1, j) > 0.0001f) core.wave_setup(1, j) = core.wave_setup(2, j);
    }
  }
}

void OVERTOPPING_COLUMN(const SetupInputs& in, int c, MarchGrid& grid, WaveCoreState& core) {
  if (c + 1 > grid.work_ni) return;
  const int ni = grid.work_ni;
  Array2<float>& h = grid.work_depth;
  for (int q : in.mound_by_column[static_cast<std::size_t>(c) + 1]) {
    const MoundCell& cell = in.lists.mound_cells[static_cast<std::size_t>(q)];
    const int r = cell.row;
    const float height = core.march_height(c, r);
    const int next = std::min(c + 2, ni);
    // The comparison is exact: a cell at any other depth, however close, takes the other branch.
    if (h(c + 1, r) == 0.01f) {
      const float e = core.wave_setup(c, r) + cell.mound_submergence;
      if (cell.type == 4 || cell.type == 5) {
        float d = (cell.type == 4 ? 0.89f : 0.73f) * height + e;
        // With height 1 and type 4, e = −0.3 gives 0.59 directly. At e = −1.2 the sum is negative,
        // x is 1.188 and the depth becomes 0.2 / 1.188 = 0.168.
        if (d < 0.01f) {
          const float x = std::fabs(e) / (height + 0.01f);
          d = x > 0.5f ? (height / (cell.type == 4 ? 5.0f : 20.0f)) / x : 0.01f;
        }
        h(c + 1, r) = d;
      }
    } else {
      const float half = 0.5f * height;
      // The added water shrinks as the cell gets deeper: height 1 over a depth of 2 gives f = 0.25
      // and adds 0.125.
      const float f = half < h(c + 1, r) ? half / h(c + 1, r) : 1.0f;
      h(c + 1, r) += half * f;
      if (h(c + 1, r) >= h(next, r) && cell.mound_level_drop == 0) h(next, r) = h(c + 1, r);
    }
    const float mean = 0.5f * (h(c + 1, r) + h(next, r));
    grid.node_depth(c + 1, r) = mean;
    grid.node_depth(c + 1, r + 1) = mean;
    // The far nodes are only raised, so a greater depth already there survives.
    grid.node_depth(c + 2, r) = std::fmax(grid.node_depth(c + 2, r), mean);
    grid.node_depth(c + 2, r + 1) = std::fmax(grid.node_depth(c + 2, r + 1), mean);
    if (cell.type == 4 || cell.type == 5)
      for (int k = 2; k <= 31 && c + k <= ni; ++k) {
        // Behind the crest the water covers up to 30 columns and stops at the first cell not at
        // exactly 0.01.
        if (h(c + k, r) != 0.01f) break;
        h(c + k, r) = std::fmin(h(c + 1, r), (cell.type == 4 ? 0.38f : 0.27f) * height);
      }
  }
}

}  // namespace quenlo::wave
