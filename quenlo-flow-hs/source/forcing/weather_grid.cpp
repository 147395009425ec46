/*
 * Places model cell centres in a wind grid of quadrilaterals and carries gridded snapshots onto
 * them as the clock moves. The points are read first, the search turns them into a grid cell and
 * two fractions per model cell, and later calls blend the two held snapshots in time before
 * sampling with those fractions. The snapshot pair is the shared state: opening it sets the time
 * origin, the sizes and the last date, and advancing it reads the file forward only, so the clock
 * must not return to an interval already passed. Grid and cell indices start at 1.
 */
#include "forcing/weather_grid.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/log.hpp"
#include "common/records.hpp"

namespace flowhs {

namespace {

struct Point {
  double x, y;
};

// Twice the signed area of triangle ABC.
double triangle_measure(Point a, Point b, Point c) {
  return a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
}

// Inclusive bounds in wind-grid cells, not points. Equality with the full window is what ends a
// search that finds nothing.
struct Window {
  int ilo, ihi, jlo, jhi;
  bool operator==(const Window&) const = default;
};

}  // namespace

void read_wind_grid_points(const std::filesystem::path& file, int rows, int columns,
                           Array2<float>& x, Array2<float>& y) {
  quenlo::TextReader reader(file);
  x = Array2<float>(rows, columns);
  y = Array2<float>(rows, columns);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= columns; ++j) {
      // Each record gives x first, then y. The counts come from the caller, so the file must hold
      // at least rows × columns records in this order.
      quenlo::Record r = reader.read_values(2, "a wind-grid point");
      x(i, j) = static_cast<float>(r.real());
      y(i, j) = static_cast<float>(r.real());
    }
  }
}

Array<WindLocation> locate_in_wind_grid(const Array2<float>& x, const Array2<float>& y,
                                        const Array<double>& cell_x, const Array<double>& cell_y,
                                        int ncells, int ncells_total,
                                        const std::filesystem::path& search_log) {
  const int nlat = x.size1(), nlon = x.size2();
  auto point = [&](int i, int j) { return Point{x(i, j), y(i, j)}; };
  // A cell is named by its lowest corner indices, so nlat × nlon points make (nlat − 1) × (nlon −
  // 1) cells. The max keeps an empty grid from asking for a negative size.
  Array2<float> area(std::max(nlat - 1, 0), std::max(nlon - 1, 0));
  for (int i = 1; i < nlat; ++i) {
    for (int j = 1; j < nlon; ++j) {
      const Point p1 = point(i, j), p2 = point(i + 1, j), p3 = point(i + 1, j + 1),
                  p4 = point(i, j + 1);
      // The quadrilateral is cut along its p1–p3 diagonal. Taking abs of each half makes the area
      // the same whether the points run clockwise or not.
      area(i, j) = static_cast<float>(0.5 * std::abs(triangle_measure(p1, p2, p3)) +
                                      0.5 * std::abs(triangle_measure(p1, p3, p4)));
      quenlo::log::console(fmt::format(" area = {} {} {}", i, j, area(i, j)));
    }
  }

  Array<WindLocation> locations(ncells_total);
  const Window full{1, nlat - 1, 1, nlon - 1};
  // The window outlives each model cell: after a hit it shrinks to the hit and its neighbours, so
  // the next centre is sought near the last one. The first centre starts with the whole grid and
  // so never widens.
  Window window = full;
  std::unique_ptr<quenlo::OutputFile> log;

  // The first wind-grid cell of the window, rows then columns, that holds P; `skip` is an inner
  // window already searched without success.
  auto search = [&](Point p, const Window& w, const Window* skip, WindLocation& found) {
    for (int i = w.ilo; i <= w.ihi; ++i) {
      for (int j = w.jlo; j <= w.jhi; ++j) {
        if (skip && i >= skip->ilo && i <= skip->ihi && j >= skip->jlo && j <= skip->jhi) continue;
        const Point p1 = point(i, j), p2 = point(i + 1, j), p3 = point(i + 1, j + 1),
                    p4 = point(i, j + 1);
        const double a1 = 0.5 * std::abs(triangle_measure(p, p1, p2));
        const double a2 = 0.5 * std::abs(triangle_measure(p, p2, p3));
        const double a3 = 0.5 * std::abs(triangle_measure(p, p3, p4));
        const double a4 = 0.5 * std::abs(triangle_measure(p, p4, p1));
        // For a point inside, the triangles it forms with the four edges add up to the cell's
        // area; outside a convex cell they add up to more. The 2% margin absorbs rounding and
        // accepts centres just outside: beside a unit square, (1.005, 0.5) gives 0.25 + 0.0025 +
        // 0.25 + 0.5025 = 1.005, which is below 1.02. Where margins overlap, the first cell in
        // search order wins.
        if (((a1 + a2) + a3) + a4 < static_cast<double>(1.02f * area(i, j))) {
          // Opposite triangles weigh the distances to opposite edges. The first fraction grows
          // from 0 on the j edge to 1 on the j + 1 edge, the second from 0 on row i to 1 on row i
          // + 1. In a unit cell, a quarter of the way toward j + 1, a1 = 0.125 and a3 = 0.375 give
          // 0.25.
          found = {static_cast<float>(a1 / (a1 + a3)), static_cast<float>(a4 / (a2 + a4)), i, j};
          return true;
        }
      }
    }
    return false;
  };

  if (nlat >= 2 && nlon >= 2) {
    for (int n = 1; n <= ncells; ++n) {
      const Point p{cell_x(n), cell_y(n)};
      const Window* searched = nullptr;
      // Declared outside the loop because `searched` still points at it during the next pass.
      Window inner{};
      while (true) {
        WindLocation found;
        if (search(p, window, searched, found)) {
          locations(n) = found;
          // Clamped to existing cells: with nlat = 5 the cell rows are 1…4, so a hit in row 4
          // leaves rows 3…4.
          window = {std::max(found.grid_i - 1, 1), std::min(found.grid_i + 1, nlat - 1),
                    std::max(found.grid_j - 1, 1), std::min(found.grid_j + 1, nlon - 1)};
          break;
        }
        // Nothing is left to widen into. The record keeps its initial value and the window stays
        // full for the next centre.
        if (window == full) {
          quenlo::log::console(
              fmt::format(" no WND grid cell found for QUENLO cell n,x,y = {} {} {}", n, p.x, p.y));
          break;
        }
        // Widen by one ring; only the ring is new, and it is searched in the same order.
        inner = window;
        searched = &inner;
        window = {std::max(window.ilo - 1, 1), std::min(window.ihi + 1, nlat - 1),
                  std::max(window.jlo - 1, 1), std::min(window.jhi + 1, nlon - 1)};
        // Opened at the first widening only, so a search that never widens does not touch the log
        // file.
        if (!log) {
          log = std::make_unique<quenlo::OutputFile>(search_log, quenlo::OutputFile::Mode::append);
        }
        log->line(fmt::format(" expand search: {} {} {} {}", window.ilo, window.ihi, window.jlo,
                              window.jhi));
      }
    }
  } else {
    for (int n = 1; n <= ncells; ++n) {
      quenlo::log::console(fmt::format(" no WND grid cell found for QUENLO cell n,x,y = {} {} {}",
                                       n, cell_x(n), cell_y(n)));
    }
  }
  if (log) log->close();
  quenlo::log::console(" done interpolating");
  return locations;
}

