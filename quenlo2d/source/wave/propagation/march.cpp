// The steady march of one wave condition across the grid, column by column from the seaward
// boundary, with the per-column derived fields and the backward-reflection march.

#include "wave/propagation/march.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "common/log.hpp"
#include "wave/physics/breaking.hpp"
#include "wave/physics/column.hpp"
#include "wave/propagation/radiation_stress.hpp"
#include "wave/propagation/setup.hpp"

namespace quenlo::wave {

namespace {

constexpr float pi = wave_pi;
// Floor for row energy. It keeps the square roots and divisions below from meeting an exact zero,
// and it marks a row as carrying no reflected energy in the backward march.
constexpr float no_energy = 1e-15f;

using CellLists = std::vector<std::vector<int>>;

// Sorts cells into one list per column so that the march finds a column's cells without scanning
// them all. The lists hold zero-based positions in `cells`, in input order and with duplicates
// kept, so callers can go back to the full record. Cells with a column outside 1..ni or a row
// below 1 are dropped.
template <class Cell>
CellLists by_column(const std::vector<Cell>& cells, int ni) {
  // Sized ni + 2 so that columns index it directly from 1; slots 0 and ni + 1 stay empty.
  CellLists lists(static_cast<std::size_t>(ni + 2));
  for (std::size_t q = 0; q < cells.size(); ++q) {
    const int c = cells[q].column;
    if (c >= 1 && c <= ni && cells[q].row >= 1)
      lists[static_cast<std::size_t>(c)].push_back(static_cast<int>(q));
  }
  return lists;
}

// Working state shared by the helpers of one call. It holds references, so the objects passed to
// PROPAGATE_WAVES must outlive it, and the helpers talk to each other through `core`: a column's
// spectrum and row sums are overwritten by the next column.
struct March {
  const SpectralGrid& sp;
  const MarchCondition& cond;
  const MarchLists& lists;
  MarchGrid& grid;
  WaveCoreState& core;
  ReflectionMaps reflection;
  CellLists structures, runups, mounds, outputs, nests;
  // F in H = F·√(row energy). PROPAGATE_WAVES replaces it with the condition's inflation factor;
  // energy therefore converts back as (H/F)².
  float height_factor = 4.0f;
  // Period of the highest frequency bin, set by PROPAGATE_WAVES; it is the initial value of the
  // period fields and enters the short-fetch period estimate.
  float t0 = 1.0f;
  int u0 = 1;  // bin of normal incidence

