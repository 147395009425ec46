/*
 * Advances the wave spectrum by one column of the march. SOLVE_COLUMN first settles the cell
 * codes, since the split into segments reads them, then finds the row quantities and breaking
 * rates that the frequencies share, and then solves frequency by frequency. Within a frequency,
 * energy is divided by the previous column's σ to give action, a linear system is built and solved
 * for each segment, and the result is multiplied by the new column's σ. core.column_spectrum holds
 * column i − 1 on entry and column i on return, so columns must be taken in march order.
 */
#include <omp.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "common/log.hpp"
#include "wave/physics/column.hpp"
#include "wave/physics/dispersion.hpp"
#include "wave/solvers/column_solvers.hpp"

namespace quenlo::wave {

namespace {

// A previous σ under this counts as absent, which keeps zero and the −1 marker out of the division
// of energy by σ.
constexpr float tiny_sigma = 1e-10f;
constexpr float empty_action = 1e-4f;  // action where the previous column has no frequency

// Inclusive range of 1-based rows. find_segments closes a run no earlier than the row after its
// start, so j1 > j0.
struct Segment {
  int j0 = 0, j1 = 0;
};

inline float floored(float depth) { return std::fmax(depth, wave_dry_depth); }

// Codes above 7 follow an ordinary or edge cell of the previous column; wet cells on the grid edge
// become closed-edge cells, and the first and last wet rows below a dry edge row become the codes
// 4 and 5.
void prepare_codes(MarchGrid& grid, int i) {
  // Codes are changed in place: when column i copies from column i − 1, it sees that column's
  // codes as they were left after its own preparation.
  const int nj = grid.work_nj;
  Array2<int>& code = grid.cell_flag;
  if (i > 1)
    for (int j = 1; j <= nj; ++j) {
      const int previous = code(i - 1, j);
      if (code(i, j) > 7 && (previous == 1 || previous == 2)) code(i, j) = previous;
    }
  // An edge row left at 1 could not end a run. At row nj that would leave the run open, and
  // find_segments would drop it.
  if (code(i, 1) == 1) code(i, 1) = 2;
  if (code(i, nj) == 1) code(i, nj) = 2;
  // The scan stops at the first wet row and overwrites whatever code it had; a column without wet
  // rows stays as it is.
  if (code(i, 1) == 0)
    for (int j = 2; j <= nj; ++j)
      if (code(i, j) != 0) {
        code(i, j) = 4;
        break;
      }
  if (code(i, nj) == 0)
    for (int j = nj - 1; j >= 1; --j)
      if (code(i, j) != 0) {
        code(i, j) = 5;
        break;
      }
}

// Runs of rows from a wet row to the next wet row above that is not an ordinary (1) or
// non-terminal (8) cell. A run still open at the last row is not solved.
std::vector<Segment> find_segments(const MarchGrid& grid, int i) {
  // Codes 4 1 1 5 0 2 1 2 give the segments {1, 4} and {6, 8}. Dry rows inside a run do not end
  // it: 2 1 0 1 2 is the single segment {1, 5}.
  std::vector<Segment> segments;
  const int nj = grid.work_nj;
  int j = 1;
  while (j <= nj) {
    if (grid.cell_flag(i, j) <= 0) {
      ++j;
      continue;
    }
    int end = j + 1;
    while (end <= nj) {
      const int c = grid.cell_flag(i, end);
      if (c > 0 && c != 1 && c != 8) break;
      ++end;
    }
    // Rows left out here keep the marker σ = −1 in solve_frequency and come out with a zero
    // spectrum.
    if (end > nj) break;
    segments.push_back({j, end});
    // The closing row belongs to this segment, so the next search starts after it and segments
    // never share a row.
    j = end + 1;
  }
  return segments;
}

// σ and k of every row and bin of the segment in columns i and i − 1. Without current one
// dispersion solve serves all bins of a cell.
void WAVENUMBERS_COLUMN(ColumnContext& ctx, FrequencyWork& work, int i, int j0, int j1, int ifreq) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchGrid& grid = ctx.grid;
  const float omega = wave_two_pi * sp.work_frequencies(ifreq);
  // store_k is off for column i − 1 because core.wavenumber_col has no column index: the second
  // call would overwrite the values of column i.
  auto fill = [&](int column, Array2<float>& sigma, bool store_k) {
    for (int j = j0; j <= j1; ++j) {
      const float h = floored(grid.work_depth(column, j));
      const float u = grid.current_u(column, j), v = grid.current_v(column, j);
      if (u == 0.0f && v == 0.0f) {
        // Without current σ = ω; the wavenumber is needed for column i only.
        const DispersionResult d =
            store_k ? still_water_dispersion(h, omega) : DispersionResult{0.0f, 0.0f, omega, 0.0f};
        for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
          sigma(m, j) = d.sigma;
          if (store_k) ctx.core.wavenumber_col(m, ifreq, j) = d.k;
        }
      } else {
        // With a current the Doppler shift depends on the angle between flow and wave, so each
        // direction needs its own solve.
        for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
          const DispersionResult d = wave_dispersion(sp.dir_angle(m), h, u, v, omega);
          sigma(m, j) = d.sigma;
          if (store_k) ctx.core.wavenumber_col(m, ifreq, j) = d.k;
        }
      }
    }
  };
  fill(i, work.sigma_col, true);
  if (i > 1) {
    fill(i - 1, work.sigma_prev, false);
  } else {
    // The first column has no predecessor. Using its own σ makes the divisor and the later
    // multiplier equal, so the conversion to action and back changes no energy.
    for (int j = j0; j <= j1; ++j)
      for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
        work.sigma_prev(m, j) = work.sigma_col(m, j);
  }
}

