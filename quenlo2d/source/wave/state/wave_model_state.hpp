#pragma once
// The state of the spectral wave model that the driver, its input phases, the output writers and
// the coupling share: the grid as read and its fields, the working grid of the current
// condition, the condition's spectrum, the options, the file names and the counters of the
// condition loop. Every array is sized from the depth header and the spectrum file head; the
// fixed capacities below are limits that the readers check, never allocation sizes.
//
// Two-dimensional fields are Array2(i, j) with the first index (the column, cross-shore) fastest
// in memory, so a column walks memory in order. Cells, rows, frequencies and bins count from 1.
//
// The working grid, the working spectral grid, the condition that the march reads, the listed
// cells in the working frame and the fields the march writes are the march's own structs
// (wave/propagation/march_state.hpp); the driver fills them and reads them back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

// Capacities of the wave model. Grids beyond these are refused with a message.
inline constexpr int max_grid_cells = 2500;       // input fields, along either index
inline constexpr int max_work_cells = 2499;       // working and output fields, either index
inline constexpr int max_frequencies = 50;        // frequencies of a spectrum
inline constexpr int max_direction_bins = 50;     // direction bins of a spectrum
inline constexpr int max_fwd_refl_cells = 10000;  // forward-reflection list
inline constexpr int max_bwd_refl_cells = 5000;   // backward-reflection list
inline constexpr int max_output_points = 3000;    // output cells plus nest points
inline constexpr int max_runup_cells = 80000;     // run-up list
inline constexpr int max_structure_cells = 3000;  // land, breakwater and mound lists

// Constants of the driver beside those of the march state (gravity, pi, the dry depth).
inline constexpr float wave_half_pi = 0.5f * wave_pi;
inline constexpr float degrees_to_radians = wave_pi / 180.0f;
inline constexpr float land_depth = -2.0002f;   // m, working depth that marks land
inline constexpr float missing_level = 900.0f;  // |value| >= this marks a missing level

// The 24 options of the options file, in the order of its positional form.
struct WaveOptions {
  int iprp = 1;       // 1 wind off; -1 with 35 bins FAST MODE; 0 wind on
  int icur = 0;       // current input: 0 none, 1 per condition, 2 and more the first record only
  int ibk = 0;        // breaking output: 1 index, 2 dissipation
  int irs = 0;        // >= 1 radiation stresses and forcing; 2 also set-up and run-up
  int kout = 0;       // number of output cells
  int ibnd = 0;       // nested boundary: 1 averaged, 2 with row-wise direction shift
  int iwet = 0;       // 1 dry cells become land; -1, -2, -3 swell/sea outputs
  int ibf = 0;        // bottom friction: 1 constant, 2 field, 3 Manning field (stays set)
  int iark = 0;       // forward reflection: 1 coefficient, 2 field
  int iarkr = 0;      // backward reflection: 1 coefficient, 2 field
  float akap = 1.0f;  // diffraction coefficient (at most 4)
  float bf = 0.0f;    // bottom friction coefficient (at most 1)
  float ark = 0.5f;   // forward reflection coefficient (at most 1)
  float arkr = 0.3f;  // backward reflection coefficient (at most 1)
  int iwvbk = 0;      // breaking form 0 to 4
  int nonln = 0;      // nonlinear wave-wave interaction
  int igrav = 0;      // infra-gravity waves
  int irunup = 0;     // run-up: >= 1 automatic run-up cells along the shore
  int imud = 0;       // 0 mud damping from the mud file (when present), 1 off
  int iwnd = 0;       // 1 close the wind file at the end of the set-up
  int isolv = 0;      // solver: 0 GSR, 1 ADI, 2 GSM; non-zero forces one thread
  int ivexa = 0;      // 0 ASCII set-up then model-data file, 1 model-data file, 2 without obs.
  int iproc = 1;      // threads of a stand-alone run
  int iview = 0;      // 1 two-pass conditions (forward and from behind)
};

