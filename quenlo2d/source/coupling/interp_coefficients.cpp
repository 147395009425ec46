/*
 * Geometry alone decides the cells and weights by which values pass between the flow cells and the
 * wave grid, and the results go into the index and weight arrays of WaveGridCoupling. Each
 * direction tries its recipes from the most exact to the least, ending with one border or boundary
 * cell whose weight fades with distance. Searches by bisection and buckets replace full scans but
 * keep the scan's choice, the earliest candidate that passes. The finished arrays are then packed
 * into a record image and compared with the cache file, which is rewritten only when it differs.
 */
#include "coupling/interp_coefficients.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "common/log.hpp"
#include "common/parallel.hpp"
#include "coupling/coefficient_cache.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void three_lines(const char* text) {
  log::message("");
  log::message(text);
  log::message("");
}

// Leaves an unchanged cache alone; otherwise reports a computation and rewrites the file.
void settle_cache(const std::string& file, const RecordImage& image, const char* what,
                  float distance) {
  // Both branches leave the weights in memory alone: they are computed before this call, and the
  // image only decides whether the file is written.
  if (cache_holds(file, image)) {
    three_lines(fmt::format(" Reading {} interpolation coefficients", what).c_str());
    return;
  }
  three_lines(fmt::format("Calculating {} interpolation coefficients", what).c_str());
  log::message(fmt::format(" Extrapolation distance: {}", distance));
  three_lines(fmt::format("Saving {} interpolation coefficients", what).c_str());
  write_cache(file, image);
}

// The 1.0e-15 under the root keeps the result above 0: coinciding points are about 3.2e-8 apart.
// Comparisons with a distance must therefore allow a small tolerance.
float distance_to(float x, float y, float xc, float yc) {
  const float dx = x - xc, dy = y - yc;
  return std::sqrt(dx * dx + 1.0e-15f + dy * dy);
}

// First index m in [lo, hi] for which pred(m) holds, pred false then true along the range; hi + 1
// when it never holds.
template <typename Pred>
int first_true(int lo, int hi, Pred pred) {
  // Throughout the loop pred is false below lo and true above hi, so lo ends on the first true
  // index. An empty range returns lo unchanged.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return lo;
}

// The first stencil index j (1..n-1) of the scan whose span c(j) - eps .. c(j+1) + eps holds x.
int stencil_index(const Array<float>& c, int n, float x, float eps) {
  if (n < 2) return 0;
  // Needs ascending centres. With centres 0, 10, 20 and eps 0.01, x = 10.005 still belongs to
  // index 1, because 10 + 0.01 reaches it; the bilinear fraction is then 1.0005, a hair beyond 1.
  const int j = first_true(1, n - 1, [&](int m) { return c(m + 1) + eps >= x; });
  if (j > n - 1 || !(c(j) - eps <= x)) return 0;
  return j;
}

// The first cell j (1..n) whose footprint of width w(j) about c(j) holds x.
int footprint_index(const Array<float>& c, const Array<float>& w, int n, float x) {
  // Bisection finds the first centre at or past x, and only its close neighbours are tested. On an
  // edge shared by two footprints the lower index wins.
  const int p = first_true(1, n, [&](int m) { return c(m) >= x; });
  for (int j = std::max(1, p - 2); j <= std::min(n, p + 1); ++j)
    if (w(j) >= 2.0f * std::abs(x - c(j))) return j;
  return 0;
}

// Indices near the centre closest to x, in ascending order (nearest candidates and their ties).
void nearest_candidates(const Array<float>& c, int n, float x, int (&out)[4], int& count) {
  // The window p - 2 to p + 1 has at most four indices, which is what `out` can hold. When x lies
  // past the last centre, p is n + 1 and the window shrinks to the last two.
  const int p = first_true(1, n, [&](int m) { return c(m) >= x; });
  count = 0;
  for (int j = std::max(1, p - 2); j <= std::min(n, p + 1); ++j) out[count++] = j;
}

}  // namespace

float extrapolation_taper(float d, float D) {
  // Written as a negation so that a NaN distance limit also ends here, ahead of the division by D.
  // Otherwise a point at half of D gets weight 0.5.
  if (!(D > 0.0f)) return 0.0f;
  return 0.5f + 0.5f * std::cos(kPi * std::min(d, D) / D);
}

