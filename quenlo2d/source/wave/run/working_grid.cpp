/*
 * Turns one wave condition into the working grid the march runs on, in one of four orientation
 * states (0 to 3) held in `wave_imod`. The spectrum is first reduced to a height and a principal
 * direction; a calm condition gets constant fields, while any other has its orientation chosen
 * from the wind and its spectrum moved to match. FORM_WORKING_GRID then sizes and fills
 * `model.work` in that orientation, and the depth, structure and cell-class steps edit or read
 * that same depth array, so they must run after it. Cells listed in grid-as-read indices pass
 * through a CellMap, which has to carry the state and the sizes as read.
 */
#include "wave/run/working_grid.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "wave/input/value_stream.hpp"

namespace quenlo::wave {

// Rebuilds the sizes as read from a grid whose `wave_ni` and `wave_nj` FORM_WORKING_GRID has
// already exchanged for states 1 and 3, so it holds only after that call. A 100 by 40 grid in
// state 1 is stored as 40 by 100 and comes back here as 100 by 40.
CellMap cell_map(const WaveModel& model) {
  CellMap map;
  map.imod = model.grid.wave_imod;
  const bool swapped = map.imod % 2 == 1;
  map.ni = swapped ? model.grid.wave_nj : model.grid.wave_ni;
  map.nj = swapped ? model.grid.wave_ni : model.grid.wave_nj;
  return map;
}

namespace {

// Integrates the spectrum to 4*sqrt(E). Inner frequencies get half the distance between their two
// neighbours, and the end ones copy the width next to them: 0.1, 0.2 and 0.4 give 0.15 for all
// three. With two frequencies both widths are their difference. At least two frequencies are
// needed, since `work_frequencies(2)` is read for the first width.
float spectrum_height(const WaveModel& model) {
  const SpectralGrid& s = model.spectral;
  Array<float> width(max_frequencies);
  for (int k = 2; k <= s.wave_nf_work - 1; ++k)
    width(k) = 0.5f * (s.work_frequencies(k + 1) - s.work_frequencies(k - 1));
  width(1) = s.wave_nf_work > 2 ? width(2) : s.work_frequencies(2) - s.work_frequencies(1);
  width(s.wave_nf_work) = s.wave_nf_work > 2 ? width(s.wave_nf_work - 1) : width(1);
  double e = 0;
  for (int d = s.first_dir_bin; d <= s.wave_nd_work; ++d)
    for (int k = 1; k <= s.wave_nf_work; ++k)
      e += static_cast<double>(model.condition.input_spectrum(k, d) * width(k));
  return static_cast<float>(4.0 * std::sqrt(e * static_cast<double>(s.wave_dtheta)));
}

// Coupled runs also put the line in the diagnostic log; waves running alone write to the console.
void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3) log::diagnostic(line);
}

}  // namespace

// The direction bin with the largest plain sum over frequencies wins, without weighting by
// frequency width. The strict comparison gives a tie to the lower bin, and an all-zero spectrum
// leaves bin 1.
bool PRINCIPAL_DIRECTION(const WaveRunContext& run, WaveModel& model) {
  SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  MarchCondition& m = model.march;
  int best = 1;
  float best_energy = 0.0f;
  for (int d = s.first_dir_bin; d <= s.wave_nd_work; ++d) {
    float sum = 0.0f;
    for (int k = 1; k <= s.wave_nf_work; ++k) sum += c.input_spectrum(k, d);
    if (sum > best_energy) {
      best_energy = sum;
      best = d;
    }
  }
  c.principal_direction = s.dir_angle(best);
  const float h = spectrum_height(model);
  // A reference, so the assignment below changes the model itself: a cap under 1e-4 becomes this
  // condition's height and is what later calls find.
  float& cap = model.grid.boundary_height_cap;
  if (cap < 1e-4f) cap = h;
  if (h > cap) {
    m.input_hs = cap;
    // Height goes with the square root of energy, so the energy factor is the height ratio
    // squared. With h = 4 and a cap of 2 the spectrum is multiplied by 0.25, which brings the
    // height to 2.
    const float scale = (cap / h) * (cap / h);
    for (int d = 1; d <= max_direction_bins; ++d)
      for (int k = 1; k <= max_frequencies; ++k) c.input_spectrum(k, d) *= scale;
  } else {
    m.input_hs = h;
  }
  say(run, fmt::format("Original 4*sqrt(E) : {:.4f} m", m.input_hs));
  // Wind read from a file varies over the grid, so the single speed is set to 1 to pass the 0.1
  // tests here and in ORIENT_CONDITION; such a condition is never reported calm.
  if (model.loop.wind_file_read >= 1) m.wind_speed = 1.0f;
  return m.wind_speed < 0.1f && m.input_hs < model.grid.calm_height_limit;
}

