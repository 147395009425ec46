/*
 * Completes the fields of a pass and prints the finished condition as fixed-width text. The header
 * routine runs ahead of the first condition's output, because it writes the frequency lists and
 * sets the flag that later lets spectra into nst.dat. The output routine first merges the two wave
 * components or passes into the model's height, period and direction arrays, and goes on to the
 * text files only when no second pass is still to come. Output points carry grid indices and are
 * mapped to working cells before a field is read. Their spectra share one array, observation cells
 * first and nest points after them.
 */
#include "wave/output/wave_output.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/format.hpp"
#include "common/paths.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/output/runup_points.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

// "0.1234567D+00" style, as the spectrum outputs have always been written.
std::string d_field(double value, int width, int digits) {
  // Only the exponent letter changes, so the width and digits of the field stay as formatted.
  std::string text = field_exponent(value, width, digits);
  for (char& ch : text)
    if (ch == 'E') ch = 'D';
  return text;
}

void write_frequencies(OutputFile& file, const WaveModel& model) {
  std::string line;
  for (int k = 1; k <= model.condition.wave_nf; ++k) {
    line += d_field(model.condition.input_frequencies(k), 15, 7);
    // Five values go on a line and the last line may be shorter: 12 frequencies give lines of 5, 5
    // and 2.
    if (k % 5 == 0 || k == model.condition.wave_nf) {
      file.line(line);
      line.clear();
    }
  }
}

// One spectrum row per input frequency, spread back to the input bins.
void write_spectrum_rows(OutputFile& file, const WaveModel& model, int point) {
  // Writes wave_nf rows of wave_nd values whatever the working bins are, so the block always
  // matches the counts in the file header. Each input frequency is interpolated between working
  // rows, and working_row first brings such a row to the input directions. Point counts from 1 in
  // the shared spectrum array.
  const SpectralGrid& s = model.spectral;
  const WaveCondition& c = model.condition;
  const int nd = s.wave_nd, nfw = s.wave_nf_work, ndw = s.wave_nd_work;
  const Array3<float>& E = model.core.output_spectra;
  auto working_row = [&](int r, Array<float>& out) {
    out.fill(0.0f);
    // Below kind 2 the direction bins are taken over one to one; bins before first_dir_bin keep
    // the zero of the fill.
    if (s.fast_mode_kind < 2) {
      for (int d = std::max(s.first_dir_bin, 1); d <= std::min(nd, ndw); ++d)
        out(d) = E(d, r, point);
      return;
    }
    // Merged bins spread back over the input bins, rescaled so that the row's energy over the
    // input bin width equals the working row's energy over the working bin width.
    const float q = static_cast<float>(nd - 1) / static_cast<float>(ndw - 1);
    double sum = 0, work_sum = 0;
    for (int n = 1; n <= nd; ++n) {
      // Maps the end bins onto each other and interpolates between. With nd = 35 and ndw = 7, q is
      // 34/6 = 5.67: n = 1 gives bin 1, n = 18 gives x = 3 and so bin 4, n = 10 gives x = 1.59 and
      // so 0.41 of bin 2 plus 0.59 of bin 3. At n = nd the upper neighbour would be bin ndw + 1,
      // hence the two limits.
      const float x = static_cast<float>(n - 1) / q;
      const int a = static_cast<int>(std::floor(x)) + 1;
      const int b = std::min(a + 1, ndw);
      const float t = x - std::floor(x);
      out(n) = t * E(b, r, point) + (1.0f - t) * E(std::min(a, ndw), r, point);
      sum += static_cast<double>(out(n));
    }
    for (int d = 1; d <= ndw; ++d) work_sum += static_cast<double>(E(d, r, point));
    // Widths are fractions of the same span. For 35 and 7 bins they are 1/36 and 1/8, so the row
    // is scaled by 4.5 · work_sum / sum. A row without energy stays zero and avoids a division by
    // zero.
    const double input_width = 1.0 / (nd + 1), work_width = 1.0 / (ndw + 1);
    if (sum > 0)
      for (int n = 1; n <= nd; ++n)
        out(n) = static_cast<float>(static_cast<double>(out(n)) * work_sum * work_width /
                                    (sum * input_width));
  };
  Array<float> row(nd), lower(nd), upper(nd);
  for (int m = 1; m <= c.wave_nf; ++m) {
    const float fm = c.input_frequencies(m);
    const Array<float>& F = s.work_frequencies;
    row.fill(0.0f);
    // Below the lowest working frequency there is no row to interpolate from; the zeros are still
    // printed, which keeps the row count.
    if (fm < F(1)) {
    } else if (fm == F(1)) {
      working_row(1, row);
    } else if (fm <= F(nfw)) {
      // Finds the interval that holds fm; an fm equal to a working frequency is its upper end, so
      // w = 0 and that row is used alone. For F = 0.10 and 0.12 and fm = 0.115, w is 0.25: a
      // quarter of the lower row and three quarters of the upper.
      int j = 1;
      while (j < nfw - 1 && !(F(j) < fm && fm <= F(j + 1))) ++j;
      working_row(j, lower);
      working_row(j + 1, upper);
      const float w = (F(j + 1) - fm) / (F(j + 1) - F(j));
      for (int d = 1; d <= nd; ++d) row(d) = w * lower(d) + (1.0f - w) * upper(d);
    } else {
      // Above the working range the last row fades linearly to zero at the last input frequency.
      // With F(nfw) = 0.30 and last = 0.40, fm = 0.35 takes half of it.
      working_row(nfw, row);
      const float last = c.input_frequencies(c.wave_nf);
      const float scale = last > F(nfw) ? (last - fm) / (last - F(nfw)) : 0.0f;
      for (int d = 1; d <= nd; ++d) row(d) *= scale;
    }
    std::string line;
    for (int d = 1; d <= nd; ++d) {
      line += " " + field_fixed(row(d), 8, 3);
      // At most 17 directions stand on a line and each frequency starts a new one: 35 directions
      // take lines of 17, 17 and 1.
      if (d % 17 == 0 || d == nd) {
        file.line(line);
        line.clear();
      }
    }
  }
}

}  // namespace

