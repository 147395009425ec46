/*
 * Derives run-up levels from set-up and wave height, and writes wave results at the points of a
 * regular grid. RUNUP_LEVELS works on the set-up, depth and breaking index of the model in place.
 * When a condition is run in two view passes, the first leaves its fields in an exchange file in
 * the working folder and the second merges them with its own, so the passes must run in that
 * order. The point table is held back until the merged pass, and mean_flux_index averages a
 * transport measure over the cells leading up to an output cell.
 */
#include "wave/output/runup_points.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/format.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

constexpr const char* exchange_file = "setup.dat";

// One block of the exchange file: a record per working column from the last, each holding the
// column's rows from the last, `per_line` values a line.
template <typename T>
void write_block(OutputFile& file, const Array2<T>& field, int width, int digits) {
  // Both indices run backwards because the second pass sees the grid turned half round. On a 3 x 2
  // grid the first record holds cells (3, 2) and (3, 1), which read_block puts at (1, 1) and (1,
  // 2).
  const int ni = field.size1(), nj = field.size2();
  for (int i = ni; i >= 1; --i) {
    std::string line;
    int count = 0;
    for (int j = nj; j >= 1; --j) {
      line += field_fixed(static_cast<double>(field(i, j)), width, digits);
      // Twenty rows give lines of 16 and 4 values. With exactly 16 rows both conditions meet on
      // the last value, and no empty line follows.
      if (++count % 16 == 0 || j == 1) {
        file.line(line);
        line.clear();
      }
    }
  }
}

// Reads a block back into the second pass's grid (turned half round, so record c is column c
// and its values run along the rows in order), keeping the larger value.
template <typename Merge>
void read_block(ValueStream& file, int ni, int nj, Merge merge) {
  // The blocks carry no sizes or names, so the grid size and the order of the blocks must match
  // those of the writing pass.
  for (int c = 1; c <= ni; ++c) {
    for (int j = 1; j <= nj; ++j) {
      const auto v = file.next("exchanged set-up value");
      if (!v) fatal_error("ERROR: setup.dat ends inside its blocks");
      merge(c, j, static_cast<float>(*v));
    }
    file.end_record();
  }
}

}  // namespace