// Stores per flow cell the lower-left wave cell of its stencil and four weights, which belong to
// (i, j), (i+1, j), (i+1, j+1) and (i, j+1) in that order. Recipes with a single wave cell use
// only the first weight, so a reader can apply the same sum to all of them if it skips zero
// weights at the grid's edge.
void INTPCOEF_WAVFL(const CellGrid& grid, const SteeringSettings& steering, WaveGridCoupling& c) {
  const int ni = c.ni, nj = c.nj;
  float D = steering.wave_extrap_distance;
  if (steering.wave_extrap_mode != 1) {
    float largest = 0.0f;
    for (int i = 1; i <= ni; ++i) largest = std::max(largest, c.wave_dx(i));
    for (int j = 1; j <= nj; ++j) largest = std::max(largest, c.wave_dy(j));
    // Without a given distance the taper reaches twice the largest wave cell side: 50 m cells fade
    // out over 100 m.
    D = 2.0f * largest;
  }
  // Cells numbered above num_active_cells are not visited below but do go into the record image,
  // so their entries must be defined.
  c.wavfl_index.fill(0);
  c.wavfl_weight.fill(0.0f);
  constexpr float eps = 0.01f;
  const Array<float>& xc = c.wave_xc;
  const Array<float>& yc = c.wave_yc;
  // Every pass writes only the entries of its own cell and reads shared geometry, which is what
  // allows the loop to be split among threads.
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int cell = 1; cell <= n; ++cell) {
    const float x = c.cell_xw(cell), y = c.cell_yw(cell);
    int ci = 0, cj = 0;
    float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const int j = stencil_index(xc, ni, x, eps), k = stencil_index(yc, nj, y, eps);
    if (j > 0 && k > 0) {
      ci = j;
      cj = k;
      if (distance_to(x, y, xc(j), yc(k)) < eps) {
        w[0] = 1.0f;
      } else {
        // The fractions a and b run from 0 at the lower-left centre to 1 at the next one. For a =
        // 0.25 and b = 0.5 the weights are 0.375, 0.125, 0.125 and 0.375, with sum 1.
        const float a = (x - xc(j)) / (xc(j + 1) - xc(j));
        const float b = (y - yc(k)) / (yc(k + 1) - yc(k));
        w[0] = (1.0f - a) * (1.0f - b);
        w[1] = a * (1.0f - b);
        w[2] = a * b;
        w[3] = (1.0f - a) * b;
      }
    } else {
      // Reached when the point is outside the span of the centres in at least one direction, for
      // example in the outer half of a border cell, where there is no second centre to interpolate
      // with.
      const int fj = footprint_index(xc, c.wave_dx, ni, x);
      const int fk = footprint_index(yc, c.wave_dy, nj, y);
      if (fj > 0 && fk > 0) {
        ci = fj;
        cj = fk;
        w[0] = 1.0f;
      } else {
        // The border cells in the order column 1, column ni, then rows 1 and nj column by
        // column: only the candidates nearest along each border can win, earliest on ties.
        float best = 1.0e25f;
        auto visit = [&](int jj, int kk) {
          const float d = distance_to(x, y, xc(jj), yc(kk));
          if (d < best) {
            best = d;
            ci = jj;
            cj = kk;
          }
        };
        int rows[4], nr = 0, cols[4], nc = 0;
        nearest_candidates(yc, nj, y, rows, nr);
        nearest_candidates(xc, ni, x, cols, nc);
        // The visiting order matters because visit replaces the best only on a strictly smaller
        // distance, so the first of several equal cells is kept.
        for (int r = 0; r < nr; ++r) visit(1, rows[r]);
        for (int r = 0; r < nr; ++r) visit(ni, rows[r]);
        for (int q = 0; q < nc; ++q) {
          visit(cols[q], 1);
          visit(cols[q], nj);
        }
        // A single weight below 1 is intended to stay unnormalised: the carried value itself fades
        // towards 0 with distance.
        w[0] = extrapolation_taper(best, D);
      }
    }
    c.wavfl_index(cell, 1) = ci;
    c.wavfl_index(cell, 2) = cj;
    for (int q = 0; q < 4; ++q) c.wavfl_weight(cell, q + 1) = w[q];
  }

  // The version and the sizes lead the image, so a cache made for another layout or grid differs
  // from the start. A change to the order of these records calls for the same care as a change to
  // the file format.
  RecordImage image;
  image.integers({coefficient_cache_version});
  image.integers({grid.num_active_cells, grid.num_cells, ni, nj});
  for (int cell = 1; cell <= grid.num_cells; ++cell) {
    image.integers({c.wavfl_index(cell, 1), c.wavfl_index(cell, 2)});
    image.reals({c.wavfl_weight(cell, 1), c.wavfl_weight(cell, 2), c.wavfl_weight(cell, 3),
                 c.wavfl_weight(cell, 4)});
  }
  settle_cache(c.wavfl_file, image, "wave-to-flow", D);
}

