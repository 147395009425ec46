#pragma once
// The state shared by the column solve, the source terms, the solvers, the radiation stresses, the
// set-up steps and the propagation march of the spectral wave model.
//
// March frame: the first index i is the column along x, the march direction (waves enter at column
// 1); the second index j is the row along y. Direction bin m has the angle dir_angle(m), radians
// from +x towards +y. Corner (i, j) lies between columns i − 1, i and rows j − 1, j. Spectra are
// stored bin-fastest, (bin, frequency, row); grid fields column-fastest, (column, row).

#include <vector>

#include "common/array.hpp"

namespace quenlo::wave {

inline constexpr float wave_gravity = 9.806f;  // m/s², the wave model's own value
inline constexpr float wave_pi = 3.1415927f;
inline constexpr float wave_two_pi = 2.0f * wave_pi;
inline constexpr float wave_dry_depth = 0.01f;  // m, the depth below which a cell is dry

// The working grid in the march frame, filled by the driver before each march. The march raises
// depths where run-up or overtopping floods cells and mirrors the grid for backward reflection
// (restoring it before it returns).
struct MarchGrid {
  int work_ni = 0;               // columns (last column the march uses)
  int work_nj = 0;               // rows
  Array<float> work_dx;          // per column, cell width along x, m
  Array<float> work_dy;          // per row, cell width along y, m
  Array2<float> work_depth;      // (ni, nj) depth with water level, never with set-up, m
  Array2<float> node_depth;      // (ni + 1, nj + 1) corner depth, m
  Array2<float> current_u;       // (ni, nj) current along x, m/s
  Array2<float> current_v;       // (ni, nj) current along y, m/s
  Array2<float> node_current_u;  // (ni + 1, nj + 1) corner current along x, m/s
  Array2<float> node_current_v;  // (ni + 1, nj + 1) corner current along y, m/s
  Array2<int> cell_flag;         // (ni, nj) cell classes: −1 blocked, 0 dry, 1 wet, 2 … 9 edges
  Array<float> column_min_depth;  // per column, smallest work_depth, m
  Array<int> column_nonuniform;   // per column, 1 where the depth varies along the column
  float max_depth = 0.0f;         // largest depth of the grid, m
  float wave_cell_size = 1.0f;    // cell size of the depth file, m (selects the solver limits)
  int wave_imod = 0;              // orientation state 0 … 3 of the grid in the march frame
  Array2<float> friction_field;   // (ni, nj) bottom-friction coefficient, 0 where none
  Array2<float> mud_field;        // (ni, nj) mud damping coefficient, 0 where none
  bool wind_file_read = false;    // a spatial wind field is given
  Array2<float> wave_wind_u;      // (ni, nj) wind along x, m/s (with wind_file_read)
  Array2<float> wave_wind_v;      // (ni, nj) wind along y, m/s
};

// The spectral discretisation of the condition.
struct SpectralGrid {
  int wave_nf_work = 0;           // working frequencies
  int first_dir_bin = 1;          // first working bin
  int wave_nd_work = 0;           // last working bin
  int wave_nd = 0;                // bins of the input spectrum
  int fast_mode_kind = 0;         // 2 in FAST MODE (merged bins)
  Array<float> work_frequencies;  // Hz
  Array<float> freq_width;        // Hz, frequency bin widths
  float wave_dtheta = 0.0f;       // bin width, rad
  Array<float> dir_angle;         // bin angles, rad (−π/2 + m·Δθ, shifted by iview)
  Array<float> dir_cos, dir_sin;  // cosine and sine of dir_angle
  int peak_freq_index = 1;        // working frequency nearest to the spectral peak
  bool fast_mode() const { return fast_mode_kind == 2; }
  int bins() const { return wave_nd_work - first_dir_bin + 1; }
};

// The condition and the options that the march reads.
struct MarchCondition {
  float input_hs = 0.0f;             // 4·√E of the input spectrum, m
  float hs_inflation_factor = 4.0f;  // F with H = F·√E
  float wind_speed = 0.0f;           // m/s
  float wind_direction = 0.0f;       // rad, march frame
  float condition_surge = 0.0f;      // water level, m
  float peak_period = 1.0f;          // s
  float deep_water_length = 1.56f;   // 1.56·Tp², m
  float wind_wave_freq = 0.0f;       // min(0.9·g/U, 2π), rad/s
  Array<float> wind_dir_factor;      // per bin, directional weight of the wind sea
  // Options.
  int ibk = 0, irs = 0, iwet = 0, iview = 0, view_pass = 0;
  bool fwd_refl_on = false, bwd_refl_on = false;
  bool wave_spc_on = false;  // a second wave system was found (with iview = 1)
  bool block_found = false;
  int isolv = 0;      // 0 GSR, 1 ADI, 2 GSM
  float akap = 0.0f;  // diffraction coefficient, at most 4
  int iwvbk = 0;      // breaking form 0 … 4
  int nonln = 0;      // 1: nonlinear transfer and boosted wind growth
  int igrav = 0;
  int iprp_copy = 0;  // working copy of iprp
  int threads = 1;    // iproc
};

// Listed cells, already mapped into the march frame by the driver.
struct StructureCell {
  int column = 0, row = 0, type = 0;
  float value = 0.0f;        // crest level d_s, m
  float prior_depth = 0.0f;  // coefficient c_s
};
struct RunupCell {
  int column = 0, row = 0;
  float elevation = 0.0f;  // crest value z_q, m
};
struct MoundCell {
  int column = 0, row = 0, type = 0;
  float mound_submergence = 0.0f;  // v_q, m
  int mound_level_drop = 0;        // fixed flag: 1 keeps the cell behind the crest
};
struct ReflectionCell {
  int column = 0, row = 0;
  float coef = 0.0f;   // reflection coefficient
  float angle = 0.0f;  // wall angle, degrees
};
struct PointCell {
  int column = 0, row = 0;
};
struct MarchLists {
  std::vector<StructureCell> breakwater_cells;
  std::vector<RunupCell> runup_cells;
  std::vector<MoundCell> mound_cells;
  std::vector<ReflectionCell> fwd_refl_cells;
  std::vector<ReflectionCell> bwd_refl_cells;
  std::vector<PointCell> output_points;  // output_spectra holds these first,
  std::vector<PointCell> nest_points;    // then these
  int open_water_columns = 1;            // diffraction stays off up to this column
  int first_structure_column = 10000;    // one less than the first run-up column
};

// The store of one segment's linear system: five coefficient/index pairs per unknown, the diagonal
// in slot 1, then row j − 1, row j + 1, bin m − 1, bin m + 1. Unknowns are numbered bins-fastest.
struct ColumnSystem {
  std::vector<float> col_coef;      // 5 per unknown
  std::vector<int> col_index;       // 5 per unknown, 0 = no coefficient
  std::vector<float> col_rhs;       // 1 per unknown
  std::vector<float> col_solution;  // start vector and result
  // The off-diagonal terms that take part in a relaxation, packed per unknown (solver scratch).
  std::vector<float> packed_coef;
  std::vector<int> packed_index;
  std::vector<int> packed_count;
  int n = 0;
  void reserve(int unknowns);
  float& coef(int r, int slot) {
    return col_coef[static_cast<std::size_t>(5 * (r - 1) + slot - 1)];
  }
  int& index(int r, int slot) {
    return col_index[static_cast<std::size_t>(5 * (r - 1) + slot - 1)];
  }
  float& rhs(int r) { return col_rhs[static_cast<std::size_t>(r - 1)]; }
  float& x(int r) { return col_solution[static_cast<std::size_t>(r - 1)]; }
};

// What one frequency's solve needs for itself: one per thread, so frequencies run side by side.
struct FrequencyWork {
  Array2<float> column_action;     // (bin, row) action N
  Array2<float> sigma_prev;        // (bin, row) σ at column i − 1, −1 where not computed
  Array2<float> sigma_col;         // (bin, row) σ at column i
  Array3<float> face_phase_speed;  // (bin, 2, corner row + 1) C on x-faces i and i + 1
  Array3<float> face_group_speed;  // (bin, 2, corner row + 1) Cg on x-faces i and i + 1
  Array2<float> action_copy;       // (bin, row) action before the solve
  Array<float> action_sum_old;     // per row, 1e-6 + Σ N before the solve
  ColumnSystem system;
  int status = 0;
};

// Wave core state: the column arrays, the per-row fields and flags of the march and the
// grid-level fields that the march writes.
struct WaveCoreState {
  // Column arrays.
  Array3<float> column_spectrum;  // (bin, frequency, row) E of the column just solved
  Array3<float> wavenumber_col;   // (bin, frequency, row) k of the column just solved
  Array<float> row_energy_sum;    // per row, Σ E over frequencies and bins
  Array<float> row_wavelength, row_sigma, row_phase_speed, row_depth, row_slope;  // per row
  std::vector<FrequencyWork> work;                                                // one per thread
  Array<int> frequency_cost;  // per frequency, solver sweeps of the last column solved