// Stands in for orientation and march: state 0, heights of 0.01, periods of 1, and zero
// directions, spectra and setup.
void CALM_CONDITION(WaveModel& model) {
  // A calm condition keeps the grid as read; its working sizes and widths are those of state 0.
  model.grid.wave_imod = 0;
  // Comes before the fills because it sizes the core arrays and sets the `work_ni` used by the
  // loop at the end.
  FORM_WORKING_GRID(model);
  WaveCoreState& core = model.core;
  core.march_height.fill(0.01f);
  core.wave_period.fill(1.0f);
  core.wave_direction.fill(0.0f);
  core.second_height.fill(0.0f);
  core.second_period.fill(1.0f);
  core.second_direction.fill(0.0f);
  core.output_spectra.fill(0.0f);
  core.wave_setup.fill(0.0f);
  // Converted in place, so the direction is in radians from here on and must not pass through this
  // line twice.
  model.march.wind_direction *= degrees_to_radians;
  for (int k = 1; k <= model.work.work_ni; ++k) {
    log::console(fmt::format("Column {}", k));
    log::console(fmt::format("Average wave height = {:10.4f}", 0.01));
  }
}

// Chooses the state from the wind direction in degrees, leaving `wind_direction` relative to the
// new axis. It must run before FORM_WORKING_GRID, because `mean_wet` pairs `wave_ni` and `wave_nj`
// with the input depth as read. View pass 2 forces state 2 and view pass 1 keeps state 0, both
// without touching wind or spectrum.
void ORIENT_CONDITION(const WaveRunContext& run, WaveModel& model) {
  WaveGrid& g = model.grid;
  MarchCondition& m = model.march;
  SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  g.wave_imod = 0;
  if (model.loop.view_pass == 2) {
    log::console("");
    log::console("*** Set Local Upper-Right Corner as Origin");
    g.wave_imod = 2;
    return;
  }
  if (model.loop.view_pass == 1) return;
  // State 0 stays when the wind is too weak to matter, or when there are incoming waves and
  // `iprp_copy` is below 2. Wind thus decides the orientation for a condition without waves, or
  // when `iprp_copy` asks for it.
  if (m.wind_speed < 0.1f || (m.input_hs >= 0.01f && model.loop.iprp_copy < 2)) {
    log::console("");
    if (run.run_mode == 3) log::diagnostic(fmt::format("imod= {}", g.wave_imod));
    return;
  }
  // Kept in the loop state, so the value outlasts this call and also counts in the test above on a
  // later one.
  if (m.input_hs < 0.01f) model.loop.iprp_copy = 2;
  float dir = m.wind_direction;
  // Folds the direction into -180 to 180 so that the quadrant tests below can use absolute values:
  // 270 becomes -90.
  if (dir > 180.0f) dir -= 360.0f;
  if (dir < -180.0f) dir += 360.0f;
  const int ni = g.wave_ni, nj = g.wave_nj;
  // Mean of the positive depths along one grid column or row of the input as read. A line with no
  // wet cell returns 10, which avoids dividing by a zero count.
  auto mean_wet = [&](bool column, int index) {
    float sum = 0.0f;
    int count = 0;
    const int n = column ? nj : ni;
    for (int k = 1; k <= n; ++k) {
      const float d = column ? model.input.wave_depth(index, k) : model.input.wave_depth(k, index);
      if (d > 0.0f) {
        sum += d;
        ++count;
      }
    }
    return count > 0 ? sum / static_cast<float>(count) : 10.0f;
  };
  const float d0 = mean_wet(true, 1);
  // Moves half of the direction bins by `h` places, scales their energy and clears where they came
  // from. With 35 bins h is 18: state 1 moves bins 19 to 35 onto 1 to 17, state 3 moves the lower
  // half up, and the middle bin 18 is cleared. Source and target never overlap, so no copy of the
  // spectrum is needed.
  auto turn = [&](int state, float factor) {
    const int h = (s.wave_nd_work + 1) / 2;
    for (int k = 1; k <= s.wave_nf_work; ++k) {
      if (state == 1) {
        for (int b = 1; b <= h - 1; ++b) {
          c.input_spectrum(k, b) = factor * c.input_spectrum(k, b + h);
          c.input_spectrum(k, b + h) = 0.0f;
        }
        // An even bin count has no middle bin: with 36 bins h is 18 and 2h is 36, so bin 18 pairs
        // with bin 36 instead of being cleared.
        if (s.wave_nd_work == 2 * h) {
          c.input_spectrum(k, h) = factor * c.input_spectrum(k, 2 * h);
          c.input_spectrum(k, 2 * h) = 0.0f;
        } else {
          c.input_spectrum(k, h) = 0.0f;
        }
      } else {
        for (int b = h - 1; b >= s.first_dir_bin; --b) {
          c.input_spectrum(k, b + h) = factor * c.input_spectrum(k, b);
          c.input_spectrum(k, b) = 0.0f;
        }
        if (s.wave_nd_work == 2 * h) {
          c.input_spectrum(k, 2 * h) = factor * c.input_spectrum(k, h);
          c.input_spectrum(k, h) = 0.0f;
        } else {
          c.input_spectrum(k, h) = 0.0f;
        }
      }
    }
    // Half of the energy has been dropped and the rest scaled, so the height from
    // PRINCIPAL_DIRECTION no longer fits the spectrum.
    m.input_hs = spectrum_height(model);
    log::console(fmt::format("Original 4*sqrt(E) = {:.4f} m", m.input_hs));
  };
  // The limits are uneven: exactly 45 or -45 stays in state 0, while exactly 135 or -135 falls
  // through to state 2.
  if (std::abs(dir) <= 45.0f) {
    log::console("*** Set Local Lower-Left Corner as Origin");
    g.wave_imod = 0;
  } else if (std::abs(dir - 90.0f) < 45.0f) {
    log::console("*** Set Local Lower-Right Corner as Origin");
    m.wind_direction = dir - 90.0f;
    g.wave_imod = 1;
    // The factor compares the mean depth along the new incoming side with that of column 1, and is
    // capped at 1 so that a turn cannot add energy. Means of 2.5 and 10 give sqrt(0.25) = 0.5.
    turn(1, std::min(1.0f, std::sqrt(mean_wet(false, 1) / d0)));
  } else if (std::abs(dir + 90.0f) < 45.0f) {
    log::console("*** Set Local Upper-Left Corner as Origin");
    m.wind_direction = dir + 90.0f;
    g.wave_imod = 3;
    turn(3, std::min(1.0f, std::sqrt(mean_wet(false, nj) / d0)));
  } else {
    log::console("*** Set Local Upper-Right Corner as Origin");
    // Brings the direction to the positive side before subtracting: -170 becomes 190 and then 10
    // relative to the reversed axis.
    m.wind_direction = (dir < 0.0f ? dir + 360.0f : dir) - 180.0f;
    g.wave_imod = 2;
    // With the grid reversed, the given spectrum does not enter at the new first column, so the
    // march starts without incoming waves.
    c.input_spectrum.fill(0.0f);
    m.input_hs = 0.0f;
    log::console(fmt::format("Original 4*sqrt(E) = {:.4f} m", m.input_hs));
  }
  log::console("");
  if (run.run_mode == 3) log::diagnostic(fmt::format("imod= {}", g.wave_imod));
}