// Phase and group speeds on the corners of both x-faces of the segment's cells.
void PROPAGATION_SPEEDS(ColumnContext& ctx, FrequencyWork& work, int i, int j0, int j1, int ifreq) {
  const SpectralGrid& sp = ctx.spectral;
  const MarchGrid& grid = ctx.grid;
  const float omega = wave_two_pi * sp.work_frequencies(ifreq);
  // Face 1 is the node column i and face 2 is i + 1. Rows run to j1 + 1 because the balance
  // averages corners j and j + 1 to get the speed on a cell's face.
  for (int face = 1; face <= 2; ++face) {
    const int ci = i + face - 1;
    for (int j = j0; j <= j1 + 1; ++j) {
      const float h = floored(grid.node_depth(ci, j));
      const float u = grid.node_current_u(ci, j), v = grid.node_current_v(ci, j);
      if (u == 0.0f && v == 0.0f) {
        const DispersionResult d = still_water_dispersion(h, omega);
        for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
          work.face_phase_speed(m, face, j) = d.c;
          work.face_group_speed(m, face, j) = d.cg;
        }
      } else {
        for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m) {
          const DispersionResult d = wave_dispersion(sp.dir_angle(m), h, u, v, omega);
          work.face_phase_speed(m, face, j) = d.c;
          work.face_group_speed(m, face, j) = d.cg;
        }
      }
    }
  }
}