// Compares the three triangles that the point forms with the edges against the whole. For corners
// (0, 0), (1, 0), (0, 1) and the point (1, 1) they add up to 1.5 against 0.5, so the result is
// (1.5 - 0.5) / 0.5 = 2. A triangle without area divides by 0 and gives NaN or infinity, which the
// caller must reject.
double TRIANGLE_AREA_MISMATCH(const double (&x)[3], const double (&y)[3], double xi, double yi) {
  auto area = [](double x1, double y1, double x2, double y2, double x3, double y3) {
    const double mx = std::min({x1, x2, x3}), my = std::min({y1, y2, y3});
    // Moving the corners near the origin first keeps large map coordinates from swallowing the
    // small differences that make up the area.
    x1 -= mx, x2 -= mx, x3 -= mx, y1 -= my, y2 -= my, y3 -= my;
    return 0.5 * std::abs(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
  };
  const double whole = area(x[0], y[0], x[1], y[1], x[2], y[2]);
  const double sum = area(xi, yi, x[1], y[1], x[2], y[2]) - whole +
                     area(x[0], y[0], xi, yi, x[2], y[2]) + area(x[0], y[0], x[1], y[1], xi, yi);
  return std::abs(sum) / whole;
}

void TRIANGLE_WEIGHTS(const double (&x)[3], const double (&y)[3], double xi, double yi,
                      double (&w)[3]) {
  // g is twice the signed area. Its sign also appears in the three numerators and cancels, so the
  // corners may run either way round.
  double g = x[0] * (y[1] - y[2]) + x[1] * (y[2] - y[0]) + x[2] * (y[0] - y[1]);
  if (std::abs(g) < 1.0e-20) g = 1.0e-20;
  const double l1 = (x[1] * y[2] - x[2] * y[1] + (y[1] - y[2]) * xi + (x[2] - x[1]) * yi) / g;
  const double l2 = (x[2] * y[0] - x[0] * y[2] + (y[2] - y[0]) * xi + (x[0] - x[2]) * yi) / g;
  const double l3 = (x[0] * y[1] - x[1] * y[0] + (y[0] - y[1]) * xi + (x[1] - x[0]) * yi) / g;
  const double s = l1 + l2 + l3;
  w[0] = l1 / s;
  w[1] = l2 / s;
  w[2] = l3 / s;
  // This check only reports; the weights are returned as computed.
  if (std::isnan(s) || std::abs(w[0]) > 1.0e10 || std::abs(w[1]) > 1.0e10 ||
      std::abs(w[2]) > 1.0e10) {
    log::console(fmt::format(" w = {} {} {}", w[0], w[1], w[2]));
    log::console(fmt::format(" sum = w(1:3) = {}", s));
    log::console(fmt::format(" x(1:3) = {} {} {}", x[0], x[1], x[2]));
    log::console(fmt::format(" y(1:3) = {} {} {}", y[0], y[1], y[2]));
    log::console(fmt::format(" xi = {}", xi));
    log::console(fmt::format(" yi = {}", yi));
  }
}

namespace {

// The bucket of a scaled coordinate, clamped before the conversion so that a point far off the
// domain still has one.
int bucket_of(float scaled, int count) {
  // A negative or NaN coordinate fails the comparison and lands in bucket 0. With 5 buckets, 2.9
  // gives 2 and 7.3 gives 4.
  return scaled > 0.0f ? static_cast<int>(std::min(scaled, static_cast<float>(count - 1))) : 0;
}

// A bucket side that gives at most a few buckets a cell: cells spread far beyond their own size
// (a grid that is mostly gaps) get larger buckets, and the count of buckets an int.
float bucket_side(float size, float x0, float x1, float y0, float y1, std::size_t cells) {
  // For 100 cells the limit is 416 buckets. A domain of 1000 by 1000 with side 10 would need about
  // 10201, so the side doubles to 80, where 13.5 * 13.5 = 182.25 fits. The starting side must be
  // positive or doubling would never end, hence the floor of 1.0e-3 in both constructors.
  const double most = 4.0 * static_cast<double>(cells) + 16.0;
  const double width = static_cast<double>(x1) - static_cast<double>(x0);
  const double height = static_cast<double>(y1) - static_cast<double>(y0);
  double side = size;
  while ((width / side + 1.0) * (height / side + 1.0) > most) side *= 2.0;
  return static_cast<float>(side);
}

int buckets_across(float low, float high, float side) {
  return static_cast<int>((static_cast<double>(high) - static_cast<double>(low)) /
                          static_cast<double>(side)) +
         1;
}

// Buckets of flow-cell numbers over the flow domain, each number filed under every bucket that
// its box touches and kept in ascending order, so that "the lowest number that passes" is the
// first in a bucket that passes.
class CellBuckets {
 public:
  // The extent reaches a full cell size past each centre, twice what the footprint needs, so that
  // a point on the outer edge still finds a bucket.
  CellBuckets(const CellGrid& grid, float size) : size_(std::max(size, 1.0e-3f)) {
    x0_ = y0_ = std::numeric_limits<float>::max();
    float x1 = -x0_, y1 = -y0_;
    for (int c = 1; c <= grid.num_active_cells; ++c) {
      x0_ = std::min(x0_, grid.cell_x(c) - grid.cell_dx(c));
      y0_ = std::min(y0_, grid.cell_y(c) - grid.cell_dy(c));
      x1 = std::max(x1, grid.cell_x(c) + grid.cell_dx(c));
      y1 = std::max(y1, grid.cell_y(c) + grid.cell_dy(c));
    }
    // With no cells the extent is still inverted at the largest floats. It has to be reset before
    // it is used to size the buckets.
    if (grid.num_active_cells == 0) x0_ = y0_ = x1 = y1 = 0.0f;
    size_ = bucket_side(size_, x0_, x1, y0_, y1,
                        static_cast<std::size_t>(std::max(grid.num_active_cells, 0)));
    nx_ = std::max(1, buckets_across(x0_, x1, size_));
    ny_ = std::max(1, buckets_across(y0_, y1, size_));
    cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
  }
  // Appends without sorting: the ascending order in each bucket depends on the caller adding cells
  // in ascending number.
  void add(int cell, float xa, float xb, float ya, float yb) {
    const int ia = column(xa), ib = column(xb), ja = row(ya), jb = row(yb);
    for (int j = ja; j <= jb; ++j)
      for (int i = ia; i <= ib; ++i) cells_[index(i, j)].push_back(cell);
  }
  // The bucket of a point, or null outside the domain.
  const std::vector<int>* at(float x, float y) const {
    // Unlike add, the lookup does not clamp. The range is checked on the floats before the
    // conversion to int, and NaN fails it too.
    const float fx = (x - x0_) / size_, fy = (y - y0_) / size_;
    if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(nx_) && fy < static_cast<float>(ny_)))
      return nullptr;
    return &cells_[index(static_cast<int>(fx), static_cast<int>(fy))];
  }

 private:
  int column(float x) const { return bucket_of((x - x0_) / size_, nx_); }
  int row(float y) const { return bucket_of((y - y0_) / size_, ny_); }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) +
           static_cast<std::size_t>(i);
  }
  float size_, x0_, y0_;
  int nx_ = 1, ny_ = 1;
  std::vector<std::vector<int>> cells_;
};