// Call it once per pass, after the heights and set-up are ready: it adds the surge to the set-up
// in place, and a second call would add it again.
void RUNUP_LEVELS(WaveModel& model) {
  const MarchGrid& w = model.work;
  WaveCoreState& core = model.core;
  const WaveOptions& o = model.options;
  const int ni = w.work_ni, nj = w.work_nj;
  Array2<float>& R = model.results.runup_level;
  Array2<float>& H = model.results.wave_height;
  Array2<float>& S = core.wave_setup;
  const float surge = model.march.condition_surge;
  R.fill(0.0f);
  // The short way leaves the set-up as it is. A set-up of 0.1, a height of 1.2 and a surge of 0.5
  // give 0.1 + 0.6 + 0.5 = 1.2; with irunup 2 the surge is left out, giving 0.7.
  if (o.irs < 2) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        R(i, j) = S(i, j) + 0.5f * H(i, j) + (o.irunup == 2 ? 0.0f : surge);
    return;
  }
  const int pass = model.loop.view_pass;
  if (pass == 1) {
    OutputFile file(exchange_file);
    const double id = model.condition.wave_condition_id;
    const bool cycle = model.loop.swsteer_cycle_mode == 1 && id < 10000;
    file.line(fmt::format(" {:.0f}", cycle ? model.loop.swsteer_cycle_number : id));
    // Closed here because the blocks are appended to the same file once the levels are known.
    file.close();
  } else if (pass == 2) {
    ValueStream file(exchange_file);
    const auto id = file.next("condition index");
    if (!id) fatal_error("ERROR: setup.dat is empty");
    model.condition.wave_condition_id = *id;
  }

  // The bed of the grid as read with the structures laid over it, in the working frame.
  const CellMap map = cell_map(model);
  // A copy, so the still depth of the input stays unchanged. Depth counts downward, hence the
  // minus signs on elevations and crests. Where a cell is in more than one list, the mound is laid
  // last and decides.
  Array2<float> bed = model.input.still_depth;
  for (const auto& c : model.structures.land_feature_cells) bed(c.i, c.j) = c.depth;
  for (const auto& c : model.structures.runup_cells) bed(c.i, c.j) = -c.elevation;
  for (const auto& c : model.structures.mound_cells) bed(c.i, c.j) = -c.crest;
  Array2<float>& depth = model.work.work_depth;
  const float hs = model.march.input_hs;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      int gi = 0, gj = 0;
      // The bed is stored by input grid cell, while the other fields here use working indices.
      map.to_grid(i, j, gi, gj);
      // Ground more than 20 above the datum is taken as 20 above it.
      const float dc = std::max(bed(gi, gj), -20.0f);
      const float s0 = S(i, j), h = H(i, j);
      float s = s0, level;
      if (s0 == 0.0f) {
        // A wave in water shallower than the input height gets half its height as set-up, and the
        // working depth is set to the same number. A height of 0.4 gives a set-up of 0.2 and a
        // level of 0.4.
        if (h > 0.001f && depth(i, j) < hs) S(i, j) = depth(i, j) = s = 0.5f * h;
        level = 0.5f * h + s;
        // Reached with no set-up at all: with an input height of 2, a wave of 0.4 counts as no
        // run-up, while one of 0.8 keeps a level of 0.4.
        if (s == 0.0f && h < 0.25f * hs) level = 0.0f;
      } else {
        level = 0.5f * h + s;
      }
      // Along the shore the run-up reaches about three times the set-up.
      if (s0 > 0.01f && i > 1 && i < ni) {
        if (j == 1 || j == nj) {
          // An edge row has one neighbouring row inside the grid, and the level is raised there
          // only next to a cell with almost no set-up. The set-up is being updated during this
          // sweep, so the neighbour at i - 1 already holds its new value and the one at i + 1 does
          // not; a changed loop order changes the result.
          const int inner = j == 1 ? 2 : nj - 1;
          if ((j != 1 || w.cell_flag(i, 1) != 2) &&
              (S(i + 1, j) < 0.01f || S(i - 1, j) < 0.01f || S(i, inner) < 0.01f))
            level = std::max(3.0f * s0, level);
        } else {
          // Inner rows need no such neighbour. A set-up of 0.2 with a height of 0.6 gives the
          // larger of 0.6 and 0.5, and a cell without waves gets 0.
          level = h > 1e-5f ? std::max(3.0f * s0, level) : 0.0f;
        }
      }
      // The water surface would lie below the bed of a wet cell, so the set-up is raised until
      // surge, set-up and bed add up to the depth. Surge 0.5, set-up 0.1, bed -1 and depth 0.3
      // give a set-up of 0.8. The level found above is not recomputed.
      if (surge + s + dc < 0.0f && depth(i, j) > 0.0f) S(i, j) = s = depth(i, j) - surge - dc;
      if (level < 1e-7f || o.irunup == 2) {
        R(i, j) = level;
      } else {
        // From here the set-up and the level include the surge. Cells without run-up, and runs
        // with irunup 2, keep both values free of it.
        S(i, j) = s + surge;
        R(i, j) = level + surge;
      }
    }

  if (pass == 1) {
    OutputFile file(exchange_file, OutputFile::Mode::append);
    // The second pass reads the blocks back in this order: set-up, level, breaking index.
    write_block(file, S, 7, 3);
    write_block(file, R, 9, 4);
    Array2<float> index(ni, nj);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) index(i, j) = static_cast<float>(core.breaking_index(i, j));
    write_block(file, index, 6, 0);
    file.close();
  } else if (pass == 2) {
    ValueStream file(exchange_file);
    // The index was already taken at the start of this pass, so its line is passed over to reach
    // the first block.
    file.next("condition index");
    file.end_record();
    read_block(file, ni, nj, [&](int c, int j, float v) { S(c, j) = std::max(S(c, j), v); });
    read_block(file, ni, nj, [&](int c, int j, float v) { R(c, j) = std::max(R(c, j), v); });
    read_block(file, ni, nj, [&](int c, int j, float v) {
      // If the first pass has the larger index, the cell is marked 1 whatever that index was: 2
      // there and 0 here give 1.
      if (static_cast<float>(core.breaking_index(c, j)) < std::round(v))
        core.breaking_index(c, j) = 1;
    });
  }
}