float SnapshotPair::weight(double t_hours) const {
  // Equal times would divide by zero, so the newer snapshot is taken whole. Otherwise the weight
  // is linear: between 6 h and 9 h, 7.5 h gives 0.5, and times outside the interval are clamped to
  // the nearer snapshot.
  if (!(time_new_hours > time_old_hours)) return 1.0f;
  return static_cast<float>(
      std::clamp((t_hours - time_old_hours) / (time_new_hours - time_old_hours), 0.0, 1.0));
}

namespace {

// One number that orders snapshots by date and then by minutes, exact where the day number is
// rounded.
long long stamp(const quenlo::SnapshotHeader& h) { return h.date * 100 + h.minutes; }

// Reads the next snapshot into `into`; false at the end of the file.
bool read_next(SnapshotPair& pair, std::vector<Array2<float>>& into, double& hours,
               const char* label) {
  quenlo::SnapshotHeader h;
  if (!pair.file->read(pair.blocks, h, into)) return false;
  const std::string file = pair.file->path().filename().string();
  if (h.rows != pair.rows || h.columns != pair.columns) {
    quenlo::fatal_error(
        fmt::format("ERROR: {}: the {} snapshot of {} has {} × {} points, the grid {} × {}", file,
                    pair.label, h.date, h.rows, h.columns, pair.rows, pair.columns));
  }
  // Zero means no snapshot has been accepted yet. The exact stamps must strictly increase,
  // although the rounded hours computed below may still come out equal.
  if (pair.last_date != 0 && stamp(h) <= pair.last_date) {
    quenlo::fatal_error(fmt::format("ERROR: {}: the {} snapshot dates do not increase at {}", file,
                                    pair.label, h.date));
  }
  pair.last_date = stamp(h);
  if (label) {
    quenlo::log::console(fmt::format(" {}{} {} {} {} {} {}", label, h.date, h.year, h.month, h.day,
                                     h.hour, h.minutes));
    quenlo::log::console(fmt::format(" {}{}", label, h.day_number));
  }
  // Hours since the file's first snapshot: day 100.5 with an origin of 100.25 gives 6.
  hours = (h.day_number - pair.time0_days) * 24.0;
  if (pair.convert) pair.convert(into);
  return true;
}

[[noreturn]] void out_of_snapshots(const SnapshotPair& pair, double t_hours) {
  quenlo::fatal_error(fmt::format(
      "ERROR: {}: the {} snapshots end at hour {:.3f}, before the run reaches hour {:.3f}",
      pair.file->path().filename().string(), pair.label, pair.time_new_hours, t_hours));
}

}  // namespace

