/*
 * Finds for each active flow cell the wind-grid cell that holds its centre, with two weights for
 * bilinear interpolation. LOCATE_IN_WIND_GRID builds a WindCellIndex from the point coordinates,
 * asks it for the candidates of each centre and picks one with a sliding window. INTPCOEF_WNDFL
 * runs that search, derives the used block from its result and compares the bytes with the cache
 * file. Centres and wind points are compared as they stand, so WIND_GRID_TO_LOCAL has to move the
 * wind grid into the local frame first.
 */
#include "weather/wind_to_cells.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/framed_records.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

struct Point {
  double x = 0.0, y = 0.0;
};

// Twice the signed area of the triangle a, b, c.
double twice_area(Point a, Point b, Point c) {
  return a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
}

// A centre counts as inside a wind-grid cell when its four triangles with the cell's sides
// add up to less than 2 % more than the cell's area.
constexpr double kAreaMargin = 1.02;

struct Corners {
  Point p[4];  // P1 (i, j), P2 (i+1, j), P3 (i+1, j+1), P4 (i, j+1)
};

// The geometry of the wind-grid cells and a bucket index over the regions in which a centre can
// pass the area test, so that a search tests only cells that could contain the centre. It
// finds exactly the cells that a scan of the whole grid would accept.
class WindCellIndex {
 public:
  // There is one cell fewer than points in each direction. The first pass stores areas and boxes
  // and finds their common extent; the bucket size depends on that extent, so the buckets are
  // filled in a second pass.
  explicit WindCellIndex(const WeatherState& w) : ni_(w.ni - 1), nj_(w.nj - 1) {
    const auto cells = static_cast<std::size_t>(ni_) * static_cast<std::size_t>(nj_);
    area_.resize(cells);
    box_.resize(cells);
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int i = 1; i <= ni_; ++i) {
      for (int j = 1; j <= nj_; ++j) {
        const Corners c = corners(w, i, j);
        const std::size_t at = slot(i, j);
        area_[at] = 0.5 * (std::fabs(twice_area(c.p[0], c.p[1], c.p[2])) +
                           std::fabs(twice_area(c.p[0], c.p[2], c.p[3])));
        box_[at] = acceptance_box(c, area_[at]);
        const Box& b = box_[at];
        if (b.kind == Box::bounded) {
          x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1);
          y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
        } else if (b.kind == Box::unbounded) {
          always_.push_back({i, j});
        }
      }
    }
    // Without any bounded cell the buckets stay empty, and accepting() then looks at always_
    // alone.
    if (x1 < x0) return;
    x0_ = x0, y0_ = y0;
    // About as many buckets as cells: 100 by 64 cells give 80 by 80 buckets. The floor of 1e-9
    // keeps later divisions by the bucket size defined when the extent has no width.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(cells))));
    bx_ = by_ = side;
    sx_ = std::max((x1 - x0) / bx_, 1e-9);
    sy_ = std::max((y1 - y0) / by_, 1e-9);
    buckets_.assign(static_cast<std::size_t>(bx_) * static_cast<std::size_t>(by_), {});
    for (int i = 1; i <= ni_; ++i) {
      for (int j = 1; j <= nj_; ++j) {
        const Box& b = box_[slot(i, j)];
        if (b.kind != Box::bounded) continue;
        // A cell goes into every bucket that its box touches, so a search has to open only the one
        // bucket that holds the centre.
        for (int q = bucket_y(b.y0); q <= bucket_y(b.y1); ++q) {
          for (int r = bucket_x(b.x0); r <= bucket_x(b.x1); ++r) bucket(r, q).push_back({i, j});
        }
      }
    }
  }

  // The wind-grid cells that accept centre p, in scan order (rows, then points in a row).
  std::vector<std::pair<int, int>> accepting(const WeatherState& w, Point p) const {
    std::vector<std::pair<int, int>> found;
    auto test = [&](std::pair<int, int> cell) {
      const Box& b = box_[slot(cell.first, cell.second)];
      if (b.kind == Box::bounded && (p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1)) return;
      if (accepts(w, cell.first, cell.second, p, nullptr)) found.push_back(cell);
    };
    for (const auto& cell : always_) test(cell);
    if (!buckets_.empty() && p.x >= x0_ && p.y >= y0_) {
      const double r = (p.x - x0_) / sx_, q = (p.y - y0_) / sy_;
      // A centre on the far edge of the extent gives r == bx_, hence the <= here and the clamp to
      // the last bucket.
      if (r <= bx_ && q <= by_) {
        for (const auto& cell : bucket(std::min(static_cast<int>(r), bx_ - 1),
                                       std::min(static_cast<int>(q), by_ - 1))) {
          test(cell);
        }
      }
    }
    // The always-tested cells were appended first, so sorting by (i, j) restores the scan order
    // from which LOCATE_IN_WIND_GRID takes its first hit.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

  // The area test of wind-grid cell (i, j) for centre p, with the weights of an accepted one.
  bool accepts(const WeatherState& w, int i, int j, Point p, float* weights) const {
    const double area = area_[slot(i, j)];
    const Corners c = corners(w, i, j);
    const double t1 = 0.5 * std::fabs(twice_area(p, c.p[0], c.p[1]));
    const double t2 = 0.5 * std::fabs(twice_area(p, c.p[1], c.p[2]));
    const double t3 = 0.5 * std::fabs(twice_area(p, c.p[2], c.p[3]));
    const double t4 = 0.5 * std::fabs(twice_area(p, c.p[3], c.p[0]));
    // Written as a negation so that a NaN coordinate is rejected too. For a 10 m square, a centre
    // 0.1 m outside a side gives 101 against the limit of 102 and passes; 0.3 m gives 103 and
    // fails.
    if (!(t1 + t2 + t3 + t4 < kAreaMargin * area)) return false;
    if (weights != nullptr) {
      // Opposite triangles measure the distances from two opposite sides: in a unit square, a
      // quarter of the way from side P1-P2 to side P3-P4, t1 = 0.125 and t3 = 0.375 give 0.25
      // towards j + 1. In the same way t4 against t2 gives the fraction towards i + 1. Both stay
      // within 0..1 even for a centre in the margin.
      weights[0] = static_cast<float>(t1 / (t1 + t3));
      weights[1] = static_cast<float>(t4 / (t2 + t4));
    }
    return true;
  }

 private:
  // Bounded cells are reached through the buckets, unbounded ones through always_, and cells
  // marked never are in neither list.
  struct Box {
    enum Kind { bounded, unbounded, never } kind = never;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  };

  static Corners corners(const WeatherState& w, int i, int j) {
    auto at = [&](int a, int b) { return Point{w.grid_x(a, b), w.grid_y(a, b)}; };
    return {{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}};
  }

  // Outside a convex cell a centre passes the test only within 0.02·A/L of the line of each side
  // of length L; those offset lines meet at most δ/sin(θ/2) beyond each corner of angle θ, with
  // δ the largest offset. A cell that is not strictly convex is always tested; one without area
  // never passes.
  static Box acceptance_box(const Corners& c, double area) {
    Box box;
    if (!(area > 0.0)) return box;
    double shortest = std::numeric_limits<double>::max(), smallest_sine = 1.0;
    int positive = 0, negative = 0;
    for (int k = 0; k < 4; ++k) {
      const Point a = c.p[(k + 3) % 4], b = c.p[k], n = c.p[(k + 1) % 4];
      const double ex = n.x - b.x, ey = n.y - b.y, fx = a.x - b.x, fy = a.y - b.y;
      const double le = std::hypot(ex, ey), lf = std::hypot(fx, fy);
      shortest = std::min(shortest, le);
      // The sign tells which way the outline turns at corner b. Four equal signs mean a convex
      // cell in either orientation; a crossed or dented outline mixes them.
      const double cross = ex * fy - ey * fx;
      (cross > 0.0 ? positive : negative) += 1;
      if (le > 0.0 && lf > 0.0) {
        // Clamped because rounding can push the quotient just past 1, where acos gives NaN.
        const double cosine = std::clamp((ex * fx + ey * fy) / (le * lf), -1.0, 1.0);
        smallest_sine = std::min(smallest_sine, std::sin(0.5 * std::acos(cosine)));
      }
    }
    box.kind = Box::unbounded;
    if (positive != 4 && negative != 4) return box;
    if (!(shortest > 0.0) || !(smallest_sine > 1e-6)) return box;
    // The shortest side and the sharpest corner together bound the reach. A 10 m square gives 1.01
    // · 0.02 · 100 / 10 / 0.7071, about 0.29 m; the extra 1 % and the slack below leave room for
    // rounding.
    const double pad = 1.01 * (kAreaMargin - 1.0) * area / shortest / smallest_sine;
    box.kind = Box::bounded;
    box.x0 = box.y0 = std::numeric_limits<double>::max();
    box.x1 = box.y1 = -box.x0;
    for (const Point& q : c.p) {
      box.x0 = std::min(box.x0, q.x), box.x1 = std::max(box.x1, q.x);
      box.y0 = std::min(box.y0, q.y), box.y1 = std::max(box.y1, q.y);
    }
    const double slack = pad + 1e-9 * (std::fabs(box.x1) + std::fabs(box.y1) + 1.0);
    box.x0 -= slack, box.x1 += slack, box.y0 -= slack, box.y1 += slack;
    return box;
  }

  std::size_t slot(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nj_) +
           static_cast<std::size_t>(j - 1);
  }
  // Clamped before the conversion: a point far off the grid has no bucket number of its own.
  static int bucket_of(double scaled, int count) {
    // Converting a double outside the range of int is undefined. The comparison sends negative
    // values and NaN to bucket 0.
    return scaled > 0.0 ? static_cast<int>(std::min(scaled, count - 1.0)) : 0;
  }
  int bucket_x(double x) const { return bucket_of((x - x0_) / sx_, bx_); }
  int bucket_y(double y) const { return bucket_of((y - y0_) / sy_, by_); }
  std::vector<std::pair<int, int>>& bucket(int r, int q) {
    return buckets_[static_cast<std::size_t>(q) * static_cast<std::size_t>(bx_) +
                    static_cast<std::size_t>(r)];
  }
  const std::vector<std::pair<int, int>>& bucket(int r, int q) const {
    return buckets_[static_cast<std::size_t>(q) * static_cast<std::size_t>(bx_) +
                    static_cast<std::size_t>(r)];
  }

  int ni_, nj_;
  std::vector<double> area_;
  std::vector<Box> box_;
  std::vector<std::pair<int, int>> always_;
  double x0_ = 0.0, y0_ = 0.0, sx_ = 1.0, sy_ = 1.0;
  int bx_ = 0, by_ = 0;
  std::vector<std::vector<std::pair<int, int>>> buckets_;
};