// The rest of the propagation speeds, the same for every frequency and so found once per segment:
// one representative component per row, from the previous column's period and mean direction,
// for the breaking forms; and the bed slope along that direction (positive where it shoals).
void row_quantities(ColumnContext& ctx, int i, int j0, int j1) {
  const MarchGrid& grid = ctx.grid;
  const MarchCondition& cond = ctx.condition;
  WaveCoreState& core = ctx.core;
  const int ni = grid.work_ni, nj = grid.work_nj;
  for (int r = j0; r <= j1; ++r) {
    // Column 1 has no computed period and takes the condition's peak period, or 1 s if the whole
    // grid is shallower than the dry depth. row_terms in the balance starts from the same choice.
    float period = cond.peak_period;
    if (i >= 2)
      period = core.wave_period(i - 1, r);
    else if (grid.max_depth < wave_dry_depth)
      period = 1.0f;
    const float omega = wave_two_pi / period;
    const float h11 = floored(grid.node_depth(i, r)), h12 = floored(grid.node_depth(i, r + 1));
    const float h21 = floored(grid.node_depth(i + 1, r));
    const float h22 = floored(grid.node_depth(i + 1, r + 1));
    float hr = 0.25f * (h11 + h12 + h21 + h22);
    const int code = grid.cell_flag(i, r);
    const float depth = grid.work_depth(i, r);
    const bool next_dry = i < ni && grid.work_depth(i + 1, r) <= 0.0f;
    // In these cells the cell's own depth replaces the mean of the four corners. It may lie under
    // the dry depth, hence the second flooring where hr is used.
    if ((cond.fwd_refl_on && code > 3) || (ctx.bwd_refl_on && depth > 0.01f && next_dry))
      hr = depth;
    const float theta = core.row_mean_direction(r);
    const DispersionResult d =
        wave_dispersion(theta, floored(hr), grid.current_u(i, r), grid.current_v(i, r), omega);
    core.row_wavelength(r) = wave_two_pi / d.k;
    core.row_sigma(r) = d.sigma;
    core.row_phase_speed(r) = d.c;
    core.row_depth(r) = floored(hr);
    if (code < 6) {
      // The mean corner depth of one face less that of the next, over the distance between cell
      // centres; the halves cancel. Corners of 2.0 m at i and 1.8 m at i + 1 with 10 m cells give
      // 0.4 / 20 = 0.02, positive because the bed rises. In the last column the cell's own width
      // counts twice.
      const float dhdx =
          ((h11 + h12) - (h21 + h22)) / (grid.work_dx(i) + grid.work_dx(std::min(i + 1, ni)));
      const float dhdy =
          ((h11 + h21) - (h12 + h22)) / (grid.work_dy(r) + grid.work_dy(std::min(r + 1, nj)));
      core.row_slope(r) = dhdx * std::cos(theta) + dhdy * std::sin(theta);
    } else {
      // segment_breaking skips codes from 6 up, so no slope is needed for them.
      core.row_slope(r) = 0.0f;
    }
  }
}

// Behind a structure the largest bin's action is spread over the shadowed directions.
void shadow_spreading(const ColumnContext& ctx, FrequencyWork& work, int i, int j0, int j1) {
  // Works in place on the action and only ever raises a bin. It acts on ordinary rows that have a
  // neighbour with code 6 or higher: a neighbour below triggers the first block, one above the
  // mirrored second block.
  const SpectralGrid& sp = ctx.spectral;
  const MarchGrid& grid = ctx.grid;
  const int first = sp.first_dir_bin, nd = sp.wave_nd_work;
  const float nc = 0.5f * static_cast<float>(sp.fast_mode() ? sp.wave_nd_work : sp.wave_nd);
  const float akap = ctx.condition.akap;
  // The integer division truncates: akap = 4 gives 64 / 9 + 2 = 9, akap = 1 gives 2. A larger kdiv
  // widens the range on the far side of the peak; with nd = 35 and the peak in bin 17, top is 33
  // for kdiv = 9 but 26 for kdiv = 2.
  const int kdiv = static_cast<int>(std::lround(akap * akap * akap)) / 9 + 2;
  const float a_scale = 15.0f * akap;
  Array2<float>& n = work.column_action;
  auto peak = [&](int j, int& best, float& value) {
    best = first;
    value = n(first, j);
    for (int m = first + 1; m <= nd; ++m)
      if (n(m, j) > value) {
        value = n(m, j);
        best = m;
      }
    if (value <= 0.0f) best = first;
  };
  auto raise = [&](int j, int m, float candidate) { n(m, j) = std::fmax(n(m, j), candidate); };
  // Equals six times the sum 1² + … + a²; for a = 3 it is 84 = 6 · 14. It is zero for a = 0, which
  // the tests of ms against the end bins keep out of the divisions.
  auto cube_sum = [](int a) { return static_cast<float>(a * (a + 1) * (2 * a + 1)); };
  // Rows 1 and nj are left out because both neighbours are read.
  for (int j = std::max(j0, 2); j <= std::min(j1, grid.work_nj - 1); ++j) {
    if (grid.cell_flag(i, j) != 1) continue;
    int ms = first;
    float ns = 0.0f;
    if (grid.cell_flag(i, j - 1) >= 6) {
      peak(j, ms, ns);
      if (ms != first) {
        int a = ms - 1;
        for (int m = first; m <= ms - 1; ++m)
          raise(j, m, static_cast<float>(ms - m) * ns * a_scale / cube_sum(a));
        const int top = std::min(nd - (nd - ms) / kdiv, nd);
        a = top - ms + 1;
        for (int m = ms; m <= top; ++m)
          raise(j, m,
                static_cast<float>(m - ms + 1) * ns * 100.0f / cube_sum(a) /
                    (std::fabs(static_cast<float>(ms) - nc) + 1.0f));
      }
    }
    if (grid.cell_flag(i, j + 1) >= 6) {
      // The peak is searched again because the block above may have raised bins of this row.
      peak(j, ms, ns);
      if (ms != nd) {
        int a = nd - ms;
        for (int m = ms + 1; m <= nd; ++m)
          raise(j, m, static_cast<float>(m - ms) * ns * a_scale / cube_sum(a));
        const int bottom = std::max(first + (ms - first) / kdiv, first);
        a = ms - bottom + 1;
        for (int m = bottom; m <= ms; ++m)
          raise(j, m,
                static_cast<float>(ms - m + 1) * ns * 100.0f / cube_sum(a) /
                    (std::fabs(static_cast<float>(ms) - nc) + 1.0f));
      }
    }
  }
}