  int clamp_bin(int m) const { return std::clamp(m, sp.first_dir_bin, sp.wave_nd_work); }
  float energy(int m, int f, int j) const { return core.column_spectrum(m, f, j); }
  // Scales the spectrum of a row but leaves row_energy_sum as it is; a caller that needs the two
  // in step must change the sum itself.
  void scale_row(int j, float factor) {
    for (int f = 1; f <= sp.wave_nf_work; ++f)
      for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
        core.column_spectrum(m, f, j) *= factor;
  }
  // Unlike scale_row, this carries the row sum along with the spectrum, so spectrum and sum of the
  // target row agree afterwards.
  void copy_row(int to, int from) {
    for (int f = 1; f <= sp.wave_nf_work; ++f)
      for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
        core.column_spectrum(m, f, to) = core.column_spectrum(m, f, from);
    core.row_energy_sum(to) = core.row_energy_sum(from);
  }
  // Mean direction of the energy summed over the frequencies of each bin, rad.
  float mean_direction(int j, int f_first, int f_last) const {
    float s = 0.0f, c = 0.0f;
    for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
      float e = 0.0f;
      for (int f = f_first; f <= f_last; ++f) e += energy(m, f, j);
      s += e * sp.dir_sin(m);
      c += e * sp.dir_cos(m);
    }
    // The result lies in -pi..pi. A row without energy gives atan2(0, 0), which is 0, the
    // direction of normal incidence.
    return std::atan2(s, c);
  }
};

// Limits how fast energy may grow from row to row and from column to column, right after the
// solve. Each cap changes the row sum and the spectrum by the same ratio so that they stay
// consistent. `n` is the number of columns the last step covered.
void growth_limits(March& mc, ColumnContext& ctx, int i, int n) {
  WaveCoreState& core = mc.core;
  const MarchGrid& grid = mc.grid;
  const int nj = grid.work_nj;
  const float wind = column_wind_speed(ctx, i);
  const float f = mc.height_factor;
  Array<float>& s = core.row_energy_sum;
  if (mc.cond.wave_spc_on && i >= 2 && wind >= 3.0f) {
    // Energy ratio allowed between neighbouring rows, from 1.02 for wind along x to 1.04 for wind
    // across it.
    const float a = 1.02f + 0.02f * std::fabs(std::sin(mc.cond.wind_direction));
    // Rows whose peak travels toward higher j are held to `a` times the row before them. The sweep
    // ascends so that a row just limited is the reference for the next one. The row also takes its
    // neighbour's spectral shape, not just its level.
    for (int j = 1; j <= nj - 1; ++j)
      if (std::sin(core.row_peak_direction(j + 1)) > 0.0f && grid.work_depth(i, j + 1) >= 5.0f &&
          grid.work_depth(i, j) >= 1.0f && s(j + 1) >= 0.001f && s(j) >= 0.01f &&
          s(j + 1) / s(j) > a) {
        mc.copy_row(j + 1, j);
        mc.scale_row(j + 1, a);
        s(j + 1) = a * s(j);
      }
    // The mirror image for peaks travelling toward lower j; it descends for the same reason, so
    // the upwave row is settled first.
    for (int j = nj - 1; j >= 1; --j)
      if (std::sin(core.row_peak_direction(j)) < 0.0f && grid.work_depth(i, j) >= 5.0f &&
          grid.work_depth(i, j + 1) >= 1.0f && s(j) >= 0.001f && s(j + 1) >= 0.01f &&
          s(j) / s(j + 1) > a) {
        mc.copy_row(j, j + 1);
        mc.scale_row(j, a);
        s(j) = a * s(j + 1);
      }
  }
  // The column limits below compare with column i - 1. After a longer step that column has not
  // been processed yet and its march_height is not filled, so they apply to single steps.
  if (n != 1) return;
  for (int j = 1; j <= nj; ++j) {
    if (grid.work_depth(i, j) < 0.01f) continue;
    if (wind < 0.1f) {
      if (i == 1) continue;
      const float h = f * std::sqrt(s(j)), hp = core.march_height(i - 1, j);
      // Without wind, a height at least 1.15 times the previous column's is cut to √1.32, about
      // 1.149 times it. With hp = 1 and h = 1.5, r is 1.5, the spectrum is scaled by 1.32/2.25 =
      // 0.587 and the height becomes 1.149.
      if (h >= 0.5f && hp >= 0.5f && h / hp >= 1.15f) {
        const float r = h / hp;
        s(j) = 1.32f * (hp / f) * (hp / f);
        mc.scale_row(j, 1.32f / (r * r));
      }
    } else if (i == 1) {
      // The first column has no predecessor, so row_hs serves as the reference. From 1.2 times
      // that height upward the row is brought back to exactly row_hs.
      const float r = f * std::sqrt(std::fmax(s(j), no_energy)) / core.row_hs(j);
      if (r >= 1.2f) {
        s(j) = (core.row_hs(j) / f) * (core.row_hs(j) / f);
        mc.scale_row(j, 1.0f / (r * r));
      }
    } else if (s(j) >= 1e-5f) {
      const float h = f * std::sqrt(s(j));
      float hp = core.march_height(i - 1, j);
      // Growth of less than about 18 percent passes untouched.
      if (hp / h > 0.85f) continue;
      // Coming from a wet cell, the reference is floored at 0.012 so that a nearly calm
      // predecessor does not blow up the ratio, and cells shallower than 0.5 are left alone.
      // Behind a dry cell there is no usable height, so 1.0 stands in.
      if (grid.work_depth(i - 1, j) >= 0.01f) {
        hp = std::fmax(hp, 0.012f);
        if (grid.work_depth(i, j) < 0.5f) continue;
      } else {
        hp = 1.0f;
      }
      const float r = h / hp;
      // With wind the cap is looser: from 1.5 times the reference the height is cut to √2 times
      // it. For hp = 1 and h = 1.5 the spectrum is scaled by 2/2.25 = 0.889, giving 1.414.
      if (r >= 1.5f) {
        s(j) = 2.0f * (hp / f) * (hp / f);
        mc.scale_row(j, 2.0f / (r * r));
      }
    }
  }
}

// Replaces spectra in rows next to blocked cells, and in row 1, by those of a neighbouring row. It
// must follow growth_limits and precede process_column, which derives the column's outputs from
// these spectra.
void edge_rows(March& mc, int i) {
  WaveCoreState& core = mc.core;
  const int nj = mc.grid.work_nj;
  if (mc.cond.block_found && nj > 8)
    for (int j = 5; j <= nj - 4; ++j) {
      if (mc.grid.cell_flag(i, j) != 2) continue;
      // A class 2 cell takes its spectrum from the side away from its class 0 neighbour. If both
      // neighbours are class 0, both copies run and the one from j + 1 stands.
      if (mc.grid.cell_flag(i, j + 1) == 0) mc.copy_row(j, j - 1);
      if (mc.grid.cell_flag(i, j - 1) == 0) mc.copy_row(j, j + 1);
    }
  // Sums of the wavenumbers over all bins are a cheap test of whether rows 1 and 2 differ. Doubles
  // keep rounding over many bins from disturbing the 5 percent comparison.
  double k1 = 0.0, k2 = 0.0;
  for (int f = 1; f <= mc.sp.wave_nf_work; ++f)
    for (int m = mc.sp.first_dir_bin; m <= mc.sp.wave_nd_work; ++m) {
      k1 += static_cast<double>(core.wavenumber_col(m, f, 1));
      k2 += static_cast<double>(core.wavenumber_col(m, f, 2));
    }
  // Row 1 takes both wavenumbers and spectrum from row 2, since energy solved with one set of
  // wavenumbers would not fit the other. The zero test guards the division.
  if (k2 != 0.0 && std::fabs(k1 / k2 - 1.0) > 0.05) {
    for (int f = 1; f <= mc.sp.wave_nf_work; ++f)
      for (int m = mc.sp.first_dir_bin; m <= mc.sp.wave_nd_work; ++m)
        core.wavenumber_col(m, f, 1) = core.wavenumber_col(m, f, 2);
    mc.copy_row(1, 2);
  }
}

// Reduces the energy of each row holding a structure by a divisor d = 1/Kt², Kt being the
// transmitted share of the height. Two cells listed at the same place act one after the other.
void structures(March& mc, int c, int orientation_odd) {
  WaveCoreState& core = mc.core;
  const MarchGrid& grid = mc.grid;
  const float dtheta = mc.sp.wave_dtheta;
  for (int q : mc.structures[static_cast<std::size_t>(c)]) {
    const StructureCell& s = mc.lists.breakwater_cells[static_cast<std::size_t>(q)];
    const int j = s.row;
    const float h = grid.work_depth(c, j);
    const float width = orientation_odd ? grid.work_dy(j) : grid.work_dx(c);
    float d = 1.0f;
    if (s.type < 6) {
      // Bin m stands at -pi/2 + m·dtheta, and adding 1.5 before truncation rounds to the nearest
      // bin. With 5 degree bins a direction of 0 gives 85/5 + 1.5 = 18.5, hence bin 18. The mean
      // direction is the one held before process_column recomputes it for this column.
      const int u = mc.clamp_bin(
          static_cast<int>((pi / 2.0f + core.row_mean_direction(j) - dtheta) / dtheta + 1.5f));
      const float k = std::fabs(core.wavenumber_col(u, mc.sp.peak_freq_index, j));
      // Transmission is 1/(1 + t²) in energy. With k·width = 1, kh = 1 and h equal to s.value, t =
      // sinh 1 = 1.175 and d = 2.38, so the height falls to 0.65 of its value. The caps of 10 keep
      // sinh and cosh from overflowing in deep water.
      const float t = k * width * std::sinh(std::fmin(k * h, 10.0f)) /
                      std::cosh(std::fmin(k * std::fabs(h - s.value), 10.0f));
      d = 1.0f + t * t;
    } else {
      // The height arriving at the structure is the previous column's final one, or the boundary
      // height in column 1.
      const float hu = c > 1 ? core.march_height(c - 1, j) : mc.cond.input_hs;
      // With hu = 1, width = 10 and no positive prior_depth, kt = 0.64·0.1^0.31 = 0.31 and d is
      // about 10. The 0.01 keeps the second term finite when hu is 0, and the clamp keeps d finite
      // and above 1.
      float kt = 0.64f * std::pow(hu / width, 0.31f) +
                 0.4f * std::fmax(s.prior_depth, 0.0f) / (hu + 0.01f);
      kt = std::clamp(kt, 0.01f, 0.99f);
      d = 1.0f / (kt * kt);
      const float r = mc.height_factor * std::sqrt(core.row_energy_sum(j)) / (hu + 0.01f);
      // Where the solved height is already near or above the incoming one, d is replaced so that
      // the result depends on hu alone: about 0.89 of hu for type 6, about 0.82 for type 7.
      if (s.type == 6 && r > 0.9f) d = 1.25f * r * r;
      if (s.type == 7 && r > 1.01f) d = 1.5f * r * r;
    }
    core.row_energy_sum(j) /= d;
    mc.scale_row(j, 1.0f / d);
  }
}

// Saves the spectra of this column's output and nesting points. It must run while the column is
// current, because the next one overwrites column_spectrum.
void store_points(March& mc, int c) {
  WaveCoreState& core = mc.core;
  // The march carries a calm swell's energy inflated by 16/F²; a stored spectrum is the sea's
  // own, so that its 4·√m0 is the height the point shows.
  const float deflation = mc.height_factor * mc.height_factor / 16.0f;
  // Dividing by the bin's frequency and direction widths turns bin energy into a density. Points
  // are numbered from 1 here.
  auto store = [&](int point, int j) {
    for (int f = 1; f <= mc.sp.wave_nf_work; ++f)
      for (int m = mc.sp.first_dir_bin; m <= mc.sp.wave_nd_work; ++m)
        core.output_spectra(m, f, point) =
            deflation * mc.energy(m, f, j) / (mc.sp.freq_width(f) * mc.sp.wave_dtheta);
  };
  for (int q : mc.outputs[static_cast<std::size_t>(c)])
    store(q + 1, mc.lists.output_points[static_cast<std::size_t>(q)].row);
  // Nesting points follow the output points in the same array: with 3 output points, the first
  // nesting point goes to slot 4.
  const int offset = static_cast<int>(mc.lists.output_points.size());
  for (int q : mc.nests[static_cast<std::size_t>(c)])
    store(offset + q + 1, mc.lists.nest_points[static_cast<std::size_t>(q)].row);
}

// Splits a row's energy by frequency into swell and sea and stores height, period and direction of
// each. It reads row_frequency_energy, so process_column must have filled every frequency of the
// row first.
void swell_and_sea(March& mc, int c, int j, float fp, int kstar) {
  const SpectralGrid& sp = mc.sp;
  WaveCoreState& core = mc.core;
  const int nf = sp.wave_nf_work;
  // Last bin counted as swell; 0 means no swell and nf means no sea.
  int split = 0;
  // A swell-dominated row splits at its peak, taking one more bin if that bin lies at or below
  // 0.11. Otherwise the split is the first bin above 0.09, which itself still counts as swell
  // unless it is bin 1.
  if (fp <= 0.09f) {
    split = kstar;
    if (kstar + 1 < nf && sp.work_frequencies(kstar + 1) <= 0.11f) split = kstar + 1;
  } else {
    split = nf;
    for (int f = 1; f <= nf; ++f)
      if (sp.work_frequencies(f) > 0.09f) {
        split = f == 1 ? 0 : f;
        break;
      }
  }
  auto part = [&](int f_first, int f_last, float empty_period, float& h, float& t, float& dir) {
    float m0 = 0.0f, m1 = 0.0f;
    for (int f = f_first; f <= f_last; ++f) {
      m0 += core.row_frequency_energy(j, f);
      m1 += sp.work_frequencies(f) * core.row_frequency_energy(j, f);
    }
    h = mc.height_factor * std::sqrt(m0);
    // Energy-weighted mean period m0/m1. An empty or nearly empty range takes `empty_period`
    // instead, which also avoids 0/0.
    t = m0 > 0.0001f ? m0 / m1 : empty_period;
    dir = mc.mean_direction(j, f_first, f_last) * (180.0f / pi);
  };
  float hs, ts, ds, he, te, de;
  part(1, split, 10.0f, hs, ts, ds);
  part(split + 1, nf, 1.0f, he, te, de);
  // The first pass overwrites; a second view pass adds its waves to what the first one stored,
  // combining energies rather than heights.
  auto merge = [&](float hn, float tn, float dn, float& h, float& t, float& d) {
    if (mc.cond.view_pass < 2) {
      h = hn;
      t = tn;
      d = dn;
      return;
    }
    // The stored direction is turned by half a circle, which puts the result in the frame of the
    // new pass.
    const float ho = h, to = t, dold = d * (pi / 180.0f) + pi, dnew = dn * (pi / 180.0f);
    // Stored 4 at period 10 and new 3 at period 5 give √(16 + 9) = 5 and (160 + 45)/25.01 = 8.2.
    // The 0.01 keeps the period finite when both heights are 0.
    h = std::sqrt(hn * hn + ho * ho);
    t = (to * ho * ho + tn * hn * hn) / (hn * hn + 0.01f + ho * ho);
    d = std::atan2(hn * hn * std::sin(dnew) + ho * ho * std::sin(dold),
                   hn * hn * std::cos(dnew) + ho * ho * std::cos(dold)) *
        (180.0f / pi);
  };
  merge(hs, ts, ds, core.swell_height(c, j), core.swell_period(c, j), core.swell_direction(c, j));
  merge(he, te, de, core.sea_height(c, j), core.sea_period(c, j), core.sea_direction(c, j));
}

// Derives dissipation from the height in excess of a local limit, for rows where there is such an
// excess. Other rows keep the value they already had. It needs the column's final heights, periods
// and mean directions.
void BREAK_DISSIPATION_COLUMN(March& mc, int c) {
  WaveCoreState& core = mc.core;
  const MarchGrid& grid = mc.grid;
  const int nj = grid.work_nj;
  const float dtheta = mc.sp.wave_dtheta;
  // Only the values set here carry g; the breaking forms' own values already do.
  std::vector<char> set(static_cast<std::size_t>(nj + 1), 0);
  for (int j = 2; j <= nj - 1; ++j) {
    const float h = grid.work_depth(c, j);
    if (!(h > 0.01f)) continue;
    const float theta = core.row_mean_direction(j);
    const int u = mc.clamp_bin(static_cast<int>((pi / 2.0f - dtheta + theta) / dtheta + 1.5f));
    const float k = std::fabs(core.wavenumber_col(u, mc.sp.peak_freq_index, j));
    // The limit is the smaller of 0.64·h and a steepness limit of a tenth of the wavelength times
    // tanh(kh). For h = 5 and k = 0.1 these are 3.2 and 2.90, so 2.90 holds.
    float hmax = 0.64f * h;
    if (k != 0.0f) hmax = std::fmin(hmax, 0.2f * pi / k * std::tanh(k * h));
    const float height = core.march_height(c, j);
    if (height > hmax) {
      const float x = 2.0f * k * h;
      // Group velocity from linear theory, (ω/2k)(1 + 2kh/sinh 2kh), with ω = 2·pi/period; the cap
      // on sinh's argument prevents overflow.
      const float cg =
          (pi / core.wave_period(c, j)) / k * (1.0f + x / std::sinh(std::fmin(x, 10.0f)));
      // Distance travelled across the cell: the larger side lengthened for oblique waves, by at
      // most √2 at 45 degrees.
      const float length = std::fmax(grid.work_dx(c), grid.work_dy(j)) /
                           std::fmax(std::cos(theta), std::fabs(std::sin(theta)));
      const float f = mc.height_factor;
      // Negative, since height exceeds hmax here: it is an energy loss per unit length. Dividing
      // by F² turns squared heights into energy.
      core.breaking_dissipation(c, j) = cg * (hmax * hmax - height * height) / (f * f * length);
      set[static_cast<std::size_t>(j)] = 1;
    }
  }
  // The edge rows take their neighbours' values together with their flags, before g is applied. An
  // edge row thus gets the factor exactly when the value it copied still lacks it.
  core.breaking_dissipation(c, 1) = core.breaking_dissipation(c, 2);
  core.breaking_dissipation(c, nj) = core.breaking_dissipation(c, nj - 1);
  set[1] = set[2];
  set[static_cast<std::size_t>(nj)] = set[static_cast<std::size_t>(nj - 1)];
  for (int j = 1; j <= nj; ++j)
    if (set[static_cast<std::size_t>(j)]) core.breaking_dissipation(c, j) *= wave_gravity;
}

// Sums energy times group velocity over all bins, resolved into x and y, to give the column's
// energy flux.
void ENERGY_FLUX_COLUMN(March& mc, int c) {
  WaveCoreState& core = mc.core;
  const MarchGrid& grid = mc.grid;
  const int nj = grid.work_nj;
  const int threads = static_cast<int>(core.work.size());
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1 && nj >= 64)
  for (int j = 2; j <= nj - 1; ++j) {
    const float h = grid.work_depth(c, j);
    float fx = 0.0f, fy = 0.0f;
    // Built inside the loop from the row's own depth, so no state is shared between threads.
    ShoalingFactors shoaling(h);
    if (h >= 0.001f)
      for (int m = mc.sp.first_dir_bin; m <= mc.sp.wave_nd_work; ++m)
        for (int f = 1; f <= mc.sp.wave_nf_work; ++f) {
          const float k = core.wavenumber_col(m, f, j);
          // Bins without a usable wavenumber are skipped; dividing by them would give an infinite
          // group velocity.
          if (!(k > 1e-10f)) continue;
          const float cg = pi * mc.sp.work_frequencies(f) * (1.0f + shoaling(f, k)) / k;
          const float e = wave_gravity * mc.energy(m, f, j) * cg;
          fx += e * mc.sp.dir_cos(m);
          fy += e * mc.sp.dir_sin(m);
        }
    // A second view pass adds to the flux of the first. Rows 1 and nj are copied from their
    // neighbours after the loop, so they receive the accumulated value too.
    if (mc.cond.view_pass >= 2) {
      core.energy_flux_x(c, j) += fx;
      core.energy_flux_y(c, j) += fy;
    } else {
      core.energy_flux_x(c, j) = fx;
      core.energy_flux_y(c, j) = fy;
    }
  }
  for (Array2<float>* a : {&core.energy_flux_x, &core.energy_flux_y}) {
    (*a)(c, 1) = (*a)(c, 2);
    (*a)(c, nj) = (*a)(c, nj - 1);
  }
}

