/*
 * Feeds the seaward boundary of a child grid with spectra from several points of a parent run. A
 * block holds, for each nest point, a header and a table of densities. OPEN_NESTED_INPUT comes
 * first, as it sets the cycle count that decides how many blocks are passed over. READ_NEST_RECORD
 * then takes the first point of the block, and NEST_BOUNDARY must find the stream just behind it,
 * since it reads the other points from there and adds them to the first spectrum. What comes out
 * is one mean spectrum, with an energy ratio and a direction offset for each grid row.
 */
#include "wave/input/nesting.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "wave/input/normalize.hpp"
#include "wave/input/sim_file.hpp"
#include "wave/input/spectrum.hpp"

namespace quenlo::wave {

namespace {

// A point header: index, wind speed, wind direction, peak frequency, level, x, y, height. Values
// beyond the end of the line keep their previous contents (the height starts at 0).
bool read_point_header(ValueStream& file, double (&v)[8]) {
  const auto line = file.next_line();
  if (!line) return false;
  v[7] = 0.0;
  const auto fields = split_fields(line->substr(0, std::min<std::size_t>(line->size(), 150)));
  for (std::size_t n = 0; n < 8 && n < fields.size(); ++n) {
    const auto value = parse_real(fields[n]);
    // A field that is not a number ends the scan, but the header still counts as read.
    if (!value) break;
    v[n] = *value;
  }
  return true;
}

// The counts must be those of the file, not the working ones: with fewer directions the stream
// would stop inside the table and the next header would be read from densities. When the file ends
// early, the values read so far stay in the spectrum.
bool read_densities(ValueStream& file, int nf, int nd, Array2<float>& spectrum) {
  for (int k = 1; k <= nf; ++k)
    for (int d = 1; d <= nd; ++d) {
      const auto value = file.next("spectral density");
      if (!value) return false;
      spectrum(k, d) = static_cast<float>(*value);
    }
  file.end_record();
  return true;
}

// Skips `blocks` blocks of point records; false at the end of the file.
bool skip_blocks(ValueStream& file, int blocks, int points, int nf, int nd) {
  Array2<float> scratch(nf, nd);
  double v[8] = {};
  // Two blocks of three points are six records. With no blocks the result is true and the file is
  // not touched, which is the case of the first cycle.
  for (int b = 1; b <= blocks * points; ++b)
    if (!read_point_header(file, v) || !read_densities(file, nf, nd, scratch)) return false;
  return true;
}

}  // namespace

void OPEN_NESTED_INPUT(WaveModel& model) {
  WaveLoopState& loop = model.loop;
  if (std::filesystem::exists("nest.dat")) {
    model.open.spectra.emplace("nest.dat");
    loop.nest_file_on = true;
    for (const char* line :
         {"", " *** nest.dat FILE FOUND ***", "     Read new nested spectral input file", ""})
      log::console(line);
  }
  // This counts the blocks that earlier cycles used: with 2, READ_NEST_RECORD passes over two
  // blocks and reads the third.
  loop.nest_cycle = 0;
  if (std::filesystem::exists("nest1.dat")) {
    loop.nest_cycle = read_cycle_counter("nest1.dat");
    // A counter left over from an earlier sequence would make the first cycle start beyond the
    // first block.
    if (cycle_number(model.sim_name) == 1) {
      loop.nest_cycle = 0;
      log::console("*** Start Steering No.1 Cycle ***");
    }
  }
  // The file gets the count for the next cycle, while the value in memory stays that of the
  // present one, on which the skipping below depends.
  if (loop.nest_file_on)
    write_cycle_counter("nest1.dat", loop.nest_cycle + 1,
                        " *** Modify nest1.dat for correct cycle?");
}

bool skip_nested_conditions(WaveModel& model, int conditions) {
  // Each condition passes over the earlier cycles' blocks and then reads its own.
  return skip_blocks(*model.open.spectra, conditions * (model.loop.nest_cycle + 1),
                     model.loop.nest_points, model.condition.wave_nf, model.spectral.wave_nd);
}

bool READ_NEST_RECORD(WaveModel& model, bool coupled) {
  ValueStream& file = *model.open.spectra;
  WaveCondition& c = model.condition;
  MarchCondition& m = model.march;
  const int nf = c.wave_nf, nd = model.spectral.wave_nd, points = model.loop.nest_points;
  double v[8] = {};
  if (!skip_blocks(file, model.loop.nest_cycle, points, nf, nd) || !read_point_header(file, v)) {
    if (!model.loop.nest_file_on) {
      // Nested spectra given as the spectrum file: a coupled run takes one block per call and,
      // like any spectrum file, starts again at the first block after the last.
      if (!coupled) return false;
      log::console("");
      log::console(" *** Reset Input Spectrum ***");
      log::console("");
      file.rewind();
      // After a rewind the head has to be read again, or its lines would be taken for a point
      // header.
      READ_SPECTRUM_HEAD(model);
      if (!read_point_header(file, v)) {
        log::console("end of file encountered reading boundary spectrum");
        return false;
      }
    } else {
      // Fall back on the last complete block of the file.
      file.rewind();
      READ_SPECTRUM_HEAD(model);
      // Blocks are counted until one is cut short: five whole blocks and part of a sixth give 5.
      // The file is then rewound once more, four are passed over and the fifth is read.
      int blocks = 0;
      while (skip_blocks(file, 1, points, nf, nd)) ++blocks;
      log::console("");
      log::console(fmt::format(" *** Reset Input Spectrum to No. {}", blocks));
      log::console("");
      if (blocks == 0) return false;
      file.rewind();
      READ_SPECTRUM_HEAD(model);
      skip_blocks(file, blocks - 1, points, nf, nd);
      if (!read_point_header(file, v)) return false;
    }
  }
  c.wave_condition_id = v[0];
  m.wind_speed = static_cast<float>(v[1]);
  m.wind_direction = static_cast<float>(v[2]);
  c.peak_frequency = static_cast<float>(v[3]);
  m.condition_surge = static_cast<float>(v[4]);
  // The table starts anew with the first point alone; NEST_BOUNDARY relies on this when it appends
  // the others and divides by their number.
  model.nest_table.assign(1, NestPoint{v[5], v[6], static_cast<float>(v[7])});
  if (model.loop.iprp_copy == 1) m.wind_speed = 0.0f;
  log::console(fmt::format("Wave Input Index = {:.0f}", c.wave_condition_id));
  log::console("");
  if (!read_densities(file, nf, nd, c.input_spectrum)) {
    log::console("end of file encountered reading boundary spectrum");
    return false;
  }
  return true;
}

bool NEST_BOUNDARY(WaveModel& model) {
  ValueStream& file = *model.open.spectra;
  const SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  MarchCondition& m = model.march;
  WaveGrid& g = model.grid;
  const int nf = c.wave_nf, nd = s.wave_nd, n = model.loop.nest_points;
  const int d1 = s.first_dir_bin, d2 = s.wave_nd_work;
  // The direction comes from the summed vectors of the bins, not from averaged angles. Until the
  // mean is taken off further down, dir_offset holds this direction itself, in radians.
  auto sums = [&](const Array2<float>& S, NestPoint& p, double& cx, double& cy) {
    double e = 0;
    cx = cy = 0;
    for (int k = 1; k <= s.wave_nf_work; ++k)
      for (int d = d1; d <= d2; ++d) {
        const double v = static_cast<double>(S(k, d));
        e += v;
        cx += v * static_cast<double>(s.dir_cos(d));
        cy += v * static_cast<double>(s.dir_sin(d));
      }
    p.energy = static_cast<float>(e);
    p.dir_offset = static_cast<float>(std::atan2(cy, cx));
  };
  double ctot = 0, stot = 0;
  sums(c.input_spectrum, model.nest_table[0], ctot, stot);
  Array2<float> W(c.input_spectrum.size1(), c.input_spectrum.size2());
  for (int p = 2; p <= n; ++p) {
    double v[8] = {c.wave_condition_id, 0, 0, 0, 0, 0, 0, 0};
    if (!read_point_header(file, v)) return false;
    c.wave_condition_id = v[0];
    // One set of conditions stands for the whole block: the strongest wind, the highest surge and
    // the lowest peak frequency, so 0.10 and 0.08 give 0.08. The wind direction stays that of the
    // first point.
    m.wind_speed = std::max(m.wind_speed, static_cast<float>(v[1]));
    c.peak_frequency = std::min(c.peak_frequency, static_cast<float>(v[3]));
    m.condition_surge = std::max(m.condition_surge, static_cast<float>(v[4]));
    NestPoint point{v[5], v[6], static_cast<float>(v[7])};
    W.fill(0.0f);
    if (!read_densities(file, nf, nd, W)) {
      log::console("end of file encountered reading boundary spectrum");
      return false;
    }
    // Only the added spectrum is merged here, so the first one must already lie in the working
    // bins.
    if (s.fast_mode_kind == 2) merge_bins(nf, nd, s.wave_nd_work, W);
    for (int k = 1; k <= s.wave_nf_work; ++k)
      for (int d = d1; d <= d2; ++d) c.input_spectrum(k, d) += W(k, d);
    double cx = 0, cy = 0;
    sums(W, point, cx, cy);
    ctot += cx;
    stot += cy;
    model.nest_table.push_back(point);
  }
  // Repeated from READ_NEST_RECORD because the maximum over the other points may have raised the
  // wind again.
  if (model.loop.iprp_copy == 1) m.wind_speed = 0.0f;

  // The mean spectrum; each point's energy and direction relative to the mean.
  const float mean_direction = static_cast<float>(std::atan2(stot, ctot));
  for (int k = 1; k <= s.wave_nf_work; ++k)
    for (int d = d1; d <= d2; ++d) c.input_spectrum(k, d) /= static_cast<float>(n);
  double heights = 0, energies = 0;
  for (NestPoint& p : model.nest_table) {
    // Division by the bin width turns radians into bins: 0.2 rad off the mean with bins of 0.1 rad
    // is an offset of 2.
    p.dir_offset = (p.dir_offset - mean_direction) / s.wave_dtheta;
    heights += static_cast<double>(p.height);
    energies += static_cast<double>(p.energy);
  }
  g.boundary_height_cap = static_cast<float>(heights / n);
  // Energies of 1 and 3 have the mean 2 and become the ratios 0.5 and 1.5. A block without energy
  // gets 1 throughout, which avoids a division by zero.
  const double mean_energy = energies / n;
  for (NestPoint& p : model.nest_table)
    p.energy =
        mean_energy > 0 ? static_cast<float>(static_cast<double>(p.energy) / mean_energy) : 1.0f;

  // The seaward column of the grid as read runs from the origin along the second axis; its two
  // ends take the values of the nearest nest point.
  const double a = static_cast<double>(g.wave_angle * degrees_to_radians);
  const double sa = std::sin(a), ca = std::cos(a);
  const double x0 = g.wave_x0, y0 = g.wave_y0;
  double length = 0;
  for (int j = 1; j <= g.wave_nj; ++j) length += static_cast<double>(g.wave_cell_dy(j));
  for (const double along : {0.0, length}) {
    // At angle 0 the column runs along y; at 90 degrees it runs towards smaller x.
    const double x = x0 - along * sa, y = y0 + along * ca;
    std::size_t nearest = 0;
    double best = -1;
    // Only the n points read are searched, so the second end cannot pick the corner just added for
    // the first.
    for (std::size_t p = 0; p < static_cast<std::size_t>(n); ++p) {
      const double d2p =
          std::pow(model.nest_table[p].x - x, 2) + std::pow(model.nest_table[p].y - y, 2);
      if (best < 0 || d2p < best) {
        best = d2p;
        nearest = p;
      }
    }
    NestPoint corner = model.nest_table[nearest];
    corner.x = x;
    corner.y = y;
    model.nest_table.push_back(corner);
  }
  c.nest_row_energy.resize(g.wave_nj, 1.0f);
  c.nest_row_offset.resize(g.wave_nj);
  double along = 0;
  for (int j = 1; j <= g.wave_nj; ++j) {
    const double x = x0 - along * sa, y = y0 + along * ca;
    // Added after the position is taken, so a row is placed at its lower edge: widths of 10, 20
    // and 30 put the rows at 0, 10 and 30.
    along += static_cast<double>(g.wave_cell_dy(j));
    double we = 0, wd = 0, w = 0;
    int close = -1;
    for (std::size_t p = 0; p < model.nest_table.size(); ++p) {
      const NestPoint& q = model.nest_table[p];
      const double d2p = (q.x - x) * (q.x - x) + (q.y - y) * (q.y - y);
      // A point less than 5 length units away sets the row alone, the last such in the table if
      // there are several. Otherwise the weights are inverse squared distances: points 10 and 20
      // away weigh 4 to 1, so ratios of 1.5 and 0.5 give 1.3. The weight sum is then positive, as
      // no distance is zero.
      if (d2p < 25.0) close = static_cast<int>(p);
      if (d2p > 0) {
        we += static_cast<double>(q.energy) / d2p;
        wd += static_cast<double>(q.dir_offset) / d2p;
        w += 1.0 / d2p;
      }
    }
    if (close >= 0) {
      c.nest_row_energy(j) = model.nest_table[static_cast<std::size_t>(close)].energy;
      c.nest_row_offset(j) = model.nest_table[static_cast<std::size_t>(close)].dir_offset;
    } else {
      c.nest_row_energy(j) = static_cast<float>(we / w);
      c.nest_row_offset(j) = static_cast<float>(wd / w);
    }
  }

  // Turn the wind and the spectrum from the parent's grid to the child's, by the shorter way.
  float delta = model.loop.nest_parent_angle - g.wave_angle;
  // A parent at 350 and a child at 10 degrees differ by 340, which becomes -20. The next line
  // turns -180 into 180, so a half turn has one sign only.
  delta = std::remainder(delta, 360.0f);
  if (delta <= -180.0f) delta += 360.0f;
  // Both are in degrees here; find_peak converts the wind direction to radians, so this turn has
  // to come before it.
  m.wind_direction += delta;
  // There are nd + 1 bin widths in 180 degrees: with 35 bins a turn of 20 degrees is 4 bins.
  const float bins =
      delta * static_cast<float>((s.fast_mode_kind == 2 ? s.wave_nd_work : s.wave_nd) + 1) / 180.0f;
  if (std::abs(bins) < 0.01f) return true;
  log::console("");
  log::console(fmt::format("Child Grid total rotation bin(s) = {}", std::lround(bins)));
  log::console("");
  Array<float> row(d2), work(d2);
  for (int k = 1; k <= s.wave_nf_work; ++k) {
    for (int d = d1; d <= d2; ++d) row(d) = c.input_spectrum(k, d);
    // What the whole bins of the shift would push out of the range gathers in the end bin. The row
    // offsets need no turn, being measured from the mean direction.
    shift_bins(d1, d2, bins, row, work);
    for (int d = d1; d <= d2; ++d) c.input_spectrum(k, d) = row(d);
  }
  return true;
}

}  // namespace quenlo::wave