void WRITE_OUTPUT_HEADERS(WaveModel& model) {
  const WaveCondition& c = model.condition;
  if (model.open.obs_spectra) {
    model.open.obs_spectra->line(fmt::format(" {} {}", c.wave_nf, model.spectral.wave_nd));
    write_frequencies(*model.open.obs_spectra, model);
  }
  if (model.open.nest_out && !model.nest_output_points.empty()) {
    const std::string head = fmt::format(" {} {} {} {}", c.wave_nf, model.spectral.wave_nd,
                                         model.nest_output_points.size(), model.grid.wave_angle);
    model.open.nest_out->line(head);
    write_frequencies(*model.open.nest_out, model);
    // A steering sequence gathers the nest spectra of all its runs in nst.dat: its first cycle
    // starts the file, and every later start adds to a file that is there.
    const bool cycle = is_cycle_name(model.sim_name);
    const bool first_cycle = cycle && cycle_number(model.sim_name) == 1;
    const bool exists = std::filesystem::exists("nst.dat");
    // WRITE_WAVE_OUTPUT asks this flag as well as the file pointer, so it is cleared on each call
    // that has nest output and set only where nst.dat is opened below.
    model.nest_steer_flag = 0;
    // A later cycle that finds no nst.dat starts it with a header like the first one. A run whose
    // name is not a cycle name appends to a file that is there, without a second header, but never
    // creates one.
    if (first_cycle || (cycle && !exists)) {
      model.open.nest_steer = std::make_unique<OutputFile>("nst.dat");
      model.open.nest_steer->line(head);
      write_frequencies(*model.open.nest_steer, model);
      model.nest_steer_flag = 1;
    } else if (exists) {
      model.open.nest_steer = std::make_unique<OutputFile>("nst.dat", OutputFile::Mode::append);
      model.nest_steer_flag = 1;
    }
  }
}

