/*
 * Allocates the storage that the wave march works in, sized from the grid, the spectrum and the
 * cell lists. The grid-level fields and column arrays are shared by the whole march, while each
 * thread gets its own scratch set with a linear system inside. The grid and spectrum dimensions
 * and the lists must be final before sizing, since the extents are taken from them once.
 */
#include "wave/propagation/march_state.hpp"

#include <algorithm>

namespace quenlo::wave {

// Clears as well as sizes: index 0 means no coefficient, so a fresh system has no couplings. At
// least one unknown is stored even for a count of zero or less, and n is left unchanged.
void ColumnSystem::reserve(int unknowns) {
  const auto count = static_cast<std::size_t>(std::max(unknowns, 1));
  col_coef.assign(5 * count, 0.0f);
  col_index.assign(5 * count, 0);
  col_rhs.assign(count, 0.0f);
  col_solution.assign(count, 0.0f);
  // Four per unknown rather than five, because the diagonal in slot 1 is not packed.
  packed_coef.assign(4 * count, 0.0f);
  packed_index.assign(4 * count, 0);
  packed_count.assign(count, 0);
}

void size_core_state(const MarchGrid& grid, const SpectralGrid& spectral, const MarchLists& lists,
                     int threads, WaveCoreState& core) {
  const int ni = grid.work_ni, nj = grid.work_nj;
  // nd is the last working bin, not bins(), so bin numbers index the arrays directly even when
  // first_dir_bin is above 1.
  const int nf = spectral.wave_nf_work, nd = spectral.wave_nd_work;
  core.column_spectrum.resize(nd, nf, nj);
  core.wavenumber_col.resize(nd, nf, nj);
  core.column_spectrum_prev.resize(nd, nf, nj);
  for (Array<float>* a :
       {&core.row_energy_sum, &core.row_wavelength, &core.row_sigma, &core.row_phase_speed,
        &core.row_depth, &core.row_slope, &core.row_height, &core.row_mean_direction,
        &core.row_peak_direction, &core.row_peak_frequency, &core.row_energy_prev,
        &core.runup_mean_height, &core.row_hs, &core.runup_b, &core.runup_c})
    a->resize(nj);
  core.runup_slope_factor.resize(nj, 1.0f);
  core.row_frequency_energy.resize(nj, nf);
  core.frequency_cost.resize(nf);
  // A thread count of zero or less still gives one work set.
  core.work.resize(static_cast<std::size_t>(std::max(threads, 1)));
  for (FrequencyWork& w : core.work) {
    w.column_action.resize(nd, nj);
    w.sigma_prev.resize(nd, nj);
    w.sigma_col.resize(nd, nj);
    w.face_phase_speed.resize(nd, 2, nj + 1);
    w.face_group_speed.resize(nd, 2, nj + 1);
    w.action_copy.resize(nd, nj);
    w.action_sum_old.resize(nj);
    // Room for a segment spanning the full column, one unknown per bin and row: 35 bins and 200
    // rows give 7000 unknowns and 35000 coefficient slots.
    w.system.reserve(nd * nj);
  }
  for (Array2<float>* a : {&core.march_height,
                           &core.wave_period,
                           &core.wave_direction,
                           &core.breaking_dissipation,
                           &core.second_height,
                           &core.second_period,
                           &core.second_direction,
                           &core.swell_height,
                           &core.sea_height,
                           &core.swell_period,
                           &core.sea_period,
                           &core.swell_direction,
                           &core.sea_direction,
                           &core.sxx,
                           &core.sxy,
                           &core.syy,
                           &core.sxx_dx,
                           &core.sxy_dx,
                           &core.sxy_dy,
                           &core.syy_dy,
                           &core.wave_force_x,
                           &core.wave_force_y,
                           &core.wave_setup,
                           &core.energy_flux_x,
                           &core.energy_flux_y})
    a->resize(ni, nj);
  core.breaking_index.resize(ni, nj);
  // Both lists share one array: with 3 output and 2 nesting points there are 5 spectra, the last 2
  // for nesting.
  const int points = static_cast<int>(lists.output_points.size() + lists.nest_points.size());
  core.output_spectra.resize(nd, nf, std::max(points, 1));
  core.bwd_refl_spectra.resize(nd, nf, std::max(static_cast<int>(lists.bwd_refl_cells.size()), 1));
}

}  // namespace quenlo::wave