// The boundary cells in visiting order, filed in buckets with their rank, for the nearest search.
class NearestBoundary {
 public:
  // Keeps references to the grid and the cell list, so both must outlive this object and the list
  // must not change after construction.
  NearestBoundary(const CellGrid& grid, const std::vector<int>& cells, float size)
      : grid_(grid), cells_(cells), size_(std::max(size, 1.0e-3f)) {
    // An empty list leaves no buckets at all, so callers have to ask empty() before nearest().
    if (cells.empty()) return;
    x0_ = y0_ = std::numeric_limits<float>::max();
    float x1 = -x0_, y1 = -y0_;
    for (int c : cells) {
      x0_ = std::min(x0_, grid.cell_x(c));
      y0_ = std::min(y0_, grid.cell_y(c));
      x1 = std::max(x1, grid.cell_x(c));
      y1 = std::max(y1, grid.cell_y(c));
    }
    size_ = bucket_side(size_, x0_, x1, y0_, y1, cells.size());
    nx_ = std::max(1, buckets_across(x0_, x1, size_));
    ny_ = std::max(1, buckets_across(y0_, y1, size_));
    buckets_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
    for (std::size_t r = 0; r < cells.size(); ++r) {
      const int c = cells[r];
      // The position in the list is filed instead of the cell number, because ties are settled by
      // visiting order. A cell that is listed twice does no harm, as its lower rank wins.
      buckets_[index(column(grid.cell_x(c)), row(grid.cell_y(c)))].push_back(static_cast<int>(r));
    }
  }
  bool empty() const { return cells_.empty(); }
  // The nearest cell, the earliest in visiting order on ties; its distance in `best`.
  int nearest(float x, float y, float& best) const {
    best = 1.0e20f;
    int rank = -1;
    const int pi = column(x), pj = row(y);
    // Rings of buckets around the point's (clamped) bucket until no closer cell can remain.
    const float ox = std::max({x0_ - x, x - (x0_ + static_cast<float>(nx_) * size_), 0.0f});
    const float oy = std::max({y0_ - y, y - (y0_ + static_cast<float>(ny_) * size_), 0.0f});
    const float outside = std::sqrt(ox * ox + oy * oy);
    // The larger bucket count is enough for the rings to cover the whole grid from any starting
    // bucket.
    const int rings = std::max(nx_, ny_);
    for (int ring = 0; ring <= rings; ++ring) {
      // No cell of this ring or beyond lies nearer than `reach`.
      const float reach = std::max(outside, static_cast<float>(ring - 1) * size_);
      // Strictly greater, so a ring that might still hold a cell at the same distance but with a
      // lower rank is searched as well.
      if (rank >= 0 && reach > best) break;
      for (int j = pj - ring; j <= pj + ring; ++j) {
        if (j < 0 || j >= ny_) continue;
        const bool edge_row = j == pj - ring || j == pj + ring;
        // The top and bottom rows of a ring are walked in full, the rows between only at their two
        // ends. In ring 2 a middle row steps by 4, from pi - 2 to pi + 2.
        for (int i = pi - ring; i <= pi + ring; i += edge_row ? 1 : 2 * std::max(ring, 1)) {
          if (i < 0 || i >= nx_) continue;
          for (int r : buckets_[index(i, j)]) {
            const int c = cells_[static_cast<std::size_t>(r)];
            const float d = distance_to(grid_.cell_x(c), grid_.cell_y(c), x, y);
            if (d < best || (d == best && r < rank)) {
              best = d;
              rank = r;
            }
          }
          if (ring == 0) break;
        }
      }
    }
    return rank < 0 ? 0 : cells_[static_cast<std::size_t>(rank)];
  }