// The order matters: the components are combined first, then blocked cells are zeroed, the point
// table is written, uniform columns are copied, and the run-up comes last so that it follows all
// changes to the heights. Directions are replaced in place, so a second call on the same pass
// would combine them twice.
void FINAL_WAVE_FIELDS(WaveModel& model) {
  WaveCoreState& core = model.core;
  const MarchGrid& w = model.work;
  const int ni = w.work_ni, nj = w.work_nj;
  Array2<float>& H = model.results.wave_height;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float h = core.march_height(i, j), hp = core.second_height(i, j);
      float& theta = core.wave_direction(i, j);
      if (model.march.bwd_refl_on) {
        // The two components add as vectors weighted by height: 3 m at 0° and 3 m at 90° give 45°.
        // wave_direction is in degrees, second_direction in radians, so only the first is
        // converted.
        const float t = theta * degrees_to_radians, tp = core.second_direction(i, j);
        theta =
            std::atan2(h * std::sin(t) + hp * std::sin(tp), h * std::cos(t) + hp * std::cos(tp)) /
            degrees_to_radians;
      }
      // Heights combine through their squares, as energies do: 3 m and 4 m give 5 m.
      if (model.options.iview == 0) {
        H(i, j) = std::sqrt(h * h + hp * hp);
      } else if (model.loop.view_pass == 2) {
        // The two passes look at the grid from opposite sides, so the partner of a cell lies
        // opposite through the grid centre and its direction gains half a turn. With ni = 100 and
        // nj = 50, cell (1, 1) pairs with (100, 50).
        const int mi = ni + 1 - i, mj = nj + 1 - j;
        const float a = h * h, b = core.second_height(mi, mj) * core.second_height(mi, mj);
        const float t = theta * degrees_to_radians, tp = core.second_direction(mi, mj) + wave_pi;
        H(i, j) = std::sqrt(a + b);
        theta = std::atan2(a * std::sin(t) + b * std::sin(tp), a * std::cos(t) + b * std::cos(tp)) /
                degrees_to_radians;
        // The period is the energy-weighted mean: 8 s at 3 m and 5 s at 4 m give (72 + 80) / 25 =
        // 6.08 s. The tiny addend keeps a cell without waves in both passes at 0 instead of 0/0.
        core.wave_period(i, j) =
            (core.wave_period(i, j) * a + core.second_period(mi, mj) * b) / (a + 1e-10f + b);
        // The first pass's surf zone stays: the larger index, the summed dissipation.
        const WorkExtras& x = model.extras;
        // The saved arrays are used only when they have the size of the present working grid;
        // otherwise this pass's breaking values stand alone.
        if (x.first_breaking_index.size1() == ni && x.first_breaking_index.size2() == nj) {
          core.breaking_index(i, j) =
              std::max(core.breaking_index(i, j), x.first_breaking_index(mi, mj));
          core.breaking_dissipation(i, j) += x.first_breaking_dissipation(mi, mj);
        }
      } else {
        // With two passes, the first keeps its own height here; the combination waits for the
        // second.
        H(i, j) = h;
      }
    }
  // Of the listed cells only those in the first working column are zeroed; blocked cells further
  // in are left as computed.
  if (model.extras.block_found && std::filesystem::exists("block.dat"))
    for (const auto& [iw, jw] : read_block_cells(cell_map(model)))
      if (iw == 1) H(1, jw) = 0.0f;
  // Called before the lateral copy, so it sees the rows as they were computed.
  WRITE_POINT_TABLE(model);
  // Lateral copy on a beach uniform alongshore; skipped where a field varies along the rows.
  const WaveOptions& o = model.options;
  const bool fields_vary = o.ibf >= 2 || model.work.wind_file_read || o.ibnd != 0 ||
                           (o.imud == 0 && std::filesystem::exists(to_path(model.files[slot_mud])));
  if (o.icur < 1 && model.march.wind_direction == 0.0f && !model.march.bwd_refl_on &&
      !model.extras.block_found && model.structures.land_feature_cells.empty() && ni >= 2 &&
      nj >= 2 && !fields_vary && !model.calm) {
    // The middle row stands for all others: nj = 51 takes row 25. nj of at least 2 keeps this
    // index at 1 or more.
    const int jm = nj / 2;
    // Stops at the first column marked nonuniform and does not resume behind it; the last column
    // is never copied. Row jm is overwritten with itself, so copying in place loses nothing.
    for (int i = 1; i <= ni - 1 && w.column_nonuniform(i) != 1; ++i)
      for (int j = 1; j <= nj; ++j) {
        H(i, j) = H(i, jm);
        core.wave_period(i, j) = core.wave_period(i, jm);
        core.wave_direction(i, j) = core.wave_direction(i, jm);
        if (o.ibk == 1) core.breaking_index(i, j) = core.breaking_index(i, jm);
        if (o.ibk >= 2) core.breaking_dissipation(i, j) = core.breaking_dissipation(i, jm);
        // Forces have their own column mark. It is not consulted at i = ni - 1, the one column of
        // this loop with i + 2 > ni.
        if (o.irs >= 1 && (i + 2 > ni || model.extras.column_nonuniform_force(i) != 1)) {
          core.wave_force_x(i, j) = core.wave_force_x(i, jm);
          core.wave_force_y(i, j) = core.wave_force_y(i, jm);
        }
      }
  }
  RUNUP_LEVELS(model);
}