// Reduces and smooths row_hs for shallow water. The first loop works on the copy W while reading
// the untouched r, so the result does not depend on the order of the rows; the second writes a
// three-point mean back.
void reference_heights(March& mc, int c) {
  WaveCoreState& core = mc.core;
  const MarchGrid& grid = mc.grid;
  const int nj = grid.work_nj;
  Array<float>& r = core.row_hs;
  std::vector<float> w(static_cast<std::size_t>(nj + 1));
  auto W = [&](int j) -> float& { return w[static_cast<std::size_t>(j)]; };
  for (int j = 1; j <= nj; ++j) W(j) = r(j);
  for (int j = 1; j <= nj; ++j) {
    const float h = grid.work_depth(c, j);
    if (h > 2.5f) continue;
    // Divisor that falls from about 2 at zero depth to 1 at a depth of 2.5, where it joins the
    // unreduced heights without a jump. At h = 0.5 it is 5/3, leaving 0.6 of the height.
    const float phi = 5.0f / (std::fmax(h, 0.01f) + 2.5f);
    if (j == 1) {
      W(j) = r(2) / phi;
      continue;
    }
    if (j == nj) {
      W(j) = r(nj - 1) / phi;
      continue;
    }
    const float hm = grid.work_depth(c, j - 1), hp = grid.work_depth(c, j + 1);
    // The tests go from the strictest down, so their order matters: very shallow on both sides
    // gives 0, shallow on both sides a mean of three, shallow on one side a mean with that
    // neighbour. A cell between two deeper neighbours keeps its value.
    if (hm < 0.5f && hp < 0.5f)
      W(j) = 0.0f;
    else if (hm < 2.5f && hp < 2.5f)
      W(j) = (r(j - 1) + r(j) + r(j + 1)) / (3.0f * phi);
    else if (hp < 2.5f)
      W(j) = (r(j) + r(j + 1)) / (2.0f * phi);
    else if (hm < 2.5f)
      W(j) = (r(j) + r(j - 1)) / (2.0f * phi);
  }
  for (int j = 2; j <= nj - 1; ++j) r(j) = (W(j - 1) + W(j) + W(j + 1)) / 3.0f;
  r(1) = 0.5f * (W(1) + W(2));
  r(nj) = 0.5f * (W(nj) + W(nj - 1));
}