// Expects the grid sizes as read and exchanges them in place for states 1 and 3; a second call in
// such a state would exchange them back unless they are restored first. The map and the local `ni`
// and `nj` are taken before the exchange, so they keep the sizes as read throughout.
void FORM_WORKING_GRID(WaveModel& model) {
  WaveGrid& g = model.grid;
  const CellMap map{g.wave_imod, g.wave_ni, g.wave_nj};
  const int ni = g.wave_ni, nj = g.wave_nj;
  const bool swapped = g.wave_imod % 2 == 1;
  const int wi = swapped ? nj : ni, wj = swapped ? ni : nj;
  if (swapped) std::swap(g.wave_ni, g.wave_nj);
  MarchGrid& w = model.work;
  w.work_ni = wi;
  w.work_nj = wj;
  w.wave_imod = g.wave_imod;
  w.wind_file_read = model.loop.wind_file_read >= 1;
  w.wave_cell_size = g.wave_cell_size;
  w.max_depth = g.max_depth;
  w.work_dx.resize(wi + 1);
  w.work_dy.resize(wj + 1);
  w.work_depth.resize(wi, wj);
  w.node_depth.resize(wi + 1, wj + 1);
  for (Array2<float>* a : {&w.current_u, &w.current_v, &w.friction_field, &w.mud_field,
                           &w.wave_wind_u, &w.wave_wind_v})
    a->resize(wi, wj);
  w.node_current_u.resize(wi + 1, wj + 1);
  w.node_current_v.resize(wi + 1, wj + 1);
  w.cell_flag.resize(wi, wj, 1);
  // A start value above real depths, since STRUCTURE_COLUMNS lowers it with a running minimum.
  w.column_min_depth.resize(wi + 1, 999.0f);
  w.column_nonuniform.resize(wi + 1);
  model.extras.column_nonuniform_force.resize(wi + 1);
  model.extras.fwd_refl_field.resize(wi, wj);
  model.extras.bwd_refl_field.resize(wi, wj);
  const float surge = model.march.condition_surge;
  for (int jw = 1; jw <= wj; ++jw)
    for (int iw = 1; iw <= wi; ++iw) {
      int i = 0, j = 0;
      map.to_grid(iw, jw, i, j);
      const float d = model.input.wave_depth(i, j) + surge;
      // Depths from just above -0.01 up to 0 keep their value, so -0.005 is not turned into
      // `land_depth`, though later tests against 0 still take it as dry.
      w.work_depth(iw, jw) = d <= -0.01f ? land_depth : d;
    }
  const auto& dx = g.wave_cell_dx;
  const auto& dy = g.wave_cell_dy;
  // States 1 and 3 take their column widths from the other axis, and states 2 and 3 read them
  // backwards: in state 2 with 100 columns, working column 1 gets dx(100).
  for (int iw = 1; iw <= wi; ++iw) switch (g.wave_imod) {
      case 1: w.work_dx(iw) = dy(iw); break;
      case 2: w.work_dx(iw) = dx(ni + 1 - iw); break;
      case 3: w.work_dx(iw) = dy(nj + 1 - iw); break;
      default: w.work_dx(iw) = dx(iw);
    }
  // The row widths run backwards in states 1 and 2 instead, which is what makes 1 and 3 quarter
  // turns in opposite senses.
  for (int jw = 1; jw <= wj; ++jw) switch (g.wave_imod) {
      case 1: w.work_dy(jw) = dx(ni + 1 - jw); break;
      case 2: w.work_dy(jw) = dy(nj + 1 - jw); break;
      case 3: w.work_dy(jw) = dx(jw); break;
      default: w.work_dy(jw) = dy(jw);
    }
  // One width past the end repeats the last, so a step that looks one cell ahead has a value.
  w.work_dx(wi + 1) = w.work_dx(wi);
  w.work_dy(wj + 1) = w.work_dy(wj);

  // The march's lists and fields follow the working sizes.
  model.lists.output_points.clear();
  model.lists.nest_points.clear();
  for (const auto& list : {&model.output_cells, &model.nest_output_points})
    for (const OutputPoint& p : *list) {
      PointCell cell;
      map.to_work(p.i, p.j, cell.column, cell.row);
      (list == &model.output_cells ? model.lists.output_points : model.lists.nest_points)
          .push_back(cell);
    }
  // Called after the point lists are filled and the work sizes set, as both are its arguments.
  // `iproc` is raised to at least 1.
  size_core_state(w, model.spectral, model.lists, std::max(model.options.iproc, 1), model.core);
  model.results.wave_height.resize(wi, wj);
  model.results.runup_level.resize(wi, wj);
  WaveCondition& c = model.condition;
  // Rows start with a ratio of 1; nest values replace it for as many rows as both arrays have.
  c.row_energy_ratio.resize(wj, 1.0f);
  c.row_dir_offset.resize(wj);
  if (model.options.ibnd >= 1)
    for (int r = 1; r <= std::min(wj, c.nest_row_energy.size()); ++r) {
      c.row_energy_ratio(r) = c.nest_row_energy(r);
      c.row_dir_offset(r) = c.nest_row_offset(r);
    }
}