void WRITE_WAVE_OUTPUT(WaveModel& model) {
  FINAL_WAVE_FIELDS(model);
  // The first of two passes ends here with its fields stored; text lines are printed once, from
  // the combined result.
  if (model.loop.view_pass == 1) return;
  const CellMap map = cell_map(model);
  const WaveCoreState& core = model.core;
  const int kout = static_cast<int>(model.output_cells.size());
  // The line for the selected heights is built in this loop too, so that file receives lines only
  // while the observation file is open and ivexa is not 2.
  if (model.open.obs_spectra && model.options.ivexa != 2) {
    for (int k = 0; k < kout; ++k) {
      const OutputPoint& p = model.output_cells[static_cast<std::size_t>(k)];
      int iw = 0, jw = 0;
      map.to_work(p.i, p.j, iw, jw);
      OutputFile& obs = *model.open.obs_spectra;
      // The spectrum rows are not turned to the grid, so the line gives the working frame's
      // orientation in degrees: state 3 prints 270.
      obs.line(field_integer(condition_number(model.condition.wave_condition_id), 10) +
               field_integer(p.i, 5) + field_integer(p.j, 5) +
               field_integer(90LL * model.grid.wave_imod, 5) +
               field_fixed(model.results.wave_height(iw, jw), 8, 3));
      write_spectrum_rows(obs, model, k + 1);
      std::string line = field_integer(condition_number(model.condition.wave_condition_id), 10);
      line += " " + field_integer(p.i, 4) + " " + field_integer(p.j, 4);
      line += field_fixed(model.results.wave_height(iw, jw), 7, 3) +
              field_fixed(core.wave_period(iw, jw), 6, 2) +
              field_fixed(core.wave_direction(iw, jw), 7, 1);
      line += " " + field_fixed(core.swell_height(iw, jw), 7, 2) +
              field_fixed(core.swell_period(iw, jw), 6, 2) +
              field_fixed(core.swell_direction(iw, jw), 7, 1);
      line += " " + field_fixed(core.sea_height(iw, jw), 7, 2) +
              field_fixed(core.sea_period(iw, jw), 6, 2) +
              field_fixed(core.sea_direction(iw, jw), 7, 1);
      line += field_integer(core.breaking_index(iw, jw), 6) +
              field_fixed(model.results.runup_level(iw, jw), 7, 3) +
              field_fixed(mean_flux_index(model, p, iw, jw), 7, 2);
      if (model.open.selected) model.open.selected->line(line);
    }
  }
  if (model.open.nest_out) {
    for (std::size_t n = 0; n < model.nest_output_points.size(); ++n) {
      const OutputPoint& p = model.nest_output_points[n];
      int iw = 0, jw = 0;
      map.to_work(p.i, p.j, iw, jw);
      // Cell centre along the grid axes: the widths of the cells before it plus half its own. With
      // 10 m cells, i = 3 lies at 10 + 10 + 5 = 25 m. It is then turned by the grid angle and
      // moved to the grid origin; at 90° X becomes x0 - yc and Y becomes y0 + xc.
      double xc = 0, yc = 0;
      for (int i = 1; i < p.i; ++i) xc += static_cast<double>(model.grid.wave_cell_dx(i));
      for (int j = 1; j < p.j; ++j) yc += static_cast<double>(model.grid.wave_cell_dy(j));
      xc += 0.5 * static_cast<double>(model.grid.wave_cell_dx(p.i));
      yc += 0.5 * static_cast<double>(model.grid.wave_cell_dy(p.j));
      const double a = static_cast<double>(model.grid.wave_angle * degrees_to_radians);
      const double X =
          static_cast<double>(model.grid.wave_x0) + xc * std::cos(a) - yc * std::sin(a);
      const double Y =
          static_cast<double>(model.grid.wave_y0) + yc * std::cos(a) + xc * std::sin(a);
      // The header gives a frequency, 0.125 for 8 s; a cell without a period prints 0.
      const float T = core.wave_period(iw, jw);
      const std::string head =
          field_integer(condition_number(model.condition.wave_condition_id), 10) +
          field_fixed(model.march.wind_speed, 8, 2) +
          field_fixed(model.march.wind_direction / degrees_to_radians, 8, 2) +
          field_fixed(T > 0.0f ? 1.0f / T : 0.0f, 8, 4) +
          field_fixed(model.march.condition_surge, 8, 2) + field_fixed(X, 15, 2) +
          field_fixed(Y, 15, 2) + field_fixed(model.results.wave_height(iw, jw), 8, 3);
      // Both nest files get the same block; the steering file is passed over when it is not open
      // or its flag is not set.
      for (OutputFile* nest : {model.open.nest_out.get(), model.open.nest_steer.get()}) {
        if (nest == nullptr || (nest == model.open.nest_steer.get() && model.nest_steer_flag != 1))
          continue;
        nest->line(head);
        // Nest spectra follow those of the output cells: with 3 output cells the first nest point
        // reads slot 4. The offset holds even when no observation spectra are printed.
        write_spectrum_rows(*nest, model, kout + static_cast<int>(n) + 1);
      }
    }
  }
}

}  // namespace quenlo::wave