// Heights, periods, directions and every per-column output of column c.
void process_column(March& mc, ColumnContext& ctx, const SetupInputs& setup, int c,
                    int orientation_odd) {
  WaveCoreState& core = mc.core;
  MarchGrid& grid = mc.grid;
  const SpectralGrid& sp = mc.sp;
  const MarchCondition& cond = mc.cond;
  const int ni = grid.work_ni, nj = grid.work_nj, nf = sp.wave_nf_work;
  const float f = mc.height_factor;
  const bool diagnostic = c % 10 == 0;
  // Structures come first so that the stored spectra and all heights below include the
  // transmission loss.
  structures(mc, c, orientation_odd);
  store_points(mc, c);
  const std::string column_line = fmt::format(" Column {}", c);
  if (diagnostic)
    log::message(column_line);
  else
    log::console(column_line);
  // Rows are independent here; the threads of the frequencies take them in turn.
  const int threads = static_cast<int>(core.work.size());
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1 && nj >= 64)
  for (int j = 1; j <= nj; ++j) {
    const float h = grid.work_depth(c, j);
    // A dry row is skipped and its march_height stays as it was, which is 0 after the reset in
    // PROPAGATE_WAVES.
    if (h < 0.01f) continue;
    float height = f * std::sqrt(std::fmax(core.row_energy_sum(j), no_energy));
    // The boundary column is not depth-limited here, so the imposed condition enters as given.
    if (c > 1) {
      const float k = std::fabs(core.wavenumber_col(mc.u0, sp.peak_freq_index, j));
      const float hb = BREAKER_HEIGHT(h, 0.0f, k);
      // Breaking is tested on height/√2 with 1 percent of slack. For height = 2 and hb = 1 the
      // ratio is 0.707, the spectrum is halved and the height becomes 1.414, which is √2·hb.
      if (height / std::sqrt(2.0f) >= 1.01f * hb) {
        const float ratio = hb / (height / std::sqrt(2.0f));
        mc.scale_row(j, ratio * ratio);
        height = std::sqrt(2.0f) * hb;
        core.breaking_index(c, j) = 1;
      }
    }
    // Also marks unbroken cells close to land. The search covers three columns ahead and three
    // rows to either side, and ignores dry cells of class -1. select_step reads the mark to switch
    // to single columns.
    if (core.breaking_index(c, j) != 1) {
      bool found = false;
      for (int cc = c; cc <= std::min(c + 3, ni) && !found; ++cc)
        for (int jj = std::max(j - 3, 1); jj <= std::min(j + 3, nj) && !found; ++jj) {
          if (!(grid.work_depth(cc, jj) < 0.01f) || grid.cell_flag(cc, jj) == -1) continue;
          const int di = cc - c, dj = jj - j;
          const float ex = static_cast<float>(di) * grid.work_dx(c);
          const float ey = static_cast<float>(dj) * grid.work_dy(j);
          // A directly or diagonally adjacent dry cell counts at any cell size. A farther one
          // counts within √10, about 3.2 wave heights: 10 units away it needs a height of at least
          // about 3.2.
          if (di * di + dj * dj < 3 || std::floor(ex * ex + ey * ey) <= 10.0f * height * height)
            found = true;
        }
      if (found) core.breaking_index(c, j) = 1;
    }
    core.march_height(c, j) = height;
    if (cond.view_pass == 1) core.second_height(c, j) = height;
    core.row_height(j) = height;
  }
  // Kept outside the parallel loops, so the total needs no locking and does not vary with the
  // number of threads.
  float sum = 0.0f;
  int count = 0;
  for (int j = 1; j <= nj; ++j) {
    const float height = core.march_height(c, j);
    if (grid.work_depth(c, j) >= 0.01f && height > 0.005f) {
      sum += height;
      ++count;
    }
  }
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1 && nj >= 64)
  for (int j = 1; j <= nj; ++j) {
    float fp = sp.work_frequencies(nf), best = -1.0f, q = 0.0f;
    int kstar = nf;
    // Finds the peak from the highest frequency down, so on a tie the higher frequency wins. Bins
    // below 0.04 have their energy stored but cannot become the peak. A row without energy ends up
    // with the highest admissible bin.
    for (int fi = nf; fi >= 1; --fi) {
      float e = 0.0f;
      for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) e += mc.energy(m, fi, j);
      core.row_frequency_energy(j, fi) = e;
      if (sp.work_frequencies(fi) >= 0.04f && e > best) {
        best = e;
        fp = sp.work_frequencies(fi);
        kstar = fi;
      }
      // Running sum of f·S²·df for the peakedness below; with S = e/df each term reduces to
      // f·e²/df.
      if (cond.irs >= 2) q += sp.work_frequencies(fi) * e * e / sp.freq_width(fi);
    }
    if (cond.iwet < 0) swell_and_sea(mc, c, j, fp, kstar);
    const float height = core.march_height(c, j);
    if (cond.irs >= 2 && core.breaking_index(c, j) == 0 && height > 0.001f) {
      const float e = height / f;
      // Goda's peakedness 2·∫f·S²df/m0². Since e is √m0, its fourth power is m0².
      const float qp = 2.0f * q / (e * e * e * e);
      // These three values run along each row from column to column, so the march order matters;
      // broken and nearly calm cells leave them unchanged.
      core.runup_mean_height(j) = 0.5f * (core.runup_mean_height(j) + height / std::sqrt(qp));
      // Takes part when the height is within 5 percent of the kept value: 2.0 and 2.08 average to
      // 2.04, while 2.2 changes nothing.
      if (std::fabs(core.runup_b(j) - height) < 0.05f * core.runup_b(j))
        core.runup_b(j) = 0.5f * (core.runup_b(j) + height);
      core.runup_c(j) = 0.6666f * height + 0.3333f * core.runup_c(j);
    }
    const float tp = 1.0f / fp;
    float period = tp;
    core.row_peak_frequency(j) = fp;
    if (cond.input_hs < 0.3f && cond.wind_speed > 0.1f) {
      // For locally generated waves the peak bin is too coarse, so the period comes from the
      // height. With height = 1 and t0 = 2 it is 0.5·(5 + 2) = 3.5. It is at least 1, but never
      // above the spectral peak period, which is applied last.
      period = std::fmin(std::fmax(1.0f, 0.5f * (std::sqrt(height / 0.04f) + mc.t0)), tp);
      core.row_peak_frequency(j) = 1.0f / period;
    }
    core.wave_period(c, j) = period;
    int peak_bin = 0;
    float peak_e = 0.0f, ss = 0.0f, cs = 0.0f;
    for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
      float e = 0.0f;
      for (int fi = 1; fi <= nf; ++fi) e += mc.energy(m, fi, j);
      if (e > peak_e) {
        peak_e = e;
        peak_bin = m;
      }
      ss += e * sp.dir_sin(m);
      cs += e * sp.dir_cos(m);
    }
    // Bins start at 1, so peak_bin = 0 means no bin had energy and the wind direction is used.
    core.row_peak_direction(j) = peak_bin > 0 ? sp.dir_angle(peak_bin) : cond.wind_direction;
    const float mean = std::atan2(ss, cs);
    // Row directions stay in radians for the march; wave_direction is stored in degrees.
    core.row_mean_direction(j) = mean;
    if (cond.view_pass == 1) {
      core.second_direction(c, j) = mean;
      core.second_period(c, j) = period;
    }
    core.wave_direction(c, j) = mean * (180.0f / pi);
    if (ctx.bwd_refl_on) {
      // Keeps the incident spectrum at each cell that reflects backward, for backward_march to
      // use. Indices start at 1 with 0 for no reflection, and each belongs to one grid cell, so
      // threads never write the same slot.
      const int cell = mc.reflection.bwd_index(c, j);
      if (cell > 0)
        for (int fi = 1; fi <= nf; ++fi)
          for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
            core.bwd_refl_spectra(m, fi, cell) = mc.energy(m, fi, j);
    }
  }
  if (column_wind_speed(ctx, c) >= 0.1f) reference_heights(mc, c);
  const float average = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  const std::string label =
      cond.view_pass == 2 ? " Seaward wave height = " : " Average wave height = ";
  const std::string height_line = fmt::format("{}{}", label, average);
  if (diagnostic)
    log::message(height_line);
  else
    log::console(height_line);
  // These run after the row loops because they may draw on any row's results. Level 2 of irs
  // includes what level 1 computes, while ibk selects at most one of the last two fields.
  if (cond.irs >= 1) RADSTRESS_COLUMN(sp, grid, c, core);
  if (cond.irs >= 2) WAVE_SETUP_COLUMN(setup, c, grid, core);
  OVERTOPPING_COLUMN(setup, c, grid, core);
  if (cond.ibk == 3) BREAK_DISSIPATION_COLUMN(mc, c);
  if (cond.ibk == 2) ENERGY_FLUX_COLUMN(mc, c);
}