// Cleans the depth in place, and the order counts: the first column is made wet, the last column
// and the edge rows are settled, then thin water is set to 0 before narrow strips are looked for.
void DEPTH_CORRECTIONS(WaveModel& model) {
  Array2<float>& d = model.work.work_depth;
  const int ni = model.work.work_ni, nj = model.work.work_nj;
  for (int j = 1; j <= nj; ++j) d(1, j) = std::max(wave_dry_depth, d(1, j));
  // A too shallow cell in the last column is filled with the mean of its row neighbours when
  // neither is negative, so a single gap does not break that column.
  for (int j = 2; j <= nj - 1; ++j)
    if (d(ni, j) < wave_dry_depth && d(ni, j - 1) >= 0.0f && d(ni, j + 1) >= 0.0f)
      d(ni, j) = std::max(wave_dry_depth, 0.5f * (d(ni, j - 1) + d(ni, j + 1)));
  if (d(ni, nj) > 0.0f && d(ni, nj - 1) <= 0.0f) d(ni, nj) = 0.0f;
  if (d(ni, 1) > 0.0f && d(ni, 2) <= 0.0f) d(ni, 1) = 0.0f;
  // An edge row has a neighbour on one side only, so a wet edge cell beside a dry or thin one is
  // closed.
  for (int i = 2; i <= ni; ++i) {
    if (d(i, 1) >= wave_dry_depth && d(i, 2) < wave_dry_depth) d(i, 1) = 0.0f;
    if (d(i, nj) >= wave_dry_depth && d(i, nj - 1) < wave_dry_depth) d(i, nj) = 0.0f;
  }
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i)
      if (d(i, j) >= 0.0f && d(i, j) < wave_dry_depth) d(i, j) = 0.0f;
  // Closes wet strips one row wide. Both neighbours of a closed cell are already dry, so closing
  // it cannot change the outcome for another wet cell.
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i)
      if (d(i, j) >= wave_dry_depth && d(i, j + 1) <= 0.0f && d(i, j - 1) <= 0.0f) d(i, j) = 0.0f;
  log::console(" ");
}