 private:
  int column(float x) const { return bucket_of((x - x0_) / size_, nx_); }
  int row(float y) const { return bucket_of((y - y0_) / size_, ny_); }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) +
           static_cast<std::size_t>(i);
  }
  const CellGrid& grid_;
  const std::vector<int>& cells_;
  float size_;
  float x0_ = 0.0f, y0_ = 0.0f;
  int nx_ = 1, ny_ = 1;
  std::vector<std::vector<int>> buckets_;
};

// More than one face in a direction means that the cell borders several smaller cells there, which
// rules out a regular block.
int faces_towards(const CellGrid& g, int cell, int direction) {
  int n = 0;
  for (int k = 1; k <= g.ncface(cell); ++k)
    if (g.face_direction(cell, k) == direction) ++n;
  return n;
}

}  // namespace

// Tries four recipes per wave cell in order: a flow cell on the centre, a regular block, a
// triangle, then the nearest boundary cell. flwav_index slot 1 holds the number of cells in the
// recipe, the next slots the cells, and flwav_weight their weights.
void INTPCOEF_FLWAV(const CellGrid& grid, const Boundaries& boundaries,
                    const SteeringSettings& steering, WaveGridCoupling& c) {
  const int ni = c.ni, nj = c.nj, na = grid.num_active_cells;
  // Cells that start a 2 x 2 block of regular cells towards the north-east.
  std::vector<char> corner(static_cast<std::size_t>(grid.num_cells) + 1, 0);
  for (int s = 1; s <= na; ++s) {
    // One face each to direction 1 and direction 2 is required before faces 1 and 2 are read as
    // the north and east neighbours. The east cell needs the same towards the north.
    if (faces_towards(grid, s, 1) != 1 || faces_towards(grid, s, 2) != 1) continue;
    const int e = grid.face_neighbor(s, 2);
    if (e == 0 || faces_towards(grid, e, 1) != 1) continue;
    if (grid.face_neighbor(e, 1) >= 1) corner[static_cast<std::size_t>(s)] = 1;
  }
  // The default distance is twice the side of an average cell: a mean area of 400 gives 40.
  const float D = steering.flow_extrap_mode == 1 ? steering.flow_extrap_distance
                                                 : 2.0f * std::sqrt(grid.mean_cell_area);

  const float bucket = std::sqrt(std::max(grid.mean_cell_area, 1.0e-6f));
  CellBuckets near_centre(grid, bucket), blocks(grid, bucket), footprints(grid, bucket);
  constexpr float hit = 0.001f;
  for (int k = 1; k <= na; ++k) {
    const float x = grid.cell_x(k), y = grid.cell_y(k);
    near_centre.add(k, x - hit, x + hit, y - hit, y + hit);
    // The filed box is slightly wider than the footprint test further down, which allows only
    // 0.5e-5 a side, so rounding cannot hide a cell from the lookup.
    const float hx = 0.5f * grid.cell_dx(k) + 1.0e-5f, hy = 0.5f * grid.cell_dy(k) + 1.0e-5f;
    footprints.add(k, x - hx, x + hx, y - hy, y + hy);
    // The corner flag covers the east and north-east cells; the north cell is checked only here,
    // and the lookup loop relies on it.
    if (corner[static_cast<std::size_t>(k)] && grid.face_neighbor(k, 1) >= 1) {
      const int e = grid.face_neighbor(k, 2), north = grid.face_neighbor(k, 1);
      blocks.add(k, x - 1.0e-3f, grid.cell_x(e) + 1.0e-3f, y - 1.0e-3f,
                 grid.cell_y(north) + 1.0e-3f);
    }
  }
  std::vector<int> boundary_cells;
  // The order of the three lists sets the ranks: at equal distance a water level string comes
  // before a flux string, and that before a cross-shore one.
  for (const StringList* list :
       {&boundaries.wse_strings, &boundaries.flux_strings, &boundaries.crossshore_strings})
    for (const BoundaryEntry& e : list->entries) boundary_cells.push_back(e.cell);
  const NearestBoundary nearest(grid, boundary_cells, bucket);

  c.flwav_index.fill(0);
  c.flwav_weight.fill(0.0f);
  // Pairs neighbours across consecutive faces, the last face with the first, to go once around
  // cell l. It writes the recipe only on success, so a failed try leaves the zeros in place for
  // the next.
  const auto inside_triangle = [&](int l, float xw, float yw, int i, int j) {
    const int nf = grid.ncface(l);
    for (int k = 1; k <= nf; ++k) {
      const int a = grid.face_neighbor(l, k), b = grid.face_neighbor(l, k == nf ? 1 : k + 1);
      if (a < 1 || a > na || b < 1 || b > na) continue;
      const double x[3] = {grid.cell_x(l), grid.cell_x(a), grid.cell_x(b)};
      const double y[3] = {grid.cell_y(l), grid.cell_y(a), grid.cell_y(b)};
      // The negated comparison also rejects NaN, which arises when both faces lead to the same
      // neighbour and the triangle has no area.
      if (!(TRIANGLE_AREA_MISMATCH(x, y, xw, yw) <= 1.0e-4)) continue;
      double w[3];
      TRIANGLE_WEIGHTS(x, y, xw, yw, w);
      c.flwav_index(i, j, 1) = 3;
      c.flwav_index(i, j, 2) = l;
      c.flwav_index(i, j, 3) = a;
      c.flwav_index(i, j, 4) = b;
      for (int q = 0; q < 3; ++q) c.flwav_weight(i, j, q + 1) = static_cast<float>(w[q]);
      return true;
    }
    return false;
  };
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const float xw = c.wave_centre_x_flow(i, j), yw = c.wave_centre_y_flow(i, j);
      bool done = false;
      if (const std::vector<int>* list = near_centre.at(xw, yw)) {
        for (int k : *list)
          if (distance_to(grid.cell_x(k), grid.cell_y(k), xw, yw) < hit) {
            c.flwav_index(i, j, 1) = 1;
            c.flwav_index(i, j, 2) = k;
            c.flwav_weight(i, j, 1) = 1.0f;
            done = true;
            break;
          }
      }
      if (done) continue;
      if (const std::vector<int>* list = blocks.at(xw, yw)) {
        for (int s : *list) {
          const int north = grid.face_neighbor(s, 1), e = grid.face_neighbor(s, 2);
          const int ne = grid.face_neighbor(e, 1);
          if (!(xw + 1.0e-15f >= grid.cell_x(s) && yw + 1.0e-15f >= grid.cell_y(s) &&
                grid.cell_x(e) >= xw - 1.0e-15f && grid.cell_y(north) >= yw - 1.0e-15f))
            continue;
          const float a = (xw - grid.cell_x(s)) / (grid.cell_x(e) - grid.cell_x(s));
          const float b = (yw - grid.cell_y(s)) / (grid.cell_y(north) - grid.cell_y(s));
          const int cells[4] = {s, e, ne, north};
          const float w[4] = {(1.0f - a) * (1.0f - b), a * (1.0f - b), a * b, (1.0f - a) * b};
          // The cells run counter-clockwise from the south-west, in step with the weights beside
          // them.
          c.flwav_index(i, j, 1) = 4;
          for (int q = 0; q < 4; ++q) {
            c.flwav_index(i, j, q + 2) = cells[q];
            c.flwav_weight(i, j, q + 1) = w[q];
          }
          done = true;
          break;
        }
      }
      if (done) continue;
      if (const std::vector<int>* list = footprints.at(xw, yw)) {
        for (int l : *list) {
          if (!(grid.cell_dx(l) + 1.0e-5f >= 2.0f * std::abs(grid.cell_x(l) - xw) &&
                grid.cell_dy(l) + 1.0e-5f >= 2.0f * std::abs(grid.cell_y(l) - yw)))
            continue;
          // Between the cell's centre and the domain's edge no triangle of centres holds the
          // point: it takes the value at the cell's centre line along that edge, the edge cells
          // interpolated along it, or at the centre itself in a corner, rather than a value from
          // the boundary strings meant for points beyond the flow cells.
          const float xl = grid.cell_x(l), yl = grid.cell_y(l);
          // The real point comes first, then the point moved to the centre line in y, then in x.
          // The first success ends the chain.
          done = inside_triangle(l, xw, yw, i, j) || inside_triangle(l, xw, yl, i, j) ||
                 inside_triangle(l, xl, yw, i, j);
          if (!done) {
            c.flwav_index(i, j, 1) = 1;
            c.flwav_index(i, j, 2) = l;
            c.flwav_weight(i, j, 1) = 1.0f;
            done = true;
          }
          break;  // only the first cell that holds the point is tried
        }
      }
      if (done || nearest.empty()) continue;
      float best = 0.0f;
      const int b = nearest.nearest(xw, yw, best);
      // The count stays 0 on purpose: CELLS_TO_WAVE_GRID then yields 0 here, and
      // INTERP_FLOW_TO_WAVE recognises the boundary cell by slot 2 and uses the taper itself.
      c.flwav_index(i, j, 2) = b;
      c.flwav_weight(i, j, 1) = extrapolation_taper(best, D);
    }

  RecordImage image;
  image.integers({coefficient_cache_version});
  image.integers({na, grid.num_cells, ni, nj});
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      image.integers({c.flwav_index(i, j, 1), c.flwav_index(i, j, 2), c.flwav_index(i, j, 3),
                      c.flwav_index(i, j, 4), c.flwav_index(i, j, 5)});
      image.reals({c.flwav_weight(i, j, 1), c.flwav_weight(i, j, 2), c.flwav_weight(i, j, 3),
                   c.flwav_weight(i, j, 4)});
    }
  settle_cache(c.flwav_file, image, "flow-to-wave", D);
}

}  // namespace quenlo2d