void open_snapshot_pair(const std::filesystem::path& file, int blocks, double t_hours,
                        SnapshotPair& pair, int rows, int columns) {
  const std::string name = file.filename().string();
  pair.file = std::make_shared<quenlo::SnapshotFile>(file);
  pair.blocks = blocks;
  quenlo::SnapshotHeader first;
  if (!pair.file->read(blocks, first, pair.older)) {
    quenlo::fatal_error(fmt::format("ERROR: {}: no {} snapshot", name, pair.label));
  }
  pair.rows = first.rows;
  pair.columns = first.columns;
  if ((rows > 0 && rows != first.rows) || (columns > 0 && columns != first.columns)) {
    quenlo::fatal_error(
        fmt::format("ERROR: {}: the {} snapshots have {} × {} points, the wind grid "
                    "{} × {}",
                    name, pair.label, first.rows, first.columns, rows, columns));
  }
  quenlo::log::console(fmt::format(" date1 {} {} {} {} {} {}", first.date, first.year, first.month,
                                   first.day, first.hour, first.minutes));
  quenlo::log::console(fmt::format(" date1 {}", first.day_number));
  // The origin must be set before the first read_next, which measures its hours from it. The
  // conversion is also applied by hand here, since the first snapshot does not pass through
  // read_next.
  pair.time0_days = first.day_number;
  pair.time_old_hours = 0.0;
  pair.last_date = stamp(first);
  if (pair.convert) pair.convert(pair.older);
  while (true) {
    if (!read_next(pair, pair.newer, pair.time_new_hours, "date2 ")) {
      quenlo::fatal_error(fmt::format("ERROR: {}: the {} needs two snapshots of different times",
                                      name, pair.label));
    }
    if (pair.time_new_hours > pair.time_old_hours) break;
    pair.older = std::move(pair.newer);  // an equal rounded time: the later snapshot stands
  }
  quenlo::log::console(fmt::format(" hrs = {} {}", pair.time_old_hours, pair.time_new_hours));
  advance_snapshot_pair(pair, t_hours);
}

bool advance_snapshot_pair(SnapshotPair& pair, double t_hours) {
  constexpr double rounding_hours = 24.0 / 256.0;  // the single-precision day numbers' step
  bool moved = false;
  while (t_hours > pair.time_new_hours) {
    // Held apart from the pair until a later time is confirmed, so at the end of the file the
    // current interval is still intact.
    std::vector<Array2<float>> next;
    double hours = 0.0;
    bool found = false;
    while (read_next(pair, next, hours, nullptr)) {
      if (hours > pair.time_new_hours) {
        found = true;
        break;
      }
      pair.newer = next;  // an equal rounded time: the later snapshot stands for it
    }
    if (!found) {
      // Past the last snapshot by at most 0.09375 h the pair is kept, and its weight clamps to 1.
      // With a last time of 48 h, 48.05 h passes and 48.2 h is fatal.
      if (t_hours <= pair.time_new_hours + rounding_hours) return moved;
      out_of_snapshots(pair, t_hours);
    }
    // The old newer snapshot must move down before `next` replaces it. The outer loop repeats this
    // until the interval reaches t, so a long step may pass over several snapshots.
    pair.older = std::move(pair.newer);
    pair.time_old_hours = pair.time_new_hours;
    pair.newer = std::move(next);
    pair.time_new_hours = hours;
    moved = true;
  }
  return moved;
}

void snapshot_on_cells(const SnapshotPair& pair, int block, double t_hours,
                       const Array<WindLocation>& locations, int ncells, float outside,
                       Array<float>& cell_values) {
  // The weight is the same for the whole grid, so the time blend is done once per point and the
  // cells then sample the blended field. With values 10 and 14 and f = 0.25 a point becomes 11.
  const float f = pair.weight(t_hours);
  const Array2<float>& a = pair.older[static_cast<std::size_t>(block - 1)];
  const Array2<float>& b = pair.newer[static_cast<std::size_t>(block - 1)];
  Array2<float> now(pair.rows, pair.columns);
  for (int j = 1; j <= pair.columns; ++j) {
    for (int i = 1; i <= pair.rows; ++i) now(i, j) = a(i, j) + f * (b(i, j) - a(i, j));
  }
  for (int n = 1; n <= ncells; ++n) {
    cell_values(n) = locations(n).located() ? at_location(now, locations(n)) : outside;
  }
}

}  // namespace flowhs