// Any isolv other than 1 or 2 is named GSR, matching the default case of the solver switch.
std::string solver_message(int isolv, int i, const SolveReport& report) {
  const char* name = isolv == 1 ? "ADI" : (isolv == 2 ? "GSM" : "GSR");
  if (report.status == SolveStatus::misplaced_diagonal)
    return fmt::format(" {} TYPE 1: {}", name, i);
  if (isolv == 1) return fmt::format(" ADI TYPE 2 {} {} {}", i, report.sweeps, report.measure);
  return fmt::format(" {} TYPE 2: {} {} {}", name, i, report.sweeps, report.measure);
}

// One frequency of the column: every segment solved, then action back to energy.
void solve_frequency(ColumnContext& ctx, FrequencyWork& work, int i, int ifreq,
                     const std::vector<Segment>& segments, const std::vector<float>& breaking_rate,
                     float limit_wind, std::vector<std::string>& messages, int& cost) {
  // May run on several threads at once: it writes its own work, its own messages and cost, and the
  // ifreq slice of the shared core arrays.
  const SpectralGrid& sp = ctx.spectral;
  MarchGrid& grid = ctx.grid;
  WaveCoreState& core = ctx.core;
  const int nj = grid.work_nj, first = sp.first_dir_bin, nd = sp.wave_nd_work;
  work.column_action.fill(0.0f);
  // −1 marks rows outside every segment; the conversion back to energy at the end tests for it.
  work.sigma_prev.fill(-1.0f);
  work.sigma_col.fill(-1.0f);
  const SolverLimits limits = solver_limits(grid.wave_cell_size);
  cost = 0;
  for (const Segment& seg : segments) {
    const int j0 = seg.j0, j1 = seg.j1;
    WAVENUMBERS_COLUMN(ctx, work, i, j0, j1, ifreq);
    for (int j = j0; j <= j1; ++j)
      for (int m = first; m <= nd; ++m) {
        const float s = work.sigma_prev(m, j);
        work.column_action(m, j) =
            s < tiny_sigma ? empty_action : core.column_spectrum(m, ifreq, j) / s;
      }
    // Spreading comes before the copy and the row sums below, so the growth limit measures against
    // the spread action.
    if (!core.backward_pass && ctx.condition.akap != 0.0f && i > 1)
      shadow_spreading(ctx, work, i, j0, j1);
    for (int j = j0; j <= j1; ++j) {
      // The small start keeps the divisor of the growth ratio above zero; nearly empty rows, with
      // a sum under 1e-5, are skipped by the limit.
      float sum = 1e-6f;
      for (int m = first; m <= nd; ++m) {
        // Besides serving the limit, this copy gives the nonlinear transfer its neighbouring bins
        // as they came in, since the balance raises column_action bin by bin.
        work.action_copy(m, j) = work.column_action(m, j);
        sum += work.column_action(m, j);
      }
      work.action_sum_old(j) = sum;
    }
    PROPAGATION_SPEEDS(ctx, work, i, j0, j1, ifreq);
    // Needs the face speeds from the call before, and may lift column_action to the wind's
    // developed level while it builds the right-hand side.
    BALANCE_COEFFICIENTS(ctx, work, i, j0, j1, ifreq, breaking_rate);
    const int bins = sp.bins();
    SolveReport report;
    switch (ctx.condition.isolv) {
      case 1: report = ADI(j0, j1, first, bins, limits, work.system, work.column_action); break;
      case 2: report = GSM(j0, j1, first, bins, limits, work.system, work.column_action); break;
      default: report = GSR(j0, j1, first, bins, limits, work.system, work.column_action); break;
    }
    // The extra 1 gives a segment some cost even if it took no sweeps.
    cost += report.sweeps + 1;
    if (report.status != SolveStatus::converged)
      messages.push_back(solver_message(ctx.condition.isolv, i, report));
    if (limit_wind >= 0.1f || report.status != SolveStatus::converged) {
      for (int j = j0; j <= j1; ++j) {
        const float old = work.action_sum_old(j);
        if (old < 1e-5f) continue;
        float fresh = 0.0f;
        for (int m = first; m <= nd; ++m) fresh += work.column_action(m, j);
        // A row's total may grow by a factor between 1 in very shallow and 1.5 in deep water; 5 m
        // gives 1 + 0.5 · tanh(1) ≈ 1.38. A row over the limit gets its old bins times that
        // factor, so the solver's directional shape is dropped. A negative total restores the old
        // bins unchanged.
        const float limit = 1.0f + 0.5f * std::tanh(grid.work_depth(i, j) / 5.0f);
        const float ratio = fresh / old;
        if (ratio > limit)
          for (int m = first; m <= nd; ++m)
            work.column_action(m, j) = work.action_copy(m, j) * limit;
        else if (ratio < 0.0f)
          for (int m = first; m <= nd; ++m) work.column_action(m, j) = work.action_copy(m, j);
      }
      // A segment ending at the grid edge counts as bordering zero depth and is smoothed. At least
      // three rows are needed for one to lie inside.
      const float beyond = j1 + 1 <= nj ? grid.work_depth(i, j1 + 1) : 0.0f;
      if (beyond < 5.0f && j1 - j0 >= 2) {
        // Smooth from a copy taken after the limit; action_copy is free again.
        for (int j = j0; j <= j1; ++j)
          for (int m = first; m <= nd; ++m) work.action_copy(m, j) = work.column_action(m, j);
        // The end rows keep their values. Reading from the copy stops a row already smoothed from
        // feeding the next one.
        for (int j = j0 + 1; j <= j1 - 1; ++j)
          for (int m = first; m <= nd; ++m)
            work.column_action(m, j) =
                (work.action_copy(m, j - 1) + work.action_copy(m, j) + work.action_copy(m, j + 1)) /
                3.0f;
      }
    }
  }
  for (int j = 1; j <= nj; ++j)
    for (int m = first; m <= nd; ++m) {
      // σ of column i here, not of i − 1: action is what was carried across the step, so energy
      // changes with σ. Negative action is cut to zero.
      const float s = work.sigma_col(m, j);
      core.column_spectrum(m, ifreq, j) =
          s < 0.0f ? 0.0f : std::fmax(0.0f, work.column_action(m, j) * s);
    }
}

}  // namespace