// Chooses how many columns the next solve advances and sets core.march_dx to match, so it must be
// called between solves. The result is at least 1.
int select_step(March& mc, ColumnContext& ctx, int i) {
  const MarchGrid& grid = mc.grid;
  WaveCoreState& core = mc.core;
  const int ni = grid.work_ni, nj = grid.work_nj;
  int n = 1;
  // fine_step latches: once an interior row is dry or breaking, the rest of the march goes one
  // column at a time.
  if (!core.fine_step) {
    bool stop = false;
    for (int j = 2; j <= nj - 1 && !stop; ++j)
      if (grid.cell_flag(i, j) != -1 &&
          (grid.work_depth(i, j) < 0.01f || core.breaking_index(i, j) == 1))
        stop = true;
    if (stop) {
      core.fine_step = true;
    } else {
      const float wind = column_wind_speed(ctx, i);
      // Each further column whose interior rows are all at least 25 deep lengthens the step by
      // one, so a step longer than 1 lands on a deep column short of the first structure. Class -1
      // cells count as depth 10 and end the search.
      for (int c = i + 2; c <= ni && c < mc.lists.first_structure_column; ++c) {
        bool deep = true;
        for (int j = 2; j <= nj - 1 && deep; ++j) {
          const float d = grid.cell_flag(c, j) == -1 ? 10.0f : grid.work_depth(c, j);
          if (d < 25.0f) deep = false;
        }
        if (!deep) break;
        ++n;
      }
      if (n > 10 && wind >= 0.1f) n = 10;
      // Strong wind overrides the count, as growth needs closer columns. At i = 50 with a count of
      // 7, a least depth of 35 gives 3, 22 gives 2 and 12 gives 1.
      if (wind >= 10.0f) {
        const float d = grid.column_min_depth(i);
        n = d >= 30.0f ? std::min(n, 3) : 2;
        if (d < 20.0f || i < 20) n = 1;
      }
    }
  }
  if (i + n > ni) n = ni - i;
  // Adds up the widths of the columns being left and cuts the step before it exceeds 250. With
  // widths of 100 and n = 5 the third column would make 300, so n becomes 2 and dx 200.
  float dx = 0.0f;
  for (int c = i; c <= i + n - 1; ++c) {
    dx += grid.work_dx(c);
    if (dx > 250.0f && n > 1) {
      dx -= grid.work_dx(c);
      n = c - i;
      break;
    }
  }
  // Reached when the very first column is wider than 250 in a longer step, which cuts n to 0; the
  // march must still advance, so it takes that one column whole.
  if (n < 1) {
    n = 1;
    dx = grid.work_dx(i);
  }
  core.march_dx = dx;
  return n;
}