// The grid as read from the depth file, its placement in the world and depth statistics.
struct WaveGrid {
  int wave_ni = 0;              // cells along the first index (columns); swapped in states 1, 3
  int wave_nj = 0;              // cells along the second index (rows)
  float wave_cell_size = 0.0f;  // dx of the depth header, m
  Array<float> wave_cell_dx;    // widths along the first index, m (wave_ni of the header)
  Array<float> wave_cell_dy;    // widths along the second index, m
  float wave_x0 = 0.0f;         // world x of the grid origin, m
  float wave_y0 = 0.0f;         // world y of the grid origin, m
  float wave_angle = 0.0f;      // direction of the grid's first axis, degrees from world x
  float wave_sin_angle = 0.0f;
  float wave_cos_angle = 0.0f;
  int wave_imod = 0;  // orientation state 0..3 of the current (or last) condition

  float min_depth = 10000.0f;           // smallest depth after the clamps, m
  float max_depth = 0.0f;               // largest depth after the clamps (h_max), m
  float boundary_min_depth = 10000.0f;  // smallest raw depth of column 1, m
  float boundary_max_depth = 0.0f;      // largest raw depth of column 1, m
  float calm_height_limit = 0.05f;      // below this height a windless condition is calm, m
  float boundary_height_cap = 0.0f;     // 0.78 of the largest boundary depth (or nest height), m
};

// Fields on the grid as read (depth-file orientation), header sizes ni x nj.
struct WaveInputFields {
  Array2<float> wave_depth;       // depth of the condition: still depth plus water level, m
  Array2<float> still_depth;      // still-water depth after the clamps, m
  Array2<float> wave_grid_eta;    // water level used; below -900 means none (coupled runs), m
  Array2<float> wave_grid_u;      // current along the first index (coupled runs), m/s
  Array2<float> wave_grid_v;      // current along the second index (coupled runs), m/s
  Array2<float> water_level;      // the condition's water level field (never set-up), m
  Array2<float> fwd_refl_field;   // forward reflection coefficient per cell (iark 2)
  Array2<float> bwd_refl_field;   // backward reflection coefficient per cell (iarkr 2)
  bool mud_file_on = false;       // the mud file exists and matches the grid (mud on)
  bool friction_file_on = false;  // the friction file exists and matches the grid (ibf not 0)
};

// The condition's spectrum and the scalars that only the driver keeps. The working frequencies
// and bins are in SpectralGrid, the height, wind, surge and periods in MarchCondition. Before
// normalisation input_spectrum holds densities (m²/Hz/rad), after it bin energies (m²),
// frequency index fastest.
struct WaveCondition {
  int wave_nf = 0;                   // frequencies of the spectrum file
  Array<float> input_frequencies;    // as read, Hz
  Array2<float> input_spectrum;      // S(f, d), max_frequencies x max_direction_bins
  Array<float> spectrum_1d;          // sum over bins of S(f, d)
  double wave_condition_id = 0.0;    // condition index of the header line (date-like values kept)
  float peak_frequency = 0.0f;       // fp, Hz
  float principal_direction = 0.0f;  // radians, working frame
  float start_hs = 0.0f;             // input_hs before normalisation, m
  Array<float> row_energy_ratio;     // nested energy ratio per working row (1 when not nested)
  Array<float> row_dir_offset;       // nested direction offset per working row, bins
  Array<float> nest_row_energy;      // nested energy ratio per row of the grid as read
  Array<float> nest_row_offset;      // nested direction offset per row as read, bins
};

// The parent run's points that feed a nested grid (one condition's block of nest.dat).
struct NestPoint {
  double x = 0, y = 0;      // world position, m
  float height = 0.0f;      // height given with the point, m
  float energy = 0.0f;      // sum of densities; after averaging, relative to the mean
  float dir_offset = 0.0f;  // mean direction, rad; after averaging, offset from the mean, bins
};