// Places the structures on the working grid, then derives column marks and node depths from the
// result. Mounds change the depth, so they come before both.
void STRUCTURE_COLUMNS(WaveModel& model) {
  MarchGrid& w = model.work;
  Array2<float>& d = w.work_depth;
  const int ni = w.work_ni, nj = w.work_nj;
  const CellMap map = cell_map(model);
  // Without structures `first_structure_column` ends as 9999, which the column test below reaches
  // only on a grid at least that long.
  int first = 10000;
  auto column_of = [&](int i, int j) {
    int iw = 0, jw = 0;
    map.to_work(i, j, iw, jw);
    return iw;
  };
  model.lists.runup_cells.clear();
  model.lists.breakwater_cells.clear();
  model.lists.mound_cells.clear();
  for (const auto& c : model.structures.runup_cells) {
    first = std::min(first, column_of(c.i, c.j));
    RunupCell cell;
    map.to_work(c.i, c.j, cell.column, cell.row);
    cell.elevation = c.elevation;
    model.lists.runup_cells.push_back(cell);
  }
  for (const auto& c : model.structures.breakwater_cells) {
    first = std::min(first, column_of(c.i, c.j));
    StructureCell cell;
    map.to_work(c.i, c.j, cell.column, cell.row);
    cell.type = c.kind;
    cell.value = c.value;
    cell.prior_depth = c.prior_depth;
    model.lists.breakwater_cells.push_back(cell);
  }
  const Array2<float>& level = model.input.water_level;
  for (const auto& c : model.structures.mound_cells) {
    MoundCell cell;
    map.to_work(c.i, c.j, cell.column, cell.row);
    first = std::min(first, cell.column);
    cell.type = c.kind;
    // Surge plus water level minus crest: 0.5 + 0.2 - 1.0 = -0.3, a crest standing 0.3 above the
    // water. The cell's depth is still kept at `wave_dry_depth` or more, while the negative value
    // stays in the list.
    cell.mound_submergence = model.march.condition_surge + level(c.i, c.j) - c.crest;
    const int gi = map.ni, gj = map.nj;
    int ni2 = c.i, nj2 = c.j;
    // Picks the grid cell one working column further on, which is j + 1, i - 1, j - 1 or i + 1 by
    // state. At the grid edge the clamp returns the cell itself, so the level difference is 0 and
    // no drop is flagged.
    switch (map.imod) {
      case 1: nj2 = std::min(c.j + 1, gj); break;
      case 2: ni2 = std::max(c.i - 1, 1); break;
      case 3: nj2 = std::max(c.j - 1, 1); break;
      default: ni2 = std::min(c.i + 1, gi);
    }
    if ((level(c.i, c.j) - level(ni2, nj2)) / w.work_dx(cell.column) > 0.0f)
      cell.mound_level_drop = 1;
    d(cell.column, cell.row) = std::max(wave_dry_depth, cell.mound_submergence);
    model.lists.mound_cells.push_back(cell);
  }
  model.lists.first_structure_column = first - 1;

  // Column marks, the sums in double so that an exactly uniform beach passes the 1e-5 tests.
  auto& mark = w.column_nonuniform;
  auto& force = model.extras.column_nonuniform_force;
  mark.fill(0);
  force.fill(0);
  // Compares row sums over two columns (`mark`) and three columns (`force`) with their mean and
  // stops at the first column that varies or meets a structure. If column 6 is the first to vary,
  // the three-column sum sets force(4) and the two-column sum sets mark(5).
  for (int c = 1; c <= ni - 1; ++c) {
    double a = 0, b = 0;
    for (int j = 1; j <= nj; ++j) {
      a += static_cast<double>(d(c, j)) + static_cast<double>(d(c + 1, j));
      if (c + 2 <= ni)
        b += static_cast<double>(d(c, j)) + static_cast<double>(d(c + 1, j)) +
             static_cast<double>(d(c + 2, j));
    }
    a /= nj;
    b /= nj;
    // A structure counts as non-uniform whatever the depths say. With the first one in column 6,
    // `first_structure_column` is 5 and the scan stops at c = 4.
    if (model.lists.first_structure_column <= c + 1) {
      mark(c) = force(c) = 1;
      break;
    }
    bool varies = false;
    for (int j = 1; j <= nj && !varies; ++j)
      varies = std::abs(static_cast<double>(d(c, j)) + static_cast<double>(d(c + 1, j)) - a) > 1e-5;
    if (varies) {
      mark(c) = 1;
      break;
    }
    if (c + 2 <= ni && force(c) == 0) {
      for (int j = 1; j <= nj; ++j)
        if (std::abs(static_cast<double>(d(c, j)) + static_cast<double>(d(c + 1, j)) +
                     static_cast<double>(d(c + 2, j)) - b) > 1e-5) {
          force(c) = 1;
          break;
        }
    }
  }
  // Spreads to the right in ascending order, so one mark reaches the last column: a mark at 5 sets
  // 6, 7 and so on.
  for (int c = 1; c <= ni - 1; ++c) {
    if (mark(c) == 1) mark(c + 1) = 1;
    if (force(c) == 1) force(c + 1) = 1;
  }

  // Nodes are cell corners, one more than the cells each way. Inner nodes average four cells,
  // border nodes the one or two cells that touch them, and nodes off the two side rows are kept at
  // `wave_dry_depth` or more.
  Array2<float>& node = w.node_depth;
  node(1, 1) = d(1, 1);
  node(1, nj + 1) = d(1, nj);
  bool deep = false;
  for (int j = 2; j <= nj; ++j) {
    node(1, j) = std::max(wave_dry_depth, 0.5f * (d(1, j - 1) + d(1, j)));
    if (node(1, j) > wave_dry_depth) deep = true;
  }
  for (int i = 2; i <= ni; ++i) {
    node(i, 1) = 0.5f * (d(i - 1, 1) + d(i, 1));
    node(i, nj + 1) = 0.5f * (d(i - 1, nj) + d(i, nj));
    for (int j = 2; j <= nj; ++j)
      node(i, j) =
          std::max(wave_dry_depth, 0.25f * (d(i - 1, j - 1) + d(i - 1, j) + d(i, j) + d(i, j - 1)));
    for (int j = 1; j <= nj; ++j) w.column_min_depth(i) = std::min(w.column_min_depth(i), d(i, j));
  }
  // The loop above starts at column 2, so the first column borrows its minimum.
  w.column_min_depth(1) = w.column_min_depth(2);
  // When no inner node of the first column is deeper than the dry depth, the second node column is
  // rebuilt from cell column 2 alone, keeping the shallow first cells out of its averages.
  if (!deep) {
    node(2, 1) = d(2, 1);
    node(2, nj + 1) = d(2, nj);
    for (int j = 2; j <= nj; ++j)
      node(2, j) = std::max(wave_dry_depth, 0.5f * (d(2, j - 1) + d(2, j)));
  }
  node(ni + 1, 1) = d(ni, 1);
  node(ni + 1, nj + 1) = d(ni, nj);
  for (int j = 2; j <= nj; ++j)
    node(ni + 1, j) = std::max(wave_dry_depth, 0.5f * (d(ni, j - 1) + d(ni, j)));
  log::console(" ");
}