// Inclusive ranges of wind-grid cells, r for i and c for j. Equality with the whole grid is what
// ends a search without a hit.
struct Window {
  int r1, r2, c1, c2;
  bool holds(std::pair<int, int> cell) const {
    return cell.first >= r1 && cell.first <= r2 && cell.second >= c1 && cell.second <= c2;
  }
  bool operator==(const Window&) const = default;
};

std::string list_integers(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text += fmt::format("{:>12}", v);
  return text;
}

}  // namespace

void WIND_GRID_TO_LOCAL(float grid_angle, float origin_x, float origin_y, WeatherState& w) {
  constexpr float kDegree = 0.0174533f;
  const float s = std::sin(grid_angle * kDegree), c = std::cos(grid_angle * kDegree);
  for (int k = 0; k < w.grid_x.size(); ++k) {
    // Both differences are taken before either write, since each new coordinate needs both old
    // ones. At 90 degrees a point 10 m north of the origin becomes about (10, 0). The points
    // change in place, so a second call would transform them again.
    const float dx = w.grid_x.data()[k] - origin_x, dy = w.grid_y.data()[k] - origin_y;
    w.grid_x.data()[k] = c * dx + s * dy;
    w.grid_y.data()[k] = -s * dx + c * dy;
  }
}

void LOCATE_IN_WIND_GRID(const CellGrid& grid, const WeatherState& w, quenlo::Array2<int>& index,
                         quenlo::Array2<float>& weights, std::vector<SearchMessage>& messages) {
  const WindCellIndex cells(w);
  const Window whole{1, w.ni - 1, 1, w.nj - 1};
  Window window = whole;
  // Cells beyond the active ones are not searched, so the zeros set here are their final values.
  for (int n = 1; n <= grid.num_cells; ++n) {
    index(n, 1) = index(n, 2) = 0;
    weights(n, 1) = weights(n, 2) = 0.0f;
  }
  for (int n = 1; n <= grid.num_active_cells; ++n) {
    const Point p{grid.cell_x(n), grid.cell_y(n)};
    const auto accepting = cells.accepting(w, p);
    for (;;) {
      const auto hit = std::find_if(accepting.begin(), accepting.end(),
                                    [&](auto cell) { return window.holds(cell); });
      if (hit != accepting.end()) {
        const auto [i, j] = *hit;
        float wt[2] = {0.0f, 0.0f};
        cells.accepts(w, i, j, p, wt);
        index(n, 1) = i, index(n, 2) = j;
        weights(n, 1) = wt[0], weights(n, 2) = wt[1];
        // The next centre starts near this hit: after cell (5, 7), away from the grid's edge, the
        // window is rows 4 to 6 and points 6 to 8. Where margins overlap and several cells accept
        // a centre, the choice therefore depends on the order of the flow cells.
        window = {std::max(i - 1, 1), std::min(i + 1, w.ni - 1), std::max(j - 1, 1),
                  std::min(j + 1, w.nj - 1)};
        break;
      }
      if (window == whole) {
        messages.push_back(
            {"no wind grid cell found for QUENLO cell n,x,y = " +
                 fmt::format("{:>12}{:>15.7g}{:>15.7g}", n, grid.cell_x(n), grid.cell_y(n)),
             false});
        break;
      }
      window = {std::max(window.r1 - 1, 1), std::min(window.r2 + 1, w.ni - 1),
                std::max(window.c1 - 1, 1), std::min(window.c2 + 1, w.nj - 1)};
      messages.push_back(
          {"expand search: " + list_integers({window.r1, window.r2, window.c1, window.c2}), true});
    }
  }
}