// Per step: solve column i, limit it, repair its edge rows, then derive the outputs of every
// column the step covered. That order matters, since each stage works on the spectrum the one
// before it left.
void forward_march(March& mc, ColumnContext& ctx, const SetupInputs& setup, int orientation_odd) {
  WaveCoreState& core = mc.core;
  MarchGrid& grid = mc.grid;
  const int ni = grid.work_ni, nj = grid.work_nj;
  int i = 1, n = 1;
  for (;;) {
    SOLVE_COLUMN(ctx, i);
    growth_limits(mc, ctx, i, n);
    edge_rows(mc, i);
    if (n > 1) {
      // Columns skipped in deep water take the spectrum interpolated between the solved ones.
      Array3<float> delta = core.column_spectrum;
      std::vector<float> ds(static_cast<std::size_t>(nj + 1));
      // The difference is divided into n equal parts and the spectrum set back to the last solved
      // column. With i = 9 and n = 4, columns 6 to 9 each add a quarter and column 9 arrives at
      // the solved spectrum.
      const float inv = 1.0f / static_cast<float>(n);
      for (int j = 1; j <= nj; ++j) {
        ds[static_cast<std::size_t>(j)] = (core.row_energy_sum(j) - core.row_energy_prev(j)) * inv;
        core.row_energy_sum(j) = core.row_energy_prev(j);
      }
      for (int p = 0; p < delta.size(); ++p) {
        delta.data()[p] = (delta.data()[p] - core.column_spectrum_prev.data()[p]) * inv;
        core.column_spectrum.data()[p] = core.column_spectrum_prev.data()[p];
      }
      for (int c = i - n + 1; c <= i; ++c) {
        for (int p = 0; p < delta.size(); ++p) core.column_spectrum.data()[p] += delta.data()[p];
        for (int j = 1; j <= nj; ++j) core.row_energy_sum(j) += ds[static_cast<std::size_t>(j)];
        // process_column may reduce the spectrum in place, and the next share is added to the
        // reduced one, so losses in a skipped column carry forward.
        process_column(mc, ctx, setup, c, orientation_odd);
      }
    } else {
      process_column(mc, ctx, setup, i, orientation_odd);
    }
    // Saved after processing, so the next interpolation starts from the spectrum with breaking and
    // structure losses included.
    core.column_spectrum_prev = core.column_spectrum;
    for (int j = 1; j <= nj; ++j) core.row_energy_prev(j) = core.row_energy_sum(j);
    int best_row = nj / 2;
    float best = 0.0f;
    for (int j = 1; j <= nj; ++j)
      if (core.march_height(i, j) > best) {
        best = core.march_height(i, j);
        best_row = j;
      }
    // The early end is accepted in the second half of the grid alone, so a calm or dry column near
    // the boundary does not stop the march.
    if (i >= ni || (core.march_height(i, best_row) < no_energy && i >= ni / 2)) break;
    const int old = i;
    n = select_step(mc, ctx, i);
    i += n;
    // Column i - 1 was skipped and still holds its initial period; the next solve needs the last
    // solved column's value there.
    if (n > 1)
      for (int j = 1; j <= nj; ++j) core.wave_period(i - 1, j) = core.wave_period(old, j);
  }
}