  // Per-row fields of the column last processed.
  Array<float> row_height;             // m
  Array<float> row_mean_direction;     // rad
  Array<float> row_peak_direction;     // rad
  Array<float> row_peak_frequency;     // Hz
  Array2<float> row_frequency_energy;  // (row, frequency) Σ over bins
  Array<float> row_energy_prev;        // S of the previous solved column
  Array3<float> column_spectrum_prev;  // E of the previous solved column
  Array<float> runup_mean_height;      // m
  Array<float> row_hs;                 // reference height of the growth caps, m
  Array<float> runup_slope_factor;     // 1.0 until the set-up sets it once
  Array<float> runup_b, runup_c;       // the two running run-up heights, m
  float march_dx = 0.0f;               // x-distance to the next solved column, m

  // Flags.
  bool fine_step = false, backward_pass = false, breaking_off = false;

  // Grid-level fields, (column, row).
  Array2<float> march_height;    // m
  Array2<float> wave_period;     // s
  Array2<float> wave_direction;  // degrees, march frame
  Array2<int> breaking_index;    // 1 where the cell breaks
  Array2<float> breaking_dissipation;
  Array2<float> second_height, second_period, second_direction;  // m, s, rad
  Array2<float> swell_height, sea_height, swell_period, sea_period, swell_direction, sea_direction;
  Array2<float> sxx, sxy, syy;  // radiation stresses per unit density, m³/s²
  Array2<float> sxx_dx, sxy_dx, sxy_dy, syy_dy;
  Array2<float> wave_force_x, wave_force_y;
  Array2<float> wave_setup;  // m
  Array2<float> energy_flux_x, energy_flux_y;
  Array3<float> output_spectra;    // (bin, frequency, point) E/(Δf·Δθ)
  Array3<float> bwd_refl_spectra;  // (bin, frequency, backward-reflection cell)
};

// Sizes every array of the core state for the grid, the spectrum and the lists (all zero).
void size_core_state(const MarchGrid& grid, const SpectralGrid& spectral, const MarchLists& lists,
                     int threads, WaveCoreState& core);

}  // namespace quenlo::wave