void WRITE_POINT_TABLE(WaveModel& model) {
  if (model.grid.wave_imod != 0) return;
  const MarchGrid& w = model.work;
  const int ni = w.work_ni, nj = w.work_nj;
  auto file = ValueStream::try_open("simgrid.dat");
  if (!file) return;
  double x0 = 0, y0 = 0, ds = 0;
  int npx = 0, npy = 0;
  {
    // Any gap or text in either line means no table.
    const auto a = file->next_line();
    const auto b = a ? file->next_line() : std::nullopt;
    if (!b) return;
    const auto first = split_fields(*a), second = split_fields(*b);
    if (first.size() < 3 || second.size() < 3) return;
    const auto px = parse_real(first[0]), py = parse_real(first[1]), pz = parse_real(first[2]);
    const auto nx = parse_integer(second[0]), ny = parse_integer(second[1]);
    const auto d = parse_real(second[2]);
    if (!px || !py || !pz || !nx || !ny || !d) return;
    x0 = *px;
    y0 = *py;
    npx = static_cast<int>(*nx);
    npy = static_cast<int>(*ny);
    ds = *d;
  }
  // The first of two passes writes no table, since its results are not merged yet.
  if (model.loop.view_pass == 1) return;
  // The file stays open in the model, so the tables of later conditions follow one another in it.
  if (!model.open.points) model.open.points = std::make_unique<OutputFile>("wave.pts");
  OutputFile& out = *model.open.points;

  std::vector<double> x(static_cast<std::size_t>(ni + 1)), y(static_cast<std::size_t>(nj + 1));
  // Cell centres count from 1 and slot 0 is unused. Widths of 10 and 20 put the centres at 5 and
  // 20 and the far edge at 30.
  x[1] = 0.5 * static_cast<double>(w.work_dx(1));
  for (int i = 2; i <= ni; ++i)
    x[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i - 1)] +
                                     0.5 * static_cast<double>(w.work_dx(i - 1) + w.work_dx(i));
  y[1] = 0.5 * static_cast<double>(w.work_dy(1));
  for (int j = 2; j <= nj; ++j)
    y[static_cast<std::size_t>(j)] = y[static_cast<std::size_t>(j - 1)] +
                                     0.5 * static_cast<double>(w.work_dy(j - 1) + w.work_dy(j));
  // A point inside the grid but within half a cell of its edge, beyond the outer centres, takes
  // the values of the nearest cells: it is moved onto the line of the outer centres. Points
  // outside the grid stay where they are and get the no-wave values.
  const double x_end = x[static_cast<std::size_t>(ni)] + 0.5 * static_cast<double>(w.work_dx(ni));
  const double y_end = y[static_cast<std::size_t>(nj)] + 0.5 * static_cast<double>(w.work_dy(nj));
  auto onto_centres = [](const std::vector<double>& c, int n, double end, double v) {
    // With those widths a point at 2 moves to 5, while one at 31 stays put and finds no interval.
    if (v < 0.0 || v > end) return v;
    return std::clamp(v, c[1], c[static_cast<std::size_t>(n)]);
  };
  // The interval [c(k), c(k + 1)] holding v, by bisection; 0 when v lies outside the centres.
  auto interval = [](const std::vector<double>& c, int n, double v) {
    // Zero can mean "none" because cells count from 1. A grid with a single row or column has no
    // interval, so its points get the no-wave values.
    if (n < 2 || v < c[1] || v > c[static_cast<std::size_t>(n)]) return 0;
    int lo = 1, hi = n;
    // The value stays between centres lo and hi throughout. A value on the last centre returns n -
    // 1, which keeps the corner at lo + 1 inside the arrays.
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (v < c[static_cast<std::size_t>(mid)] ? hi : lo) = mid;
    }
    return lo;
  };

  const double angle = static_cast<double>(model.grid.wave_angle * degrees_to_radians);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const Array2<float>& H = model.results.wave_height;
  const Array2<float>& T = model.core.wave_period;
  const Array2<float>& D = model.core.wave_direction;
  out.line(field_integer(condition_number(model.condition.wave_condition_id), 8));
  for (int m = 1; m <= npx; ++m)
    for (int k = 1; k <= npy; ++k) {
      // Points lie at the centres of squares of side ds: an origin of 100 and a side of 50 put the
      // second one at 175.
      const double X = x0 + (m - 0.5) * ds, Y = y0 + (k - 0.5) * ds;
      const double dX = X - static_cast<double>(model.grid.wave_x0);
      const double dY = Y - static_cast<double>(model.grid.wave_y0);
      // The offset from the grid origin is turned into the grid's own axes. At an angle of 90
      // degrees an offset of 5 along Y becomes 5 along the grid's x.
      const double xl = onto_centres(x, ni, x_end, ca * dX + sa * dY);
      const double yl = onto_centres(y, nj, y_end, -sa * dX + ca * dY);
      const int i = interval(x, ni, xl), j = interval(y, nj, yl);
      double height = 0.0, period = 1.0, direction = 0.0;
      if (i > 0 && j > 0) {
        double sum = 0, sh = 0, st = 0, ss = 0, sc = 0;
        for (int a = 0; a <= 1; ++a)
          for (int b = 0; b <= 1; ++b) {
            const int ci = i + a, cj = j + b;
            // The weight of a corner is the area between the point and the opposite corner.
            const double ox = x[static_cast<std::size_t>(i + 1 - a)];
            const double oy = y[static_cast<std::size_t>(j + 1 - b)];
            double weight = std::abs((xl - ox) * (yl - oy));
            // A corner without waves is left out of the sums, so it does not pull the averages
            // towards zero next to land.
            if (H(ci, cj) < 0.001f && T(ci, cj) < 1.01f) weight = 0.0;
            const double h = static_cast<double>(H(ci, cj));
            const double theta = static_cast<double>(D(ci, cj) * degrees_to_radians) + angle;
            sum += weight;
            sh += weight * h;
            st += weight * static_cast<double>(T(ci, cj));
            // Directions are averaged as vectors weighted by height, since plain numbers fail
            // across north: equal waves at 350 and 10 degrees give 0, not 180. Adding the grid
            // angle refers the result to the axes of the points.
            ss += weight * h * std::sin(theta);
            sc += weight * h * std::cos(theta);
          }
        // The sum is an area. If nearly nothing is left of it, the no-wave values stand and no
        // division by zero can occur.
        if (sum > 0.01) {
          height = sh / sum;
          period = st / sum;
          direction = std::atan2(ss, sc) / static_cast<double>(degrees_to_radians);
        }
      }
      out.line(field_fixed(X, 12, 3) + field_fixed(Y, 12, 3) + field_fixed(height, 7, 2) +
               field_fixed(period, 7, 1) + field_fixed(direction, 7, 1));
    }
}