// The grid mirrored in x: cells c ↔ ni + 1 − c, corners c ↔ ni + 1 − c with the last corner column
// taking the first; x-components negated; cell classes turned to face the other way. The classes
// are those the march started from (`codes`): run-up flooding and the column solves change them
// in the forward march, and the backward march must see the grid's own.
MarchGrid mirrored_grid(const MarchGrid& grid, const Array2<int>& codes,
                        const ReflectionMaps& reflection) {
  // Starts from a full copy, so whatever is not reassigned below, such as the row widths, keeps
  // its values.
  MarchGrid m = grid;
  const int ni = grid.work_ni, nj = grid.work_nj;
  for (int c = 1; c <= ni; ++c) m.work_dx(c) = grid.work_dx(ni + 1 - c);
  for (int c = 1; c <= ni; ++c) {
    m.column_min_depth(c) = grid.column_min_depth(ni + 1 - c);
    m.column_nonuniform(c) = grid.column_nonuniform(ni + 1 - c);
  }
  for (int j = 1; j <= nj; ++j)
    for (int c = 1; c <= ni; ++c) {
      const int o = ni + 1 - c;
      m.work_depth(c, j) = grid.work_depth(o, j);
      m.current_u(c, j) = -grid.current_u(o, j);
      m.current_v(c, j) = grid.current_v(o, j);
      m.friction_field(c, j) = grid.friction_field(o, j);
      m.mud_field(c, j) = grid.mud_field(o, j);
      if (grid.wind_file_read) {
        m.wave_wind_u(c, j) = -grid.wave_wind_u(o, j);
        m.wave_wind_v(c, j) = grid.wave_wind_v(o, j);
      }
      int code = codes(o, j);
      const bool reflecting = reflection.bwd_index(o, j) > 0;
      // The neighbour on the landward side in the original grid; beyond the last column it counts
      // as class 0.
      const int shoreward = o + 1 <= ni ? codes(o + 1, j) : 0;
      switch (code) {
        case 1:
        case 3:
        case 4:
        case 5:
          // A forward-facing class turns into its backward counterpart unless the cell reflects or
          // has a class 1 to 5 cell behind it. A lone class 4 cell becomes 6, for example, while a
          // reflecting one stays 4.
          if (!reflecting && !(shoreward >= 1 && shoreward <= 5))
            code = code == 1 ? 8 : (code == 3 ? 9 : (code == 4 ? 6 : 7));
          break;
        case 2:
        case 9: code = 3; break;
        case 6: code = 4; break;
        case 7: code = 5; break;
        case 8: code = 1; break;
        default: break;
      }
      m.cell_flag(c, j) = code;
    }
  for (int j = 1; j <= nj + 1; ++j)
    for (int c = 1; c <= ni + 1; ++c) {
      const int o = c <= ni ? ni + 1 - c : 1;
      m.node_depth(c, j) = grid.node_depth(o, j);
      m.node_current_u(c, j) = -grid.node_current_u(o, j);
      m.node_current_v(c, j) = grid.node_current_v(o, j);
    }
  return m;
}

// Returns a new array of the same size with columns 1..ni reversed, leaving the source intact for
// the caller to restore.
Array2<float> mirrored(const Array2<float>& a, int ni, int nj) {
  Array2<float> m(a.size1(), a.size2());
  for (int j = 1; j <= nj; ++j)
    for (int c = 1; c <= ni; ++c) m(c, j) = a(ni + 1 - c, j);
  return m;
}

// Marches the reflected energy back toward the sea on a mirrored grid, using the same column
// solver. It depends on forward_march having stored the spectra of the reflecting cells and the
// final heights, and puts the forward heights and periods back at the end.
void backward_march(March& mc, const Array2<int>& entry_codes, int diffraction_limit) {
  WaveCoreState& core = mc.core;
  const SpectralGrid& sp = mc.sp;
  const int ni = mc.grid.work_ni, nj = mc.grid.work_nj, nf = sp.wave_nf_work;
  core.breaking_off = true;
  core.backward_pass = true;
  log::console("");
  log::console(" *** Backward Reflection Calculation ***");
  log::console("");
  MarchGrid mgrid = mirrored_grid(mc.grid, entry_codes, mc.reflection);
  // The coefficients and angles are mirrored below, but bwd_index is not. Reflecting cells are
  // therefore looked up through mc.reflection with the original column.
  ReflectionMaps mrefl = mc.reflection;
  for (int j = 1; j <= nj; ++j)
    for (int c = 1; c <= ni; ++c) {
      mrefl.fwd_coef(c, j) = mc.reflection.fwd_coef(ni + 1 - c, j);
      mrefl.fwd_angle(c, j) = -mc.reflection.fwd_angle(ni + 1 - c, j);
    }
  // The forward heights and periods, mirrored, as the previous column's values of the solve.
  const Array2<float> forward_height = core.march_height, forward_period = core.wave_period;
  core.march_height = mirrored(forward_height, ni, nj);
  core.wave_period = mirrored(forward_period, ni, nj);
  ColumnContext ctx{sp, mc.cond, mrefl, mgrid, core, diffraction_limit, false};
  // The march starts empty: energy enters where a column has reflecting cells.
  core.column_spectrum.fill(0.0f);
  const float f = mc.height_factor;
  bool started = false;
  for (int i = 1; i <= ni; ++i) {
    // i counts along the mirrored grid and c is the same column in the original one; with ni =
    // 100, i = 1 is c = 100.
    const int c = ni + 1 - i;
    if ((i - 1) % 25 == 0) log::console(fmt::format(" Calc. Backward Reflection at {}", i));
    bool any = false;
    for (int j = 1; j <= nj; ++j) {
      const int q = mc.reflection.bwd_index(c, j);
      if (q <= 0) continue;
      any = true;
      const ReflectionCell& cell = mc.lists.bwd_refl_cells[static_cast<std::size_t>(q - 1)];
      const float a = 2.0f * cell.angle * (pi / 180.0f);
      int s = static_cast<int>(a / sp.wave_dtheta);
      if (a - static_cast<float>(s) * sp.wave_dtheta >= 0.5f) ++s;
      // `coef` applies to height, so energy takes its square: 0.5 returns a quarter. Shifted bins
      // that leave the direction range are lost. The assignment replaces what had been marched
      // into a bin, and bins it does not reach keep theirs.
      for (int fi = 1; fi <= nf; ++fi)
        for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
          if (m - s >= sp.first_dir_bin && m - s <= sp.wave_nd_work)
            core.column_spectrum(m - s, fi, j) =
                cell.coef * cell.coef * core.bwd_refl_spectra(m, fi, q);
    }
    // Columns before the first reflecting one carry no backward energy and need no solve; after it
    // every column is solved.
    if (!started && !any) continue;
    started = true;
    // As for a forward step of one: the width of the column the step leaves.
    core.march_dx = mgrid.work_dx(std::max(i - 1, 1));
    SOLVE_COLUMN(ctx, i);
    for (int j = 1; j <= nj; ++j) {
      const float h = mgrid.work_depth(i, j), hf = forward_height(c, j);
      // Holds the reflected and forward energies together to a height equal to the depth. For h =
      // 5 and a forward height of 3 the reflected height may reach 4; where the forward height
      // exceeds the depth nothing is left.
      const float cap = std::fmax(0.0f, (h * h - hf * hf) / (f * f));
      float& s = core.row_energy_sum(j);
      if (s > cap && s > no_energy) {
        mc.scale_row(j, cap / s);
        s = cap;
      }
      // Rows without reflected energy keep the second_ values they had before this march.
      if (s < no_energy) continue;
      core.second_height(c, j) = f * std::sqrt(s);
      core.second_period(c, j) = 1.0f / core.row_peak_frequency(j);
      const float theta = mc.mean_direction(j, 1, nf);
      // Turns the direction back from the mirrored grid by reversing its x component, within
      // -pi..pi: 0.5 becomes 2.64 and -0.5 becomes -2.64.
      core.second_direction(c, j) = theta >= 0.0f ? pi - theta : -pi - theta;
    }
    if (mc.cond.irs >= 1) RADSTRESS_COLUMN(sp, mc.grid, c, core);
  }
  // The solve used these two as mirrored input; callers expect the forward results in the original
  // column order.
  core.march_height = forward_height;
  core.wave_period = forward_period;
  core.backward_pass = false;
}

}  // namespace