std::vector<unsigned char> coefficient_cache_bytes(int num_active_cells, int num_cells, int ni,
                                                   int nj, const quenlo::Array2<int>& index,
                                                   const quenlo::Array2<float>& weights) {
  constexpr std::int32_t kLayoutMark = 2;
  quenlo::FramedRecordWriter out;
  // The mark and the sizes lead, so a file of another layout or grid differs from the fresh bytes
  // and is rewritten.
  out.record(kLayoutMark);
  out.record(std::int32_t{num_active_cells}, std::int32_t{num_cells}, std::int32_t{ni},
             std::int32_t{nj});
  for (int c = 1; c <= num_cells; ++c) {
    out.record(std::int32_t{index(c, 1)}, std::int32_t{index(c, 2)});
    out.record(weights(c, 1), weights(c, 2));
  }
  return out.bytes();
}

void INTPCOEF_WNDFL(const CellGrid& grid, WeatherState& w, AtmosphericForcing& f) {
  std::vector<SearchMessage> messages;
  LOCATE_IN_WIND_GRID(grid, w, f.wind_grid_index, f.wind_grid_weights, messages);
  // Needed on both ways out of this function, so it stands before the cache comparison.
  set_used_block(grid.num_active_cells, f.wind_grid_index, w);
  const std::vector<unsigned char> bytes = coefficient_cache_bytes(
      grid.num_active_cells, grid.num_cells, w.ni, w.nj, f.wind_grid_index, f.wind_grid_weights);
  const auto cached = quenlo::read_whole_file(w.wind_coef_file);
  // The arrays already hold the fresh result; a matching file only changes the log and spares the
  // write. The messages of the search are shown only in the other case.
  if (cached && *cached == bytes) {
    for (const char* line : {"", "Reading wind-to-flow interpolation coefficients", ""}) {
      log::message(line);
    }
    return;
  }
  log::console("");
  log::message("Calculating wind-to-flow interpolation coefficients");
  log::console("");
  for (const SearchMessage& m : messages) {
    if (m.console_only) {
      log::console(m.text);
    } else {
      log::message(m.text);
    }
  }
  for (const char* line : {"", " Saving wind-to-flow interpolation coefficients", ""}) {
    log::message(line);
  }
  quenlo::write_whole_file(w.wind_coef_file, bytes);
}

void set_used_block(int num_active_cells, const quenlo::Array2<int>& index, WeatherState& w) {
  // Starts as an empty range, which remains when no cell is located. Located cells (3, 5) and (4,
  // 5) give rows 3 to 5 and points 5 to 6, since interpolation also reads row i + 1 and point j +
  // 1.
  w.used_i1 = w.ni + 1, w.used_i2 = 0, w.used_j1 = w.nj + 1, w.used_j2 = 0;
  for (int c = 1; c <= num_active_cells; ++c) {
    const int i = index(c, 1), j = index(c, 2);
    if (i * j == 0) continue;
    w.used_i1 = std::min(w.used_i1, i), w.used_i2 = std::max(w.used_i2, i + 1);
    w.used_j1 = std::min(w.used_j1, j), w.used_j2 = std::max(w.used_j2, j + 1);
  }
}

}  // namespace quenlo2d