namespace {

// The march keeps its reflection cells in lists of a fixed length; a longer list stops the run.
[[noreturn]] void refuse_reflection_list(const std::string& first_line) {
  fatal_error(first_line + "\nNeed to increase total reflection cells\nallowed -- Stop run");
}

}  // namespace

// Cells keep the order of the file, duplicates included. A count of zero or less gives an empty
// list; a short file stops the run.
std::vector<std::pair<int, int>> read_block_cells(const CellMap& map) {
  ValueStream file("block.dat");
  const auto n = file.next_integer("block count");
  if (!n) fatal_error("ERROR: block.dat ends before its count of blocked cells");
  file.end_record();
  std::vector<std::pair<int, int>> cells;
  for (int k = 1; k <= *n; ++k) {
    const auto first = file.next_integer("block cell");
    const auto second = first ? file.next_integer("block cell") : std::nullopt;
    file.end_record();
    if (!first || !second) fatal_error("ERROR: block.dat ends inside its cell list");
    const int i = *first, j = *second;
    // Checked against the sizes as read, before mapping, because the file uses those indices.
    if (i < 1 || i > map.ni || j < 1 || j > map.nj)
      fatal_error(fmt::format("ERROR: block.dat: cell {} {} lies outside the wave grid", i, j));
    int iw = 0, jw = 0;
    map.to_work(i, j, iw, jw);
    cells.emplace_back(iw, jw);
  }
  return cells;
}