// Prepares the per-column lists, reflection maps and result fields, then runs the forward march
// and, if asked for and any cell reflects, the backward one. Fields in `core` must already be
// allocated, as they are filled and not sized here.
void PROPAGATE_WAVES(const SpectralGrid& spectral, const MarchCondition& condition,
                     const MarchLists& lists, int diffraction_limit, MarchGrid& grid,
                     WaveCoreState& core) {
  const int ni = grid.work_ni, nj = grid.work_nj;
  March mc{spectral, condition, lists, grid, core, {}, {}, {}, {}, {}, {}};
  mc.height_factor = condition.hs_inflation_factor;
  mc.t0 = 1.0f / spectral.work_frequencies(spectral.wave_nf_work);
  // The bin nearest direction 0, by the same rounding as in structures.
  mc.u0 = mc.clamp_bin(
      static_cast<int>((pi / 2.0f - spectral.wave_dtheta) / spectral.wave_dtheta + 1.5f));
  mc.structures = by_column(lists.breakwater_cells, ni);
  mc.runups = by_column(lists.runup_cells, ni);
  mc.mounds = by_column(lists.mound_cells, ni);
  mc.outputs = by_column(lists.output_points, ni);
  mc.nests = by_column(lists.nest_points, ni);
  mc.reflection.fwd_coef.resize(ni, nj);
  mc.reflection.fwd_angle.resize(ni, nj);
  mc.reflection.bwd_index.resize(ni, nj);
  // Goes through the list backward, so where a cell is listed twice its first entry is written
  // last and wins. The loop for bwd_index keeps the same rule.
  for (auto it = lists.fwd_refl_cells.rbegin(); it != lists.fwd_refl_cells.rend(); ++it)
    if (it->column >= 1 && it->column <= ni && it->row >= 1 && it->row <= nj) {
      mc.reflection.fwd_coef(it->column, it->row) = it->coef;
      mc.reflection.fwd_angle(it->column, it->row) = it->angle;
    }
  for (int q = static_cast<int>(lists.bwd_refl_cells.size()); q >= 1; --q) {
    const ReflectionCell& cell = lists.bwd_refl_cells[static_cast<std::size_t>(q - 1)];
    if (cell.column >= 1 && cell.column <= ni && cell.row >= 1 && cell.row <= nj)
      mc.reflection.bwd_index(cell.column, cell.row) = q;
  }

  core.wave_period.fill(mc.t0);
  for (Array2<float>* a : {&core.march_height, &core.wave_direction, &core.wave_setup, &core.sxx,
                           &core.sxy, &core.syy, &core.breaking_dissipation})
    a->fill(0.0f);
  core.breaking_index.fill(0);
  core.output_spectra.fill(0.0f);
  // A second view pass adds to the first pass's results, so these fields are cleared in the first
  // pass alone.
  if (condition.view_pass < 2) {
    core.second_height.fill(0.0f);
    core.second_direction.fill(0.0f);
    core.second_period.fill(mc.t0);
    core.energy_flux_x.fill(0.0f);
    core.energy_flux_y.fill(0.0f);
  }
  // The running run-up values start from the boundary height in each row and are then blended
  // along the march.
  for (int j = 1; j <= nj; ++j) {
    core.runup_mean_height(j) = condition.input_hs;
    core.runup_b(j) = condition.input_hs;
    core.runup_c(j) = condition.input_hs;
  }
  // These flags live in the shared core and are raised during a march, so an earlier call's
  // settings must not carry over.
  core.fine_step = false;
  core.breaking_off = false;
  core.backward_pass = false;

  ColumnContext ctx{spectral, condition,         mc.reflection,        grid,
                    core,     diffraction_limit, condition.bwd_refl_on};
  const SetupInputs setup{spectral, condition, mc.runups, mc.mounds, lists};
  // Orientation states 1 and 3 carry a transposed grid, whose structures span a row's width.
  const int orientation_odd = grid.wave_imod % 2;
  const bool backward = condition.bwd_refl_on && !lists.bwd_refl_cells.empty();
  // Taken before forward_march changes the classes; left empty when no backward march will read
  // it.
  const Array2<int> entry_codes = backward ? grid.cell_flag : Array2<int>();
  forward_march(mc, ctx, setup, orientation_odd);
  if (backward) backward_march(mc, entry_codes, diffraction_limit);
}

}  // namespace quenlo::wave