// `cell` holds the input grid indices that the structure lists use, while iw and jw are working
// indices. Without currents, a cell in neither the run-up nor the mound list gives 0.
float mean_flux_index(const WaveModel& model, const OutputPoint& cell, int iw, int jw) {
  const MarchGrid& w = model.work;
  if (w.work_depth(iw, jw) <= 0.001f) return 0.0f;
  const bool currents = model.options.icur != 0;
  const WaveStructures& s = model.structures;
  const auto same = [&](const auto& c) { return c.i == cell.i && c.j == cell.j; };
  const bool listed = std::any_of(s.runup_cells.begin(), s.runup_cells.end(), same) ||
                      std::any_of(s.mound_cells.begin(), s.mound_cells.end(), same);
  if (!currents && !listed) return 0.0f;
  double sum = 0;
  int count = 0;
  // Averages up to 15 cells of the row, ending at iw; for iw = 5 it takes cells 1 to 5.
  for (int i = std::max(iw - 14, 1); i <= iw; ++i) {
    const float d = w.work_depth(i, jw);
    // Nearly dry cells enter neither the sum nor the count.
    if (d < 0.01f) continue;
    if (currents) {
      sum += static_cast<double>(d * std::hypot(w.current_u(i, jw), w.current_v(i, jw)));
    } else {
      // A wave-driven transport, larger where the waves break.
      const double c = model.core.breaking_index(i, jw) != 0 ? 2.2 : 0.18;
      sum += c * std::pow(static_cast<double>(wave_gravity), 0.55) *
             std::pow(static_cast<double>(model.results.wave_height(i, jw)), 1.45) *
             std::pow(static_cast<double>(model.core.wave_period(i, jw)), 0.1);
    }
    ++count;
  }
  // The count can be 0: a lone cell with a depth of 0.005 passes the first test of the function
  // but is skipped in the loop.
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

long long condition_number(double id) {
  constexpr double bound = 9.2e18;  // just inside the range of long long
  // The clamp comes before the cast because converting a double outside the range of long long is
  // undefined. The fraction is dropped, so 12.9 gives 12.
  return static_cast<long long>(std::clamp(std::trunc(id), -bound, bound));
}

}  // namespace quenlo::wave