// With a field, u = 3 and v = 4 give 5 m/s at about 0.93 rad from the x axis.
RowWind row_wind(const ColumnContext& ctx, int i, int j) {
  if (!ctx.grid.wind_file_read) return {ctx.condition.wind_speed, ctx.condition.wind_direction};
  const float u = ctx.grid.wave_wind_u(i, j), v = ctx.grid.wave_wind_v(i, j);
  return {std::sqrt(u * u + v * v), std::atan2(v, u)};
}

// Because the maximum is used, one windy row is enough to switch on the growth limit for the whole
// column.
float column_wind_speed(const ColumnContext& ctx, int i) {
  if (!ctx.grid.wind_file_read) return ctx.condition.wind_speed;
  float largest = 0.0f;
  for (int j = 1; j <= ctx.grid.work_nj; ++j)
    largest = std::fmax(largest, row_wind(ctx, i, j).speed);
  return largest;
}

void SOLVE_COLUMN(ColumnContext& ctx, int i) {
  const SpectralGrid& sp = ctx.spectral;
  WaveCoreState& core = ctx.core;
  const int nf = sp.wave_nf_work, nj = ctx.grid.work_nj;
  prepare_codes(ctx.grid, i);
  const std::vector<Segment> segments = find_segments(ctx.grid, i);
  // Indexed by row from 1; slot 0 is unused and rows outside the segments stay at zero.
  std::vector<float> breaking_rate(static_cast<std::size_t>(nj + 1), 0.0f);
  for (const Segment& seg : segments) {
    // Must come first: the breaking reads the depth, wavelength, speed, σ and slope stored here.
    row_quantities(ctx, i, seg.j0, seg.j1);
    segment_breaking(ctx, i, seg.j0, seg.j1, breaking_rate);
  }
  const float limit_wind = column_wind_speed(ctx, i);
  // One list per frequency lets threads add messages without a lock.
  std::vector<std::vector<std::string>> messages(static_cast<std::size_t>(nf + 1));
  // Frequencies are independent unless the nonlinear transfer couples them; each is solved by one
  // thread and the sums below run in frequency order, so any thread count gives the same bits.
  const bool parallel = ctx.condition.nonln != 1 && core.work.size() > 1 && nf > 1;
  // One thread per FrequencyWork, so the thread number is a valid index into core.work.
  const int threads = parallel ? static_cast<int>(core.work.size()) : 1;
  if (parallel) {
    // The costliest frequencies of the last column go first, so that no thread is left with the
    // longest solve at the end.
    std::vector<int> order(static_cast<std::size_t>(nf));
    for (int f = 1; f <= nf; ++f) order[static_cast<std::size_t>(f - 1)] = f;
    // The order is fixed before the loop, which then overwrites these costs with those of this
    // column. Equal costs stay in frequency order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return core.frequency_cost(a) > core.frequency_cost(b); });
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (int n = 0; n < nf; ++n) {
      const int f = order[static_cast<std::size_t>(n)];
      solve_frequency(ctx, core.work[static_cast<std::size_t>(omp_get_thread_num())], i, f,
                      segments, breaking_rate, limit_wind, messages[static_cast<std::size_t>(f)],
                      core.frequency_cost(f));
    }
  } else {
    // The ascending order matters with nonlinear transfer: frequency f then reads f − 1 already
    // advanced to column i and f + 1 still at column i − 1.
    for (int f = 1; f <= nf; ++f)
      solve_frequency(ctx, core.work[0], i, f, segments, breaking_rate, limit_wind,
                      messages[static_cast<std::size_t>(f)], core.frequency_cost(f));
  }
  for (int j = 1; j <= nj; ++j) {
    float sum = 0.0f;
    for (int f = 1; f <= nf; ++f)
      for (int m = sp.first_dir_bin; m <= sp.wave_nd_work; ++m)
        sum += core.column_spectrum(m, f, j);
    core.row_energy_sum(j) = sum;
  }
  // A solver's complaint is told at its column, in frequency order whatever the threads did.
  for (const auto& list : messages)
    for (const std::string& line : list) quenlo::log::console(line);
}

}  // namespace quenlo::wave