// Structure lists, cells in the grid as read.
struct GridLandCell {
  int i = 0, j = 0;
  float depth = 0.0f;  // m (negative for land)
};
struct GridRunupCell {
  int i = 0, j = 0;
  float elevation = 0.0f;   // largest beach height or crest above still water, m
  bool sets_depth = false;  // the file gave the height, which replaced the cell's depth
};
struct GridBreakwaterCell {
  int i = 0, j = 0;
  float value = 0.0f;  // draft (kind 3) or depth without the breakwater (6 and up), m
  int kind = 0;
  float prior_depth = 0.0f;  // depth before the change (kinds 6 and up), m
};
struct GridMoundCell {
  int i = 0, j = 0;
  int kind = 0;        // 4 or 5
  float crest = 0.0f;  // crest elevation, m (negative when submerged)
};
struct WaveStructures {
  std::vector<GridLandCell> land_feature_cells;
  std::vector<GridRunupCell> runup_cells;
  std::vector<GridBreakwaterCell> breakwater_cells;
  std::vector<GridMoundCell> mound_cells;
};

// What the driver keeps of the working grid beside the march's MarchGrid.
struct WorkExtras {
  Array<int> column_nonuniform_force;  // 1 from the first three-column band not uniform on
  Array2<float> fwd_refl_field;        // forward reflection coefficient per working cell
  Array2<float> bwd_refl_field;        // backward reflection coefficient per working cell
  float friction_max = 0.0f;           // largest friction coefficient of the condition
  int block_found = 0;                 // 1 when block.dat marked cells this condition
  // The first pass of a two-pass condition, kept for the second (working frame of the first).
  Array2<float> first_current_u, first_current_v;  // m/s
  Array2<float> first_wind_u, first_wind_v;        // m/s
  Array2<int> first_breaking_index;
  Array2<float> first_breaking_dissipation;
  Array2<float> first_height, first_period, first_direction;  // the march's first-pass fields
  // The first pass's forcing, already turned into the second pass's frame, m^2/s^2.
  Array2<float> first_force_x, first_force_y;
  Array2<float> first_swell_height, first_swell_period, first_swell_direction;
  Array2<float> first_sea_height, first_sea_period, first_sea_direction;
};

// Final fields of the condition on the working grid, beside the march's own fields.
struct WaveResults {
  Array2<float> wave_height;  // final height, m
  Array2<float> runup_level;  // run-up level, m
};

// The 19 file-name slots.
enum WaveFileSlot {
  slot_options = 0,
  slot_depth,
  slot_current,
  slot_spectra,
  slot_wave_field,
  slot_selected,
  slot_obs_spectra,
  slot_nest_out,
  slot_breaking,
  slot_radstress,
  slot_structures,
  slot_water_level,
  slot_mud,
  slot_friction,
  slot_fwd_refl,
  slot_bwd_refl,
  slot_wind,
  slot_vexa,
  slot_setup,
  wave_file_slots
};
using WaveFileNames = std::array<std::string, wave_file_slots>;

// Counters and switches of the condition loop.
struct WaveLoopState {
  int wave_itms = 0;               // conditions begun so far
  int view_pass = 0;               // 0 single pass; 1 and 2 the passes of a two-pass condition
  int wave_spc_on = 0;             // 1 while wave.spc is open
  bool spc_freqs_unread = false;   // wave.spc's counts could not be read: skip its frequencies
  bool eta_file_on = false;        // the water-level file exists
  bool nest_file_on = false;       // nest.dat replaces the spectrum file
  int nest_cycle = 0;              // conditions to skip in nest.dat
  int nest_points = 0;             // spectra per condition in nest.dat
  float nest_parent_angle = 0.0f;  // grid angle of the parent run, degrees
  int wind_file_read = 0;          // 1 while a wind file is open
  int wind_cycle = 0;              // wind records skipped before each condition's own
  int swsteer_cycle_mode = 0;      // 1 when the swell/sea outputs follow a steering sequence
  int swsteer_cycle_number = 0;    // that sequence's cycle
  int iprp_copy = 1;               // iprp of the current condition
};

}  // namespace quenlo::wave