// Builds the flags in layers where a later one overrides an earlier one. It relies on
// FORM_WORKING_GRID having set the flags to 1, since ordinary wet cells are not written here.
void CELL_CLASSES(const WaveRunContext& run, WaveModel& model) {
  MarchGrid& w = model.work;
  const int ni = w.work_ni, nj = w.work_nj;
  Array2<int>& flag = w.cell_flag;
  Array2<float>& d = w.work_depth;
  const CellMap map = cell_map(model);
  std::vector<std::pair<int, int>> blocked;
  model.extras.block_found = 0;
  if (std::filesystem::exists("block.dat")) {
    model.extras.block_found = 1;
    log::console(" *** block.dat FILE FOUND ***");
    log::console("     Read block cell file");
    log::console("");
    blocked = read_block_cells(map);
    // Blocked cells become dry for the neighbour tests below; those in column 1 keep their depth
    // and are known by their flag alone.
    for (const auto& [iw, jw] : blocked)
      if (iw != 1) d(iw, jw) = 0.0f;
  }
  for (int i = 1; i <= ni; ++i) flag(i, 1) = flag(i, nj) = 2;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (d(i, j) <= 0.0f) flag(i, j) = 0;
  auto dry = [&](int i, int j) { return d(i, j) <= 0.0f; };
  // A wet cell gets 4 with land at j - 1 and 5 with land at j + 1, the latter winning when both
  // are dry. Land at i - 1 overrides these with 8, or with 6 or 7 when there is also land beside
  // it.
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i) {
      if (dry(i, j)) continue;
      if (dry(i, j - 1)) flag(i, j) = 4;
      if (dry(i, j + 1)) flag(i, j) = 5;
      if (dry(i - 1, j)) flag(i, j) = dry(i, j + 1) ? 7 : dry(i, j - 1) ? 6 : 8;
    }
  for (int i = 2; i <= ni; ++i)
    for (int j : {1, nj})
      if (!dry(i, j) && dry(i - 1, j)) flag(i, j) = 9;
  // Runs last so that -1 is not overwritten. A side neighbour whose 4 or 5 came from the blocked
  // cell goes back to 2.
  for (const auto& [iw, jw] : blocked) {
    flag(iw, jw) = -1;
    if (jw + 1 <= nj && flag(iw, jw + 1) == 4) flag(iw, jw + 1) = 2;
    if (jw - 1 >= 1 && flag(iw, jw - 1) == 5) flag(iw, jw - 1) = 2;
  }

  // Counts the leading columns before the first one holding a cell under 5 deep that is land or
  // has a special flag. Land first met in column 8 gives 7; finding none gives `ni`.
  int open = ni;
  if (model.grid.boundary_min_depth <= 1.0f || ni < 2) {
    open = 1;
  } else {
    for (int i = 2; i <= ni && open == ni; ++i)
      for (int j = 2; j <= nj - 1; ++j)
        if (flag(i, j) != 1 && flag(i, j) != -1 && d(i, j) < 5.0f) {
          open = i - 1;
          break;
        }
  }
  model.lists.open_water_columns = open;

  // Forward reflection: cells next to land along the rows.
  const WaveOptions& o = model.options;
  model.lists.fwd_refl_cells.clear();
  if (o.iark >= 1) {
    auto marked = [&](int i, int j) { return flag(i, j) >= 4; };
    for (int j = 2; j <= nj - 1; ++j)
      for (int i = 2; i <= ni - 1; ++i) {
        if (flag(i, j) != 4 && flag(i, j) != 5) continue;
        const bool A = marked(i - 1, j - 1), B = marked(i + 1, j - 1), C = marked(i - 1, j + 1),
                   D = marked(i + 1, j + 1), E = marked(i - 1, j), F = marked(i + 1, j);
        // Later tests override earlier ones. A marked on its own gives 45 and B on its own -45,
        // while A and B together, a straight wall, give 0. If F is marked as well as A, the 45
        // becomes 30.
        float x = !A ? 0.0f : (B ? 0.0f : 45.0f);
        if (C && !D) x = -45.0f;
        if (B && !A) x = -45.0f;
        if (D && !C) x = 45.0f;
        if (E) {
          if (D) x = 30.0f;
          if (B) x = -30.0f;
        }
        if (F) {
          if (C) x = -30.0f;
          if (A) x = 30.0f;
        }
        const float field = model.extras.fwd_refl_field(i, j);
        // With `iark` at 2 or more the field value is used up to 1, and a larger one such as 1.5
        // falls back to `ark`.
        const float coef = o.iark <= 1 ? o.ark : (field <= 1.0f ? field : o.ark);
        model.lists.fwd_refl_cells.push_back({i, j, coef, x});
      }
    const int n = static_cast<int>(model.lists.fwd_refl_cells.size());
    log::console(fmt::format("Total forward reflection cells  = {}", n));
    if (n > max_fwd_refl_cells)
      refuse_reflection_list(
          fmt::format("Total forward reflection cells > {}", max_fwd_refl_cells));
    log::console("");
  }
  model.lists.bwd_refl_cells.clear();
  if (o.iarkr >= 1) {
    auto cdry = [&](int i, int j) { return flag(i, j) == 0; };
    for (int j = 1; j <= nj; ++j)
      for (int i = 2; i <= ni - 1; ++i) {
        // Takes cells that are not land and have land in the next column. Blocked cells carry -1,
        // so they do not count as land here.
        if (flag(i, j) == 0 || flag(i + 1, j) != 0) continue;
        const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
        float x;
        if (cdry(i + 1, jp))
          x = cdry(i + 1, jm) ? 0.0f : 30.0f;
        else
          x = !cdry(i + 1, jm) ? 0.0f : -30.0f;
        if (cdry(i, jp) && !cdry(i, jm)) x = cdry(i + 1, jm) ? 30.0f : 45.0f;
        if (!cdry(i, jp) && cdry(i, jm)) x = cdry(i + 1, jp) ? -30.0f : -45.0f;
        // On the first row `jm` is clamped to the row itself, so the rules above would compare the
        // cell with itself; the edge rows replace that angle with one from their single neighbour.
        if (j == 1) {
          x = cdry(i, jp) ? -30.0f : 0.0f;
          if (cdry(i - 1, jp)) x = -45.0f;
        }
        if (j == nj) {
          x = cdry(i, jm) ? 30.0f : 0.0f;
          if (cdry(i - 1, jm)) x = 45.0f;
        }
        const float field = model.extras.bwd_refl_field(i, j);
        const float coef = o.iarkr <= 1 ? o.arkr : (field <= 1.0f ? field : o.arkr);
        model.lists.bwd_refl_cells.push_back({i, j, coef, x});
      }
    const int n = static_cast<int>(model.lists.bwd_refl_cells.size());
    log::console(fmt::format("Total backward reflection cells = {}", n));
    if (n > max_bwd_refl_cells)
      refuse_reflection_list(
          fmt::format("Total backward reflection cells > {}", max_bwd_refl_cells));
    log::console("");
  }

  // Inside a flow run the currents come from the flow whatever icur says, and the march takes
  // advection and current refraction from the corner values alone.
  if (run.run_mode == 3 || o.icur >= 1) {
    for (auto [cell, corner] :
         {std::pair{&w.current_u, &w.node_current_u}, std::pair{&w.current_v, &w.node_current_v}}) {
      const Array2<float>& c = *cell;
      Array2<float>& k = *corner;
      for (int j = 1; j <= nj + 1; ++j)
        for (int i = 1; i <= ni + 1; ++i) {
          // Clamping repeats the border cells, so the division by four holds everywhere: corner
          // (1, 3) averages cells (1, 2) and (1, 3), and corner (1, 1) equals cell (1, 1).
          const int i0 = std::max(i - 1, 1), i1 = std::min(i, ni);
          const int j0 = std::max(j - 1, 1), j1 = std::min(j, nj);
          k(i, j) = 0.25f * (c(i0, j0) + c(i1, j0) + c(i0, j1) + c(i1, j1));
        }
    }
  }
}

}  // namespace quenlo::wave
